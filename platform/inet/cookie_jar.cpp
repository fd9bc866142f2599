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

// Whether the text holds a control character other than the tab (RFC 6265bis): a line break or
// NUL would end a Cookie header early, and a server may trim or split at the others.
bool HoldsControl(std::string_view text)
{
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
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
  if (HoldsControl(setCookie)) {
    return false;
  }
  size_t end = setCookie.find(';');
  std::string_view pair = setCookie.substr(0, end);
  size_t equals = pair.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  Cookie cookie;
  cookie.name = TrimBlanks(pair.substr(0, equals));
  cookie.value = TrimBlanks(pair.substr(equals + 1));
  if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > kMaxNameAndValue) {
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
    if (value.size() > kMaxAttributeValue) {
      continue;
    }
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
  if (expired) {
    return true;
  }
  cookie.created = nextCreated_++;
  const uint64_t created = cookie.created;
  const std::string domain = cookie.domain;
  cookies_.push_back(std::move(cookie));
  Evict(domain);
  // The newest cookie stays last unless it went itself: a plain one with only secure ones to
  // push out is not stored.
  return cookies_.back().created == created;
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

  // Up to the bound, secure cookies are kept before plain ones and older ones before newer: the
  // newest plain cookies are the first left out, so a flood of them never pushes the secure
  // session out of the header.
  std::sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    return std::pair(!a->secure, a->created) < std::pair(!b->secure, b->created);
  });
  size_t kept = 0;
  for (size_t length = 0; kept < matching.size(); ++kept) {
    const Cookie& cookie = *matching[kept];
    length += (kept > 0 ? 2 : 0) + cookie.name.size() + 1 + cookie.value.size();
    if (length > kMaxHeader) {
      break;
    }
  }
  matching.resize(kept);

  // Secure cookies first, then longer paths first, then older cookies first.
  std::sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
    if (a->secure != b->secure) {
      return a->secure;
    }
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

// Keeps the domain to its share of the jar and the jar to its bound. Plain cookies go first,
// oldest first, then secure ones: the cookie just stored is among them, so a plain one never
// pushes out a secure cookie (with only secure ones left it goes itself), and a flood of plain
// cookies cannot make room for namesakes of the secure ones.
void CookieJar::Evict(const std::string& domain)
{
  auto evictFirst = [&](auto inScope) {
    auto first = cookies_.end();
    for (auto it = cookies_.begin(); it != cookies_.end(); ++it) {
      if (inScope(*it) &&
          (first == cookies_.end() || std::pair(it->secure, it->created) < std::pair(first->secure, first->created))) {
        first = it;
      }
    }
    cookies_.erase(first);
  };
  auto inDomain = [&](const Cookie& c) { return c.domain == domain; };
  for (size_t count = std::count_if(cookies_.begin(), cookies_.end(), inDomain); count > kMaxPerDomain; --count) {
    evictFirst(inDomain);
  }
  while (cookies_.size() > kMaxCookies) {
    evictFirst([](const Cookie&) { return true; });
  }
}

}  // namespace inet
