// The device's internet calls pass to the HTTP module (curl_module.h), which lies beside this
// library and is loaded by the first of them. When it cannot be loaded, that is said once on
// standard error and every call fails with ERROR_INTERNET_INTERNAL_ERROR.
#include <cstdio>

#include "base/errors.h"
#include "base/lasterror.h"
#include "curl_module.h"
#include "inet/errors.h"
#include "kernel/layer_module.h"

namespace {

using inet::curl::Calls;

// constinit makes the holder constant-initialised, so an internet call made during another file's
// static initialisation finds it ready. The lambda gets the loader's reason and prints it on
// standard error.
constinit device::LayerModuleOf<Calls> curl(KV_CURL_MODULE, KV_CURL_ENTRY, [](const char* reason) {
  std::fprintf(stderr, "inet: no HTTP (%s)\n", reason);
});

// Makes the module's call that the table's member Call points to; failed when there is no module.
template <auto Call, class Result, class... Arguments>
Result Pass(Result failed, Arguments... arguments)
{
  // Load is asked on each call: the module's table when loaded, null otherwise. (calls->*Call)
  // reads the function pointer from the table, which is then called with the arguments unchanged.
  if (const Calls* calls = curl.Load())
    return (calls->*Call)(arguments...);
  // Only this path sets the last error here; when the module runs, its own call does.
  SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
  return failed;
}

}  // namespace

HINTERNET InternetOpenW(LPCWSTR lpszAgent, DWORD dwAccessType, LPCWSTR lpszProxy, LPCWSTR lpszProxyBypass,
                        DWORD dwFlags)
{
  // HINTERNET{} is the null handle, written typed so Result deduces as HINTERNET.
  return Pass<&Calls::InternetOpenW>(HINTERNET{}, lpszAgent, dwAccessType, lpszProxy, lpszProxyBypass, dwFlags);
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallbackW(HINTERNET hInternet, INTERNET_STATUS_CALLBACK lpfnInternetCallback)
{
  // INTERNET_INVALID_STATUS_CALLBACK is the failure value here rather than null, since null can be
  // a real previous callback.
  return Pass<&Calls::InternetSetStatusCallbackW>(INTERNET_INVALID_STATUS_CALLBACK, hInternet, lpfnInternetCallback);
}

HINTERNET InternetConnectW(HINTERNET hInternet, LPCWSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCWSTR lpszUserName, LPCWSTR lpszPassword, DWORD dwService, DWORD dwFlags,
                           DWORD_PTR dwContext)
{
  return Pass<&Calls::InternetConnectW>(HINTERNET{}, hInternet, lpszServerName, nServerPort, lpszUserName,
                                        lpszPassword, dwService, dwFlags, dwContext);
}

BOOL InternetSetOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength)
{
  return Pass<&Calls::InternetSetOptionW>(FALSE, hInternet, dwOption, lpBuffer, dwBufferLength);
}

BOOL InternetCloseHandle(HINTERNET hInternet)
{
  return Pass<&Calls::InternetCloseHandle>(FALSE, hInternet);
}

HINTERNET HttpOpenRequestW(HINTERNET hConnect, LPCWSTR lpszVerb, LPCWSTR lpszObjectName, LPCWSTR lpszVersion,
                           LPCWSTR lpszReferrer, LPCWSTR* lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR dwContext)
{
  return Pass<&Calls::HttpOpenRequestW>(HINTERNET{}, hConnect, lpszVerb, lpszObjectName, lpszVersion, lpszReferrer,
                                        lplpszAcceptTypes, dwFlags, dwContext);
}

BOOL HttpSendRequestA(HINTERNET hRequest, LPCSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength)
{
  return Pass<&Calls::HttpSendRequestA>(FALSE, hRequest, lpszHeaders, dwHeadersLength, lpOptional, dwOptionalLength);
}

BOOL HttpSendRequestW(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength)
{
  return Pass<&Calls::HttpSendRequestW>(FALSE, hRequest, lpszHeaders, dwHeadersLength, lpOptional, dwOptionalLength);
}

BOOL InternetReadFileExA(HINTERNET hFile, LPINTERNET_BUFFERSA lpBuffersOut, DWORD dwFlags, DWORD_PTR dwContext)
{
  return Pass<&Calls::InternetReadFileExA>(FALSE, hFile, lpBuffersOut, dwFlags, dwContext);
}

BOOL HttpQueryInfoW(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex)
{
  return Pass<&Calls::HttpQueryInfoW>(FALSE, hRequest, dwInfoLevel, lpBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL HttpRedirectLeavesTls(LPCWSTR lpszUrl, LPCWSTR lpszLocation)
{
  // Without the module nothing is fetched; a redirect is refused all the same.
  return Pass<&Calls::HttpRedirectLeavesTls>(TRUE, lpszUrl, lpszLocation);
}

BOOL InternetGetCookieW(LPCWSTR lpszUrl, LPCWSTR lpszCookieName, LPWSTR lpszCookieData, LPDWORD lpdwSize)
{
  return Pass<&Calls::InternetGetCookieW>(FALSE, lpszUrl, lpszCookieName, lpszCookieData, lpdwSize);
}

BOOL InternetSetCookieW(LPCWSTR lpszUrl, LPCWSTR lpszCookieName, LPCWSTR lpszCookieData)
{
  return Pass<&Calls::InternetSetCookieW>(FALSE, lpszUrl, lpszCookieName, lpszCookieData);
}

HRESULT URLDownloadToFileW(LPUNKNOWN pCaller, LPCWSTR szURL, LPCWSTR szFileName, DWORD dwReserved,
                           LPBINDSTATUSCALLBACK lpfnCB)
{
  // URLDownloadToFileW reports failure through its HRESULT, so INET_E_DOWNLOAD_FAILURE is returned
  // besides the last error set in Pass.
  return Pass<&Calls::URLDownloadToFileW>(INET_E_DOWNLOAD_FAILURE, pCaller, szURL, szFileName, dwReserved, lpfnCB);
}
