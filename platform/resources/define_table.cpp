/*
 * Maps names to DefineRange values with linear probing over a power-of-two array of slots, each
 * slot holding an index into entries_. Set appends new entries and grows the slots once they would
 * pass half full. Erase only marks a slot as erased, and Grow leaves erased slots behind.
 */
#include "define_table.h"

#include <functional>

namespace resources {

DefineTable::DefineTable() : slots_(1024, kEmpty)
{
  entries_.reserve(512);
}

size_t DefineTable::Probe(std::string_view name) const
{
  size_t mask = slots_.size() - 1;
  for (size_t i = std::hash<std::string_view>{}(name) & mask;; i = (i + 1) & mask) {
    uint32_t entry = slots_[i];
    if (entry == kEmpty || (entry != kErased && entries_[entry].name == name))
      return i;
  }
}

const DefineRange* DefineTable::Find(std::string_view name) const
{
  uint32_t entry = slots_[Probe(name)];
  return entry == kEmpty ? nullptr : &entries_[entry].value;
}

void DefineTable::Set(std::string_view name, DefineRange value)
{
  size_t slot = Probe(name);
  if (slots_[slot] != kEmpty) {
    entries_[slots_[slot]].value = value;
    return;
  }
  // Erased slots count as filled, so 1024 slots take 512 fills and the 513th doubles them.
  if (2 * (filled_ + 1) > slots_.size()) {
    Grow();
    // Grow moves every entry to a new slot, so the probe is done again.
    slot = Probe(name);
  }
  slots_[slot] = static_cast<uint32_t>(entries_.size());
  entries_.push_back({name, value});
  ++filled_;
}

void DefineTable::Erase(std::string_view name)
{
  size_t slot = Probe(name);
  if (slots_[slot] != kEmpty)
    slots_[slot] = kErased;
}

void DefineTable::Grow()
{
  std::vector<uint32_t> old(2 * slots_.size(), kEmpty);
  old.swap(slots_);
  filled_ = 0;
  for (uint32_t entry : old)
    if (entry != kEmpty && entry != kErased) {
      slots_[Probe(entries_[entry].name)] = entry;
      ++filled_;
    }
}

}  // namespace resources
