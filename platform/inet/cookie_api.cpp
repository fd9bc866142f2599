// InternetGetCookieW and InternetSetCookieW over the process's cookie jar.
#include "base/errors.h"
#include "base/lasterror.h"
#include "cookie_jar.h"
#include "curl_module.h"
#include "inet/cookie.h"
#include "kernel/device_root.h"
#include "url_text.h"
#include "wide_text.h"

#include <optional>

namespace {

// Converts the device text of the URL and parses it into URL parts; nullopt when either step
// fails.
std::optional<inet::UrlParts> CookieUrl(LPCWSTR url)
{
  std::optional<std::string> text = inet::UrlFromDeviceText(url);
  return text ? inet::ParseHttpUrl(*text) : std::nullopt;
}

}  // namespace

namespace inet::curl {

// Copies the Cookie header the jar builds for the URL; the second argument is ignored. Sizes count
// UTF-16 units with the terminator.
BOOL InternetGetCookieW(LPCWSTR lpszUrl, LPCWSTR, LPWSTR lpszCookieData, LPDWORD lpdwSize)
{
  std::optional<inet::UrlParts> url = CookieUrl(lpszUrl);
  if (!url || !lpdwSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string cookies = inet::WideFromUtf8(inet::CookieJar::Process().CookiesFor(*url));
  // No matching cookie fails with ERROR_NO_MORE_ITEMS rather than returning an empty string.
  if (cookies.empty()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  // For example "a=1" needs 4: three units plus the terminator.
  DWORD needed = static_cast<DWORD>(cookies.size() + 1);
  // A null buffer only asks for the size and succeeds.
  if (!lpszCookieData) {
    *lpdwSize = needed;
    return TRUE;
  }
  if (*lpdwSize < needed) {
    *lpdwSize = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  cookies.copy(lpszCookieData, cookies.size());
  lpszCookieData[cookies.size()] = u'\0';
  *lpdwSize = needed;
  return TRUE;
}

BOOL InternetSetCookieW(LPCWSTR lpszUrl, LPCWSTR lpszCookieName, LPCWSTR lpszCookieData)
{
  std::optional<inet::UrlParts> url = CookieUrl(lpszUrl);
  std::optional<std::string> cookie = lpszCookieData ? device::ToHost(lpszCookieData) : std::nullopt;
  // A non-empty name is joined in front, so name "sid" and data "x; Secure" are stored as "sid=x;
  // Secure".
  if (cookie && lpszCookieName && *lpszCookieName) {
    std::optional<std::string> name = device::ToHost(lpszCookieName);
    cookie = name ? std::optional<std::string>(*name + "=" + *cookie) : std::nullopt;
  }
  // A URL or text that cannot be converted and a cookie the jar refuses all report
  // ERROR_INVALID_PARAMETER.
  if (!url || !cookie || !inet::CookieJar::Process().Store(*url, *cookie)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

}  // namespace inet::curl
