// The journal of the installer's work in progress: a file of the layer's own state on the
// device ("install/journal" in its private folder), there from the moment a run can no longer
// simply stop until its work is done or undone. The next run, whatever its command, finds it and
// finishes that work first. What else the work needs lies in the run's staging folder: the
// package's manifest and the registry as it was before (install_work.h).
//
// Its lines: "journal 2"; "install" or "uninstall"; the step; the staging folder; the package's
// name; then the folders putting the files in place makes (each a device path). Once an
// installation noted its registry changes, a line "registry" follows, then a line for each key it
// makes, "made<TAB><key>", and for each value it sets, "value<TAB><path><TAB><before><TAB><after>",
// the data as registry_changes.h writes it ("none": missing). A journal written before the
// installer noted its registry changes has no "registry" line.
//
// Each field is escaped, so that any name reads back as it was written: a backslash as "\\", a
// tab, carriage return and line feed as "\t", "\r" and "\n", and any other control character or
// lone surrogate as "\uXXXX". A journal written before fields were escaped has no first line
// "journal 2", and its fields are read as they stand.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "registry_changes.h"

namespace install {

enum class JournalStep {
  init,    // installing: the setup library's Install_Init is called; there is no way back
  place,   // installing: the files are put in place and the registry written
  exit,    // installing: Install_Exit is called
  remove,  // removing, once Uninstall_Init agreed: the files and registry entries go, then Uninstall_Exit
  finish,  // the last hook has run: what is left over goes
  undo,    // a step failed or a hook undid the work: everything is put back
};

struct InstallJournal {
  bool uninstall = false;
  JournalStep step = JournalStep::init;
  std::u16string staging;               // the run's staging folder
  std::u16string name;                  // the package's
  std::vector<std::u16string> folders;  // installing: the folders that putting the files in place makes
  // Installing: the registry changes, once noted, before the first is made. Nothing noted when
  // undoing: nothing of the registry was changed.
  std::optional<RegistryChanges> registry;
};

// The journal of the work in progress; nothing when there is none, or when it cannot be read
// (which *problem then tells; it stays empty otherwise).
std::optional<InstallJournal> ReadJournal(std::string* problem);

// Where the journal lies on the host, to name it to a person.
std::string JournalHostPath();

// Replaces the journal as a whole, on disk before it returns. False when it cannot.
bool WriteJournal(const InstallJournal& journal);

// The work is done: the journal goes.
void EndJournal();

}  // namespace install
