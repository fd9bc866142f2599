// The registry side of installing a package: the values an installation sets, noted with what
// they held; writing them with its services and its record; and removing a package's part of the
// registry, or what only the installation it replaces had.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install_record.h"
#include "package_place.h"
#include "package_plan.h"
#include "registry_changes.h"

namespace install {

// The changes an installation of the plan makes to the tree as it is now. Own is the installed
// version's record (OwnPart of it), if any. Each of the plan's values is set where it is missing,
// where own names it and it holds what own wrote, or where it lies in a service's key of own; a
// value the person or a program changed since stays as they left it. Each service's key is
// written whole. The keys its values, its services and the installer's records need are made.
RegistryChanges ChangesOf(const PackagePlan& plan, const std::optional<InstallRecord>& own, const registry::Tree& tree);

// The record of the installation: what the package installs now; the folders it made, those it
// takes up (left by a removal of the package) and those of the installation it replaces; its
// services' keys; each of its values the changes set, with what they wrote; the keys the changes
// made but the device's own, those the installation it replaces made that still hold one of its
// values, and the shared keys it claims; the keys it holds.
InstallRecord RecordOf(const PackagePlan& plan, const std::vector<std::u16string>& madeFolders,
                       const std::vector<std::u16string>& takenFolders, const RegistryChanges& changes,
                       const std::optional<InstallRecord>& previous, const KeyClaims& claims);

// Writes the installation's values and services, as *changes notes them, and then its record, in
// one change of the registry, forced to the disk. With nothing noted yet, the changes are first
// noted (ChangesOf) from the registry as it is then, and keep must keep them, in the journal,
// before any is made. Noted by a run that was stopped, each is made only where the value still
// holds what it held when noted (MakeChanges). The record is record's of the changes that hold.
// What failed, or empty.
std::string WriteRegistry(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                          std::optional<RegistryChanges>& changes, const std::function<bool()>& keep,
                          const std::function<InstallRecord(const RegistryChanges& holding)>& record);

// Removes a package's part of the registry in one change: its services' keys whole, each of its
// values that still holds what it wrote, then each key it made once nothing else is left in it.
// ERROR_SUCCESS or the registry's error.
LONG RemovePackageRegistry(const InstallRecord& record);

// After an installation replaced an earlier one: the files, services, values and keys only the
// earlier one had go as its removal takes them, and the folders it made that are empty now.
void RemoveLeftovers(const InstallRecord& previous, const InstallRecord& record);

}  // namespace install
