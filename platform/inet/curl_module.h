// The HTTP module: the device's internet calls on libcurl, in a library of their own that the
// inet piece loads, from the layer's folder, on the first of those calls (curl_door.cpp). A
// program that never makes one never maps libcurl and the many libraries it brings (TLS,
// Kerberos, LDAP, SSH...).
#pragma once

#include "inet/cookie.h"
#include "inet/http_request.h"
#include "inet/internet.h"
#include "inet/url_download.h"

#define KV_CURL_ENTRY "kv_curl_calls"

// The module's own makings of the calls of the same names (internet_api.cpp, http_api.cpp,
// http_exchange.cpp, query_info.cpp, cookie_api.cpp, url_download.cpp).
namespace inet::curl {

decltype(::InternetOpenW) InternetOpenW;
decltype(::InternetSetStatusCallbackW) InternetSetStatusCallbackW;
decltype(::InternetConnectW) InternetConnectW;
decltype(::InternetSetOptionW) InternetSetOptionW;
decltype(::InternetCloseHandle) InternetCloseHandle;
decltype(::HttpOpenRequestW) HttpOpenRequestW;
decltype(::HttpSendRequestA) HttpSendRequestA;
decltype(::HttpSendRequestW) HttpSendRequestW;
decltype(::InternetReadFileExA) InternetReadFileExA;
decltype(::HttpQueryInfoW) HttpQueryInfoW;
decltype(::HttpRedirectLeavesTls) HttpRedirectLeavesTls;
decltype(::InternetGetCookieW) InternetGetCookieW;
decltype(::InternetSetCookieW) InternetSetCookieW;
decltype(::URLDownloadToFileW) URLDownloadToFileW;

// The module's table of calls.
struct Calls {
  decltype(&::InternetOpenW) InternetOpenW;
  decltype(&::InternetSetStatusCallbackW) InternetSetStatusCallbackW;
  decltype(&::InternetConnectW) InternetConnectW;
  decltype(&::InternetSetOptionW) InternetSetOptionW;
  decltype(&::InternetCloseHandle) InternetCloseHandle;
  decltype(&::HttpOpenRequestW) HttpOpenRequestW;
  decltype(&::HttpSendRequestA) HttpSendRequestA;
  decltype(&::HttpSendRequestW) HttpSendRequestW;
  decltype(&::InternetReadFileExA) InternetReadFileExA;
  decltype(&::HttpQueryInfoW) HttpQueryInfoW;
  decltype(&::HttpRedirectLeavesTls) HttpRedirectLeavesTls;
  decltype(&::InternetGetCookieW) InternetGetCookieW;
  decltype(&::InternetSetCookieW) InternetSetCookieW;
  decltype(&::URLDownloadToFileW) URLDownloadToFileW;
};

}  // namespace inet::curl

// The entry point: the module's Calls.
extern "C" const void* kv_curl_calls();
