#include "cookie_text.h"
#include "gateway_address.h"
#include "inet/cookie.h"
#include "payment_service.h"

CStringW& GetGatewaySessionCookie(CStringW& out)
{
  out.Empty();
  CStringW url = GetGatewayUrl(u"/puc/webMC.htm");
  DWORD size = 0;
  if (!InternetGetCookieW(url, kSessionCookieName, nullptr, &size) || size == 0) {
    return out;
  }
  CStringW cookies;
  WCHAR* buffer = cookies.GetBuffer(static_cast<int>(size));
  const BOOL read = InternetGetCookieW(url, u"", buffer, &size);
  cookies.ReleaseBuffer(read ? -1 : 0);
  // The jar sends the secure session first: a plain namesake never stands before it.
  std::optional<CStringW> session = FindCookie(cookies, kSessionCookieName);
  if (session && !session->IsEmpty()) {
    out = CStringW(kSessionCookieName) + u"=" + *session;
  }
  return out;
}

void SetGatewaySessionCookie(const CStringW& cookie)
{
  InternetSetCookieW(GetGatewayUrl(u"/"), nullptr, cookie + u"; secure");
}
