// A package keeps to its own place. What its manifest declares must lie in it: files only below
// its own installation folder, a folder in the programs' folder (\Program Files) that is not
// another installed package's; registry values out of the installer's records, out of the values
// and the services' keys another installed package's record holds and out of the keys it made,
// and services that no other installed package owns. A package replacing an installed one of its
// name is its own. Nor does a package replace a file, service or value that is there already
// unless its installed version put it there, or add files to a folder that is there already
// unless its installed version made it or its removal left it. A package owns the values it set,
// its services' keys whole and the keys it made, but not what others wrote in those since: its
// removal takes a key it made only once nothing else is left in it. The setup library's hooks
// are native code that the installer calls: these rules bound what the manifest declares, not
// what hooks do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install_record.h"
#include "package_plan.h"
#include "registry_tree.h"

namespace install {

// Whether a device path or a registry key (from the hive) is the same as ancestor or lies below
// it, ignoring case.
bool IsWithin(std::u16string_view path, std::u16string_view ancestor);

// Whether a key of a record is a service's ("HKEY_LOCAL_MACHINE\Services\<name>"), which its
// package owns whole; the record's other keys are keys the package made.
bool IsServiceKey(std::u16string_view key);

struct Trespass {
  std::u16string place;  // the folder, file, key or value at fault
  std::string why;       // for the log: whose place it is
};

// The first place the plan declares that is not the package's own; nothing when it keeps to
// its own place. Others are the other installed packages; the registry is the device's now (a
// new key in a key another package made is that package's to make).
std::optional<Trespass> FindTrespass(const PackagePlan& plan, const std::vector<InstalledPackage>& others,
                                     const registry::Tree& registry);

// The first place the plan would replace that is there already and is not the package's own: a
// file or folder at one of its files' paths, a service's key, a value. Own is the record of the
// installed version of the package (OwnPart of it), none for a first installation: an update
// replaces what its installed version put in place, and nothing else.
std::optional<Trespass> FindReplaced(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                                     const registry::Tree& registry);

// The first folder the plan's files go into, its folder or one below it, that is there already
// and is not among own, the package's own folders: those its installed version's record names
// (made by it or an earlier version) and those the removal of a version left behind. Nothing when
// each is missing, for the installation to make, or its own.
std::optional<Trespass> FindForeignFolder(const PackagePlan& plan, const std::vector<std::u16string>& own);

// The part of a package's record that is its own by the same rules, all that its removal or
// replacement may take: a record written before these rules held may name more.
InstallRecord OwnPart(const InstallRecord& record, const std::vector<InstalledPackage>& others);

}  // namespace install
