// Reading cookies out of the cookie text a request carries ("a=1; b=2").
#pragma once

#include <optional>
#include <vector>

#include "base/types.h"
#include "text/cstring.h"

// The values of the cookies whose name is exactly `name` (whole, in case), in their order. A name
// that only contains it, or a value that does, is another cookie's.
std::vector<CStringW> FindCookies(const CStringW& cookies, const WCHAR* name);

// The value of the first of them; nothing when no cookie has that name.
std::optional<CStringW> FindCookie(const CStringW& cookies, const WCHAR* name);
