// The installer's changes of the device registry: the values an installation sets, noted with
// what each held before so that an undo puts them back one by one; removing keys and values; and
// the registry as it was at one moment. Keys are named from their hive
// ("HKEY_LOCAL_MACHINE\Software\Korvex"); a value by its key and its name joined by a backslash
// ("HKEY_LOCAL_MACHINE\Software\Korvex\Version"), its path.
//
// Every change the installer makes compares, then sets: it writes or deletes a value only while
// the value holds what the installer last saw there, and leaves one that changed meanwhile as it
// is. Every change is forced to the disk before it returns, so the journal never steps past a
// change that a power cut could take back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "registry_tree.h"

namespace install {

// The names of a key from its hive; empty for a name with an empty part.
registry::KeyPath SplitKey(std::u16string_view key);

// The key of a value's path.
std::u16string KeyOfValue(std::u16string_view path);

// The key in the tree; null when it is missing or the text names no key.
const registry::Key* FindKey(const registry::Tree& tree, std::u16string_view key);
registry::Key* FindKey(registry::Tree& tree, std::u16string_view key);

struct ValueData {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const ValueData&) const = default;
};

// The data as a line of text, its type and bytes as the registry file writes them
// ("hex(4):01000000"), or "none" for nothing.
std::u16string DataText(const std::optional<ValueData>& data);
// The data of such a text; false when the text is not one.
bool ParseDataText(std::u16string_view text, std::optional<ValueData>& data);

// The value at the path in the tree; nothing when it is missing.
std::optional<ValueData> FindValue(const registry::Tree& tree, std::u16string_view path);

// The key in the tree, made with the keys above it when missing.
registry::Key& MakeKey(registry::Tree& tree, std::u16string_view key);

// Makes the value at the path in the tree hold data, making the keys above it, or removes it
// (nothing). True when it changed.
bool PutValue(registry::Tree& tree, std::u16string_view path, const std::optional<ValueData>& data);

// Removes the key from the tree with everything below it; a hive stays. True when it went.
bool RemoveKey(registry::Tree& tree, std::u16string_view key);

// Removes each key of the list from the tree once nothing is left in it, the deepest first; a
// key missing already is passed over. True when one went.
bool RemoveEmptyKeys(registry::Tree& tree, std::vector<std::u16string> keys);

// One value an installation changes.
struct ValueChange {
  std::u16string path;
  std::optional<ValueData> before;  // nothing: the value was missing
  std::optional<ValueData> after;   // nothing: the installation removes it
};

// What an installation changes in the registry, noted from the registry before it changes it.
struct RegistryChanges {
  std::vector<ValueChange> values;
  std::vector<std::u16string> made;  // the keys it makes, missing before, outermost first

  // Notes that the value is to hold `after` (nothing: to go), and the keys above it that are
  // missing in the tree. A value noted again keeps what it held first and takes the new after.
  void Note(const registry::Tree& tree, std::u16string_view path, std::optional<ValueData> after);
  // Notes the keys down to key that are missing in the tree.
  void NoteKey(const registry::Tree& tree, std::u16string_view key);
};

// Makes the changes in the tree: each value that holds what it held before them comes to hold
// what it holds after them, with the keys above it. A value that holds neither changed since the
// changes were noted and is left as it is. Answers the changes that hold now: those made and
// those made already, each noted key with them.
RegistryChanges MakeChanges(registry::Tree& tree, const RegistryChanges& changes);

// Puts back, as it was before, each value that holds what the changes left in it, then removes
// each key they made once nothing is left in it. Nothing else is touched: what others wrote
// since stays. ERROR_SUCCESS or the registry's error.
LONG UndoChanges(const RegistryChanges& changes);

// Runs change on the device's registry (registry::Store::Write) and forces the registry to the
// disk, changed or not. ERROR_SUCCESS, change's error or the registry's.
LONG ChangeRegistry(const std::function<LONG(registry::Tree&, bool& changed)>& change);

// Removes in one change of the registry the keys with everything below them and the values;
// what is missing already is passed over.
LONG RemoveFromRegistry(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values);

// The device's registry as it was at one moment.
class RegistrySnapshot {
 public:
  // Takes the registry as it is now. ERROR_SUCCESS or the registry's error (ERROR_BADDB).
  LONG Take();

  // Puts the key, with everything below it, back as it was: removed when the snapshot lacks it.
  LONG Restore(std::u16string_view key) const;

  const registry::Tree& Tree() const { return tree_; }

  // Keeps the snapshot in a host file, on the disk before it returns, and takes it up again from
  // there; false when it cannot.
  bool Save(const std::string& hostPath) const;
  bool Load(const std::string& hostPath);

 private:
  registry::Tree tree_;
};

}  // namespace install
