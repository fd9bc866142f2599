/*
 * Runs one HTTP request through libcurl one hop at a time: StartHop builds a fresh easy handle
 * from request_, the owner performs it, and libcurl feeds HeaderLine and BodyBytes as the reply
 * arrives. Header lines gather in reply_, and at the blank line ending a non-1xx block the
 * Set-Cookie values go to the process jar and the hop is judged a redirect or final. A redirect's
 * headers and body never reach the listener; a final reply's do. EndHop reads the redirect target,
 * rewrites request_ for the next hop and frees the handle, so StartHop and EndHop alternate.
 */
#include "http_exchange.h"

#include "base/errors.h"
#include "cookie_jar.h"
#include "curl_errors.h"
#include "inet/errors.h"
#include "inet/internet.h"
#include "kernel/device_settings.h"
#include "redirect_rule.h"
#include "tls_sessions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>

namespace inet {
namespace {

// The name before the first colon is trimmed and compared without case, so " accept : x" matches
// "Accept".
bool HasHeader(const std::vector<std::string>& headers, std::string_view name)
{
  for (const std::string& header : headers) {
    size_t colon = header.find(':');
    if (colon != std::string::npos && EqualsIgnoringCase(TrimBlanks(std::string_view(header).substr(0, colon)), name)) {
      return true;
    }
  }
  return false;
}

// 300 and 304 are not followed; they reach the listener as final replies.
bool IsRedirect(long status)
{
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

void InitialiseCurl()
{
  static std::once_flag once;
  // call_once makes concurrent first exchanges wait for the single global initialisation.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const std::string* ExchangeReply::Find(std::string_view name, size_t index) const
{
  for (const auto& [headerName, value] : headers) {
    // index drops only on a name match, so it counts matching headers: Find("Set-Cookie", 1) gives
    // the second Set-Cookie value.
    if (EqualsIgnoringCase(headerName, name) && index-- == 0) {
      return &value;
    }
  }
  return nullptr;
}

HttpExchange::HttpExchange(ExchangeRequest request, ExchangeListener& listener)
    : request_(std::move(request)), listener_(listener)
{
  InitialiseCurl();
}

HttpExchange::~HttpExchange() { FreeHop(); }

CURL* HttpExchange::StartHop()
{
  // Each hop starts from a clean handle, reply and redirect flag.
  FreeHop();
  reply_ = ExchangeReply{};
  redirecting_ = false;
  // request_.url is the one EndHop rewrote, so the cookies and the redirect check use the current
  // hop's URL.
  hopUrl_ = ParseHttpUrl(request_.url);
  if (!hopUrl_) {
    error_ = ERROR_INTERNET_INVALID_URL;
    return nullptr;
  }
  std::optional<std::vector<std::string>> headers = HopHeaders();
  if (!headers) {
    error_ = ERROR_HTTP_INVALID_HEADER;
    return nullptr;
  }
  easy_ = curl_easy_init();
  if (!easy_ || !SetUp(*headers)) {
    FreeHop();
    error_ = ERROR_INTERNET_INTERNAL_ERROR;
    return nullptr;
  }
  return easy_;
}

std::optional<std::vector<std::string>> HttpExchange::HopHeaders() const
{
  std::vector<std::string> headers = request_.headers;
  // No headers of libcurl's own that the device would not send.
  for (const char* name : {"Accept", "Expect"}) {
    if (!HasHeader(request_.headers, name)) {
      // A header written "Name:" with no value makes libcurl drop its own header of that name.
      headers.push_back(std::string(name) + ":");
    }
  }
  if (request_.useCookies) {
    // Cookies are taken per hop, so a redirect to another host sends that host's cookies.
    std::string cookies = CookieJar::Process().CookiesFor(*hopUrl_);
    if (!cookies.empty()) {
      headers.push_back("Cookie: " + cookies);
    }
  }
  // Checked after the cookie line is added, so stored cookie values are covered too.
  if (HoldsLineBreakOrNul(request_.agent) || std::ranges::any_of(headers, HoldsLineBreakOrNul)) {
    return std::nullopt;
  }
  return headers;
}

bool HttpExchange::SetUp(const std::vector<std::string>& headers)
{
  const device::DeviceSettings& settings = device::Settings();
  CURL* e = easy_;
  // ok tracks only the URL, the protocols and the header list. Their failure makes StartHop fail
  // with ERROR_INTERNET_INTERNAL_ERROR.
  bool ok = curl_easy_setopt(e, CURLOPT_URL, request_.url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // Keeps libcurl from using signals, which transfers on threads other than the main one need.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Redirects are followed here, hop by hop, so each hop passes through the jar and the https
  // rule.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_HTTP_VERSION, request_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);

  // An empty proxy turns off the host's proxy variables as well.
  std::string proxy = request_.proxy.empty() ? "" : "http://" + request_.proxy;
  curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str());
  // An empty no-proxy list also overrides the host's no_proxy variable, so the device's proxy
  // applies to every host.
  curl_easy_setopt(e, CURLOPT_NOPROXY, "");
  // A proxy's CONNECT reply headers stay out of the header callback, so TakeHeaderLine sees only
  // the server's.
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (!request_.agent.empty()) {
    curl_easy_setopt(e, CURLOPT_USERAGENT, request_.agent.c_str());
  }

  if (request_.method == "HEAD") {
    // NOBODY makes libcurl send HEAD and not wait for a body.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (request_.method == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
  } else if (request_.method != "GET") {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
  }
  // POST sends its body even when empty; another verb, such as PUT, sends one only when there is
  // one; GET and HEAD never do. libcurl keeps this pointer without copying, and request_.body
  // lives and stays unchanged until EndHop, after the handle is freed.
  if (request_.method == "POST" || (!request_.body.empty() && request_.method != "GET" && request_.method != "HEAD")) {
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, request_.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
  }

  for (const std::string& header : headers) {
    // The list must outlive the transfer; FreeHop frees it with the handle.
    headerList_ = curl_slist_append(headerList_, header.c_str());
  }
  ok = ok && headerList_ && curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList_) == CURLE_OK;

  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeout));
  // A transfer slower than 1 byte a second for stallTimeout seconds is aborted.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stallTimeout));

  // Only the device's CAs are trusted; the host's certificate folder is not consulted.
  curl_easy_setopt(e, CURLOPT_CAINFO, settings.caBundle.c_str());
  curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
  long verifyPeer = 1;
  // 2 is libcurl's full host-name check.
  long verifyHost = 2;
  DWORD ignored = request_.ignoredCertificateErrors;
  // Ignoring certificate errors needs both the caller's flags and the device's debug switch, and
  // applies only to https.
  if (ignored != 0 && settings.debugInsecureTls && hopUrl_->scheme == "https") {
    if (ignored & (SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID)) {
      verifyPeer = 0;
    }
    if (ignored & SECURITY_FLAG_IGNORE_CERT_CN_INVALID) {
      verifyHost = 0;
    }
    fprintf(stderr, "inet: debug_insecure_tls is on: certificate errors (0x%x) ignored for %s\n",
            static_cast<unsigned>(ignored), hopUrl_->host.c_str());
  }
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, verifyPeer);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, verifyHost);
  // A session is resumed only under the settings it was made with (CA bundle, verification).
  if (CURLSH* sessions = TlsSessionShare()) {
    curl_easy_setopt(e, CURLOPT_SHARE, sessions);
  }

  // The callbacks get this as their data pointer, which is why the exchange cannot be copied.
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpExchange::HeaderLine);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpExchange::BodyBytes);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  return ok;
}

bool HttpExchange::EndHop(CURLcode result)
{
  long verifyResult = 0;
  char* location = nullptr;
  std::string next;
  if (easy_) {
    // Both values are read before FreeHop destroys the handle. libcurl reports the redirect URL
    // even with following turned off.
    curl_easy_getinfo(easy_, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
    if (curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
      next = location;
    }
  }
  FreeHop();
  if (result != CURLE_OK) {
    error_ = InternetErrorOf(result, verifyResult);
    return false;
  }
  // No redirect means the final reply was delivered: the exchange ended well.
  if (!redirecting_) {
    error_ = ERROR_SUCCESS;
    return false;
  }
  // A redirect status with a Location that libcurl could not make into a URL.
  if (next.empty()) {
    error_ = ERROR_INTERNET_REDIRECT_FAILED;
    return false;
  }
  // Raw bytes of the Location, such as spaces, are escaped before the URL is reused.
  std::string nextUrl = EscapeUrlBytes(next);
  if (RedirectLeavesTls(request_.url, nextUrl)) {
    error_ = ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
    return false;
  }
  // As browsers do: 303 turns any request into a GET, 301 and 302 turn a POST into one.
  long status = reply_.status;
  // A POST answered by 302 goes on as a GET without a body; 307 and 308 keep the method and body.
  if ((status == 303 && request_.method != "HEAD") || ((status == 301 || status == 302) && request_.method == "POST")) {
    request_.method = "GET";
    request_.body.clear();
  }
  request_.url = std::move(nextUrl);
  // Counted against kMaxRedirects: after ten redirects followed, an eleventh redirect reply is
  // delivered as final.
  ++redirects_;
  return true;
}

void HttpExchange::FreeHop()
{
  if (easy_) {
    curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }
  // curl_slist_free_all accepts null, so freeing twice is harmless.
  curl_slist_free_all(headerList_);
  headerList_ = nullptr;
}

size_t HttpExchange::HeaderLine(char* data, size_t size, size_t count, void* self)
{
  std::string_view line(data, size * count);
  // The CR LF is stripped. The full size*count is returned, since a different count would make
  // libcurl abort the transfer.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  static_cast<HttpExchange*>(self)->TakeHeaderLine(line);
  return size * count;
}

void HttpExchange::TakeHeaderLine(std::string_view line)
{
  // A blank line ends a header block, including the block of a 1xx reply.
  if (line.empty()) {
    EndOfHeaders();
    return;
  }
  if (line.starts_with("HTTP/")) {
    // A status line starts the reply anew (after "100 Continue", say).
    reply_ = ExchangeReply{};
    size_t space = line.find(' ');
    reply_.version = line.substr(0, space);
    if (space != std::string_view::npos) {
      std::string_view rest = line.substr(space + 1);
      // "HTTP/1.1 404 Not Found" gives version "HTTP/1.1", status 404 and text "Not Found"; a
      // status that does not parse leaves 0.
      auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), reply_.status);
      if (error == std::errc()) {
        reply_.statusText = TrimBlanks(std::string_view(end, rest.data() + rest.size() - end));
      }
    }
    return;
  }
  // A line starting with a blank continues the previous header and is joined to its value with one
  // space.
  if ((line.front() == ' ' || line.front() == '\t') && !reply_.headers.empty()) {
    reply_.headers.back().second += " " + std::string(TrimBlanks(line));
    return;
  }
  size_t colon = line.find(':');
  // A line without a colon is dropped.
  if (colon != std::string_view::npos) {
    reply_.headers.emplace_back(TrimBlanks(line.substr(0, colon)), TrimBlanks(line.substr(colon + 1)));
  }
}

void HttpExchange::EndOfHeaders()
{
  // A 1xx block is skipped; the real status line follows and resets reply_.
  if (reply_.status >= 100 && reply_.status < 200) {
    return;
  }
  if (request_.useCookies) {
    // Cookies are stored from every hop, redirects included, against the URL of the hop that set
    // them.
    for (size_t i = 0; const std::string* cookie = reply_.Find("Set-Cookie", i); ++i) {
      CookieJar::Process().Store(*hopUrl_, *cookie);
    }
  }
  redirecting_ = request_.followRedirects && IsRedirect(reply_.status) && reply_.Find("Location") &&
                 redirects_ < kMaxRedirects;
  if (!redirecting_) {
    listener_.OnReply(reply_);
  }
}

size_t HttpExchange::BodyBytes(char* data, size_t size, size_t count, void* self)
{
  auto* exchange = static_cast<HttpExchange*>(self);
  // A redirect's body is taken and thrown away so the transfer finishes and EndHop runs.
  if (exchange->redirecting_) {
    return size * count;
  }
  return exchange->listener_.OnBody(data, size * count);
}

}  // namespace inet
