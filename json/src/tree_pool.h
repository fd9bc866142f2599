// Storage for the texts and containers of a tree that the reader makes, cut in pieces from large
// chunks instead of one heap block each. Every piece remembers its chunk, and a chunk goes back
// to the heap when the last piece cut from it is released, on whatever thread: the values of a
// tree still live and die one by one. The pool holds every chunk it cuts open until it finishes
// the tree: none goes before, whatever is released meanwhile, so the reader may go back to the
// names it cut earlier.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Json {

class ValueAllocator;

// Whether texts come from the library's own allocator: only then may the reader cut them from a
// pool, as no allocator of the caller's misses them.
bool defaultAllocatorInUse();

class TreePool {
  // The header of a chunk's block.
  struct Chunk {
    Chunk(size_t size, uint64_t holders) : held(holders), bytes(size) {}

    std::atomic<uint64_t> held;
    size_t bytes;  // of the whole block, header included
    uint64_t given = 0;  // holders given while the pool holds it open
    const TreePool* openIn = nullptr;
    Chunk* nextOpen = nullptr;
  };

public:
  TreePool() = default;
  ~TreePool() { finish(); }
  TreePool(const TreePool&) = delete;
  TreePool& operator=(const TreePool&) = delete;

  // A piece of `bytes`, aligned for any value; throws std::bad_alloc.
  void* allocate(size_t bytes);
  // The bytes that a piece asked for with `bytes` could use: a large piece gets a block of a
  // size class to itself, and may fill it.
  static size_t usableBytes(size_t bytes);
  // Gives up the pool's hold on its chunks: from then on the pieces alone keep them. The next
  // allocation starts a chunk of the first size again.
  void finish();

  // A number that changes whenever the pool finishes: a piece cut while it had a value lies in
  // a chunk that the pool holds open for as long as it keeps that value, unless it is a large
  // piece, which always gets a chunk of its own that the pool does not hold.
  uint64_t generation() const { return generation_; }
  // Whether a piece cut since the last finish lies in a chunk that the pool holds open: whether
  // it is not a large piece.
  bool holdsOpen(const void* piece) const { return chunkOf(piece)->openIn == this; }
  // Whether a piece lies in the chunk being cut.
  bool inPresentChunk(const void* piece) const
  {
    const auto at = reinterpret_cast<uintptr_t>(piece);
    return at > reinterpret_cast<uintptr_t>(chunk_) && at < reinterpret_cast<uintptr_t>(end_);
  }
  // Gives a piece of the chunk being cut one more holder: it is then released once more before
  // its chunk goes.
  void share() { ++chunk_->given; }

  // Releases a piece that allocate() made.
  static void release(void* piece) noexcept;

  // While one lives, the pieces that this thread releases are counted and handed back to their
  // chunks together at its end, a run of pieces of one chunk at once: how a tree is destroyed.
  // Nested ones leave the work to the outermost.
  class ReleaseBatch {
  public:
    ReleaseBatch() noexcept;
    ~ReleaseBatch();
    ReleaseBatch(const ReleaseBatch&) = delete;
    ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    // Releases a piece as release() does, without looking for the thread's batch: for a loop
    // that destroys a tree and holds its batch at hand. A piece of the chunk that the last came
    // from is counted without reading its header.
    void add(void* piece) noexcept
    {
      const auto at = reinterpret_cast<uintptr_t>(piece);
      if (at > reinterpret_cast<uintptr_t>(chunk_) && at < chunkEnd_) {
        ++count_;
        return;
      }
      addElsewhere(piece);
    }

  private:
    friend class TreePool;
    void addElsewhere(void* piece) noexcept;
    void flush() noexcept;

    bool outermost_;
    Chunk* chunk_ = nullptr;
    uintptr_t chunkEnd_ = 0;  // past the end of chunk_'s block
    uint64_t count_ = 0;
  };

private:
  static Chunk* chunkOf(const void* piece)
  {
    return *reinterpret_cast<Chunk* const*>(static_cast<const char*>(piece) - sizeof(Chunk*));
  }
  static Chunk* makeChunk(size_t bytes, uint64_t holders);
  static void drop(Chunk* chunk, uint64_t pieces) noexcept;
  // Opens a chunk of the next size to cut from.
  void openChunk();

  Chunk* chunk_ = nullptr;  // the one being cut
  Chunk* open_ = nullptr;   // every chunk held open, chained from the latest
  char* next_ = nullptr;
  char* end_ = nullptr;
  uint64_t generation_ = 0;
  size_t chunkBytes_ = 0;  // of the latest chunk
};

}  // namespace Json
