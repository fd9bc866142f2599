// The HTML controls' classes, registered here, pass their messages to the controls' module
// (controls_module.h), which lies beside this library and is loaded by the first message to
// one of them. When it cannot be loaded, that is said once on standard error and no control
// window is created.
#include <cstdio>

#include "base/errors.h"
#include "base/lasterror.h"
#include "html/browser/browser_windows.h"
#include "html/controls_module.h"
#include "html/html_viewer.h"
#include "kernel/layer_module.h"
#include "user/window.h"
#include "user/window_class.h"

namespace {

using kv::html::Calls;

constinit device::LayerModuleOf<Calls> controls(KV_HTML_MODULE, KV_HTML_ENTRY, [](const char* reason) {
  std::fprintf(stderr, "html: no HTML controls (%s)\n", reason);
});

// The window procedure of a class: the module's procedure that the table's member Proc holds.
template <WNDPROC Calls::*Proc>
LRESULT CALLBACK PassMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (const Calls* calls = controls.Load())
    return (calls->*Proc)(hwnd, message, wParam, lParam);
  return message == WM_NCCREATE ? FALSE : DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registers a control's class for the process, its window's one extra value the control's object.
bool Register(LPCWSTR name, WNDPROC proc, HINSTANCE instance = nullptr)
{
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = static_cast<int>(sizeof(void*));
  wc.hInstance = instance;
  wc.lpszClassName = name;
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

BOOL InitHTMLControl(HINSTANCE instance)
{
  return Register(DISPLAYCLASS, PassMessage<&Calls::ViewerProc>, instance);
}

BOOL AtlAxWinInit()
{
  using kv::html::kControlClass;
  using kv::html::kViewClass;
  return Register(BROWSER_HOST_CLASS, PassMessage<&Calls::HostProc>) &&
         Register(BROWSER_HOST_LICENSED_CLASS, PassMessage<&Calls::HostProc>) &&
         Register(kControlClass, PassMessage<&Calls::ControlProc>) && Register(kViewClass, PassMessage<&Calls::ViewProc>);
}

// Before the module is loaded no control exists, so no window holds one.
HRESULT AtlAxGetControl(HWND h, IUnknown** pp)
{
  if (const Calls* calls = controls.Loaded())
    return calls->AtlAxGetControl(h, pp);
  if (!pp)
    return E_POINTER;
  *pp = nullptr;
  return E_FAIL;
}
