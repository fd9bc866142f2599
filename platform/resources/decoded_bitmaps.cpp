#include "decoded_bitmaps.h"

#include <list>
#include <mutex>

#include "internal/gdi/image_decode.h"

namespace resources {
namespace {

// Pixels kept at most (4 MB): the skins of a screen at the largest size fit.
constexpr size_t kPixelBudget = size_t{1} << 20;

struct Decoded {
  const uint8_t* bytes;
  std::shared_ptr<const gdi_bitmap::SharedPixels> image;
};

struct Cache {
  std::mutex lock;
  std::list<Decoded> recent;  // the most recently used first
  size_t pixels = 0;

  // The image kept for `bytes`, made the most recent; null when none is. Called with the lock held.
  std::shared_ptr<const gdi_bitmap::SharedPixels> Find(const uint8_t* bytes)
  {
    for (auto it = recent.begin(); it != recent.end(); ++it)
      if (it->bytes == bytes) {
        recent.splice(recent.begin(), recent, it);
        return it->image;
      }
    return nullptr;
  }
};

size_t Pixels(const gdi_bitmap::SharedPixels& image)
{
  return static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
}

Cache& TheCache()
{
  static Cache* cache = new Cache;
  return *cache;
}

}  // namespace

std::shared_ptr<const gdi_bitmap::SharedPixels> DecodedBitmap(std::span<const uint8_t> bytes)
{
  Cache& cache = TheCache();
  {
    std::lock_guard guard(cache.lock);
    if (auto kept = cache.Find(bytes.data()))
      return kept;
  }
  // Decoded without the lock, so other threads' loads need not wait for it.
  std::optional<kv::images::Image> decoded = kv::images::DecodeImage(bytes);
  if (!decoded)
    return nullptr;
  auto image = std::make_shared<const gdi_bitmap::SharedPixels>(decoded->width, decoded->height,
                                                                std::move(decoded->pixels));
  std::lock_guard guard(cache.lock);
  if (auto kept = cache.Find(bytes.data()))
    return kept;
  cache.recent.push_front({bytes.data(), image});
  cache.pixels += Pixels(*image);
  // The least recently used go first; an image larger than the whole budget is not kept at all.
  while (cache.pixels > kPixelBudget) {
    cache.pixels -= Pixels(*cache.recent.back().image);
    cache.recent.pop_back();
  }
  return image;
}

}  // namespace resources
