#include "registry_changes.h"

#include "base/errors.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "device_store.h"
#include "registry_file.h"

namespace install {

registry::KeyPath SplitKey(std::u16string_view key)
{
  registry::KeyPath names;
  for (size_t start = 0;;) {
    size_t end = key.find(u'\\', start);
    std::u16string_view name = key.substr(start, end == std::u16string_view::npos ? end : end - start);
    if (name.empty())
      return {};
    names.emplace_back(name);
    if (end == std::u16string_view::npos)
      return names;
    start = end + 1;
  }
}

LONG RegistrySnapshot::Take()
{
  return registry::DeviceStore().Read([this](const registry::Tree& tree) {
    tree_ = tree;
    return ERROR_SUCCESS;
  });
}

bool RegistrySnapshot::Save(const std::string& hostPath) const
{
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  return static_cast<bool>((out << registry::SerializeTree(tree_)).flush());
}

bool RegistrySnapshot::Load(const std::string& hostPath)
{
  std::ifstream in(hostPath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in && registry::ParseTree(text, tree_);
}

std::u16string RegistrySnapshot::OutermostMissing(std::u16string_view key) const
{
  registry::KeyPath path;
  std::u16string text;
  for (const std::u16string& name : SplitKey(key)) {
    path.push_back(name);
    text += (text.empty() ? u"" : u"\\") + name;
    if (!tree_.Find(path))
      return text;
  }
  return u"";
}

LONG RegistrySnapshot::Restore(const std::vector<std::u16string>& keys) const
{
  return registry::DeviceStore().Write([&](registry::Tree& tree, bool& changed) {
    for (const std::u16string& key : keys) {
      registry::KeyPath path = SplitKey(key);
      if (path.size() < 2)
        continue;
      const registry::Key* before = tree_.Find(path);
      std::u16string name = path.back();
      path.pop_back();
      registry::Key* parent = &tree.Root();
      for (const std::u16string& each : path) {
        registry::Key* next = parent->FindSubkey(each);
        if (!next && before)
          next = &parent->AddSubkey(each);
        parent = next;
        if (!parent)
          break;  // missing now and then: nothing to put back
      }
      if (!parent)
        continue;
      if (before)
        parent->AddSubkey(name) = *before;
      else
        parent->RemoveSubkey(name);
      changed = true;
    }
    return ERROR_SUCCESS;
  });
}

namespace {

bool RemoveKey(registry::Tree& tree, registry::KeyPath path)
{
  if (path.size() < 2)
    return false;  // a hive stays
  std::u16string name = path.back();
  path.pop_back();
  registry::Key* parent = tree.Find(path);
  return parent && parent->RemoveSubkey(name);
}

// Whether the path is `top` or lies below it.
bool PathWithin(const registry::KeyPath& path, const registry::KeyPath& top)
{
  if (top.empty() || path.size() < top.size())
    return false;
  for (size_t i = 0; i < top.size(); ++i)
    if (!registry::NamesEqual(path[i], top[i]))
      return false;
  return true;
}

// Removes the key when nothing is left in it, then each key above it alike while the keys lie in
// one of `made`; a key missing already is passed over.
bool RemoveWhileEmpty(registry::Tree& tree, registry::KeyPath path, const std::vector<registry::KeyPath>& made)
{
  bool changed = false;
  while (std::any_of(made.begin(), made.end(), [&](const registry::KeyPath& top) { return PathWithin(path, top); })) {
    const registry::Key* key = tree.Find(path);
    if (key && (!key->Values().empty() || !key->Subkeys().empty()))
      break;
    changed = (key && RemoveKey(tree, path)) || changed;
    path.pop_back();
  }
  return changed;
}

}  // namespace

LONG RemoveFromRegistry(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values,
                        const std::vector<std::u16string>& made)
{
  std::vector<registry::KeyPath> madePaths;
  for (const std::u16string& key : made)
    if (registry::KeyPath path = SplitKey(key); !path.empty())
      madePaths.push_back(std::move(path));
  return registry::DeviceStore().Write([&](registry::Tree& tree, bool& changed) {
    for (const std::u16string& value : values) {
      size_t slash = value.rfind(u'\\');
      if (slash == std::u16string::npos)
        continue;
      registry::KeyPath path = SplitKey(value.substr(0, slash));
      registry::Key* key = tree.Find(path);
      if (key && key->RemoveValue(value.substr(slash + 1)))
        changed = true;
      if (RemoveWhileEmpty(tree, std::move(path), madePaths))
        changed = true;
    }
    for (const std::u16string& each : keys)
      if (RemoveKey(tree, SplitKey(each)))
        changed = true;
    for (const registry::KeyPath& path : madePaths)
      if (RemoveWhileEmpty(tree, path, {path}))
        changed = true;
    return ERROR_SUCCESS;
  });
}

}  // namespace install
