/*
 * Compares device paths and registry keys as the device does, whole names ignoring case, and keeps
 * lists of them free of repeats.
 */
#include "place_names.h"

#include <algorithm>

#include "kernel/device_root.h"

namespace install {

bool IsWithin(std::u16string_view path, std::u16string_view ancestor)
{
  // The character right after the matched prefix must be a backslash, so A\\Bc is not within A\\B,
  // while A\\B\\C and A\\B itself are.
  return path.size() >= ancestor.size() && device::SameName(path.substr(0, ancestor.size()), ancestor) &&
         (path.size() == ancestor.size() || path[ancestor.size()] == u'\\');
}

bool IsWithinAny(std::u16string_view path, const std::vector<std::u16string>& ancestors)
{
  return std::any_of(ancestors.begin(), ancestors.end(),
                     [&](const std::u16string& ancestor) { return IsWithin(path, ancestor); });
}

bool Contains(const std::vector<std::u16string>& list, std::u16string_view item)
{
  return std::any_of(list.begin(), list.end(),
                     [&](const std::u16string& each) { return device::SameName(each, item); });
}

void AddOnce(std::vector<std::u16string>& list, std::u16string_view item)
{
  if (!Contains(list, item))
    list.emplace_back(item);
}

}  // namespace install
