#include "decoded_bitmaps.h"

#include <list>
#include <mutex>

namespace resources {
namespace {

// Pixels kept at most (4 MB): the skins of a screen at the largest size fit.
constexpr size_t kPixelBudget = size_t{1} << 20;

struct Decoded {
  const uint8_t* bytes;
  std::shared_ptr<const kv::images::Image> image;
};

struct Cache {
  std::mutex lock;
  std::list<Decoded> recent;  // the most recently used first
  size_t pixels = 0;

  // The image kept for `bytes`, made the most recent; null when none is. Called with the lock held.
  std::shared_ptr<const kv::images::Image> Find(const uint8_t* bytes)
  {
    for (auto it = recent.begin(); it != recent.end(); ++it)
      if (it->bytes == bytes) {
        recent.splice(recent.begin(), recent, it);
        return it->image;
      }
    return nullptr;
  }
};

Cache& TheCache()
{
  static Cache* cache = new Cache;
  return *cache;
}

}  // namespace

std::shared_ptr<const kv::images::Image> DecodedBitmap(std::span<const uint8_t> bytes)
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
  auto image = std::make_shared<const kv::images::Image>(std::move(*decoded));
  std::lock_guard guard(cache.lock);
  if (auto kept = cache.Find(bytes.data()))
    return kept;
  cache.recent.push_front({bytes.data(), image});
  cache.pixels += image->pixels.size();
  // The least recently used go first; an image larger than the whole budget is not kept at all.
  while (cache.pixels > kPixelBudget) {
    cache.pixels -= cache.recent.back().image->pixels.size();
    cache.recent.pop_back();
  }
  return image;
}

}  // namespace resources
