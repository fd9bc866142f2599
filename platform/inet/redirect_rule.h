// The rule every redirect on the device keeps, for the exchanges of the layer and for the browser
// control, which follows its pages' redirects itself (inet/http_request.h,
// HttpRedirectLeavesTls): a request made over https never leaves https.
#pragma once

#include <string>

namespace inet {

// True when the redirect from the URL `from` to the URL `to` (absolute, escaped as
// EscapeUrlBytes leaves them) leaves https: `from` is https (or no URL) and `to` is not https
// (or no URL). The refusal is then written on standard error with the hosts alone, as a path
// or query may carry what the log must not.
bool RedirectLeavesTls(const std::string& from, const std::string& to);

}  // namespace inet
