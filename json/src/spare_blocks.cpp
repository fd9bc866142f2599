// Size classes: four to each doubling from 4 KB, so that a block is at most a quarter larger than
// asked for. Kept blocks of a class form a list threaded through their first bytes.
#include "spare_blocks.h"

#include <bit>
#include <cstdlib>
#include <mutex>
#include <new>

#include "json/reader.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace Json {

namespace {

// As much as the C library's heap keeps at most by its own rules before it gives memory back.
constexpr size_t kKeptAtMost = size_t{64} << 20;
constexpr unsigned kSmallestShift = 12;
constexpr size_t kSmallest = size_t{1} << kSmallestShift;
constexpr size_t kClasses = 1 + 4 * (std::bit_width(kKeptAtMost - 1) - kSmallestShift);

// The class of a request of `bytes` (at most kKeptAtMost), and the size of its blocks.
size_t classOf(size_t bytes, size_t& size)
{
  if (bytes <= kSmallest) {
    size = kSmallest;
    return 0;
  }
  const unsigned shift = static_cast<unsigned>(std::bit_width(bytes - 1)) - 1;  // 2^shift < bytes
  const size_t step = size_t{1} << (shift - 2);
  const size_t quarters = (bytes - (size_t{1} << shift) + step - 1) / step;  // 1 to 4
  size = (size_t{1} << shift) + quarters * step;
  return 1 + 4 * (shift - kSmallestShift) + (quarters - 1);
}

size_t classSize(size_t index)
{
  if (index == 0) {
    return kSmallest;
  }
  const size_t shift = kSmallestShift + (index - 1) / 4;
  return (size_t{1} << shift) + ((index - 1) % 4 + 1) * (size_t{1} << (shift - 2));
}

// Under AddressSanitizer a kept block is out of bounds but for its link, as a freed one would be.
void hide(void* block, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), size - sizeof(void*));
#else
  (void)block;
  (void)size;
#endif
}

void show(void* block, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
  (void)block;
  (void)size;
#endif
}

struct Kept {
  std::mutex lock;
  void* lists[kClasses] = {};
  size_t bytes = 0;
};

// Never destroyed: trees may still be freed while the program exits.
Kept& kept()
{
  static Kept* const blocks = new Kept;
  return *blocks;
}

void*& nextOf(void* block)
{
  return *static_cast<void**>(block);
}

}  // namespace

size_t blockSizeFor(size_t bytes)
{
  size_t size = bytes;
  if (bytes <= kKeptAtMost) {
    classOf(bytes, size);
  }
  return size;
}

void* takeBlock(size_t bytes)
{
  size_t size = bytes;
  if (bytes <= kKeptAtMost) {
    const size_t index = classOf(bytes, size);
    Kept& blocks = kept();
    std::lock_guard<std::mutex> guard(blocks.lock);
    if (void* block = blocks.lists[index]; block != nullptr) {
      blocks.lists[index] = nextOf(block);
      blocks.bytes -= size;
      show(block, size);
      return block;
    }
  }
  void* block = std::malloc(size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void giveBlock(void* block, size_t bytes) noexcept
{
  if (bytes <= kKeptAtMost) {
    size_t size = 0;
    const size_t index = classOf(bytes, size);
    Kept& blocks = kept();
    std::lock_guard<std::mutex> guard(blocks.lock);
    if (blocks.bytes + size <= kKeptAtMost) {
      nextOf(block) = blocks.lists[index];
      blocks.lists[index] = block;
      blocks.bytes += size;
      hide(block, size);
      return;
    }
  }
  std::free(block);
}

void releaseKeptTreeStorage()
{
  Kept& blocks = kept();
  std::lock_guard<std::mutex> guard(blocks.lock);
  for (size_t index = 0; index < kClasses; ++index) {
    while (void* block = blocks.lists[index]) {
      blocks.lists[index] = nextOf(block);
      show(block, classSize(index));
      std::free(block);
    }
  }
  blocks.bytes = 0;
}

}  // namespace Json
