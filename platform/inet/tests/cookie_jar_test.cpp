#include "cookie_jar.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kNow = 1'700'000'000;

inet::UrlParts Url(const std::string& url)
{
  std::optional<inet::UrlParts> parts = inet::ParseHttpUrl(url);
  EXPECT_TRUE(parts) << url;
  return parts.value_or(inet::UrlParts{});
}

TEST(CookieJar, MatchesHostPathAndScheme)
{
  inet::CookieJar jar;
  ASSERT_TRUE(jar.Store(Url("https://pay.example.com/home/mobile.htm"), "JSESSIONID=abc; Path=/", kNow));
  ASSERT_TRUE(jar.Store(Url("https://pay.example.com/home/mobile.htm"), "here=1", kNow));  // path /home
  ASSERT_TRUE(jar.Store(Url("https://pay.example.com/"), "wide=2; Domain=.example.com", kNow));
  ASSERT_TRUE(jar.Store(Url("https://pay.example.com/"), "safe=3; Secure", kNow));

  struct Case {
    const char* url;
    const char* cookies;
  } cases[] = {
      {"https://pay.example.com/home/x", "here=1; JSESSIONID=abc; wide=2; safe=3"},  // longer path first
      {"https://pay.example.com/homepage", "JSESSIONID=abc; wide=2; safe=3"},        // /home is no prefix of it
      {"http://pay.example.com/home", "here=1; JSESSIONID=abc; wide=2"},             // no secure cookie over http
      {"https://shop.example.com/", "wide=2"},                                        // domain cookie only
      {"https://PAY.Example.com:443/", "JSESSIONID=abc; wide=2; safe=3"},
      {"https://example.com/", "wide=2"},
      {"https://evilexample.com/", ""},
      {"https://other.org/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jar.CookiesFor(Url(c.url), kNow), c.cookies) << c.url;
  }
}

TEST(CookieJar, RefusesWhatTheUrlMayNotSet)
{
  inet::CookieJar jar;
  inet::UrlParts url = Url("http://pay.example.com/");
  for (const char* refused :
       {"novalue", "=nameless", "a=1; Domain=other.org", "a=1; Domain=com", "a=1; Domain=ay.example.com"}) {
    EXPECT_FALSE(jar.Store(url, refused, kNow)) << refused;
  }
  EXPECT_FALSE(jar.Store(Url("http://127.0.0.1/"), "a=1; Domain=0.0.1", kNow));
  EXPECT_EQ(jar.CookiesFor(url, kNow), "");
}

TEST(CookieJar, ReplacesExpiresAndDeletes)
{
  inet::CookieJar jar;
  inet::UrlParts url = Url("http://127.0.0.1:8080/a/b");
  ASSERT_TRUE(jar.Store(url, "first=1; Path=/", kNow));
  ASSERT_TRUE(jar.Store(url, "s=old; Path=/", kNow));
  ASSERT_TRUE(jar.Store(url, "s=new; Path=/", kNow));  // replaced in place: keeps its age
  ASSERT_TRUE(jar.Store(url, "short=1; Path=/; Max-Age=10", kNow));
  ASSERT_TRUE(jar.Store(url, "dated=1; Path=/; Expires=Wed, 15 Nov 2023 00:00:00 GMT", kNow));
  EXPECT_EQ(jar.CookiesFor(url, kNow), "first=1; s=new; short=1; dated=1");

  // Max-Age wins over Expires; time runs out; a cookie set to expire deletes its namesake.
  EXPECT_EQ(jar.CookiesFor(url, kNow + 10), "first=1; s=new; dated=1");
  ASSERT_TRUE(jar.Store(url, "first=x; Path=/; Max-Age=0", kNow));
  ASSERT_TRUE(jar.Store(url, "s=x; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT; Max-Age=10000", kNow));
  EXPECT_EQ(jar.CookiesFor(url, kNow), "s=x; dated=1");
  EXPECT_EQ(jar.CookiesFor(url, 1'700'006'400), "s=x");  // 2023-11-15 has come
}

TEST(CookieJar, KeepsADomainToItsNewestCookies)
{
  inet::CookieJar jar;
  inet::UrlParts url = Url("http://example.com/");
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(jar.Store(url, "c" + std::to_string(i) + "=1", kNow));
  }
  std::string cookies = jar.CookiesFor(url, kNow);
  EXPECT_EQ(cookies.find("c9="), std::string::npos);
  EXPECT_EQ(cookies.rfind("c10=1; ", 0), 0u);
  EXPECT_NE(cookies.find("c59=1"), std::string::npos);
}

TEST(CookieJar, APlainReplyLeavesSecureCookiesAlone)
{
  const std::string page = "https://pay.example.com/home/x";
  const std::string plainPage = "http://pay.example.com/home/x";
  constexpr const char* kSession = "JSESSIONID=user; Path=/; Secure";
  struct Case {
    const char* name;
    const char* url;        // that sets the cookie
    const char* setCookie;
    bool stored;
    const char* overTls;    // what then goes to `page`
    const char* inClear;    // and to `plainPage`
    const char* secure = kSession;  // what `page` set before
    std::time_t later = 0;  // seconds after that, the cookie is set and the cookies read
  };
  const Case cases[] = {
      {"a secure cookie over http", "http://pay.example.com/", "track=1; Secure", false, "JSESSIONID=user", ""},
      {"the same name and path", "http://pay.example.com/", "JSESSIONID=attacker0000; Path=/", false,
       "JSESSIONID=user", ""},
      {"a longer path", "http://pay.example.com/", "JSESSIONID=attacker0000; Path=/home", false, "JSESSIONID=user",
       ""},
      {"the parent domain", "http://shop.example.com/", "JSESSIONID=attacker0000; Domain=example.com; Path=/", false,
       "JSESSIONID=user", ""},
      {"a subdomain of the secure cookie's domain", "http://shop.example.com/", "JSESSIONID=attacker0000; Path=/",
       false, "JSESSIONID=user", "", "JSESSIONID=user; Domain=example.com; Path=/; Secure"},
      {"a shorter path", "http://pay.example.com/", "JSESSIONID=plain; Path=/", true, "JSESSIONID=user; JSESSIONID=plain",
       "JSESSIONID=plain", "JSESSIONID=user; Path=/home; Secure"},
      {"an expiry", "http://pay.example.com/", "JSESSIONID=; Path=/; Max-Age=0", false, "JSESSIONID=user", ""},
      {"once the secure cookie expired", "http://pay.example.com/", "JSESSIONID=attacker0000; Path=/", true,
       "JSESSIONID=attacker0000", "JSESSIONID=attacker0000", "JSESSIONID=user; Path=/; Secure; Max-Age=10", 10},
      {"another name", "http://pay.example.com/", "lang=zh; Path=/", true, "JSESSIONID=user; lang=zh", "lang=zh"},
      {"another host", "http://other.example.org/", "JSESSIONID=theirs; Path=/", true, "JSESSIONID=user", ""},
      {"over TLS", "https://pay.example.com/", "JSESSIONID=renewed; Path=/", true, "JSESSIONID=renewed",
       "JSESSIONID=renewed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inet::CookieJar jar;
    ASSERT_TRUE(jar.Store(Url(page), c.secure, kNow));
    EXPECT_EQ(jar.Store(Url(c.url), c.setCookie, kNow + c.later), c.stored);
    EXPECT_EQ(jar.CookiesFor(Url(page), kNow + c.later), c.overTls);
    EXPECT_EQ(jar.CookiesFor(Url(plainPage), kNow + c.later), c.inClear);
  }

  // A plain cookie that came first, with a longer path, is dropped by the secure one it would
  // stand before; one of another name, or one the secure cookie's path does not hold, stays.
  {
    inet::CookieJar jar;
    ASSERT_TRUE(jar.Store(Url(plainPage), "JSESSIONID=attacker0000; Path=/home/x", kNow));
    ASSERT_TRUE(jar.Store(Url(plainPage), "XJSESSIONID=attacker0000; Path=/home", kNow));
    ASSERT_TRUE(jar.Store(Url(plainPage), "JSESSIONID=elsewhere; Path=/shop", kNow));
    ASSERT_TRUE(jar.Store(Url(page), "JSESSIONID=user; Path=/home; Secure", kNow));
    EXPECT_EQ(jar.CookiesFor(Url(page + "/y"), kNow), "XJSESSIONID=attacker0000; JSESSIONID=user");
    EXPECT_EQ(jar.CookiesFor(Url("https://pay.example.com/shop/a"), kNow), "JSESSIONID=elsewhere");
  }

  // A reply over TLS may still make a plain cookie secure.
  inet::CookieJar jar;
  ASSERT_TRUE(jar.Store(Url(plainPage), "theme=blue; Path=/", kNow));
  ASSERT_TRUE(jar.Store(Url(page), "theme=dark; Path=/; Secure", kNow));
  EXPECT_EQ(jar.CookiesFor(Url(page), kNow), "theme=dark");
  EXPECT_EQ(jar.CookiesFor(Url(plainPage), kNow), "");

  // Nor does a flood of plain cookies push the secure one out to make room.
  ASSERT_TRUE(jar.Store(Url(page), "JSESSIONID=user; Path=/; Secure", kNow));
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(jar.Store(Url(plainPage), "c" + std::to_string(i) + "=1; Path=/", kNow));
  }
  EXPECT_FALSE(jar.Store(Url(plainPage), "JSESSIONID=attacker0000; Path=/", kNow));
  const std::string sent = jar.CookiesFor(Url(page), kNow);
  EXPECT_NE(sent.find("JSESSIONID=user"), std::string::npos) << sent;
  EXPECT_NE(sent.find("theme=dark"), std::string::npos) << sent;
}

// "__Secure-" cookies come only secure over TLS; "__Host-" ones also only for their host and
// its whole site: no Domain, and "Path=/". The prefix is matched in any case.
TEST(CookieJar, PrefixedCookiesAreStoredOnlyAsTheirPrefixPromises)
{
  struct Case {
    const char* url;
    const char* setCookie;
    bool stored;
  };
  const Case cases[] = {
      {"https://pay.example.com/a/b", "__Secure-id=1; Secure", true},
      {"http://pay.example.com/a/b", "__Secure-id=1; Secure", false},
      {"https://pay.example.com/a/b", "__Secure-id=1", false},
      {"http://pay.example.com/a/b", "__Secure-id=1", false},
      {"https://pay.example.com/a/b", "__SECURE-id=1", false},
      {"https://pay.example.com/a/b", "__Secure-id=1; Secure; Domain=example.com; Path=/a", true},
      {"https://pay.example.com/a/b", "__Host-id=1; Secure; Path=/", true},
      {"http://pay.example.com/a/b", "__Host-id=1; Secure; Path=/", false},
      {"http://pay.example.com/a/b", "__Host-id=1; Path=/", false},
      {"https://pay.example.com/a/b", "__Host-id=1; Path=/", false},
      {"https://pay.example.com/a/b", "__host-id=1; Path=/", false},
      {"https://pay.example.com/a/b", "__Host-id=1; Secure; Path=/; Domain=pay.example.com", false},
      {"https://pay.example.com/a/b", "__Host-id=1; Secure; Path=/; Domain=example.com", false},
      {"https://pay.example.com/a/b", "__Host-id=1; Secure; Path=/a", false},
      {"https://pay.example.com/", "__Host-id=1; Secure", false},  // "/" only by default
      {"https://pay.example.com/a/b", "id__Host-=1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.setCookie);
    inet::CookieJar jar;
    EXPECT_EQ(jar.Store(Url(c.url), c.setCookie, kNow), c.stored);
    EXPECT_EQ(jar.CookiesFor(Url("https://pay.example.com/a/b"), kNow).empty(), !c.stored);
  }
}

}  // namespace
