// Decoded pixels in a memory file, mapped privately by each bitmap made from them.
#include "internal/gdi/shared_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "internal/gdi/bitmap_pixels.h"
#include "surface.h"

namespace gdi_bitmap {
namespace {

// Below this size a copy costs less than a mapping of its own.
constexpr size_t kSharedFrom = 64 * 1024;

bool WriteAll(int file, const void* data, size_t bytes)
{
  const auto* from = static_cast<const char*>(data);
  size_t done = 0;
  while (done < bytes) {
    ssize_t wrote = pwrite(file, from + done, bytes - done, static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

SharedPixels::SharedPixels(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), held_(std::move(pixels))
{
  pixels_ = held_.data();
  const size_t bytes = held_.size() * sizeof(uint32_t);
  if (bytes < kSharedFrom)
    return;
  // The kernel writes the pages of the file itself, which costs less than faulting in those of
  // a copy; the pixels held so far go back to the heap for the program's next blocks.
  int file = memfd_create("kv-pixels", MFD_CLOEXEC);
  if (file < 0)
    return;
  void* view = MAP_FAILED;
  if (WriteAll(file, held_.data(), bytes))
    view = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, file, 0);
  if (view == MAP_FAILED) {
    close(file);
    return;
  }
  file_ = file;
  view_ = std::make_unique<gdi_detail::MappedPixels>(view, bytes);
  pixels_ = static_cast<const uint32_t*>(view);
  std::vector<uint32_t>().swap(held_);
}

SharedPixels::~SharedPixels()
{
  if (file_ >= 0)
    close(file_);
}

}  // namespace gdi_bitmap
