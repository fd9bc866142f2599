// A package keeps to its own place. Its manifest is held to these rules:
// - Its folder lies in the programs' folder, \Program Files, and is no other installed package's.
// - Its files lie below its folder.
// - Its values lie out of the installer's records.
// - It declares no service, key or value that another installed package holds.
// - It replaces no file, service or value that is there already, unless its installed version
//   put it there.
// - It adds files only to folders of its own: those its installed version made, or its removal
//   left behind.
// A package replacing an installed one of its name is its own.
//
// What a package holds in the registry is read from its record, never from the shape of paths:
// - The values it set, while they hold what it wrote. A value the person or a program changed
//   since is theirs.
// - Its services' keys, whole.
// - The keys it holds (ClaimKeys), with everything below them. No other package sets a value or
//   makes a key there, whoever made the keys in it: its program keeps its settings there. A hold
//   lasts while the package is installed; a key it held that its removal left holding what its
//   program wrote stays its own for its next installation.
// A key a package made only on the way to its values, holding none of its own, is shared: other
// packages make their keys in it, and whichever goes last takes it once nothing is left in it. A
// key a program made belongs to no package. The package's removal takes a key it made only once
// nothing else is left in it. The device's standard keys are no package's.
//
// The setup library's hooks are native code that the installer calls. These rules bound what
// the manifest declares, not what hooks do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install_record.h"
#include "package_plan.h"
#include "registry_tree.h"

namespace install {

// Whether a key is the device's own: the installer's records' key, a key in it, a standard key
// (registry::kStandardKeys) or a key that holds one. No package makes, holds or owns one.
bool IsDeviceKey(std::u16string_view key);

struct Trespass {
  std::u16string place;  // the folder, file, key or value at fault
  std::string why;       // for the log: whose place it is
};

// The first place the plan declares that is not the package's own; nothing when it keeps to its
// own place. Others are the other installed packages and the keys removed ones left.
std::optional<Trespass> FindTrespass(const PackagePlan& plan, const std::vector<InstalledPackage>& others);

// The first place the plan would replace that is there already and is not the package's own: a
// file or folder at one of its files' paths, a service's key, a value. Own is the record of the
// installed version of the package (OwnPart of it), none for a first installation. An update
// replaces only what its installed version put in place.
std::optional<Trespass> FindReplaced(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                                     const registry::Tree& registry);

// The first folder the plan's files go into, its folder or one below it, that is there already
// and is not among own, the package's own folders. Those are the folders its installed version's
// record names and those the removal of a version left behind. Nothing when each is missing,
// for the installation to make, or its own.
std::optional<Trespass> FindForeignFolder(const PackagePlan& plan, const std::vector<std::u16string>& own);

// The keys an installation of the plan claims in the registry as it is before it.
struct KeyClaims {
  // The keys it holds: those its installed version held and those its removal left, and each key
  // of its values that holds nothing of another package and no value but its own (one its record
  // names that holds what it wrote), or that is missing, for it to make. A key a program made for
  // its own values is not taken.
  std::vector<std::u16string> held;
  // The keys another installed package made that its values lie in, which it shares and takes
  // too once nothing is left in them.
  std::vector<std::u16string> shared;
};

// Own is the installed version's record (OwnPart of it), if any; left are the keys its removal
// left; others as for FindTrespass.
KeyClaims ClaimKeys(const PackagePlan& plan, const std::optional<InstallRecord>& own,
                    const std::vector<std::u16string>& left, const std::vector<InstalledPackage>& others,
                    const registry::Tree& registry);

// The part of a package's record that is its own by the same rules: all that its removal or
// replacement may take. A record written before these rules held may name more.
InstallRecord OwnPart(const InstallRecord& record, const std::vector<InstalledPackage>& others);

}  // namespace install
