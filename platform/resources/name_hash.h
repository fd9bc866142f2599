// The hash of a name that the script compiler's tables use (FNV-1a): cheap for short names, and
// usable when the program is built.
#pragma once

#include <cstdint>
#include <string_view>

namespace resources {

constexpr uint32_t NameHash(std::string_view name)
{
  uint32_t hash = 2166136261u;
  for (char c : name)
    hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace resources
