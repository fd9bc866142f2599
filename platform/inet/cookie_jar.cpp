#include "cookie_jar.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace inet {
namespace {

bool IsIpAddress(std::string_view host)
{
  return host.find(':') != std::string_view::npos ||
         std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool DomainMatches(std::string_view host, std::string_view domain)
{
  if (host == domain) {
    return true;
  }
  return !IsIpAddress(host) && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool PathMatches(std::string_view requestPath, std::string_view cookiePath)
{
  if (!requestPath.starts_with(cookiePath)) {
    return false;
  }
  return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' ||
         requestPath[cookiePath.size()] == '/';
}

// Whether the name begins with the prefix (lower case), in any case.
bool HasPrefix(std::string_view name, std::string_view prefix)
{
  return name.size() >= prefix.size() && LowerAscii(name.substr(0, prefix.size())) == prefix;
}

// The folder of the request's path: up to, not including, its last "/"; "/" at the top.
std::string DefaultPath(std::string_view requestPath)
{
  size_t slash = requestPath.rfind('/');
  if (slash == std::string_view::npos || slash == 0) {
    return "/";
  }
  return std::string(requestPath.substr(0, slash));
}

}  // namespace

CookieJar& CookieJar::Process()
{
  static CookieJar* jar = new CookieJar;
  return *jar;
}

bool CookieJar::Store(const UrlParts& url, std::string_view setCookie, std::time_t now)
{
  size_t end = setCookie.find(';');
  std::string_view pair = setCookie.substr(0, end);
  size_t equals = pair.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  Cookie cookie;
  cookie.name = TrimBlanks(pair.substr(0, equals));
  cookie.value = TrimBlanks(pair.substr(equals + 1));
  if (cookie.name.empty()) {
    return false;
  }
  cookie.domain = url.host;
  cookie.path = DefaultPath(url.path);

  bool hasMaxAge = false;
  bool hasDomain = false;
  bool rootPath = false;  // the last Path attribute is "/"
  while (end != std::string_view::npos) {
    size_t start = end + 1;
    end = setCookie.find(';', start);
    std::string_view attribute = setCookie.substr(start, end == std::string_view::npos ? end : end - start);
    size_t attributeEquals = attribute.find('=');
    std::string name = LowerAscii(TrimBlanks(attribute.substr(0, attributeEquals)));
    std::string_view value =
        attributeEquals == std::string_view::npos ? std::string_view{} : TrimBlanks(attribute.substr(attributeEquals + 1));
    if (name == "max-age") {
      long long seconds = 0;
      auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (error == std::errc() && last == value.data() + value.size()) {
        hasMaxAge = true;
        cookie.persistent = true;
        seconds = std::clamp<long long>(seconds, -1, std::numeric_limits<int32_t>::max());
        cookie.expires = seconds <= 0 ? 0 : now + static_cast<std::time_t>(seconds);
      }
    } else if (name == "expires" && !hasMaxAge) {
      std::string date(value);
      std::time_t expires = curl_getdate(date.c_str(), nullptr);
      if (expires != -1) {
        cookie.persistent = true;
        cookie.expires = expires;
      }
    } else if (name == "domain" && !value.empty()) {
      std::string domain = LowerAscii(value.front() == '.' ? value.substr(1) : value);
      if (domain.empty() || !DomainMatches(url.host, domain)) {
        return false;
      }
      // A domain of its own (not just the host) must hold a dot: "com" is no cookie domain.
      if (domain != url.host && domain.find('.') == std::string::npos) {
        return false;
      }
      cookie.hostOnly = domain == url.host;
      cookie.domain = domain;
      hasDomain = true;
    } else if (name == "path") {
      rootPath = value == "/";
      if (!value.empty() && value.front() == '/')
        cookie.path = value;
    } else if (name == "secure") {
      cookie.secure = true;
    }
  }

  // A plain-http reply may come from anyone on the path: it may not set a secure cookie, nor
  // replace, shadow (with a longer path) or expire one (RFC 6265bis, "leave secure cookies
  // alone").
  const bool overTls = url.scheme == "https";
  if (cookie.secure && !overTls) {
    return false;
  }
  // Cookie prefixes (RFC 6265bis): a server relies on "__Secure-" having come over TLS, and on
  // "__Host-" also being its host's alone, for all of it.
  if (HasPrefix(cookie.name, "__secure-") && !cookie.secure) {
    return false;
  }
  if (HasPrefix(cookie.name, "__host-") && (!cookie.secure || hasDomain || !rootPath)) {
    return false;
  }

  std::lock_guard lock(mutex_);
  RemoveExpired(now);
  if (!overTls && ShadowsSecureCookie(cookie)) {
    return false;
  }
  // Nor does a plain cookie that came before stand before a secure one: whoever reads the first
  // of a name gets the secure one. (Its namesake of the same place it replaces, below.)
  if (cookie.secure) {
    std::erase_if(cookies_, [&](const Cookie& old) {
      return !old.secure && Shadows(old, cookie) && !(old.domain == cookie.domain && old.path == cookie.path);
    });
  }
  auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& old) {
    return old.name == cookie.name && old.domain == cookie.domain && old.path == cookie.path;
  });
  bool expired = cookie.persistent && cookie.expires <= now;
  if (same != cookies_.end()) {
    if (expired) {
      cookies_.erase(same);
    } else {
      cookie.created = same->created;
      *same = std::move(cookie);
    }
    return true;
  }
  if (!expired) {
    cookie.created = nextCreated_++;
    std::string domain = cookie.domain;
    cookies_.push_back(std::move(cookie));
    LimitDomain(domain);
  }
  return true;
}

std::string CookieJar::CookiesFor(const UrlParts& url, std::time_t now)
{
  std::lock_guard lock(mutex_);
  RemoveExpired(now);
  std::vector<const Cookie*> matching;
  for (const Cookie& cookie : cookies_) {
    bool hostMatches = cookie.hostOnly ? url.host == cookie.domain : DomainMatches(url.host, cookie.domain);
    if (hostMatches && PathMatches(url.path, cookie.path) && (!cookie.secure || url.scheme == "https")) {
      matching.push_back(&cookie);
    }
  }
  std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    if (a->path.size() != b->path.size()) {
      return a->path.size() > b->path.size();
    }
    return a->created < b->created;
  });
  std::string header;
  for (const Cookie* cookie : matching) {
    if (!header.empty()) {
      header += "; ";
    }
    header += cookie->name + "=" + cookie->value;
  }
  return header;
}

bool CookieJar::Shadows(const Cookie& cookie, const Cookie& secure)
{
  return cookie.name == secure.name &&
         (DomainMatches(secure.domain, cookie.domain) || DomainMatches(cookie.domain, secure.domain)) &&
         PathMatches(cookie.path, secure.path);
}

bool CookieJar::ShadowsSecureCookie(const Cookie& cookie) const
{
  return std::any_of(cookies_.begin(), cookies_.end(),
                     [&](const Cookie& old) { return old.secure && Shadows(cookie, old); });
}

void CookieJar::RemoveExpired(std::time_t now)
{
  std::erase_if(cookies_, [now](const Cookie& cookie) { return cookie.persistent && cookie.expires <= now; });
}

// Keeps a domain to its newest cookies, so a server cannot grow the jar without bound. Plain
// cookies go first, oldest first: a flood of them from a plain reply cannot push out the
// domain's secure cookies to make room for namesakes.
void CookieJar::LimitDomain(const std::string& domain)
{
  size_t count = std::count_if(cookies_.begin(), cookies_.end(), [&](const Cookie& c) { return c.domain == domain; });
  while (count-- > kMaxPerDomain) {
    auto rank = [&](const Cookie& c) {
      return c.domain != domain ? std::pair(2, uint64_t{0}) : std::pair(c.secure ? 1 : 0, c.created);
    };
    auto first = std::min_element(cookies_.begin(), cookies_.end(),
                                  [&](const Cookie& a, const Cookie& b) { return rank(a) < rank(b); });
    cookies_.erase(first);
  }
}

}  // namespace inet
