/*
 * Loads a shared library found beside the library that holds this object, at most once per
 * LayerModule, and keeps the table its entry function returns. A missing library, symbol or table
 * is reported to failure_ with a reason.
 */
#include "kernel/layer_module.h"

#include <dlfcn.h>

#include <string>

namespace device {
namespace {

// The folder of the library that holds address, with its final slash; empty when unknown.
std::string LibraryFolderOf(const void* address)
{
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname)
    return {};
  std::string path = info.dli_fname;
  // With no slash, npos + 1 wraps to 0 and the result is empty; for "/lib/x.so" it is "/lib/".
  return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

const void* LayerModule::Load()
{
  std::call_once(once_, [this] {
    std::string path = LibraryFolderOf(this) + fileName_;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    auto entry = handle ? reinterpret_cast<const void* (*)()>(dlsym(handle, entry_)) : nullptr;
    const void* table = entry ? entry() : nullptr;
    if (!table) {
      // dlerror explains only a failed dlopen; a missing symbol or a null table gets the built
      // reason instead.
      const char* error = handle ? nullptr : dlerror();
      std::string reason = error ? error : path + " lacks its entry point " + entry_;
      failure_(reason.c_str());
    }
    table_.store(table, std::memory_order_release);
  });
  return Loaded();
}

}  // namespace device
