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

// Whether a key lies in one the package made for its values: a key it made that holds a value
// it set.
bool InKeyMadeForValues(const InstallRecord& record, std::u16string_view key)
{
  return std::any_of(record.values.begin(), record.values.end(), [&](const RecordedValue& value) {
    std::u16string valueKey = KeyOfValue(value.path);
    return IsWithin(key, valueKey) && Contains(record.made, valueKey);
  });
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

// Whether the other package holds the key, or what goes in it: a service of theirs holds it; it
// lies in a key they made for their values; or it is a key they made (`there`: the key, or the
// nearest above it that is there when it is missing, for a new key in a key they made is theirs
// to make).
bool KeyHeldBy(const InstalledPackage& other, std::u16string_view key, std::u16string_view there)
{
  return IsWithinAny(key, other.record.services) || InKeyMadeForValues(other.record, key) ||
         Contains(other.record.made, there);
}

// Whose keys a key taken whole (a service's) lies in or holds, or whose values it holds.
Owner WholeKeyOwner(std::u16string_view key, std::u16string_view there, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    return KeyHeldBy(other, key, there) || AnyWithin(other.record.services, key) ||
           AnyWithin(other.record.made, key) ||
           std::any_of(other.record.values.begin(), other.record.values.end(),
                       [&](const RecordedValue& value) { return IsWithin(KeyOfValue(value.path), key); });
  });
}

// Whose value this is, or whose key holds it (`there` as for KeyHeldBy, for the value's key).
Owner ValueOwner(std::u16string_view value, std::u16string_view there, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    return FindRecordedValue(other.record, value) || KeyHeldBy(other, KeyOfValue(value), there);
  });
}

std::string Belongs(Owner owner)
{
  return "belongs to the installed package " + Host(owner->name);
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

bool HasKey(const registry::Tree& registry, std::u16string_view key)
{
  registry::KeyPath path = SplitKey(key);
  return !path.empty() && registry.Find(path);
}

// The key if it is there, else the nearest key above it that is.
std::u16string NearestKeyThere(const registry::Tree& registry, std::u16string_view key)
{
  std::u16string there(key);
  while (!HasKey(registry, there) && there.find(u'\\') != std::u16string::npos)
    there.resize(there.rfind(u'\\'));
  return there;
}

const char kNotOwn[] = "is there already and is not the package's own";

}  // namespace

bool IsDeviceKey(std::u16string_view key)
{
  return IsWithin(key, kInstallRecordsKey) || IsWithin(kInstallRecordsKey, key) || IsWithin(kServicesKey, key);
}

std::optional<Trespass> FindTrespass(const PackagePlan& plan, const std::vector<InstalledPackage>& others,
                                     const registry::Tree& registry)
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
    if (Owner owner = WholeKeyOwner(key, NearestKeyThere(registry, key), others))
      return Trespass{key, "is a service that " + Belongs(owner)};
  }
  for (const PlannedValue& value : plan.values) {
    std::u16string path = value.key + u"\\" + value.name;
    if (IsWithin(value.key, kInstallRecordsKey))
      return Trespass{path, "lies in the installer's records"};
    if (Owner owner = ValueOwner(path, NearestKeyThere(registry, value.key), others))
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
    if (std::u16string key = ServiceKey(service); HasKey(registry, key) && !OwnKey(own, key))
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

InstallRecord OwnPart(const InstallRecord& record, const std::vector<InstalledPackage>& others)
{
  InstallRecord own{record.folder, record.setup, {}, record.folders, {}, {}, {}};
  for (const std::u16string& file : record.files)
    if (IsWithin(file, record.folder) && !device::SameName(file, record.folder) && !IsWithin(file, kDeviceFolder) &&
        !FileOwner(file, others))
      own.files.push_back(file);
  // A service's key goes whole, so it is its own only where it holds nothing of another's. A key
  // it made goes only once nothing else is left in it: it stays its own.
  for (const std::u16string& key : record.services)
    if (!IsDeviceKey(key) && !WholeKeyOwner(key, key, others))
      own.services.push_back(key);
  for (const std::u16string& key : record.made)
    if (!IsDeviceKey(key))
      own.made.push_back(key);
  for (const RecordedValue& value : record.values)
    if (!IsWithin(KeyOfValue(value.path), kInstallRecordsKey) &&
        !ValueOwner(value.path, KeyOfValue(value.path), others))
      own.values.push_back(value);
  return own;
}

}  // namespace install
