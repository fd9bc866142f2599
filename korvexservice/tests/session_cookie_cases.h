// Cookie texts that must not give the client another session than the gateway's: names and values
// that merely contain "JSESSIONID", empty values, other cases, several cookies of the name. Each
// case sets its cookies in order for a page below "/puc" of the gateway's host, over TLS or in
// clear as a reply of that host would, then the session is read. Shared by every test of a place
// that reads the session.
#pragma once

#include <string>
#include <vector>

#include "inet/cookie.h"
#include "text/cstring.h"

namespace sessiontest {

struct SetCookie {
  bool overTls;
  const char* text;  // in Set-Cookie form
};

struct SessionCase {
  const char* name;
  std::vector<SetCookie> cookies;
  const char* session;  // the session read
};

inline constexpr const char* kUserSession = "JSESSIONID=user0001; Path=/; Secure";

inline const std::vector<SessionCase>& SessionCases()
{
  static const std::vector<SessionCase> cases = {
      {"the session alone", {{true, kUserSession}}, "JSESSIONID=user0001"},
      {"a name that ends in it", {{true, kUserSession}, {false, "XJSESSIONID=attacker0000; Path=/puc"}},
       "JSESSIONID=user0001"},
      {"a name that begins with it", {{true, kUserSession}, {false, "JSESSIONIDX=attacker0000; Path=/puc"}},
       "JSESSIONID=user0001"},
      {"a value that holds it", {{true, kUserSession}, {false, "lang=JSESSIONID=attacker0000; Path=/puc"}},
       "JSESSIONID=user0001"},
      {"an empty value of a longer name", {{true, kUserSession}, {false, "XJSESSIONID=; Path=/puc"}},
       "JSESSIONID=user0001"},
      {"a look-alike and no session", {{false, "XJSESSIONID=attacker0000; Path=/puc"}}, ""},
      {"lower case and no session", {{false, "jsessionid=attacker0000; Path=/puc"}}, ""},
      {"an empty session set in clear", {{false, "JSESSIONID=; Path=/"}}, ""},
      {"a plain namesake set before the secure one",
       {{false, "JSESSIONID=attacker0000; Path=/puc"}, {true, kUserSession}}, "JSESSIONID=user0001"},
      {"the name on two paths", {{true, kUserSession}, {true, "JSESSIONID=puc0002; Path=/puc; Secure"}},
       "JSESSIONID=puc0002"},
  };
  return cases;
}

// Every cookie the cases set, expired over TLS for the host ("127.0.0.1:8443"), so a case starts
// from an empty jar for it: the jar is the process's.
inline void ForgetCaseCookies(const std::string& host)
{
  const CStringW url(("https://" + host + "/puc/webMC.htm").c_str());
  for (const char* name : {"JSESSIONID", "XJSESSIONID", "JSESSIONIDX", "lang", "jsessionid"})
    for (const char* path : {"/", "/puc", "/home"})
      InternetSetCookieW(url, nullptr, CStringW((std::string(name) + "=; Max-Age=0; Path=" + path).c_str()));
}

// Sets the case's cookies for the host, after those of earlier cases are forgotten.
inline void SetCaseCookies(const std::string& host, const SessionCase& c)
{
  ForgetCaseCookies(host);
  for (const SetCookie& cookie : c.cookies) {
    const std::string url = (cookie.overTls ? "https://" : "http://") + host + "/puc/webMC.htm";
    InternetSetCookieW(CStringW(url.c_str()), nullptr, CStringW(cookie.text));
  }
}

}  // namespace sessiontest
