// Large blocks of storage for the trees that the reader makes. A block that a freed tree gives
// back is kept, up to a bound, for the next tree instead of going back to the heap: the heap
// hands large freed memory back to the system, and the next parse of a large document would
// then fault every page of it in again. Blocks come in size classes, so that a kept block fits
// the next request of its class. Any thread may give and take.
#pragma once

#include <cstddef>

namespace Json {

// The size of the block that takeBlock gives for a request of `bytes`.
size_t blockSizeFor(size_t bytes);

// A block of blockSizeFor(bytes), a kept one when there is; throws std::bad_alloc.
void* takeBlock(size_t bytes);

// Takes back a block that takeBlock gave for `bytes`: it is kept while the bound allows, else
// freed. releaseKeptTreeStorage (json/reader.h) frees every kept block.
void giveBlock(void* block, size_t bytes) noexcept;

}  // namespace Json
