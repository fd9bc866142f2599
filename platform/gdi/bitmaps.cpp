// Bitmaps: compatible bitmaps, DIB sections and bitmaps from decoded pixels.
#include <sys/mman.h>

#include <cstring>

#include "base/errors.h"
#include "base/lasterror.h"
#include "internal/gdi/bitmap_pixels.h"
#include "internal/gdi/shared_pixels.h"
#include "objects_internal.h"

using namespace gdi_detail;

namespace {

// Bitmaps beyond this many pixels are refused rather than allocated.
constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

// A bitmap of the size given, its pixels cleared unless `clear` is false (then it has none yet).
std::shared_ptr<Bitmap> NewBitmap(int width, int height, bool bottomUp, bool clear = true)
{
  // The product is taken in 64 bits so it cannot overflow. 8192 by 8192 (exactly 64Mi pixels)
  // passes, and 8193 by 8192 is refused.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>();
  // Without clear, the surface has no pixels, and the caller must Adopt some.
  if (clear)
    bitmap->surface.Allocate(width, height, bottomUp);
  // A negative biHeight marks top-down rows. biSizeImage is four bytes per pixel.
  bitmap->header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, bottomUp ? height : -height, 1, 32, BI_RGB,
                                    static_cast<DWORD>(int64_t{width} * height * 4), 0, 0, 0, 0};
  return bitmap;
}

HBITMAP Add(std::shared_ptr<Bitmap> bitmap)
{
  if (!bitmap)
    return nullptr;
  Lock held(GdiLock());
  return static_cast<HBITMAP>(Insert(held, std::move(bitmap)));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
  {
    // The lock is released before Add, which takes GdiLock again itself.
    Lock held(GdiLock());
    if (!LookupAs<DeviceContext>(held, dc)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  // The device context is only checked; the bitmap is always 32-bit and top-down.
  return Add(NewBitmap(width, height, false));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
  if (planes != 1 || bitsPerPixel != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = NewBitmap(width, height, false);
  // The whole pixel storage is copied, so bits must hold width × height × 4 bytes.
  if (bitmap && bits)
    std::memcpy(bitmap->surface.bits, bits, bitmap->surface.storage.size() * 4);
  return Add(std::move(bitmap));
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
  // Cleared first, so every failure leaves the caller's pointer null.
  if (bits)
    *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section || info->bmiHeader.biBitCount != 32 ||
      (info->bmiHeader.biCompression != BI_RGB && info->bmiHeader.biCompression != BI_BITFIELDS) ||
      info->bmiHeader.biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int64_t height = info->bmiHeader.biHeight;  // 64-bit: the most negative height has no positive int
  // A positive biHeight gives bottom-up rows; Saturated keeps the absolute height within int.
  auto bitmap = NewBitmap(info->bmiHeader.biWidth, Saturated(height < 0 ? -height : height), height > 0);
  if (!bitmap)
    return nullptr;
  bitmap->dibSection = true;
  bitmap->header.biCompression = info->bmiHeader.biCompression;
  // The pixel address is taken before the bitmap is moved into the table.
  void* pixels = bitmap->surface.bits;
  HBITMAP handle = Add(std::move(bitmap));
  if (handle && bits)
    *bits = pixels;
  return handle;
}

HBITMAP gdi_bitmap::CreateFromBgra(int width, int height, const uint8_t* pixels, int stride)
{
  // For example, a width of 10 needs a stride of at least 40 bytes.
  if (!pixels || stride < int64_t{width} * 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = NewBitmap(width, height, false);
  if (!bitmap)
    return nullptr;
  bitmap->dibSection = true;
  // Rows are copied one by one, so any padding beyond width × 4 in each source row is skipped.
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap->surface.Row(y), pixels + static_cast<size_t>(y) * static_cast<size_t>(stride),
                static_cast<size_t>(width) * 4);
  return Add(std::move(bitmap));
}

HBITMAP gdi_bitmap::CreateFromShared(const SharedPixels& pixels)
{
  const int width = pixels.Width(), height = pixels.Height();
  if (pixels.File() < 0)
    return CreateFromBgra(width, height, reinterpret_cast<const uint8_t*>(pixels.Pixels()), width * 4);
  auto bitmap = NewBitmap(width, height, false, false);
  if (!bitmap)
    return nullptr;
  // A private mapping: the bitmap reads the file's pages, and a page it writes becomes its own.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // The mapping covers width × height × 4 bytes from the start of the file.
  void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, pixels.File(), 0);
  if (address == MAP_FAILED)
    return CreateFromBgra(width, height, reinterpret_cast<const uint8_t*>(pixels.Pixels()), width * 4);
  bitmap->dibSection = true;
  // The surface takes ownership of the mapping through MappedPixels.
  bitmap->surface.Adopt(width, height, std::make_unique<MappedPixels>(address, bytes));
  return Add(std::move(bitmap));
}
