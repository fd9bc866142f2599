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
      {"https://pay.example.com/home/x", "safe=3; here=1; JSESSIONID=abc; wide=2"},  // secure, then longer path first
      {"https://pay.example.com/homepage", "safe=3; JSESSIONID=abc; wide=2"},        // /home is no prefix of it
      {"http://pay.example.com/home", "here=1; JSESSIONID=abc; wide=2"},             // no secure cookie over http
      {"https://shop.example.com/", "wide=2"},                                        // domain cookie only
      {"https://PAY.Example.com:443/", "safe=3; JSESSIONID=abc; wide=2"},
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

// RFC 6265bis's bounds: a name and value of more than 4096 bytes together, or a control character
// other than the tab, and the cookie is ignored (a line break would end the Cookie header early,
// and a server may trim or split at the others); an attribute value of more than 1024 bytes, and
// the attribute is.
TEST(CookieJar, KeepsTheSizeAndCharacterBoundsOfACookie)
{
  using namespace std::string_literals;
  const std::string page = "https://pay.example.com/home/x";
  const std::string name(96, 'n');
  const std::string longPath = "/home/" + std::string(1018, 'p');  // 1024 bytes
  struct Case {
    const char* name;
    std::string setCookie;
    bool stored;
    std::string sent;  // to `page`
  };
  const Case cases[] = {
      {"4096 bytes of name and value", name + "=" + std::string(4000, 'v'), true, name + "=" + std::string(4000, 'v')},
      {"4097 bytes of name and value", name + "=" + std::string(4001, 'v'), false, ""},
      {"a 1024-byte Path", "id=1; Path=" + longPath, true, ""},
      {"a 1025-byte Path, ignored", "id=1; Path=" + longPath + "p", true, "id=1"},
      {"a CR in the value", "KVCR=a\rCookie: JSESSIONID=attacker0000; Path=/", false, ""},
      {"a CR in the name", "JSESSIONID\r=attacker0000", false, ""},
      {"an LF in the value", "KVLF=a\nCookie: JSESSIONID=attacker0000", false, ""},
      {"an LF in the name", "JSESSIONID\n=attacker0000", false, ""},
      {"a NUL in the value", "KVNUL=a\0b"s, false, ""},
      {"a NUL in the name", "JSESSIONID\0=attacker0000"s, false, ""},
      {"a VT in the value", "KVVT=a\vb", false, ""},
      {"a VT in the name", "JSESSIONID\v=attacker0000", false, ""},
      {"a DEL in the value", "KVDEL=a\x7f", false, ""},
      {"a DEL in the name", "JSESSIONID\x7f=attacker0000", false, ""},
      {"an FF in the name", "JSESSIONID\f=attacker0000", false, ""},
      {"an SOH in the name", "JSESSIONID\x01=attacker0000", false, ""},
      {"a tab in the name and the value", "KV\tTAB=a\tb", true, "KV\tTAB=a\tb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inet::CookieJar jar;
    EXPECT_EQ(jar.Store(Url(page), c.setCookie, kNow), c.stored);
    EXPECT_EQ(jar.CookiesFor(Url(page), kNow), c.sent);
  }
}

// A domain keeps 50 cookies and the jar 3000. Over either bound plain cookies go first, oldest
// first; a plain reply never pushes out a secure cookie: its own cookie goes instead.
TEST(CookieJar, EvictsPlainCookiesFirstOldestFirst)
{
  const inet::UrlParts page = Url("https://pay.example.com/");
  const inet::UrlParts plainPage = Url("http://pay.example.com/");
  auto fill = [](inet::CookieJar& jar, const inet::UrlParts& url, const std::string& prefix, int count,
                 const char* attributes = "") {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(jar.Store(url, prefix + std::to_string(i) + "=1" + attributes, kNow)) << prefix << i;
    }
  };
  auto holds = [](inet::CookieJar& jar, const inet::UrlParts& url, const std::string& name) {
    return ("; " + jar.CookiesFor(url, kNow) + ";").find("; " + name + "=") != std::string::npos;
  };

  // A flood of plain cookies beside the secure session: the session stays, the oldest plain ones
  // go, the earlier plain cookie first.
  {
    inet::CookieJar jar;
    ASSERT_TRUE(jar.Store(plainPage, "early=1", kNow));
    ASSERT_TRUE(jar.Store(page, "JSESSIONID=user; Secure", kNow));
    fill(jar, plainPage, "c", 60);
    EXPECT_TRUE(holds(jar, page, "JSESSIONID"));
    EXPECT_FALSE(holds(jar, page, "early"));
    EXPECT_FALSE(holds(jar, page, "c10"));
    EXPECT_TRUE(holds(jar, page, "c11"));
    EXPECT_TRUE(holds(jar, page, "c59"));
  }
  // A domain whose share is all secure cookies: a plain cookie is not stored, from a plain reply
  // or from one over TLS; a secure one over TLS takes the place of the oldest.
  {
    inet::CookieJar jar;
    fill(jar, page, "s", 50, "; Secure");
    EXPECT_FALSE(jar.Store(plainPage, "p=1", kNow));
    EXPECT_FALSE(jar.Store(page, "p=1", kNow));
    EXPECT_FALSE(holds(jar, page, "p"));
    EXPECT_TRUE(holds(jar, page, "s0"));
    ASSERT_TRUE(jar.Store(page, "s50=1; Secure", kNow));
    EXPECT_FALSE(holds(jar, page, "s0"));
    EXPECT_TRUE(holds(jar, page, "s50"));
  }
  // The jar in all: the oldest plain cookie of any domain goes first, never the secure session;
  // with only secure cookies in the jar a plain one is not stored.
  {
    inet::CookieJar jar;
    ASSERT_TRUE(jar.Store(page, "JSESSIONID=user; Secure", kNow));
    for (int domain = 0; domain < 60; ++domain) {
      fill(jar, Url("http://d" + std::to_string(domain) + ".example.org/"), "c", domain == 0 ? 49 : 50);
    }
    EXPECT_TRUE(holds(jar, Url("http://d0.example.org/"), "c0"));
    ASSERT_TRUE(jar.Store(plainPage, "late=1", kNow));
    EXPECT_FALSE(holds(jar, Url("http://d0.example.org/"), "c0"));
    EXPECT_TRUE(holds(jar, Url("http://d0.example.org/"), "c1"));
    EXPECT_TRUE(holds(jar, page, "JSESSIONID"));
    EXPECT_TRUE(holds(jar, page, "late"));
  }
  {
    inet::CookieJar jar;
    for (int domain = 0; domain < 60; ++domain) {
      fill(jar, Url("https://d" + std::to_string(domain) + ".example.org/"), "s", 50, "; Secure");
    }
    EXPECT_FALSE(jar.Store(plainPage, "late=1", kNow));
    EXPECT_TRUE(holds(jar, Url("https://d0.example.org/"), "s0"));
  }
}

// The Cookie header keeps within 5120 bytes, what leaves room in an 8 KB request head. Secure
// cookies come first; up to the bound the older cookies are sent, plain ones after every secure
// one, so the newest plain cookies are the first left out.
TEST(CookieJar, TheHeaderKeepsItsBoundAndLeadsWithTheSecureCookies)
{
  const inet::UrlParts page = Url("https://pay.example.com/puc/webMC.htm");
  const inet::UrlParts plainPage = Url("http://pay.example.com/puc/webMC.htm");
  const std::string big(4000, 'x');
  auto big4000 = [&](const std::string& name) { return name + "=" + big; };

  // 196 KB of plain cookies (the domain's share), before and after the secure session.
  inet::CookieJar jar;
  for (int i = 0; i < 24; ++i) {
    ASSERT_TRUE(jar.Store(plainPage, big4000("a" + std::to_string(i)) + "; Path=/puc", kNow));
  }
  ASSERT_TRUE(jar.Store(page, "JSESSIONID=user; Path=/; Secure", kNow));
  for (int i = 0; i < 25; ++i) {
    ASSERT_TRUE(jar.Store(plainPage, big4000("b" + std::to_string(i)) + "; Path=/puc", kNow));
  }
  EXPECT_EQ(jar.CookiesFor(page, kNow), "JSESSIONID=user; " + big4000("a0"));
  EXPECT_EQ(jar.CookiesFor(plainPage, kNow), big4000("a0"));

  // Small cookies fill the header up to the bound, the newest left out; the secure ones come
  // first whatever their paths and ages. Each plain pair takes 116 bytes with its separator: 44
  // fit beside the session's 15, to 5119 bytes.
  inet::CookieJar small;
  const std::string value(110, 'v');
  for (int i = 0; i < 48; ++i) {
    ASSERT_TRUE(small.Store(plainPage, "p" + std::to_string(10 + i) + "=" + value + "; Path=/puc", kNow));
  }
  ASSERT_TRUE(small.Store(page, "JSESSIONID=user; Path=/; Secure", kNow));
  const std::string sent = small.CookiesFor(page, kNow);
  EXPECT_EQ(sent.size(), 5119u);
  EXPECT_EQ(sent.rfind("JSESSIONID=user; p10=" + value + "; p11=", 0), 0u) << sent;
  EXPECT_NE(sent.find("; p53="), std::string::npos);
  EXPECT_EQ(sent.find("; p54="), std::string::npos);
  ASSERT_TRUE(small.Store(page, "late=1; Path=/puc; Secure", kNow));
  const std::string withLate = small.CookiesFor(page, kNow);
  EXPECT_EQ(withLate.rfind("late=1; JSESSIONID=user; p10=", 0), 0u) << withLate;
  EXPECT_NE(withLate.find("; p52="), std::string::npos);
  EXPECT_EQ(withLate.find("; p53="), std::string::npos) << "the newest plain cookie sent made room";

  // Secure cookies alone beyond the bound: the newest of them are left out.
  inet::CookieJar secure;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(secure.Store(page, big4000("s" + std::to_string(i)) + "; Secure", kNow));
  }
  EXPECT_EQ(secure.CookiesFor(page, kNow), big4000("s0"));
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

  // A plain cookie that came first and would stand before the secure one is dropped by it: of
  // the same host with a longer path, or of a sibling host for the parent domain. One of another
  // name, or one the secure cookie's path does not hold, stays.
  struct Before {
    const char* name;
    const char* url;  // that sets the plain cookie
    const char* setCookie;
    const char* page;  // then asked for over TLS
    const char* sent;
  };
  const Before before[] = {
      {"a longer path", "http://pay.example.com/home/x", "JSESSIONID=attacker0000; Path=/home/x",
       "https://pay.example.com/home/x/y", "JSESSIONID=user"},
      {"a sibling host's, for the parent domain", "http://www.example.com/",
       "JSESSIONID=attacker0000; Domain=example.com; Path=/home/x", "https://pay.example.com/home/x/y",
       "JSESSIONID=user"},
      {"another name", "http://pay.example.com/home/x", "XJSESSIONID=attacker0000; Path=/home",
       "https://pay.example.com/home/x/y", "JSESSIONID=user; XJSESSIONID=attacker0000"},
      {"another path", "http://pay.example.com/home/x", "JSESSIONID=elsewhere; Path=/shop",
       "https://pay.example.com/shop/a", "JSESSIONID=elsewhere"},
  };
  for (const Before& c : before) {
    SCOPED_TRACE(c.name);
    inet::CookieJar jar;
    ASSERT_TRUE(jar.Store(Url(c.url), c.setCookie, kNow));
    ASSERT_TRUE(jar.Store(Url(page), "JSESSIONID=user; Path=/home; Secure", kNow));
    EXPECT_EQ(jar.CookiesFor(Url(c.page), kNow), c.sent);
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
