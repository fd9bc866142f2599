/*
 * Notes, applies, undoes and removes registry changes on a registry::Tree, and keeps snapshots of
 * the device's registry. Keys and value paths are backslash-joined names that SplitKey breaks
 * apart. RegistryChanges::Note records each value's data before and after along with the keys that
 * must be made; MakeChanges applies a noted set and UndoChanges reverses it. Every write goes
 * through ChangeRegistry and compares the current data before setting it.
 */
#include "registry_changes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/errors.h"
#include "device_store.h"
#include "kernel/device_root.h"
#include "kernel/host_sync.h"
#include "place_names.h"
#include "registry_file.h"

namespace install {
namespace {

// One text for no data, shared by DataText and ParseDataText so that each reads what the other
// writes.
constexpr char16_t kNone[] = u"none";

std::u16string_view NameOfValue(std::u16string_view path)
{
  // With no backslash, rfind gives npos and npos + 1 wraps to zero, so the whole path becomes the
  // name.
  return path.substr(path.rfind(u'\\') + 1);
}

}  // namespace

const registry::Key* FindKey(const registry::Tree& tree, std::u16string_view key)
{
  registry::KeyPath path = SplitKey(key);
  return path.empty() ? nullptr : tree.Find(path);
}

registry::Key* FindKey(registry::Tree& tree, std::u16string_view key)
{
  return const_cast<registry::Key*>(FindKey(std::as_const(tree), key));
}

registry::KeyPath SplitKey(std::u16string_view key)
{
  registry::KeyPath names;
  for (size_t start = 0;;) {
    size_t end = key.find(u'\\', start);
    // For the last part, end is npos, which substr takes as reaching to the end.
    std::u16string_view name = key.substr(start, end == std::u16string_view::npos ? end : end - start);
    // An empty part, from a leading, trailing or doubled backslash or from empty text, leaves the
    // key unnamed: the answer is empty.
    if (name.empty())
      return {};
    names.emplace_back(name);
    if (end == std::u16string_view::npos)
      return names;
    start = end + 1;
  }
}

std::u16string KeyOfValue(std::u16string_view path)
{
  return std::u16string(path.substr(0, path.rfind(u'\\')));
}

std::u16string DataText(const std::optional<ValueData>& data)
{
  if (!data)
    return kNone;
  const std::string text = registry::HexValueText(data->type, data->bytes);
  return std::u16string(text.begin(), text.end());
}

bool ParseDataText(std::u16string_view text, std::optional<ValueData>& data)
{
  data.reset();
  if (text == kNone)
    return true;
  // Any unit above 0x7F is refused before narrowing, since copying it into a char would cut it.
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0x7F; }))
    return false;
  ValueData read;
  if (!registry::ReadHexValueText(std::string(text.begin(), text.end()), read.type, read.bytes))
    return false;
  data = std::move(read);
  return true;
}

std::optional<ValueData> FindValue(const registry::Tree& tree, std::u16string_view path)
{
  const registry::Key* key = FindKey(tree, KeyOfValue(path));
  const registry::Value* value = key ? key->FindValue(NameOfValue(path)) : nullptr;
  return value ? std::optional(ValueData{value->type, value->data}) : std::nullopt;
}

registry::Key& MakeKey(registry::Tree& tree, std::u16string_view key)
{
  registry::Key* made = &tree.Root();
  for (const std::u16string& name : SplitKey(key))
    made = &made->AddSubkey(name);
  return *made;
}

bool PutValue(registry::Tree& tree, std::u16string_view path, const std::optional<ValueData>& data)
{
  // Equal data changes nothing. This also ensures that when data is nothing the value exists, so
  // FindKey below finds its key.
  if (FindValue(tree, path) == data)
    return false;
  if (!data)
    return FindKey(tree, KeyOfValue(path))->RemoveValue(NameOfValue(path));
  MakeKey(tree, KeyOfValue(path)).SetValue(NameOfValue(path), data->type, data->bytes);
  return true;
}

bool RemoveKey(registry::Tree& tree, std::u16string_view key)
{
  registry::KeyPath path = SplitKey(key);
  // Fewer than two names means a hive or no key at all; a hive is kept.
  if (path.size() < 2)
    return false;  // a hive stays
  std::u16string name = path.back();
  path.pop_back();
  registry::Key* parent = tree.Find(path);
  return parent && parent->RemoveSubkey(name);
}

void RegistryChanges::Note(const registry::Tree& tree, std::u16string_view path, std::optional<ValueData> after)
{
  // A path noted before keeps its first before, so an undo still restores the original data after
  // a second note.
  for (ValueChange& noted : values)
    if (device::SameName(noted.path, path)) {
      noted.after = std::move(after);
      return;
    }
  // Only a value that will hold data needs its keys made; a removal makes none.
  if (after)
    NoteKey(tree, KeyOfValue(path));
  values.push_back({std::u16string(path), FindValue(tree, path), std::move(after)});
}

void RegistryChanges::NoteKey(const registry::Tree& tree, std::u16string_view key)
{
  registry::KeyPath path;
  std::u16string text;
  // Each prefix is checked in turn, so missing keys are added outermost first. For example, with
  // only A present, A\\B\\C adds A\\B and then A\\B\\C.
  for (const std::u16string& name : SplitKey(key)) {
    path.push_back(name);
    text += (text.empty() ? u"" : u"\\") + name;
    if (!tree.Find(path))
      AddOnce(made, text);
  }
}

RegistryChanges MakeChanges(registry::Tree& tree, const RegistryChanges& changes)
{
  // The noted keys are carried over unchanged.
  RegistryChanges holding{{}, changes.made};
  for (const ValueChange& change : changes.values) {
    std::optional<ValueData> now = FindValue(tree, change.path);
    // A value already at after comes from a stopped earlier run and still counts as holding;
    // PutValue then leaves it as it is.
    if (now != change.after && now != change.before)
      continue;  // written by another since: theirs
    PutValue(tree, change.path, change.after);
    holding.values.push_back(change);
  }
  return holding;
}

LONG ChangeRegistry(const std::function<LONG(registry::Tree&, bool& changed)>& change)
{
  return registry::DeviceStore().Write(change, true);
}

LONG UndoChanges(const RegistryChanges& changes)
{
  return ChangeRegistry([&](registry::Tree& tree, bool& changed) {
    for (const ValueChange& change : changes.values)
      if (FindValue(tree, change.path) == change.after && PutValue(tree, change.path, change.before))
        changed = true;
    if (RemoveEmptyKeys(tree, changes.made))
      changed = true;
    return ERROR_SUCCESS;
  });
}

bool RemoveEmptyKeys(registry::Tree& tree, std::vector<std::u16string> keys)
{
  // Longer names sort first, so a child comes before its parent: A\\B\\C is removed before A\\B is
  // checked. The sort works on the copy passed in, so the caller's order is kept.
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  bool removed = false;
  for (const std::u16string& each : keys) {
    const registry::Key* key = FindKey(tree, each);
    if (key && key->Values().empty() && key->Subkeys().empty() && RemoveKey(tree, each))
      removed = true;
  }
  return removed;
}

LONG RemoveFromRegistry(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values)
{
  return ChangeRegistry([&](registry::Tree& tree, bool& changed) {
    for (const std::u16string& value : values)
      if (PutValue(tree, value, std::nullopt))
        changed = true;
    for (const std::u16string& each : keys)
      if (RemoveKey(tree, each))
        changed = true;
    return ERROR_SUCCESS;
  });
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
  // Answers true only when the write flushes and the file is synced.
  return (out << registry::SerializeTree(tree_)).flush() && device::SyncPath(hostPath);
}

bool RegistrySnapshot::Load(const std::string& hostPath)
{
  std::ifstream in(hostPath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in && registry::ParseTree(text, tree_);
}

LONG RegistrySnapshot::Restore(std::u16string_view key) const
{
  registry::KeyPath path = SplitKey(key);
  // Hives are never replaced or removed, so a key of fewer than two names is left as it is.
  if (path.size() < 2)
    return ERROR_SUCCESS;  // a hive stays
  return ChangeRegistry([&](registry::Tree& tree, bool& changed) {
    if (const registry::Key* before = tree_.Find(path)) {
      // The whole key, subkeys included, is replaced by the snapshot's copy; when the snapshot
      // lacks the key, it is removed instead.
      MakeKey(tree, key) = *before;
      changed = true;
    } else {
      changed = RemoveKey(tree, key);
    }
    return ERROR_SUCCESS;
  });
}

}  // namespace install
