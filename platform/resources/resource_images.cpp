// LoadBitmap and LoadImage: the BITMAP resource's file decoded, then made a bitmap.
#include "resources/resource_images.h"

#include <span>
#include <vector>

#include "base/errors.h"
#include "base/lasterror.h"
#include "decoded_bitmaps.h"
#include "internal/gdi/bitmap_pixels.h"
#include "internal/gdi/image_decode.h"
#include "resources/resource.h"
#include "shell/image_files.h"

namespace {

// Returns null when the name is null or no BITMAP resource has it, without setting an error of its
// own; a resource whose bytes cannot be had or decoded sets ERROR_INVALID_DATA.
std::shared_ptr<const gdi_bitmap::SharedPixels> DecodeBitmapResource(HINSTANCE instance, LPCWSTR name)
{
  HRSRC resource = name ? FindResourceW(instance, name, RT_BITMAP) : nullptr;
  if (!resource)
    return nullptr;
  auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, resource)));
  std::shared_ptr<const gdi_bitmap::SharedPixels> image =
      bytes ? resources::DecodedBitmap(std::span<const uint8_t>(bytes, SizeofResource(instance, resource))) : nullptr;
  if (!image)
    SetLastError(ERROR_INVALID_DATA);
  return image;
}

// Nearest-pixel stretch to the size asked for.
HBITMAP Stretched(const gdi_bitmap::SharedPixels& image, int width, int height)
{
  std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  const uint32_t* pixels = image.Pixels();
  for (int y = 0; y < height; ++y) {
    // Each output row reads source row y * image height / wanted height, rounded down: stretching
    // 4 rows to 8 reads rows 0, 0, 1, 1, 2, 2, 3, 3. Columns work the same way. The product is
    // taken in 64 bits so it cannot overflow.
    int fromY = static_cast<int>(static_cast<int64_t>(y) * image.Height() / height);
    for (int x = 0; x < width; ++x) {
      int fromX = static_cast<int>(static_cast<int64_t>(x) * image.Width() / width);
      out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          pixels[static_cast<size_t>(fromY) * static_cast<size_t>(image.Width()) + static_cast<size_t>(fromX)];
    }
  }
  // The pixels are packed at four bytes each, so a row is width * 4 bytes.
  return gdi_bitmap::CreateFromBgra(width, height, reinterpret_cast<const uint8_t*>(out.data()), width * 4);
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
  std::shared_ptr<const gdi_bitmap::SharedPixels> image = DecodeBitmapResource(instance, name);
  return image ? gdi_bitmap::CreateFromShared(*image) : nullptr;
}

HBITMAP SHLoadImageResource(HINSTANCE module, UINT id)
{
  return LoadBitmapW(module, MAKEINTRESOURCEW(id));
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT)
{
  // A zero width or height asks for the image's own size, which is not known before decoding, so
  // the size check uses 1 for it. The flags argument is ignored.
  if (type != IMAGE_BITMAP || width < 0 || height < 0 || !kv::images::SizeAllowed(width ? width : 1, height ? height : 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<const gdi_bitmap::SharedPixels> image = DecodeBitmapResource(instance, name);
  if (!image)
    return nullptr;
  int wantedWidth = width ? width : image->Width();
  int wantedHeight = height ? height : image->Height();
  // Only a size that differs from the image's is stretched: width 0 and height 32 for a 16 by 16
  // bitmap gives a 16 by 32 one.
  if (wantedWidth != image->Width() || wantedHeight != image->Height())
    return Stretched(*image, wantedWidth, wantedHeight);
  return gdi_bitmap::CreateFromShared(*image);
}
