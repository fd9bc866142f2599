// For the resource loader: decoded pixels that many bitmaps are made from, such as the skin each
// dialog loads. Large images lie in a memory file that every bitmap made from them maps
// privately: a bitmap shares the file's pages until it writes one, and then that page alone is
// copied. A skin that is only drawn from, or that gets a title drawn into its top rows, costs no
// copy of the whole image and touches no fresh memory. Small images are copied as any bitmap is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/types.h"

namespace gdi_detail {
class MappedPixels;
}

namespace gdi_bitmap {

class SharedPixels {
 public:
  // Takes width x height pixels, rows top down, each four bytes blue, green, red, alpha.
  SharedPixels(int width, int height, std::vector<uint32_t> pixels);
  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixels, read-only, for as long as this object lives.
  const uint32_t* Pixels() const { return pixels_; }
  // The memory file holding them, or -1 when they are held in memory of their own.
  int File() const { return file_; }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> held_;  // the pixels when there is no memory file
  std::unique_ptr<gdi_detail::MappedPixels> view_;  // the file's pixels mapped read-only
  int file_ = -1;
  const uint32_t* pixels_ = nullptr;  // held_'s or view_'s
};

// A 32-bit bitmap (a DIB section) of the pixels. Null for an empty image.
HBITMAP CreateFromShared(const SharedPixels& pixels);

}  // namespace gdi_bitmap
