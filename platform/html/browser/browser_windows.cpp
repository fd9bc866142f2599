// The browser control's windows: the host classes that AtlAxWinInit registers, the control's
// own window and the page view, each passing its messages to the control.
#include "atl/com_ptr.h"
#include "browser.h"
#include "browser_windows.h"
#include "html/controls_module.h"

namespace kv::html {
namespace {

// Only the ASCII letters A to Z are folded to lower case, and every other character must match
// exactly. The strings match only when they end together, so "Ab" matches "aB" but "ab" does not
// match "abc".
bool SameText(LPCWSTR a, LPCWSTR b)
{
  for (; *a && *b; ++a, ++b) {
    const char16_t x = *a >= u'A' && *a <= u'Z' ? static_cast<char16_t>(*a - u'A' + u'a') : *a;
    const char16_t y = *b >= u'A' && *b <= u'Z' ? static_cast<char16_t>(*b - u'A' + u'a') : *b;
    if (x != y)
      return false;
  }
  return *a == *b;
}

Browser* BrowserOf(HWND hwnd)
{
  // Reads the pointer kept in the window's first extra bytes. It is null until one is stored
  // there.
  return reinterpret_cast<Browser*>(GetWindowLongPtrW(hwnd, 0));
}

bool IsHost(HWND hwnd)
{
  WCHAR name[32] = {};
  GetClassNameW(hwnd, name, 32);
  // The buffer starts zeroed, so a failed GetClassNameW gives an empty name.
  return SameText(name, BROWSER_HOST_CLASS) || SameText(name, BROWSER_HOST_LICENSED_CLASS);
}

}  // namespace

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Browser* browser = BrowserOf(hwnd);
  switch (message) {
  case WM_CREATE: {
    // The window's text names the control it holds; this host holds only the browser.
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Returning -1 from WM_CREATE makes the window's creation fail.
    if (!create->lpszName || !SameText(create->lpszName, BROWSER_PROGID))
      return -1;
    Browser* made = Browser::Create(hwnd);
    if (!made)
      return -1;
    // Stores the reference that Create returned; the host gives it up at WM_NCDESTROY.
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(made));
    return 0;
  }
  case WM_SIZE:
    // The host's first child is taken to be the control's window.
    if (HWND control = GetWindow(hwnd, GW_CHILD))
      MoveWindow(control, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
  case WM_SETFOCUS:
    if (browser)
      browser->FocusPage();
    return 0;
  case WM_FORWARDMSG:
    // lParam points at the MSG being forwarded. With no browser or no message, FALSE lets the key
    // go on as usual.
    return browser && lParam ? browser->TranslateKey(*reinterpret_cast<const MSG*>(lParam)) : FALSE;
  case WM_ERASEBKGND:
    return 1;  // the control covers the host
  case WM_DESTROY:
    // Lets the control give up its windows while they still exist. The pointer stays stored until
    // WM_NCDESTROY.
    if (browser)
      browser->HostDestroyed();
    break;
  case WM_NCDESTROY:
    if (browser) {
      // The slot is cleared before Release, so no later message finds a pointer that may have been
      // freed.
      SetWindowLongPtrW(hwnd, 0, 0);
      browser->Release();
    }
    break;
  default:
    break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Browser* browser = BrowserOf(hwnd);
  if (!browser)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  // Holds a reference for the length of the call, so a Release made while the message is handled
  // cannot free the control mid-call.
  CComPtr<Browser> alive(browser);
  return browser->ControlMessage(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  Browser* browser = BrowserOf(hwnd);
  if (!browser)
    return DefWindowProcW(hwnd, message, wParam, lParam);
  CComPtr<Browser> alive(browser);
  return browser->ViewMessage(hwnd, message, wParam, lParam);
}

HRESULT AtlAxGetControl(HWND h, IUnknown** pp)
{
  if (!pp)
    return E_POINTER;
  *pp = nullptr;
  // The class is checked so that the extra bytes of some other window are never read as a control.
  if (!IsWindow(h) || !IsHost(h))
    return E_FAIL;
  Browser* browser = BrowserOf(h);
  if (!browser)
    return E_FAIL;
  return browser->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pp));
}

}  // namespace kv::html
