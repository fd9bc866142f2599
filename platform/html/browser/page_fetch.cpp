/*
 * Runs one page fetch at a time as a state machine over asynchronous WinINet. Start, or a followed
 * redirect, opens a hop in StartHop. The static StatusCallback posts the window message tagged
 * with that hop's step, and Continue dispatches on state_ to Received (status, redirects, content
 * type) and then to Read (body chunks), until Finish or Fail builds the result. step_ goes up on
 * every new hop, every abort and every end, so a message from an older hop no longer matches and
 * is ignored. The request body is wiped whenever the fetch ends or is dropped.
 */
#include "page_fetch.h"

#include <atomic>

#include "html/dom/node.h"
#include "inet/inet.h"
#include "html/page/utf8_text.h"
#include "url_text.h"
#include "user/user.h"

namespace kv::html {
namespace {

// Each InternetReadFileEx call asks for at most 64 KiB. Received sizes chunk_ to this before the
// first read.
constexpr size_t kChunk = 64 * 1024;

// The result a navigation error reports for a failure of the HTTP layer.
LONG NavigationErrorOf(DWORD error)
{
  // Maps WinINet errors to navigation results. Any other code falls to INET_E_DOWNLOAD_FAILURE,
  // including the ERROR_INTERNET_INTERNAL_ERROR set when the callback gets no result.
  switch (error) {
  case ERROR_INTERNET_NAME_NOT_RESOLVED: return INET_E_RESOURCE_NOT_FOUND;
  case ERROR_INTERNET_CANNOT_CONNECT: return INET_E_CANNOT_CONNECT;
  case ERROR_INTERNET_TIMEOUT: return INET_E_CONNECTION_TIMEOUT;
  case ERROR_INTERNET_INVALID_URL: return INET_E_INVALID_URL;
  case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return INET_E_UNKNOWN_PROTOCOL;
  case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
  case ERROR_INTERNET_SEC_CERT_CN_INVALID:
  case ERROR_INTERNET_INVALID_CA:
  case ERROR_INTERNET_SEC_INVALID_CERT:
  case ERROR_INTERNET_SECURITY_CHANNEL_ERROR: return INET_E_SECURITY_PROBLEM;
  default: return INET_E_DOWNLOAD_FAILURE;
  }
}

bool IsRedirect(LONG status)
{
  // 300 and 304 are not followed. They go on to be read like any other reply.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request's headers without its Content-Type (a redirect that turns a POST into a GET).
std::string WithoutContentType(const std::string& headers)
{
  // Splits the headers at CR LF, keeping each terminator, and compares each name
  // case-insensitively. For example, "Content-Type: a\r\nAccept: b\r\n" gives "Accept: b\r\n". A
  // line without a colon is compared whole, so it is kept.
  std::string kept;
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    end = end == std::string::npos ? headers.size() : end + 2;
    const std::string line = headers.substr(start, end - start);
    if (LowerAscii(line.substr(0, line.find(':'))) != "content-type")
      kept += line;
    start = end;
  }
  return kept;
}

}  // namespace

// What the layer's thread tells the browser's thread about one hop: the outcome of the last
// operation, posted as a message. It lives until the hop's request handle is closed, after
// which the layer calls back no more.
struct PageFetch::Completion {
  HWND window;
  UINT message;
  WPARAM step;
  // Atomic because the layer's thread writes these fields and the browser's thread reads them in
  // Continue.
  std::atomic<bool> ok{false};
  std::atomic<DWORD> error{0};
};

PageFetch::PageFetch(HWND window, UINT message) : window_(window), message_(message) {}

PageFetch::~PageFetch()
{
  Abort();
  if (internet_)
    InternetCloseHandle(internet_);
}

// Static, and called on WinINet's thread. Only REQUEST_COMPLETE matters here. The session and
// connection handles are opened with context 0, so their callbacks are dropped.
void CALLBACK PageFetch::StatusCallback(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD)
{
  if (status != INTERNET_STATUS_REQUEST_COMPLETE || !context)
    return;
  auto* completion = reinterpret_cast<Completion*>(context);
  const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(information);
  // A nonzero dwResult means the operation succeeded. A missing result counts as a failure.
  completion->ok = result && result->dwResult != 0;
  completion->error = result ? result->dwError : ERROR_INTERNET_INTERNAL_ERROR;
  PostMessageW(completion->window, completion->message, completion->step, 0);
}

void PageFetch::Start(FetchRequest request)
{
  // Dropping the old fetch first raises step_, so messages still queued for it are ignored.
  Abort();
  hop_ = std::move(request);
  redirects_ = 0;
  // Only requests a page makes on its own are checked. The page's URL stands as the "from" side of
  // a redirect, so an https page asking for http fails before anything is sent.
  if (!hop_.page.empty() && HttpRedirectLeavesTls(hop_.page.c_str(), hop_.url.c_str())) {
    dom::WipeText(hop_.body);
    // The failure is posted rather than returned, so the caller hears of this end through Continue
    // like any other.
    return FailSoon(INET_E_REDIRECT_FAILED);
  }
  StartHop();
}

void PageFetch::Abort()
{
  CloseHop();
  dom::WipeText(hop_.body);
  ++step_;
  state_ = State::Idle;
}

void PageFetch::CloseHop()
{
  // The request handle is closed before the connection. The Completion, which is the request's
  // callback context, is freed only after its handle is closed.
  if (request_)
    InternetCloseHandle(request_);
  if (connection_)
    InternetCloseHandle(connection_);
  request_ = connection_ = nullptr;
  completion_.reset();
}

void PageFetch::FailSoon(LONG status)
{
  CloseHop();
  state_ = State::Failed;
  failure_ = status;
  // Posted with the current step, so Continue finds State::Failed and returns the failure.
  PostMessageW(window_, message_, step_, 0);
}

FetchResult PageFetch::Finish()
{
  // ok means any status below 400. A 404 gives ok false with status 404, and its body is still
  // returned.
  FetchResult result{status_ < 400, status_, hop_.url, contentType_, std::move(body_)};
  CloseHop();
  dom::WipeText(hop_.body);
  state_ = State::Idle;
  ++step_;
  return result;
}

FetchResult PageFetch::Fail(LONG status)
{
  CloseHop();
  dom::WipeText(hop_.body);
  state_ = State::Idle;
  ++step_;
  // A failed result has an empty body and the URL of the hop where it stopped.
  FetchResult result;
  result.status = status;
  result.url = hop_.url;
  return result;
}

void PageFetch::StartHop()
{
  CloseHop();
  // A new step for each hop means that, after a redirect, any late message of the previous hop is
  // ignored.
  ++step_;
  // Cleared so a redirect reply's body or type never mixes into the next hop's.
  body_.clear();
  contentType_.clear();
  const std::optional<WebAddress> address = WebAddressOf(hop_.url);
  if (!address)
    return FailSoon(INET_E_INVALID_URL);
  // One asynchronous session is opened lazily and reused for every later fetch. The callback is
  // set on it, and the handles opened from it use the same callback.
  if (!internet_) {
    internet_ = InternetOpenW(u"KorvexBrowser/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!internet_)
      return FailSoon(INET_E_DOWNLOAD_FAILURE);
    InternetSetStatusCallbackW(internet_, &PageFetch::StatusCallback);
  }
  completion_ = std::make_unique<Completion>();
  completion_->window = window_;
  completion_->message = message_;
  completion_->step = step_;
  connection_ = InternetConnectW(internet_, address->host.c_str(), address->port, nullptr, nullptr,
                                 INTERNET_SERVICE_HTTP, 0, 0);
  const std::u16string verb(hop_.method.begin(), hop_.method.end());
  // No automatic redirects, so every redirect comes back through Received and is checked there.
  // Nothing is read from or written to the cache.
  DWORD flags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
  if (address->secure)
    flags |= INTERNET_FLAG_SECURE;
  // The Completion's address is the request's context; this is how StatusCallback finds it. If the
  // connection failed, no request is opened and GetLastError still reports the connect failure.
  request_ = connection_ ? HttpOpenRequestW(connection_, verb.c_str(), address->object.c_str(), nullptr, nullptr, nullptr,
                                            flags, reinterpret_cast<DWORD_PTR>(completion_.get()))
                         : nullptr;
  if (!request_)
    return FailSoon(NavigationErrorOf(GetLastError()));
  state_ = State::Sending;
  // Passing the headers' explicit length means they need not end in a null. ERROR_IO_PENDING is
  // the normal answer of an asynchronous send, and its end arrives through the callback.
  if (!HttpSendRequestA(request_, hop_.headers.c_str(), static_cast<DWORD>(hop_.headers.size()),
                        hop_.body.empty() ? nullptr : hop_.body.data(), static_cast<DWORD>(hop_.body.size())) &&
      GetLastError() != ERROR_IO_PENDING)
    return FailSoon(NavigationErrorOf(GetLastError()));
}

std::optional<std::u16string> PageFetch::Header(DWORD query)
{
  // Tries 256 UTF-16 units first. On ERROR_INSUFFICIENT_BUFFER, size holds the bytes needed, and
  // one more unit is allowed. For example, a 600-byte value gets a 301-unit buffer and ends
  // resized to 300.
  std::u16string text(256, u'\0');
  DWORD size = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (!HttpQueryInfoW(request_, query, text.data(), &size, nullptr)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      return std::nullopt;
    text.assign(size / sizeof(char16_t) + 1, u'\0');
    if (!HttpQueryInfoW(request_, query, text.data(), &size, nullptr))
      return std::nullopt;
  }
  text.resize(size / sizeof(char16_t));
  return text;
}

std::optional<FetchResult> PageFetch::Continue(WPARAM step)
{
  // A message from a dropped or replaced hop carries an old step and is ignored.
  if (step != step_)
    return std::nullopt;
  switch (state_) {
  case State::Failed: return Fail(failure_);
  case State::Sending:
    if (!completion_->ok)
      return Fail(NavigationErrorOf(completion_->error));
    return Received();
  case State::Reading:
    if (!completion_->ok)
      return Fail(INET_E_DOWNLOAD_FAILURE);
    // A completed read of zero bytes marks the end of the body.
    if (buffers_.dwBufferLength == 0) {
      return Finish();
    }
    // The asynchronous read has filled chunk_, and buffers_ now says how much; the next read goes
    // on from here.
    body_.append(chunk_.data(), buffers_.dwBufferLength);
    return Read();
  case State::Idle: break;
  }
  return std::nullopt;
}

std::optional<FetchResult> PageFetch::Received()
{
  DWORD status = 0;
  DWORD size = sizeof status;
  // The status is asked for as a number, so no text has to be parsed.
  if (!HttpQueryInfoW(request_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return Fail(INET_E_DOWNLOAD_FAILURE);
  status_ = static_cast<LONG>(status);
  if (IsRedirect(status_)) {
    // A redirect without a Location header falls through and is read as an ordinary reply.
    if (const std::optional<std::u16string> location = Header(HTTP_QUERY_LOCATION)) {
      const std::optional<std::u16string> next = ResolveUrl(hop_.url, *location);
      // The layer's rule for redirects, which this fetch follows itself: none leaves https.
      if (next && HttpRedirectLeavesTls(hop_.url.c_str(), next->c_str()))
        return Fail(INET_E_REDIRECT_FAILED);
      // redirects_ only goes up once next is a valid web URL. Starting from 0, ten redirects are
      // followed and the eleventh fails.
      if (!next || !IsWebUrl(*next) || ++redirects_ > kMaxRedirects)
        return Fail(INET_E_DOWNLOAD_FAILURE);
      hop_.url = *next;
      // A 303 always becomes GET. A 301 or 302 becomes GET only from POST. 307 and 308 keep the
      // method, body and headers.
      if (status_ == 303 || ((status_ == 301 || status_ == 302) && hop_.method == "POST")) {
        hop_.method = "GET";
        hop_.body.clear();
        hop_.headers = WithoutContentType(hop_.headers);
      }
      // The fetch goes on with the new hop's completion message, so there is nothing to return
      // yet.
      StartHop();
      return std::nullopt;
    }
  }
  // A reply without a Content-Type gives an empty string.
  contentType_ = Narrow(Header(HTTP_QUERY_CONTENT_TYPE).value_or(u""));
  state_ = State::Reading;
  chunk_.resize(kChunk);
  return Read();
}

std::optional<FetchResult> PageFetch::Read()
{
  for (;;) {
    // Checked before every read, after each append, so a body of exactly maxBody (4 MiB by
    // default) is accepted and one byte more fails.
    if (body_.size() > hop_.maxBody)
      return Fail(INET_E_DOWNLOAD_FAILURE);
    // A member rather than a local, because an asynchronous read fills it after this call returns,
    // and Continue reads dwBufferLength then.
    buffers_ = INTERNET_BUFFERSA{};
    buffers_.dwStructSize = sizeof buffers_;
    buffers_.lpvBuffer = chunk_.data();
    buffers_.dwBufferLength = static_cast<DWORD>(chunk_.size());
    // Data that is already at hand comes back at once and the loop goes on. A pending read returns
    // and waits for the message.
    if (!InternetReadFileExA(request_, &buffers_, IRF_ASYNC, reinterpret_cast<DWORD_PTR>(completion_.get()))) {
      if (GetLastError() == ERROR_IO_PENDING)
        return std::nullopt;
      return Fail(INET_E_DOWNLOAD_FAILURE);
    }
    if (buffers_.dwBufferLength == 0) {
      return Finish();
    }
    body_.append(chunk_.data(), buffers_.dwBufferLength);
  }
}

}  // namespace kv::html
