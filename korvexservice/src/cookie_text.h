// Reading one cookie out of the cookie text a request carries ("a=1; b=2").
#pragma once

#include <optional>

#include "base/types.h"
#include "text/cstring.h"

// The value of the first cookie whose name is exactly `name` (whole, in case); nothing when no
// cookie has that name. A name that only contains it, or a value that does, is another cookie's.
std::optional<CStringW> FindCookie(const CStringW& cookies, const WCHAR* name);
