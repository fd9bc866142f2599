// What the installer keeps about each installed package, so that it can remove it by name or
// replace it: a key of the device registry,
//   HKEY_LOCAL_MACHINE\Software\Packages\<name>
//     "Folder"    REG_SZ        the installation folder
//     "Setup"     REG_SZ        the setup library (missing: none)
//     "Files"     REG_MULTI_SZ  the files installed
//     "Folders"   REG_MULTI_SZ  the folders made for them
//     "Services"  REG_MULTI_SZ  the keys of its services, removed whole with it
//                               ("HKEY_LOCAL_MACHINE\Services\Dovrel")
//     "Made"      REG_MULTI_SZ  the keys it made (missing before, an installation of it created
//                               them) and the keys another package made that its values lie in,
//                               each removed with it once nothing else is left in it
//     "Held"      REG_MULTI_SZ  the keys it holds: keys its values lie in, where no other package
//                               sets a value or makes a key while it is installed
//     "Values"    REG_MULTI_SZ  the registry values it set, each its key and name joined by a
//                               backslash ("HKEY_LOCAL_MACHINE\Software\Korvex\Version")
//     "Data"      REG_MULTI_SZ  for each of "Values", in the same order, the type and data it
//                               wrote there ("hex(4):01000000", registry_changes.h)
// and, once a package is removed, what its removal left behind:
//   HKEY_LOCAL_MACHINE\Software\Packages
//     "<name>"    REG_MULTI_SZ  the folders it had made in its installation folder that stay, for
//                               they hold what the package did not install (what its program
//                               wrote, say), and the keys it held that stay, holding what its
//                               program wrote: a later installation of the name takes them up
//                               again, and no other package's meanwhile
//
// A record written before the installer kept the keys it holds has no "Held": it holds each key
// it made that holds a value it set, worked out once when the record is read. A record written
// before the installer kept the data it wrote has neither "Made" nor "Data": its "Keys"
// (REG_MULTI_SZ) name its services' keys and the outermost keys it made on the way to its values.
// It is read as it was then. A key in it directly below HKEY_LOCAL_MACHINE\Services is a
// service's. Every key from one of the others down to the keys of its values is one it made. Each
// value it names is its own, whatever the value holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/types.h"
#include "registry_changes.h"

namespace install {

// The key that holds the records, from the hive.
inline constexpr char16_t kInstallRecordsKey[] = u"HKEY_LOCAL_MACHINE\\Software\\Packages";

// A value the package set, with the data it wrote there; nothing in a record written before the
// installer kept it, where the value is the package's by its name.
struct RecordedValue {
  std::u16string path;
  std::optional<ValueData> written;
};

struct InstallRecord {
  std::u16string folder;
  std::u16string setup;
  std::vector<std::u16string> files;
  std::vector<std::u16string> folders;
  std::vector<std::u16string> services;
  std::vector<std::u16string> made;
  std::vector<std::u16string> held;
  std::vector<RecordedValue> values;
};

// A package the device knows: an installed one with its record, or a removed one whose removal
// left keys it held, which stand as the only part of its record (held).
struct InstalledPackage {
  std::u16string name;
  InstallRecord record;
  bool removed = false;
};

// The record's value at the path; null when the record names none there.
const RecordedValue* FindRecordedValue(const InstallRecord& record, std::u16string_view path);

// Whether the value still holds what the package wrote there, as far as its record tells: a
// record written before the installer kept the data holds each value it names.
bool HoldsWhatItWrote(const RecordedValue& value, const registry::Tree& tree);

// The record's key, from the hive ("HKEY_LOCAL_MACHINE\Software\Packages\FakeApp").
std::u16string InstallRecordKey(std::u16string_view name);

// The record of the package of that name in the registry tree; ERROR_FILE_NOT_FOUND in *error
// when it is not installed, ERROR_BADDB when its record is not one.
std::optional<InstallRecord> FindInstallRecord(const registry::Tree& tree, std::u16string_view name, LONG* error);

// The record of the package of that name in the device's registry as it is now; errors as
// FindInstallRecord, or the registry's.
std::optional<InstallRecord> ReadInstallRecord(std::u16string_view name, LONG* error);

// Every package the tree records, but the one named except: those installed, then the removed
// ones whose left keys are there still. ERROR_SUCCESS, or ERROR_BADDB when a record is not one (which package's is
// in *bad).
LONG FindInstalledPackages(const registry::Tree& tree, std::u16string_view except, std::vector<InstalledPackage>& out,
                           std::u16string* bad);

// Replaces the package's record in the tree.
void PutInstallRecord(registry::Tree& tree, std::u16string_view name, const InstallRecord& record);

// The folders, or the keys, that the removal of the package of that name left behind, in the
// registry tree; none when there are none or they are not recorded as a list.
std::vector<std::u16string> FindLeftFolders(const registry::Tree& tree, std::u16string_view name);
std::vector<std::u16string> FindLeftKeys(const registry::Tree& tree, std::u16string_view name);

// Records what the removal of the package left behind: the folders, and each key of held that
// is there still, holding something. What was recorded before is replaced; with nothing left, it
// is forgotten. ERROR_SUCCESS or the registry's error.
LONG WriteLeftBehind(std::u16string_view name, const std::vector<std::u16string>& folders,
                     const std::vector<std::u16string>& held);

}  // namespace install
