/*
 * Splits a cookie text on ';' into name=value pairs and returns, in order, the trimmed values
 * whose trimmed name equals `name`; FindCookie keeps only the first of them.
 */
#include "cookie_text.h"

std::vector<CStringW> FindCookies(const CStringW& cookies, const WCHAR* name)
{
  std::vector<CStringW> values;
  // The bound is inclusive so the text after the last ';' is read too: for "a=1; b=2" the pairs
  // are "a=1" and " b=2", and name "b" gives "2".
  for (int start = 0; start <= cookies.GetLength();) {
    int end = cookies.Find(u';', start);
    if (end < 0)
      end = cookies.GetLength();
    const CStringW pair = cookies.Mid(start, end - start);
    start = end + 1;
    const int equals = pair.Find(u'=');
    if (equals < 0)
      continue;  // a value without a name
    CStringW pairName = pair.Left(equals);
    if (pairName.Trim(u" \t") == name)
      values.push_back(pair.Mid(equals + 1).Trim(u" \t"));
  }
  return values;
}

std::optional<CStringW> FindCookie(const CStringW& cookies, const WCHAR* name)
{
  std::vector<CStringW> values = FindCookies(cookies, name);
  if (values.empty())
    return std::nullopt;
  return values.front();
}
