// The desktop window's door in the display: KV_DISPLAY=sdl loads the SDL2 module, which lies
// beside this library, and hands the window to it; otherwise nothing of SDL2 is loaded.
#include "internal/display/desktop_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/layer_module.h"
#include "sdl_module.h"

namespace {

// Loaded by the first window asked for; its exit handler closes the window.
constinit device::LayerModuleOf<display::SdlCalls> sdl(KV_SDL_MODULE, KV_SDL_ENTRY, [](const char* reason) {
  std::fprintf(stderr, "display: no desktop window (%s); the device runs headless\n", reason);
});

}  // namespace

bool display::OpenDesktopWindow()
{
  const char* mode = std::getenv("KV_DISPLAY");
  if (!mode || std::strcmp(mode, "sdl") != 0)
    return false;
  const SdlCalls* calls = sdl.Load();
  return calls && calls->open();
}

void display::CloseDesktopWindow()
{
  if (const SdlCalls* calls = sdl.Loaded())
    calls->close();
}
