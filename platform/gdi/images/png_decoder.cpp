// PNG through libpng's simplified reader, which reports errors instead of jumping out.
#include "internal/gdi/image_decode.h"

#include <png.h>

#include <cstring>

namespace kv::images {
namespace {

// Widens `count` pixels of three bytes (red, green, blue) that start `count` bytes into `pixels`
// to opaque pixels in place. Pixel i's four bytes end before pixel i + 1's three begin, so going
// forward never overwrites what is still to be read. Each pixel but the last is read as four
// bytes, its own three and the next pixel's first.
void WidenRgb(uint32_t* pixels, size_t count)
{
  const uint8_t* rgb = reinterpret_cast<const uint8_t*>(pixels) + count;
  for (size_t i = 0; i + 1 < count; ++i, rgb += 3) {
    uint32_t bytes;
    std::memcpy(&bytes, rgb, 4);
    pixels[i] = 0xFF000000u | __builtin_bswap32(bytes) >> 8;
  }
  if (count > 0)
    pixels[count - 1] = 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

}  // namespace

std::optional<Image> DecodePng(std::span<const uint8_t> bytes)
{
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    return std::nullopt;
  if (!SizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  // A file without alpha is read as RGB and made opaque here, which gives the same pixels as
  // libpng's BGRA output at a fraction of the cost of its per-row filler and byte swap.
  const bool opaque = (png.format & PNG_FORMAT_FLAG_ALPHA) == 0;
  png.format = opaque ? PNG_FORMAT_RGB : PNG_FORMAT_BGRA;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  const size_t count = static_cast<size_t>(image.width) * image.height;
  image.pixels.resize(count);
  void* target = opaque ? static_cast<void*>(reinterpret_cast<uint8_t*>(image.pixels.data()) + count) : image.pixels.data();
  if (!png_image_finish_read(&png, nullptr, target, 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  if (opaque)
    WidenRgb(image.pixels.data(), count);
  return image;
}

}  // namespace kv::images
