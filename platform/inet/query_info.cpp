// HttpQueryInfoW: the reply's status and headers.
#include "base/errors.h"
#include "base/lasterror.h"
#include "curl_module.h"
#include "inet/http_request.h"
#include "kernel/device_root.h"
#include "request.h"
#include "wide_text.h"

#include <charconv>
#include <cstring>
#include <optional>

namespace {

// Answers HttpQueryInfoW from a Request's reply. HttpQueryInfoW checks the modifier bits, and
// Value maps the header part of the level to a status field, the whole head rebuilt by RawHeaders,
// or the index-th value of a named header. The text goes back either as a DWORD parsed from it or
// as UTF-16 with a terminator. Value sets the last error itself whenever it returns nullopt, so
// the caller only returns FALSE. When lpdwIndex is given, it selects among repeated headers and is
// advanced after each success.
std::string RawHeaders(const inet::ExchangeReply& reply)
{
  std::string text = reply.version + " " + std::to_string(reply.status);
  if (!reply.statusText.empty()) {
    text += " " + reply.statusText;
  }
  text += "\r\n";
  for (const auto& [name, value] : reply.headers) {
    text += name + ": " + value + "\r\n";
  }
  return text + "\r\n";
}

// The text of a level; nullopt with the last error set when there is none.
std::optional<std::string> Value(const inet::ExchangeReply& reply, DWORD level, LPCVOID buffer, DWORD index)
{
  // header stays null only for HTTP_QUERY_CUSTOM, whose name is then read from the caller's buffer
  // as wide text.
  const char* header = nullptr;
  switch (level) {
    case HTTP_QUERY_STATUS_CODE:
      return std::to_string(reply.status);
    case HTTP_QUERY_STATUS_TEXT:
      return reply.statusText;
    case HTTP_QUERY_VERSION:
      return reply.version;
    case HTTP_QUERY_RAW_HEADERS_CRLF:
      return RawHeaders(reply);
    case HTTP_QUERY_CONTENT_TYPE:
      header = "Content-Type";
      break;
    case HTTP_QUERY_CONTENT_LENGTH:
      header = "Content-Length";
      break;
    case HTTP_QUERY_LOCATION:
      header = "Location";
      break;
    case HTTP_QUERY_SET_COOKIE:
      header = "Set-Cookie";
      break;
    case HTTP_QUERY_CUSTOM:
      break;
    default:
      SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
      return std::nullopt;
  }
  // A custom query with no buffer, or with a name ToHost cannot convert, has no name and fails
  // with ERROR_INVALID_PARAMETER.
  std::optional<std::string> name = header ? std::optional<std::string>(header)
                                   : buffer ? device::ToHost(static_cast<LPCWSTR>(buffer))
                                            : std::nullopt;
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // index chooses among repeated headers of this name; the status levels returned above ignore it,
  // though the caller still advances it.
  const std::string* value = reply.Find(*name, index);
  if (!value) {
    SetLastError(ERROR_INTERNET_HTTP_HEADER_NOT_FOUND);
    return std::nullopt;
  }
  return *value;
}

}  // namespace

namespace inet::curl {

BOOL HttpQueryInfoW(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex)
{
  std::shared_ptr<inet::Request> request = inet::LookupInternet<inet::Request>(hRequest);
  if (!request) {
    return FALSE;
  }
  DWORD modifiers = dwInfoLevel & HTTP_QUERY_MODIFIER_FLAGS_MASK;
  // HTTP_QUERY_FLAG_NUMBER is the only modifier accepted, no bits may lie outside the two masks,
  // and the length pointer is required.
  if (!lpdwBufferLength || (modifiers & ~static_cast<DWORD>(HTTP_QUERY_FLAG_NUMBER)) != 0 ||
      (dwInfoLevel & ~(HTTP_QUERY_MODIFIER_FLAGS_MASK | HTTP_QUERY_HEADER_MASK)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const inet::ExchangeReply* reply = request->Reply();
  if (!reply) {
    return FALSE;
  }
  DWORD index = lpdwIndex ? *lpdwIndex : 0;
  std::optional<std::string> value = Value(*reply, dwInfoLevel & HTTP_QUERY_HEADER_MASK, lpBuffer, index);
  if (!value) {
    return FALSE;
  }
  // A null buffer counts as zero capacity, so the call fails with ERROR_INSUFFICIENT_BUFFER and
  // reports the size needed.
  DWORD capacity = lpBuffer ? *lpdwBufferLength : 0;
  if (modifiers & HTTP_QUERY_FLAG_NUMBER) {
    DWORD number = 0;
    // from_chars must consume the whole text: "42" gives 42, while "42 ", "-1" or a value beyond
    // the DWORD range sets ERROR_HTTP_INVALID_HEADER.
    auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (error != std::errc() || end != value->data() + value->size()) {
      SetLastError(ERROR_HTTP_INVALID_HEADER);
      return FALSE;
    }
    *lpdwBufferLength = sizeof number;
    // The length was already set to 4, so a short buffer still learns the size it needs.
    if (capacity < sizeof number) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(lpBuffer, &number, sizeof number);
  } else {
    std::u16string text = inet::WideFromUtf8(*value);
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(WCHAR));
    // Room is needed for the terminator: a 5-character value takes 10 bytes and needs 12, which a
    // failure reports; a success copies all 12 but reports 10.
    if (capacity < bytes + sizeof(WCHAR)) {
      *lpdwBufferLength = bytes + sizeof(WCHAR);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(lpBuffer, text.c_str(), bytes + sizeof(WCHAR));
    *lpdwBufferLength = bytes;
  }
  // The index advances only on success, so a caller can step through repeated headers until
  // ERROR_INTERNET_HTTP_HEADER_NOT_FOUND.
  if (lpdwIndex) {
    ++*lpdwIndex;
  }
  return TRUE;
}

}  // namespace inet::curl
