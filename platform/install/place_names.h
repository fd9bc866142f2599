// How the installer compares the places it works on, device paths and registry keys: by whole
// names, ignoring case, as the device does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace install {

// Whether a device path or a registry key (from the hive) is ancestor or lies below it.
bool IsWithin(std::u16string_view path, std::u16string_view ancestor);

// Whether a path or key is one of the ancestors or lies below one.
bool IsWithinAny(std::u16string_view path, const std::vector<std::u16string>& ancestors);

// Whether the list names the path or key.
bool Contains(const std::vector<std::u16string>& list, std::u16string_view item);

// Adds the path or key to the list, unless the list names it already.
void AddOnce(std::vector<std::u16string>& list, std::u16string_view item);

}  // namespace install
