// The names that a library's scripts #define, each with where its value's tokens lie: an
// open-addressing table of views of the scripts' text, since a library defines hundreds of names
// and its statements look names up thousands of times.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace resources {

// A #define's value: one good number (`number`, the most common), or `count` tokens from `first`
// (Tokens::defineTokens) followed by an end token.
struct DefineRange {
  uint32_t first = 0;
  uint32_t count = 0;
  std::optional<uint32_t> number;
};

class DefineTable {
 public:
  DefineTable();

  const DefineRange* Find(std::string_view name) const;
  // The name must stay readable as long as the table is used.
  void Set(std::string_view name, DefineRange value);
  void Erase(std::string_view name);

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static constexpr uint32_t kErased = UINT32_MAX - 1;
  struct Entry {
    std::string_view name;
    DefineRange value;
  };

  // The slot holding `name`'s entry, or the empty slot that ends its probe sequence.
  size_t Probe(std::string_view name) const;
  void Grow();

  std::vector<Entry> entries_;  // in the order they were set, erased ones too
  std::vector<uint32_t> slots_;  // indexes into entries_: a power of two of them, at most half used
  size_t filled_ = 0;            // slots not empty
};

}  // namespace resources
