// The HTML controls' module entry point: its table of calls, for the html library's door.
#include "html/controls_module.h"

namespace kv::html {
namespace {

constexpr Calls kCalls{
    .ViewerProc = ViewerProc,
    .HostProc = HostProc,
    .ControlProc = ControlProc,
    .ViewProc = ViewProc,
    .AtlAxGetControl = AtlAxGetControl,
};

}  // namespace
}  // namespace kv::html

const void* kv_html_calls()
{
  return &kv::html::kCalls;
}
