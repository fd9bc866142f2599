// Chunks count the holders of the pieces cut from them. While the pool holds a chunk open its
// count carries a large bias, and the holders it gives (pieces cut, pieces shared) are counted
// beside it without an atomic step; finishing takes the bias off less those holders, and
// whoever brings the count to zero gives the chunk's block back.
#include "tree_pool.h"

#include <algorithm>
#include <new>

#include "spare_blocks.h"

namespace Json {

namespace {

constexpr uint64_t kBias = uint64_t{1} << 62;
constexpr size_t kFirstChunkBytes = 8 << 10;
constexpr size_t kLargestChunkBytes = 64 << 10;
constexpr size_t kLargestPiece = kFirstChunkBytes / 2;  // header included; larger ones get a chunk of their own
constexpr size_t kAlignment = 8;

size_t roundUp(size_t bytes)
{
  return (bytes + kAlignment - 1) & ~(kAlignment - 1);
}

}  // namespace

// Each piece is preceded by its chunk's address.
constexpr size_t kPieceHeader = sizeof(void*);
static_assert(sizeof(void*) % kAlignment == 0);

TreePool::Chunk* TreePool::makeChunk(size_t bytes, uint64_t holders)
{
  static_assert(sizeof(Chunk) % kAlignment == 0);
  return new (takeBlock(bytes)) Chunk(blockSizeFor(bytes), holders);
}

void TreePool::openChunk()
{
  chunkBytes_ = chunkBytes_ == 0 ? kFirstChunkBytes : std::min(chunkBytes_ * 2, kLargestChunkBytes);
  Chunk* chunk = makeChunk(chunkBytes_, kBias);
  chunk->openIn = this;
  chunk->nextOpen = open_;
  open_ = chunk_ = chunk;
  next_ = reinterpret_cast<char*>(chunk + 1);
  end_ = reinterpret_cast<char*>(chunk) + chunk->bytes;
}

void* TreePool::allocate(size_t bytes)
{
  const size_t need = kPieceHeader + roundUp(bytes);
  if (need > kLargestPiece) {
    // A large piece gets a chunk of its own that the piece alone holds, and the present chunk
    // goes on being cut.
    Chunk* own = makeChunk(sizeof(Chunk) + need, 1);
    char* at = reinterpret_cast<char*>(own + 1);
    *reinterpret_cast<Chunk**>(at) = own;
    return at + kPieceHeader;
  }
  if (need > static_cast<size_t>(end_ - next_)) {
    openChunk();
  }
  char* at = next_;
  next_ += need;
  ++chunk_->given;
  *reinterpret_cast<Chunk**>(at) = chunk_;
  return at + kPieceHeader;
}

size_t TreePool::usableBytes(size_t bytes)
{
  const size_t need = kPieceHeader + roundUp(bytes);
  return need > kLargestPiece ? blockSizeFor(sizeof(Chunk) + need) - sizeof(Chunk) - kPieceHeader : roundUp(bytes);
}

void TreePool::finish()
{
  for (Chunk* chunk = open_; chunk != nullptr;) {
    Chunk* next = chunk->nextOpen;
    chunk->openIn = nullptr;
    drop(chunk, kBias - chunk->given);
    chunk = next;
  }
  open_ = chunk_ = nullptr;
  next_ = end_ = nullptr;
  chunkBytes_ = 0;
  ++generation_;
}

void TreePool::drop(Chunk* chunk, uint64_t pieces) noexcept
{
  if (chunk->held.fetch_sub(pieces, std::memory_order_acq_rel) == pieces) {
    const size_t bytes = chunk->bytes;
    chunk->~Chunk();
    giveBlock(chunk, bytes);
  }
}

namespace {

thread_local TreePool::ReleaseBatch* t_batch = nullptr;

}  // namespace

void TreePool::release(void* piece) noexcept
{
  ReleaseBatch* batch = t_batch;
  if (batch == nullptr) {
    drop(chunkOf(piece), 1);
    return;
  }
  batch->add(piece);
}

void TreePool::ReleaseBatch::addElsewhere(void* piece) noexcept
{
  Chunk* chunk = chunkOf(piece);
  if (!outermost_) {
    drop(chunk, 1);  // not counted here: counting is the outermost batch's
    return;
  }
  if (chunk_ != chunk) {
    flush();
    chunk_ = chunk;
    chunkEnd_ = reinterpret_cast<uintptr_t>(chunk) + chunk->bytes;
  }
  ++count_;
}

TreePool::ReleaseBatch::ReleaseBatch() noexcept : outermost_(t_batch == nullptr)
{
  if (outermost_) {
    t_batch = this;
  }
}

TreePool::ReleaseBatch::~ReleaseBatch()
{
  if (outermost_) {
    flush();
    t_batch = nullptr;
  }
}

void TreePool::ReleaseBatch::flush() noexcept
{
  if (count_ != 0) {
    drop(chunk_, count_);
    count_ = 0;
  }
}

}  // namespace Json
