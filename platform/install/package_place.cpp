#include "package_place.h"

#include <algorithm>
#include <set>

#include "file_changes.h"
#include "kernel/device_root.h"
#include "kernel/file_system.h"
#include "log_text.h"
#include "place_names.h"
#include "registry_changes.h"

namespace install {
namespace {

constexpr char16_t kDeviceFolder[] = u"\\Windows";
constexpr char16_t kProgramsFolder[] = u"\\Program Files";

bool AnyWithin(const std::vector<std::u16string>& list, std::u16string_view ancestor)
{
  return std::any_of(list.begin(), list.end(), [&](const std::u16string& each) { return IsWithin(each, ancestor); });
}

using Owner = const InstalledPackage*;

template <typename Holds>
Owner FindOwner(const std::vector<InstalledPackage>& others, Holds holds)
{
  auto found = std::find_if(others.begin(), others.end(), holds);
  return found == others.end() ? nullptr : &*found;
}

// Whose folder holds the path, or lies in it.
Owner FolderOwner(std::u16string_view folder, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    const std::u16string& theirs = other.record.folder;
    return !theirs.empty() && (IsWithin(folder, theirs) || IsWithin(theirs, folder));
  });
}

// Whose file the path is, or whose folder holds it.
Owner FileOwner(std::u16string_view path, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    return Contains(other.record.files, path) || (!other.record.folder.empty() && IsWithin(path, other.record.folder));
  });
}

// Whether the other package holds the key, and so what goes in it: it lies in a service's key of
// theirs or in a key they hold.
bool KeyHeldBy(const InstalledPackage& other, std::u16string_view key)
{
  return IsWithinAny(key, other.record.services) || IsWithinAny(key, other.record.held);
}

// Whether anything of the other package lies in the key: a value, a service's key, or a key they
// made or hold.
bool HasPartIn(const InstalledPackage& other, std::u16string_view key)
{
  return AnyWithin(other.record.services, key) || AnyWithin(other.record.made, key) ||
         AnyWithin(other.record.held, key) ||
         std::any_of(other.record.values.begin(), other.record.values.end(),
                     [&](const RecordedValue& value) { return IsWithin(KeyOfValue(value.path), key); });
}

// Whose keys a key taken whole (a service's, or one to hold) lies in, or whose part it holds.
Owner WholeKeyOwner(std::u16string_view key, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others,
                   [&](const InstalledPackage& other) { return KeyHeldBy(other, key) || HasPartIn(other, key); });
}

// Whose value this is, or whose key holds it.
Owner ValueOwner(std::u16string_view value, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    return FindRecordedValue(other.record, value) || KeyHeldBy(other, KeyOfValue(value));
  });
}

std::string Belongs(Owner owner)
{
  return owner->removed ? "was left by the removal of the package " + Host(owner->name) + ", for its next installation"
                        : "belongs to the installed package " + Host(owner->name);
}

// Whether the record names the key as its own: a service's key of its (or a key in one), or a key
// it made.
bool OwnKey(const std::optional<InstallRecord>& own, std::u16string_view key)
{
  return own && (IsWithinAny(key, own->services) || Contains(own->made, key));
}

// Whether the record names the value as its own, or holds it in a service's key of its own.
bool OwnValue(const std::optional<InstallRecord>& own, std::u16string_view value)
{
  return own && (FindRecordedValue(*own, value) || IsWithinAny(KeyOfValue(value), own->services));
}

// Whether each value directly in the key, if it is there, is the package's own: one its record
// names that holds what it wrote.
bool HoldsOnlyOwnValues(const registry::Tree& registry, std::u16string_view key,
                        const std::optional<InstallRecord>& own)
{
  const registry::Key* there = FindKey(registry, key);
  return !there || std::all_of(there->Values().begin(), there->Values().end(), [&](const registry::Value& value) {
           const RecordedValue* recorded =
               own ? FindRecordedValue(*own, std::u16string(key) + u"\\" + value.name) : nullptr;
           return recorded && HoldsWhatItWrote(*recorded, registry);
         });
}

// The keys from the hive down to the key, the hive left out: "A\B" and "A\B\C" for "A\B\C".
std::vector<std::u16string> KeysDownTo(std::u16string_view key)
{
  std::vector<std::u16string> keys;
  for (size_t end = key.find(u'\\'); end != std::u16string_view::npos; end = key.find(u'\\', end + 1))
    keys.emplace_back(key.substr(0, end));
  if (!keys.empty())
    keys.erase(keys.begin());  // the hive
  keys.emplace_back(key);
  return keys;
}

const char kNotOwn[] = "is there already and is not the package's own";

}  // namespace

bool IsDeviceKey(std::u16string_view key)
{
  return IsWithin(key, kInstallRecordsKey) || IsWithin(kInstallRecordsKey, key) ||
         std::any_of(std::begin(registry::kStandardKeys), std::end(registry::kStandardKeys),
                     [&](std::u16string_view standard) { return IsWithin(standard, key); });
}

std::optional<Trespass> FindTrespass(const PackagePlan& plan, const std::vector<InstalledPackage>& others)
{
  if (IsWithin(plan.folder, kDeviceFolder))
    return Trespass{plan.folder, "is the device's own folder"};
  if (!IsWithin(plan.folder, kProgramsFolder) || device::SameName(plan.folder, kProgramsFolder))
    return Trespass{plan.folder, "is not in the programs' folder " + Host(kProgramsFolder) +
                                     ", where a package's folder lies"};
  if (Owner owner = FolderOwner(plan.folder, others))
    return Trespass{plan.folder,
                    "is not the package's own folder: " + Host(owner->record.folder) + " " + Belongs(owner)};
  for (const PlannedFile& file : plan.files) {
    if (!IsWithin(file.path, plan.folder) || device::SameName(file.path, plan.folder))
      return Trespass{file.path, "lies outside the package's folder " + Host(plan.folder)};
    if (Owner owner = FileOwner(file.path, others))
      return Trespass{file.path, Belongs(owner)};
  }
  for (const services::ServiceEntry& service : plan.services) {
    std::u16string key = ServiceKey(service);
    if (Owner owner = WholeKeyOwner(key, others))
      return Trespass{key, "is a service that " + Belongs(owner)};
  }
  for (const PlannedValue& value : plan.values) {
    std::u16string path = value.key + u"\\" + value.name;
    if (IsWithin(value.key, kInstallRecordsKey))
      return Trespass{path, "lies in the installer's records"};
    if (Owner owner = ValueOwner(path, others))
      return Trespass{path, Belongs(owner)};
  }
  return std::nullopt;
}

std::optional<Trespass> FindReplaced(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                                     const registry::Tree& registry)
{
  for (const PlannedFile& file : plan.files)
    if (GetFileAttributesW(file.path.c_str()) != INVALID_FILE_ATTRIBUTES && !(own && Contains(own->files, file.path)))
      return Trespass{file.path, kNotOwn};
  for (const services::ServiceEntry& service : plan.services)
    if (std::u16string key = ServiceKey(service); FindKey(registry, key) && !OwnKey(own, key))
      return Trespass{key, kNotOwn};
  for (const PlannedValue& value : plan.values)
    if (std::u16string path = value.key + u"\\" + value.name; FindValue(registry, path) && !OwnValue(own, path))
      return Trespass{path, kNotOwn};
  return std::nullopt;
}

std::optional<Trespass> FindForeignFolder(const PackagePlan& plan, const std::vector<std::u16string>& own)
{
  std::set<std::u16string> seen;
  for (const PlannedFile& file : plan.files)
    for (const std::u16string& folder : FoldersAbove(file.path))
      if (IsWithin(folder, plan.folder) && seen.insert(folder).second && !Contains(own, folder) && IsFolder(folder))
        return Trespass{folder, std::string(kNotOwn) + " folder"};
  return std::nullopt;
}

KeyClaims ClaimKeys(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                    const std::vector<std::u16string>& leftKeys, const std::vector<InstalledPackage>& others,
                    const registry::Tree& registry)
{
  KeyClaims claims;
  // A hold lasts while the package is installed, and its removal's leftovers are its own again.
  if (own)
    for (const std::u16string& key : own->held)
      AddOnce(claims.held, key);
  for (const std::u16string& key : leftKeys)
    if (FindKey(registry, key))
      AddOnce(claims.held, key);
  for (const PlannedValue& value : plan.values) {
    if (!IsDeviceKey(value.key) && !WholeKeyOwner(value.key, others) && HoldsOnlyOwnValues(registry, value.key, own))
      AddOnce(claims.held, value.key);
    for (const std::u16string& key : KeysDownTo(value.key))
      if (!IsDeviceKey(key) && FindKey(registry, key) &&
          std::any_of(others.begin(), others.end(),
                      [&](const InstalledPackage& other) { return Contains(other.record.made, key); }))
        AddOnce(claims.shared, key);
  }
  return claims;
}

InstallRecord OwnPart(const InstallRecord& record, const std::vector<InstalledPackage>& others)
{
  InstallRecord own{record.folder, record.setup, {}, record.folders, {}, {}, {}, {}};
  for (const std::u16string& file : record.files)
    if (IsWithin(file, record.folder) && !device::SameName(file, record.folder) && !IsWithin(file, kDeviceFolder) &&
        !FileOwner(file, others))
      own.files.push_back(file);
  // A service's key goes whole, so it is its own only where it holds nothing of another's. A key
  // it made goes only once nothing else is left in it: it stays its own.
  for (const std::u16string& key : record.services)
    if (!IsDeviceKey(key) && !WholeKeyOwner(key, others))
      own.services.push_back(key);
  for (const std::u16string& key : record.made)
    if (!IsDeviceKey(key))
      own.made.push_back(key);
  for (const std::u16string& key : record.held)
    if (!IsDeviceKey(key) && !WholeKeyOwner(key, others))
      own.held.push_back(key);
  for (const RecordedValue& value : record.values)
    if (!IsWithin(KeyOfValue(value.path), kInstallRecordsKey) && !ValueOwner(value.path, others))
      own.values.push_back(value);
  return own;
}

}  // namespace install
