// Opening, sending and reading HTTP requests.
#include "base/errors.h"
#include "base/lasterror.h"
#include "curl_module.h"
#include "inet/http_request.h"
#include "internet_object.h"
#include "kernel/device_root.h"
#include "request.h"
#include "url_text.h"

#include <cstring>
#include <optional>

namespace {

// Accepts only a non-empty run of ASCII letters, digits, '-' and '_': "GET" and "M-SEARCH" pass,
// while "GET /x" and "" fail. The verb ends up on the request line, so a space or line break in it
// is kept out.
bool IsToken(const std::string& text)
{
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!letter) {
      return false;
    }
  }
  return true;
}

std::string UrlOf(const inet::ServerConnection& connection, bool secure, const std::string& path)
{
  long port = connection.port != INTERNET_INVALID_PORT_NUMBER
                  ? connection.port
                  : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  std::string host = connection.host.find(':') != std::string::npos ? "[" + connection.host + "]" : connection.host;
  return std::string(secure ? "https" : "http") + "://" + host + ":" + std::to_string(port) + path;
}

// "Name: value" lines separated by CR LF (or LF); nullopt when a line is not a header.
std::optional<std::vector<std::string>> HeaderLines(std::string_view text)
{
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without '\n' is still taken, and text is emptied so the loop ends.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // Blank lines are skipped, so "A: 1\r\n\r\n" gives the one line "A: 1".
    if (line.empty()) {
      continue;
    }
    size_t colon = line.find(':');
    // colon 0 is an empty name. A lone CR or a NUL inside a line is caught here, so "X: 1\rY: 2"
    // fails the whole set.
    if (colon == 0 || colon == std::string_view::npos || inet::HoldsLineBreakOrNul(line)) {
      return std::nullopt;
    }
    lines.emplace_back(line);
  }
  return lines;
}

// headers nullopt means the device text could not be converted; it is refused like a malformed
// header.
BOOL Send(HINTERNET hRequest, std::optional<std::string> headers, LPVOID lpOptional, DWORD dwOptionalLength)
{
  // The shared_ptr keeps the request alive for this call even if its handle is closed meanwhile.
  std::shared_ptr<inet::Request> request = inet::LookupInternet<inet::Request>(hRequest);
  if (!request) {
    return FALSE;
  }
  std::optional<std::vector<std::string>> lines = headers ? HeaderLines(*headers) : std::nullopt;
  if (!lines || (!lpOptional && dwOptionalLength != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The body is copied, so the caller's buffer need not outlive the call; a null lpOptional gives
  // an empty body.
  std::string body(static_cast<const char*>(lpOptional), lpOptional ? dwOptionalLength : 0);
  return request->Send(std::move(*lines), std::move(body));
}

}  // namespace

namespace inet::curl {

HINTERNET HttpOpenRequestW(HINTERNET hConnect, LPCWSTR lpszVerb, LPCWSTR lpszObjectName, LPCWSTR lpszVersion,
                           LPCWSTR lpszReferrer, LPCWSTR* lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR dwContext)
{
  std::shared_ptr<inet::ServerConnection> connection = inet::LookupInternet<inet::ServerConnection>(hConnect);
  if (!connection) {
    return nullptr;
  }
  // Null arguments take defaults: verb "GET", object "/", version "HTTP/1.1". ToHost gives nullopt
  // for text it cannot convert, which is refused below.
  std::optional<std::string> verb = lpszVerb ? device::ToHost(lpszVerb) : "GET";
  std::optional<std::string> path = lpszObjectName ? inet::UrlFromDeviceText(lpszObjectName) : "/";
  std::optional<std::string> version = lpszVersion ? device::ToHost(lpszVersion) : "HTTP/1.1";
  // A referrer or accept types are refused when non-empty rather than dropped unsent.
  bool referrer = lpszReferrer && *lpszReferrer;
  bool acceptTypes = lplpszAcceptTypes && *lplpszAcceptTypes;
  if (!verb || !IsToken(*verb) || !path || !version || (*version != "HTTP/1.1" && *version != "HTTP/1.0") ||
      referrer || acceptTypes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // "index.html" becomes "/index.html"; an empty object becomes "/".
  if (path->empty() || path->front() != '/') {
    path->insert(0, "/");
  }
  inet::ExchangeRequest exchange;
  exchange.method = *verb;
  // https is chosen by INTERNET_FLAG_SECURE alone, not by the port.
  exchange.url = UrlOf(*connection, (dwFlags & INTERNET_FLAG_SECURE) != 0, *path);
  exchange.http10 = *version == "HTTP/1.0";
  exchange.agent = connection->session->agent;
  exchange.proxy = connection->session->proxy;
  exchange.useCookies = !(dwFlags & INTERNET_FLAG_NO_COOKIES);
  exchange.followRedirects = !(dwFlags & INTERNET_FLAG_NO_AUTO_REDIRECT);
  exchange.ignoredCertificateErrors =
      dwFlags & (INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID);
  auto request = std::make_shared<inet::Request>(connection, std::move(exchange), dwContext);
  return inet::InternetObject::Insert(request, connection.get());
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength)
{
  std::string headers;
  if (lpszHeaders) {
    // A length of all ones means NUL-terminated. Otherwise exactly that many bytes are taken, and
    // a NUL among them is refused by HeaderLines.
    headers.assign(lpszHeaders, dwHeadersLength == static_cast<DWORD>(-1) ? std::strlen(lpszHeaders) : dwHeadersLength);
  }
  // Null lpszHeaders leaves an empty but engaged string, so the request is sent with no extra
  // headers.
  return Send(hRequest, headers, lpOptional, dwOptionalLength);
}

BOOL HttpSendRequestW(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength)
{
  // Starts engaged and empty, so only a failed conversion leaves it nullopt.
  std::optional<std::string> headers = std::string();
  if (lpszHeaders) {
    std::u16string_view text = dwHeadersLength == static_cast<DWORD>(-1) ? std::u16string_view(lpszHeaders)
                                                                         : std::u16string_view(lpszHeaders, dwHeadersLength);
    headers = device::ToHost(text);
  }
  return Send(hRequest, headers, lpOptional, dwOptionalLength);
}

BOOL InternetReadFileExA(HINTERNET hFile, LPINTERNET_BUFFERSA lpBuffersOut, DWORD dwFlags, DWORD_PTR)
{
  std::shared_ptr<inet::Request> request = inet::LookupInternet<inet::Request>(hFile);
  if (!request) {
    return FALSE;
  }
  // IRF_ASYNC is the one flag accepted; dwContext is not used.
  if (!lpBuffersOut || (dwFlags & ~static_cast<DWORD>(IRF_ASYNC)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return request->Read(*lpBuffersOut);
}

}  // namespace inet::curl
