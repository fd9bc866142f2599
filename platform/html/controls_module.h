// The HTML controls' module: the viewer and the browser control with their pages (layout on the
// HTML layout library, parsing, page scripts), in a library of their own that the html piece
// loads, from the layer's folder, when the first HTML control is created (controls_door.cpp). A
// program that only registers the controls' classes never maps the HTML libraries.
#pragma once

#include "html/web_browser.h"
#include "user/messages.h"

#define KV_HTML_ENTRY "kv_html_calls"

namespace kv::html {

// The window procedures of the controls' classes.
LRESULT CALLBACK ViewerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);   // DISPLAYCLASS
LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);     // the hosts
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // kControlClass
LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);     // kViewClass
// The module's own making of the call of the same name.
decltype(::AtlAxGetControl) AtlAxGetControl;

// The module's table of calls.
struct Calls {
  WNDPROC ViewerProc;
  WNDPROC HostProc;
  WNDPROC ControlProc;
  WNDPROC ViewProc;
  decltype(&::AtlAxGetControl) AtlAxGetControl;
};

}  // namespace kv::html

// The entry point: the module's Calls.
extern "C" const void* kv_html_calls();
