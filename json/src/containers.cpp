// Finding, adding, removing and comparing the entries of arrays and objects.
#include "containers.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "tree_pool.h"

namespace Json {

namespace {

// Containers are allocated with room for `room` entries right after them, in one block.
template <class Entry>
void* blockWithRoom(size_t header, size_t room, Entry*& entries, TreePool* pool = nullptr)
{
  // Entries sit right after the header in one block: a 32-byte header with room for 4 entries of
  // 24 bytes asks for a single 128-byte block.
  const size_t bytes = header + room * sizeof(Entry);
  // Whoever frees the block must match where it came from. The pooled_ flag, set only by CreateIn,
  // tells releaseBlock whether to hand the block to the batch or to call operator delete.
  void* block = pool != nullptr ? pool->allocate(bytes) : ::operator new(bytes);
  // The static_assert in Create keeps this address aligned for Entry, because the header's size is
  // a multiple of the entry's alignment.
  entries = reinterpret_cast<Entry*>(static_cast<char*>(block) + header);
  return block;
}

// Destroying a large tree waits on memory for every container that it reaches: a long list asks
// for the containers of the entries some places ahead as it goes, so that those waits overlap.
template <class Entries, class Release>
void releaseEntries(Entries& entries, Release release)
{
  constexpr size_t ahead = 8;
  const size_t count = entries.size();
  size_t position = 0;
  // The first loop runs only while an entry 8 places ahead exists. With 20 entries, positions 0 to
  // 11 each fetch the container of entries 8 to 19 while releasing their own; positions 12 to 19
  // are released in the second loop without fetching.
  for (; position + ahead < count; ++position) {
    Element::fetchAhead(entries[position + ahead].value);
    release(entries[position]);
  }
  for (; position < count; ++position) {
    release(entries[position]);
  }
}

template <class Container>
void releaseBlock(Container* container, bool pooled, TreePool::ReleaseBatch& batch)
{
  // Pooled blocks are only collected in the batch. Other blocks came from operator new and are
  // deleted at once.
  if (pooled) {
    batch.add(container);
  } else {
    ::operator delete(container);
  }
}

}  // namespace

void Element::release(Value& value, TreePool::ReleaseBatch& batch) noexcept
{
  // The fast path is taken only for values without comments. Any value with comments goes to the
  // general path below.
  if (value.comments_ == nullptr) {
    switch (value.type_) {
      case stringValue:
        // A string whose text the pool does not own breaks out of the switch and is freed the
        // usual way below.
        if (value.textOwner_ != Value::ownedByPool) {
          break;
        }
        batch.add(value.value_.string_);
        return;
      case arrayValue:
        ArrayValues::Destroy(value.value_.array_, batch);
        return;
      case objectValue:
        ObjectValues::Destroy(value.value_.object_, batch);
        return;
      // Any other type returns without releasing anything.
      default:
        return;
    }
  }
  // released takes over everything value holds, and its destructor frees it.
  Value released;
  released.exchangeAll(value);  // destroyed the usual way
}

void Member::release(TreePool::ReleaseBatch& batch) noexcept
{
  // A shared name is left alone. A pooled name goes to the batch, and any other name is released
  // by its key.
  if (key.name_ != nullptr && key.word_ != MemberKey::keyShared) {
    if (key.word_ == MemberKey::keyPooled) {
      batch.add(const_cast<WCHAR*>(key.name_));
    } else {
      key.releaseName();
    }
  }
  Element::release(value, batch);
}

ArrayValues* ArrayValues::Create(size_t room)
{
  static_assert(sizeof(ArrayValues) % alignof(Element) == 0);
  Element* entries = nullptr;
  void* block = blockWithRoom(sizeof(ArrayValues), room, entries);
  return new (block) ArrayValues(entries, room);
}

ArrayValues* ArrayValues::CreateIn(TreePool& pool, size_t room)
{
  Element* entries = nullptr;
  void* block = blockWithRoom(sizeof(ArrayValues), room, entries, &pool);
  auto* made = new (block) ArrayValues(entries, room);
  // This flag makes Destroy hand the block to the batch instead of deleting it.
  made->pooled_ = true;
  return made;
}

ArrayValues* ArrayValues::Copy(const ArrayValues& other)
{
  // The copy is made with room for exactly other's count. Copying indexes_ as well keeps a sparse
  // array sparse.
  ArrayValues* copy = Create(other.count());
  try {
    copy->indexes_ = other.indexes_;
    for (size_t position = 0; position < other.count(); ++position) {
      copy->elements_.emplace_back(other.elements_[position]);
    }
  } catch (...) {
    // If an element's copy throws, the elements copied so far and the block are freed before the
    // exception goes on.
    Destroy(copy);
    throw;
  }
  return copy;
}

void ArrayValues::Destroy(ArrayValues* array)
{
  // This form makes its own batch, for arrays released on their own rather than within a larger
  // tree.
  TreePool::ReleaseBatch batch;
  Destroy(array, batch);
}

void ArrayValues::Destroy(ArrayValues* array, TreePool::ReleaseBatch& batch) noexcept
{
  releaseEntries(array->elements_, [&batch](Element& element) { Element::release(element.value, batch); });
  // The entries were already released by the loop above, so the list forgets them before
  // ~ArrayValues runs.
  array->elements_.forgetReleased();
  // The flag is read before the destructor, because the object cannot be read once it is
  // destroyed.
  const bool pooled = array->pooled_;
  array->~ArrayValues();
  releaseBlock(array, pooled, batch);
}

UInt ArrayValues::size() const
{
  if (elements_.empty()) {
    return 0;
  }
  // A sparse array's size is its last index plus one: indexes {0, 3, 7} give a size of 8.
  return dense() ? static_cast<UInt>(elements_.size()) : static_cast<UInt>(indexes_.back()) + 1;
}

size_t ArrayValues::lowerBound(Int index) const
{
  return static_cast<size_t>(std::lower_bound(indexes_.begin(), indexes_.end(), index) - indexes_.begin());
}

const Value* ArrayValues::find(UInt index) const
{
  // An index above Int's maximum turns negative here, so it fails the key >= 0 checks.
  const Int key = static_cast<Int>(index);
  // This fast check looks at position index and succeeds when that element carries the same index.
  if (index < elements_.size() && key >= 0 && indexAt(index) == key) {
    return &elements_[index].value;
  }
  if (dense()) {
    return nullptr;
  }
  // indexes_ is kept sorted and parallel to elements_, so a binary search finds the position.
  size_t position = lowerBound(key);
  return position < indexes_.size() && indexes_[position] == key ? &elements_[position].value : nullptr;
}

Value& ArrayValues::grow(UInt index)
{
  const Int key = static_cast<Int>(index);
  // While the array is dense, an existing index is returned and the next index is appended.
  if (dense()) {
    if (key >= 0 && index < elements_.size()) {
      return elements_[index].value;
    }
    if (key >= 0 && index == elements_.size()) {
      return elements_.emplace_back().value;
    }
    // A gap, or an index that orders before 0: from now on each element keeps its index.
    std::vector<Int> indexes(elements_.size());
    // Every existing element gets its position as its index. For example, 3 dense elements
    // followed by grow(5) give indexes {0, 1, 2}, and then 5 is inserted at position 3.
    std::iota(indexes.begin(), indexes.end(), 0);
    indexes_ = std::move(indexes);
  }
  size_t position = lowerBound(key);
  if (position < indexes_.size() && indexes_[position] == key) {
    return elements_[position].value;
  }
  // Room first, so that the two insertions cannot fail half way.
  elements_.reserve(elements_.size() + 1);
  indexes_.reserve(indexes_.size() + 1);
  // The index and the element are inserted at the same position, which keeps the two lists
  // parallel.
  indexes_.insert(indexes_.begin() + static_cast<ptrdiff_t>(position), key);
  return elements_.emplace(position).value;
}

void ArrayValues::truncate(UInt size)
{
  const Int key = static_cast<Int>(size);
  // In a dense array, a size that turned negative erases everything. In a sparse array, the cut
  // falls at the first index of at least size: indexes {0, 3, 7} with truncate(4) keep 0 and 3.
  size_t position = dense() ? (key < 0 ? 0 : std::min<size_t>(size, elements_.size())) : lowerBound(key);
  elements_.erase(position, elements_.size());
  if (!dense()) {
    indexes_.erase(indexes_.begin() + static_cast<ptrdiff_t>(position), indexes_.end());
  }
}

void ArrayValues::clear()
{
  elements_.clear();
  indexes_.clear();
}

void ArrayValues::adopt(std::vector<Element>& elements)
{
  // The elements are moved in in order, and the source vector, now holding moved-from entries, is
  // emptied.
  elements_.reserve(elements.size());
  for (Element& element : elements) {
    elements_.emplace_back(std::move(element));
  }
  elements.clear();
}

bool ArrayValues::operator==(const ArrayValues& other) const
{
  if (count() != other.count()) {
    return false;
  }
  for (size_t position = 0; position < count(); ++position) {
    // Indexes are compared as well as values, so a sparse array never equals a dense one with the
    // same values.
    if (indexAt(position) != other.indexAt(position) || !(valueAt(position) == other.valueAt(position))) {
      return false;
    }
  }
  return true;
}

// Fewer elements first; then the first (index, value) pair that differs decides.
bool ArrayValues::operator<(const ArrayValues& other) const
{
  if (count() != other.count()) {
    return count() < other.count();
  }
  for (size_t position = 0; position < count(); ++position) {
    Int mine = indexAt(position), theirs = other.indexAt(position);
    if (mine != theirs) {
      return mine < theirs;
    }
    if (valueAt(position) < other.valueAt(position)) {
      return true;
    }
    if (other.valueAt(position) < valueAt(position)) {
      return false;
    }
  }
  return false;
}

ObjectValues* ObjectValues::Create(size_t room)
{
  static_assert(sizeof(ObjectValues) % alignof(Member) == 0);
  Member* entries = nullptr;
  void* block = blockWithRoom(sizeof(ObjectValues), room, entries);
  return new (block) ObjectValues(entries, room);
}

ObjectValues* ObjectValues::CreateIn(TreePool& pool, size_t room)
{
  Member* entries = nullptr;
  void* block = blockWithRoom(sizeof(ObjectValues), room, entries, &pool);
  auto* made = new (block) ObjectValues(entries, room);
  // This flag makes Destroy hand the block to the batch instead of deleting it.
  made->pooled_ = true;
  return made;
}

ObjectValues* ObjectValues::Copy(const ObjectValues& other)
{
  // Members are copied in order, so the copy keeps other's sorted order.
  ObjectValues* copy = Create(other.count());
  try {
    for (size_t position = 0; position < other.count(); ++position) {
      copy->members_.emplace_back(other.members_[position]);
    }
  } catch (...) {
    Destroy(copy);
    throw;
  }
  return copy;
}

void ObjectValues::Destroy(ObjectValues* object)
{
  TreePool::ReleaseBatch batch;
  Destroy(object, batch);
}

void ObjectValues::Destroy(ObjectValues* object, TreePool::ReleaseBatch& batch) noexcept
{
  releaseEntries(object->members_, [&batch](Member& member) { member.release(batch); });
  object->members_.forgetReleased();
  const bool pooled = object->pooled_;
  object->~ObjectValues();
  releaseBlock(object, pooled, batch);
}

size_t ObjectValues::lowerBound(const WCHAR* name, bool& found) const
{
  size_t low = 0, high = members_.size();
  // This binary search relies on members_ being sorted by compareNames, an order that grow keeps
  // by inserting at the lower bound.
  while (low < high) {
    size_t middle = low + (high - low) / 2;
    if (compareNames(members_[middle].key.name(), name) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // With the names {a, c, d}, looking up b ends with low = 1 and found set to false. The position
  // is where b would be inserted.
  found = low < members_.size() && compareNames(members_[low].key.name(), name) == 0;
  return low;
}

const Value* ObjectValues::find(const WCHAR* name) const
{
  bool found = false;
  size_t position = lowerBound(name, found);
  return found ? &members_[position].value : nullptr;
}

Value& ObjectValues::grow(const MemberKey& key)
{
  bool found = false;
  size_t position = lowerBound(key.name(), found);
  if (found) {
    return members_[position].value;
  }
  // When the name is absent, the key is copied into a new member at the sorted position.
  return insertAt(position, MemberKey(key));
}

Value& ObjectValues::insertAt(size_t position, MemberKey&& key)
{
  return members_.emplace(position, std::move(key)).value;
}

void ObjectValues::removeAt(size_t position)
{
  members_.erase(position, position + 1);
}

void ObjectValues::adopt(std::vector<Member>& members, const std::vector<uint32_t>& order)
{
  members_.reserve(members.size());
  // order lists source positions in the order they are to be stored. For find to work, that order
  // must sort the members by compareNames.
  for (uint32_t position : order) {
    members_.emplace_back(std::move(members[position]));
  }
  members.clear();
}

bool ObjectValues::operator==(const ObjectValues& other) const
{
  if (count() != other.count()) {
    return false;
  }
  // Both member lists are sorted, so comparing them position by position is enough.
  for (size_t position = 0; position < count(); ++position) {
    const Member& mine = members_[position];
    const Member& theirs = other.members_[position];
    if (compareNames(mine.key.name(), theirs.key.name()) != 0 || !(mine.value == theirs.value)) {
      return false;
    }
  }
  return true;
}

// Fewer members first; then the first (name, value) pair that differs decides.
bool ObjectValues::operator<(const ObjectValues& other) const
{
  if (count() != other.count()) {
    return count() < other.count();
  }
  for (size_t position = 0; position < count(); ++position) {
    const Member& mine = members_[position];
    const Member& theirs = other.members_[position];
    // The name decides first; the values are compared only when the names are equal.
    int names = compareNames(mine.key.name(), theirs.key.name());
    if (names != 0) {
      return names < 0;
    }
    if (mine.value < theirs.value) {
      return true;
    }
    if (theirs.value < mine.value) {
      return false;
    }
  }
  return false;
}

}  // namespace Json
