// The SDL2 desktop window module's table of calls. The display loads the module at run time
// only when KV_DISPLAY asks for the window, so a headless program never maps SDL2 and the many
// libraries it brings (X11, Wayland, audio...).
#pragma once

#define KV_SDL_ENTRY "kv_sdl_calls"

namespace display {

struct SdlCalls {
  // As display::OpenDesktopWindow, once KV_DISPLAY has asked for the window.
  bool (*open)();
  // As display::CloseDesktopWindow.
  void (*close)();
};

}  // namespace display

// The entry point: the module's SdlCalls.
extern "C" __attribute__((visibility("default"))) const void* kv_sdl_calls();
