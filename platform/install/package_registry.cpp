/*
 * Decides which registry values an installation sets, writes them together with its services and
 * install record in one registry change, and removes a package's part of the registry. ChangesOf
 * reads the current tree and the installed version's record to build RegistryChanges.
 * WriteRegistry notes them under the registry's lock, has the caller keep them, applies them with
 * MakeChanges, and stores the record the caller builds from the changes that held.
 * RemovePackageRegistry removes by record, and RemoveLeftovers feeds it a record of only what the
 * replaced installation had.
 */
#include "package_registry.h"

#include <algorithm>

#include "base/errors.h"
#include "file_changes.h"
#include "kernel/device_root.h"
#include "kernel/kernel.h"
#include "log_text.h"
#include "package_place.h"
#include "place_names.h"
#include "stop_points.h"

namespace install {
namespace {

std::u16string PathOf(const PlannedValue& value)
{
  return value.key + u"\\" + value.name;
}

// Whether an installation sets the value at the path (ChangesOf).
bool Sets(const std::optional<InstallRecord>& own, const registry::Tree& tree, std::u16string_view path)
{
  // A missing value is always set. An existing one is taken over only when there is an own record,
  // and then only when it lies under one of own's service keys or still holds exactly what own
  // recorded writing. Without an own record, an existing value is left alone.
  if (!FindValue(tree, path))
    return true;
  if (!own)
    return false;
  const RecordedValue* recorded = FindRecordedValue(*own, path);
  return IsWithinAny(KeyOfValue(path), own->services) || (recorded && HoldsWhatItWrote(*recorded, tree));
}

}  // namespace

RegistryChanges ChangesOf(const PackagePlan& plan, const std::optional<InstallRecord>& own, const registry::Tree& tree)
{
  RegistryChanges changes;
  for (const PlannedValue& value : plan.values)
    if (std::u16string path = PathOf(value); Sets(own, tree, path))
      changes.Note(tree, path, ValueData{value.type, value.data});
  for (const services::ServiceEntry& service : plan.services) {
    std::u16string key = ServiceKey(service);
    // Every value already in the service's key is first noted for removal. The entry values noted
    // next replace the after of any value with the same name while keeping its before, so the key
    // ends up holding exactly the entries.
    if (const registry::Key* there = tree.Find(SplitKey(key)))
      for (const registry::Value& value : there->Values())
        changes.Note(tree, key + u"\\" + value.name, std::nullopt);
    for (const services::EntryValue& value : services::EntryValues(service))
      changes.Note(tree, key + u"\\" + value.name, ValueData{value.type, value.data});
  }
  // Noting the install records' key makes any of its missing ancestors part of the changes.
  changes.NoteKey(tree, kInstallRecordsKey);
  return changes;
}

InstallRecord RecordOf(const PackagePlan& plan, const std::vector<std::u16string>& madeFolders,
                       const std::vector<std::u16string>& takenFolders, const RegistryChanges& changes,
                       const std::optional<InstallRecord>& previous, const KeyClaims& claims)
{
  InstallRecord record;
  record.folder = plan.folder;
  record.setup = plan.setup;
  for (const PlannedFile& file : plan.files)
    record.files.push_back(file.path);
  record.folders = madeFolders;
  for (const std::u16string& folder : takenFolders)
    AddOnce(record.folders, folder);
  for (const services::ServiceEntry& service : plan.services)
    AddOnce(record.services, ServiceKey(service));
  // Only the plan's own values that end up set are recorded. Service entries go with their service
  // keys, and removals leave nothing to record.
  for (const ValueChange& change : changes.values) {
    auto planned = [&](const PlannedValue& value) { return device::SameName(PathOf(value), change.path); };
    if (change.after && std::any_of(plan.values.begin(), plan.values.end(), planned))
      record.values.push_back({change.path, change.after});
  }
  // Keys under a service key go with that key whole, and the device's own keys are never claimed.
  for (const std::u16string& key : changes.made)
    if (!IsDeviceKey(key) && !IsWithinAny(key, record.services))
      AddOnce(record.made, key);
  if (previous) {
    for (const std::u16string& folder : previous->folders)
      AddOnce(record.folders, folder);
    // A key the replaced installation made stays in the record only while a planned value's key
    // lies within it. For example, if previous made A\\B and the plan sets a value in A\\B\\C,
    // A\\B stays.
    for (const std::u16string& key : previous->made)
      if (std::any_of(plan.values.begin(), plan.values.end(),
                      [&](const PlannedValue& value) { return IsWithin(value.key, key); }))
        AddOnce(record.made, key);
  }
  for (const std::u16string& key : claims.shared)
    AddOnce(record.made, key);
  record.held = claims.held;
  return record;
}

std::string WriteRegistry(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                          std::optional<RegistryChanges>& changes, const std::function<bool()>& keep,
                          const std::function<InstallRecord(const RegistryChanges& holding)>& record)
{
  bool kept = true;
  LONG error = ChangeRegistry([&](registry::Tree& tree, bool& changed) {
    // Noted and kept under the registry's lock, so what each value held is what the changes
    // replace, whatever a program writes meanwhile.
    if (!changes) {
      // Noting runs only when no changes were passed. A resumed run passes the changes it kept,
      // and MakeChanges then applies only those whose value still holds what was noted before or
      // after.
      changes = ChangesOf(plan, own, tree);
      // keep runs before any value is written. If it fails, ERROR_CANNOT_MAKE ends the change
      // untouched, and the changes are dropped below so that a later run notes them afresh.
      if (!(kept = keep()))
        return ERROR_CANNOT_MAKE;
      StopPoint("registry noted");
    }
    // The record is built from the changes that held rather than from all those noted, so a value
    // another program rewrote is not claimed.
    PutInstallRecord(tree, plan.name, record(MakeChanges(tree, *changes)));
    changed = true;
    return ERROR_SUCCESS;
  });
  if (!kept) {
    changes.reset();
    return "cannot keep the journal of the installation";
  }
  // ERROR_SUCCESS is zero, which gives the empty answer.
  return error ? "cannot write the registry" + ErrorText(error) : "";
}

LONG RemovePackageRegistry(const InstallRecord& record)
{
  return ChangeRegistry([&](registry::Tree& tree, bool& changed) {
    // Each result is placed before the ||, so every removal runs even once changed is already
    // true.
    for (const std::u16string& key : record.services)
      changed = RemoveKey(tree, key) || changed;
    // A value that someone else rewrote since is left in place.
    for (const RecordedValue& value : record.values)
      if (HoldsWhatItWrote(value, tree))
        changed = PutValue(tree, value.path, std::nullopt) || changed;
    // Keys go last, after the values in them, and only the empty ones go.
    changed = RemoveEmptyKeys(tree, record.made) || changed;
    return ERROR_SUCCESS;
  });
}

void RemoveLeftovers(const InstallRecord& previous, const InstallRecord& record)
{
  for (const std::u16string& file : previous.files)
    if (!Contains(record.files, file))
      DeleteFileW(file.c_str());
  // Builds a record of just the earlier installation's services, values and made keys that the new
  // one lacks, so RemovePackageRegistry removes only those. Files are matched ignoring case, as
  // Contains does.
  InstallRecord only;
  for (const std::u16string& key : previous.services)
    if (!Contains(record.services, key))
      only.services.push_back(key);
  for (const RecordedValue& value : previous.values)
    if (!FindRecordedValue(record, value.path))
      only.values.push_back(value);
  for (const std::u16string& key : previous.made)
    if (!Contains(record.made, key))
      only.made.push_back(key);
  RemovePackageRegistry(only);
  RemoveEmptyFolders(previous.folders);
}

}  // namespace install
