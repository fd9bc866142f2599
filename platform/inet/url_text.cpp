/*
 * Turns device text into URLs that libcurl accepts, and splits them into parts. The text becomes
 * UTF-8 with every byte outside printable ASCII percent-escaped, and libcurl's URL parser then
 * gives the lower-cased scheme and host, the port and the path. ASCII helpers for header text
 * follow: case folding, trimming blanks, a case-insensitive compare and a check for CR, LF or NUL.
 */
#include "url_text.h"

#include "kernel/device_root.h"

#include <curl/curl.h>

#include <memory>

namespace inet {

std::string EscapeUrlBytes(std::string_view utf8)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(utf8.size());
  for (unsigned char c : utf8) {
    // Control bytes, the space, DEL and every byte from 0x80 up are escaped: "é", UTF-8 C3 A9,
    // becomes "%C3%A9". '%' is kept as it is, so escapes already in the text survive.
    if (c <= 0x20 || c >= 0x7F) {
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 0x0F];
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

std::optional<std::string> UrlFromDeviceText(LPCWSTR text)
{
  if (!text) {
    return std::nullopt;
  }
  std::optional<std::string> utf8 = device::ToHost(text);
  if (!utf8) {
    return std::nullopt;
  }
  return EscapeUrlBytes(*utf8);
}

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned int flags = 0)
{
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK) {
    return std::nullopt;
  }
  std::string value(text);
  curl_free(text);
  return value;
}

}  // namespace

std::optional<UrlParts> ParseHttpUrl(const std::string& url)
{
  std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  std::optional<std::string> scheme = Part(handle.get(), CURLUPART_SCHEME);
  std::optional<std::string> host = Part(handle.get(), CURLUPART_HOST);
  // With CURLU_DEFAULT_PORT, a URL that names no port gets its scheme's default: 80 for http, 443
  // for https.
  std::optional<std::string> port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  std::optional<std::string> path = Part(handle.get(), CURLUPART_PATH);
  if (!scheme || !host || !port || !path) {
    return std::nullopt;
  }
  UrlParts parts{LowerAscii(*scheme), LowerAscii(*host), std::stol(*port), *path};
  if (parts.scheme != "http" && parts.scheme != "https") {
    return std::nullopt;
  }
  // An empty path is returned as "/".
  if (parts.path.empty()) {
    parts.path = "/";
  }
  return parts;
}

std::string LowerAscii(std::string_view text)
{
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

std::string_view TrimBlanks(std::string_view text)
{
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return {};
  }
  // "  a b\t" gives "a b"; text made only of blanks gives an empty view.
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

bool HoldsLineBreakOrNul(std::string_view text)
{
  // The explicit length of 3 puts the NUL into the set; a plain string literal would end before
  // it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace inet
