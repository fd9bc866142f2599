// A module of the layer: a shared library that a piece of the layer loads from the layer's folder
// the first time a call needs it, so that a program that never makes such a call never maps the
// module nor the system libraries it links (SDL2, libcurl, OpenSSL, the HTML libraries). The
// module answers one entry point: an extern "C" function without arguments that returns its
// table of calls as a const void*. A loaded module stays loaded.
#pragma once

#include <atomic>
#include <mutex>

namespace device {

class LayerModule {
 public:
  // Told, once, why the module cannot be loaded.
  using FailureReport = void (*)(const char* reason);

  // The module fileName with its entry point entry, looked for in the folder of the library
  // that holds this object: a LayerModule is a constinit static object of the layer's library,
  // ready before any static initializer might make a call.
  constexpr LayerModule(const char* fileName, const char* entry, FailureReport failure)
      : fileName_(fileName), entry_(entry), failure_(failure)
  {
  }
  LayerModule(const LayerModule&) = delete;
  LayerModule& operator=(const LayerModule&) = delete;

  // The module's table, the module loaded by the first call; null when it cannot be loaded.
  const void* Load();
  // The table when a call to Load has loaded the module; null before, without loading it.
  const void* Loaded() const { return table_.load(std::memory_order_acquire); }

 private:
  const char* const fileName_;
  const char* const entry_;
  const FailureReport failure_;
  std::once_flag once_;
  std::atomic<const void*> table_{nullptr};
};

// A LayerModule whose table is a Calls.
template <class Calls>
class LayerModuleOf {
 public:
  constexpr LayerModuleOf(const char* fileName, const char* entry, LayerModule::FailureReport failure)
      : module_(fileName, entry, failure)
  {
  }

  const Calls* Load() { return static_cast<const Calls*>(module_.Load()); }
  const Calls* Loaded() const { return static_cast<const Calls*>(module_.Loaded()); }

 private:
  LayerModule module_;
};

}  // namespace device
