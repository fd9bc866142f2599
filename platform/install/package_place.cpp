#include "package_place.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "file_changes.h"
#include "kernel/device_root.h"
#include "kernel/file_system.h"
#include "registry_changes.h"
#include "log_text.h"

namespace install {
namespace {

constexpr char16_t kDeviceFolder[] = u"\\Windows";
constexpr char16_t kProgramsFolder[] = u"\\Program Files";
constexpr char16_t kServicesKey[] = u"HKEY_LOCAL_MACHINE\\Services";

std::u16string KeyOfValue(std::u16string_view value)
{
  return std::u16string(value.substr(0, value.rfind(u'\\')));
}

bool Names(const std::vector<std::u16string>& list, std::u16string_view item)
{
  return std::any_of(list.begin(), list.end(), [&](const std::u16string& each) { return device::SameName(each, item); });
}

bool AnyWithin(const std::vector<std::u16string>& list, std::u16string_view ancestor)
{
  return std::any_of(list.begin(), list.end(), [&](const std::u16string& each) { return IsWithin(each, ancestor); });
}

// Whether a key lies in one of the keys of the list.
bool InAny(std::u16string_view key, const std::vector<std::u16string>& keys)
{
  return std::any_of(keys.begin(), keys.end(), [&](const std::u16string& each) { return IsWithin(key, each); });
}

// The keys of the list that are services' keys, which their package owns whole.
std::vector<std::u16string> ServiceKeys(const std::vector<std::u16string>& keys)
{
  std::vector<std::u16string> services;
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(services), IsServiceKey);
  return services;
}

// The keys the record's package made: each key it names that is no service's, and every key
// from there down to a value of its that lies in it (missing then, they were made with it).
std::vector<std::u16string> MadeKeys(const InstallRecord& record)
{
  std::vector<std::u16string> made;
  auto add = [&](std::u16string key) {
    if (!Names(made, key))
      made.push_back(std::move(key));
  };
  for (const std::u16string& key : record.keys) {
    if (IsServiceKey(key))
      continue;
    add(key);
    for (const std::u16string& value : record.values) {
      const std::u16string valueKey = KeyOfValue(value);
      if (!IsWithin(valueKey, key))
        continue;
      for (size_t end = key.size(); end != std::u16string::npos; end = valueKey.find(u'\\', end + 1))
        add(valueKey.substr(0, end));
      add(valueKey);
    }
  }
  return made;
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
    return Names(other.record.files, path) || (!other.record.folder.empty() && IsWithin(path, other.record.folder));
  });
}

// Whose key this is, or holds what goes in it: a service of theirs holds it; or it is one they
// made (`there`: the key, or the nearest above it that is there when it is missing, for a new
// key in a key they made is theirs to make).
bool KeyHeldBy(const InstalledPackage& other, std::u16string_view key, std::u16string_view there)
{
  return InAny(key, ServiceKeys(other.record.keys)) || Names(MadeKeys(other.record), there);
}

// Whose keys a key taken whole (a service's) lies in or holds, or whose values it holds.
Owner WholeKeyOwner(std::u16string_view key, std::u16string_view there, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    return KeyHeldBy(other, key, there) || AnyWithin(other.record.keys, key) ||
           std::any_of(other.record.values.begin(), other.record.values.end(),
                       [&](const std::u16string& value) { return IsWithin(KeyOfValue(value), key); });
  });
}

// Whose value this is, or whose key holds it (`there` as for KeyHeldBy, for the value's key).
Owner ValueOwner(std::u16string_view value, std::u16string_view there, const std::vector<InstalledPackage>& others)
{
  return FindOwner(others, [&](const InstalledPackage& other) {
    return Names(other.record.values, value) || KeyHeldBy(other, KeyOfValue(value), there);
  });
}

bool HoldsRecords(std::u16string_view key)
{
  return IsWithin(key, kInstallRecordsKey) || IsWithin(kInstallRecordsKey, key);
}

std::string Belongs(Owner owner)
{
  return "belongs to the installed package " + Host(owner->name);
}

// Whether the record names the key as its own: a service's key of its (or a key in one), or a key
// it made. A key it made holds only what it put there: others may have written there since.
bool OwnKey(const std::optional<InstallRecord>& own, std::u16string_view key)
{
  return own && (InAny(key, ServiceKeys(own->keys)) || Names(MadeKeys(*own), key));
}
// Whether the record names the value as its own, or holds it in a service's key of its own.
bool OwnValue(const std::optional<InstallRecord>& own, std::u16string_view value)
{
  return own && (Names(own->values, value) || InAny(KeyOfValue(value), ServiceKeys(own->keys)));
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

bool HasValue(const registry::Tree& registry, const PlannedValue& value)
{
  registry::KeyPath path = SplitKey(value.key);
  const registry::Key* key = path.empty() ? nullptr : registry.Find(path);
  return key && key->FindValue(value.name);
}

const char kNotOwn[] = "is there already and is not the package's own";

}  // namespace

bool IsServiceKey(std::u16string_view key)
{
  size_t last = key.rfind(u'\\');
  return last != std::u16string_view::npos && device::SameName(key.substr(0, last), kServicesKey);
}

bool IsWithin(std::u16string_view path, std::u16string_view ancestor)
{
  return path.size() >= ancestor.size() && device::SameName(path.substr(0, ancestor.size()), ancestor) &&
         (path.size() == ancestor.size() || path[ancestor.size()] == u'\\');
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
    if (GetFileAttributesW(file.path.c_str()) != INVALID_FILE_ATTRIBUTES && !(own && Names(own->files, file.path)))
      return Trespass{file.path, kNotOwn};
  for (const services::ServiceEntry& service : plan.services)
    if (std::u16string key = ServiceKey(service); HasKey(registry, key) && !OwnKey(own, key))
      return Trespass{key, kNotOwn};
  for (const PlannedValue& value : plan.values)
    if (std::u16string path = value.key + u"\\" + value.name; HasValue(registry, value) && !OwnValue(own, path))
      return Trespass{path, kNotOwn};
  return std::nullopt;
}

std::optional<Trespass> FindForeignFolder(const PackagePlan& plan, const std::vector<std::u16string>& own)
{
  std::set<std::u16string> seen;
  for (const PlannedFile& file : plan.files)
    for (const std::u16string& folder : FoldersAbove(file.path))
      if (IsWithin(folder, plan.folder) && seen.insert(folder).second && !Names(own, folder) && IsFolder(folder))
        return Trespass{folder, std::string(kNotOwn) + " folder"};
  return std::nullopt;
}

InstallRecord OwnPart(const InstallRecord& record, const std::vector<InstalledPackage>& others)
{
  InstallRecord own{record.folder, record.setup, {}, record.folders, {}, {}};
  for (const std::u16string& file : record.files)
    if (IsWithin(file, record.folder) && !device::SameName(file, record.folder) && !IsWithin(file, kDeviceFolder) &&
        !FileOwner(file, others))
      own.files.push_back(file);
  // A key it made is taken only once nothing else is left in it: it stays its own. A service's
  // key goes whole, so it is its own only where it holds nothing of another's.
  for (const std::u16string& key : record.keys)
    if (!HoldsRecords(key) && !(IsServiceKey(key) && WholeKeyOwner(key, key, others)))
      own.keys.push_back(key);
  for (const std::u16string& value : record.values)
    if (!IsWithin(KeyOfValue(value), kInstallRecordsKey) && !ValueOwner(value, KeyOfValue(value), others))
      own.values.push_back(value);
  return own;
}

}  // namespace install
