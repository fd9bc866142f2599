/*
 * RedirectLeavesTls parses both URLs with ParseHttpUrl, refuses when the source is https or
 * unreadable and the target is not a readable https URL, and logs only scheme and host.
 * HttpRedirectLeavesTls converts the wide texts with UrlFromDeviceText and passes a failed
 * conversion on as an empty string.
 */
#include "redirect_rule.h"

#include "curl_module.h"
#include "url_text.h"

#include <cstdio>
#include <optional>

namespace inet {

bool RedirectLeavesTls(const std::string& from, const std::string& to)
{
  std::optional<UrlParts> source = ParseHttpUrl(from);
  // An unreadable source is treated as https, so it cannot let a redirect through.
  if (source && source->scheme != "https") {
    return false;
  }
  std::optional<UrlParts> target = ParseHttpUrl(to);
  // Here the source is https or unreadable; only a readable https target is let through.
  if (source && target && target->scheme == "https") {
    return false;
  }
  std::string fromHost = source ? "https://" + source->host : "an address that cannot be read";
  std::string toHost = target ? target->scheme + "://" + target->host : "an address that is not https";
  fprintf(stderr, "inet: redirect from %s to %s refused: a request over TLS stays on TLS\n", fromHost.c_str(),
          toHost.c_str());
  return true;
}

namespace curl {

BOOL HttpRedirectLeavesTls(LPCWSTR lpszUrl, LPCWSTR lpszLocation)
{
  std::optional<std::string> from = UrlFromDeviceText(lpszUrl);
  std::optional<std::string> to = UrlFromDeviceText(lpszLocation);
  return RedirectLeavesTls(from.value_or(""), to.value_or("")) ? TRUE : FALSE;
}

}  // namespace curl
}  // namespace inet
