// The process's cookie jar: cookies that replies set (Set-Cookie) and that the device's cookie
// calls set, matched to requests by host, path and scheme as browsers do. Thread-safe.
#pragma once

#include "url_text.h"

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace inet {

class CookieJar {
 public:
  // The one jar of the process.
  static CookieJar& Process();

  // The bounds of RFC 6265bis for one cookie: a longer name and value, or a control character
  // other than the tab, and the cookie is ignored; a longer attribute value, and the attribute.
  static constexpr size_t kMaxNameAndValue = 4096;
  static constexpr size_t kMaxAttributeValue = 1024;
  // The cookies a domain keeps, and the jar: the least that RFC 6265bis asks of a browser, and
  // what sites may count on.
  static constexpr size_t kMaxPerDomain = 50;
  static constexpr size_t kMaxCookies = 3000;
  // The Cookie header's value: with the request line (a URL of up to 2083 characters) and the
  // other headers, the request's head stays within 8 KB, what common servers take at the least.
  static constexpr size_t kMaxHeader = 5120;

  // Stores a cookie in Set-Cookie form ("name=value; Path=/; Max-Age=60") for the URL that set
  // it. Returns false when the text is no cookie, is beyond the bounds above or names a domain
  // the URL may not set; when a URL that is not https sets a secure cookie or one that would
  // replace, shadow or expire a secure cookie (of its name, a domain either matches and a path
  // its own lies in); and when a "__Secure-" cookie is not secure, or a "__Host-" one not
  // secure, with a Domain or without "Path=/". A secure cookie drops the plain ones it would
  // have refused. An expired cookie removes the one it names and returns true. Over the domain's
  // or the jar's bound, plain cookies go first, oldest first: a plain one never pushes out a
  // secure cookie.
  bool Store(const UrlParts& url, std::string_view setCookie, std::time_t now = std::time(nullptr));

  // "a=1; b=2" for a request to the URL, at most kMaxHeader bytes: secure cookies first, then
  // longer paths first, then older cookies first; over the bound the newest plain cookies, then
  // the newest secure ones, are left out. Empty when no cookie matches.
  std::string CookiesFor(const UrlParts& url, std::time_t now = std::time(nullptr));

 private:
  struct Cookie {
    std::string name;
    std::string value;
    std::string domain;  // lower case, no leading dot
    bool hostOnly = true;
    std::string path;
    bool secure = false;
    bool persistent = false;
    std::time_t expires = 0;
    uint64_t created = 0;  // order of creation
  };

  // Whether the cookie would take the place of the secure one, stand before it or expire it.
  static bool Shadows(const Cookie& cookie, const Cookie& secure);
  // Whether the jar holds a secure cookie that the cookie shadows.
  bool ShadowsSecureCookie(const Cookie& cookie) const;
  void RemoveExpired(std::time_t now);
  // Keeps the domain and the jar within their bounds after a cookie of the domain was added.
  void Evict(const std::string& domain);

  std::mutex mutex_;
  std::vector<Cookie> cookies_;
  uint64_t nextCreated_ = 0;
};

}  // namespace inet
