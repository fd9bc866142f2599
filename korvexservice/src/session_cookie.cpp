#include <algorithm>

#include "cookie_text.h"
#include "gateway_address.h"
#include "inet/cookie.h"
#include "payment_service.h"

namespace {

// The page whose cookies hold the session: the gateway's web centre.
constexpr const WCHAR* kSessionPage = u"/puc/webMC.htm";

// "a=1; b=2": the cookies a request to the URL carries; empty when it carries none.
CStringW CookiesSentTo(const CStringW& url)
{
  CStringW cookies;
  DWORD size = 0;
  if (!InternetGetCookieW(url, kSessionCookieName, nullptr, &size) || size == 0) {
    return cookies;
  }
  WCHAR* buffer = cookies.GetBuffer(static_cast<int>(size));
  const BOOL read = InternetGetCookieW(url, u"", buffer, &size);
  cookies.ReleaseBuffer(read ? -1 : 0);
  return cookies;
}

bool Holds(const std::vector<CStringW>& values, const CStringW& value)
{
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

CStringW& GetGatewaySessionCookie(CStringW& out)
{
  out.Empty();
  // The jar sends the secure session first: a plain namesake never stands before it.
  std::optional<CStringW> session = FindCookie(CookiesSentTo(GetGatewayUrl(kSessionPage)), kSessionCookieName);
  if (session && !session->IsEmpty()) {
    out = CStringW(kSessionCookieName) + u"=" + *session;
  }
  return out;
}

void SetGatewaySessionCookie(const CStringW& cookie)
{
  // The jar holds the session as a secure cookie when the web centre is sent it over TLS and
  // its plain address is not. A plain one may have come from anyone on the path: it is never
  // made the secure session, nor is a session the jar no longer holds set back.
  std::optional<CStringW> id = FindCookie(cookie, kSessionCookieName);
  const CStringW plainPage = CStringW(u"http://") + GetGatewayHost() + kSessionPage;
  if (!id || !Holds(FindCookies(CookiesSentTo(GetGatewayUrl(kSessionPage)), kSessionCookieName), *id) ||
      Holds(FindCookies(CookiesSentTo(plainPage), kSessionCookieName), *id)) {
    return;
  }
  InternetSetCookieW(GetGatewayUrl(u"/"), nullptr, cookie + u"; secure");
}
