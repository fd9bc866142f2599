// The HTTP module's entry point: its table of calls, for the inet library's door.
#include "curl_module.h"

namespace inet::curl {
namespace {

constexpr Calls kCalls{
    .InternetOpenW = InternetOpenW,
    .InternetSetStatusCallbackW = InternetSetStatusCallbackW,
    .InternetConnectW = InternetConnectW,
    .InternetSetOptionW = InternetSetOptionW,
    .InternetCloseHandle = InternetCloseHandle,
    .HttpOpenRequestW = HttpOpenRequestW,
    .HttpSendRequestA = HttpSendRequestA,
    .HttpSendRequestW = HttpSendRequestW,
    .InternetReadFileExA = InternetReadFileExA,
    .HttpQueryInfoW = HttpQueryInfoW,
    .HttpRedirectLeavesTls = HttpRedirectLeavesTls,
    .InternetGetCookieW = InternetGetCookieW,
    .InternetSetCookieW = InternetSetCookieW,
    .URLDownloadToFileW = URLDownloadToFileW,
};

}  // namespace
}  // namespace inet::curl

const void* kv_curl_calls()
{
  return &inet::curl::kCalls;
}
