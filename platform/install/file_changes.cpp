/*
 * Carries out the installer's file changes as renames between each device path and two places in a
 * run's staging folder: "files" for what waits to be put in place, "old" for what was set aside.
 * Begin makes that folder. Place, Remove, Unplace and Unremove move files between the three
 * places, and Current finds which one holds a file now. Each move syncs the file first and records
 * both folders it touched in unsynced_, which SyncFolders flushes and clears. FoldersAbove and
 * MakeFolders build the folder chains the moves need, and Discard and RemoveStagingFolders delete
 * staging trees.
 */
#include "file_changes.h"

#include <algorithm>

#include "base/errors.h"
#include "base/lasterror.h"
#include "kernel/device_root.h"
#include "kernel/host_sync.h"
#include "kernel/kernel.h"
#include "shell/file_operation.h"
#include "stop_points.h"

namespace install {
namespace {

// Begin appends the process id to this prefix, and RemoveStagingFolders matches it with a
// wildcard, so both rely on the same text.
constexpr char16_t kStagingPrefix[] = u"wceload-";

// Builds the decimal digits from the last one forward; the do-while gives "0" for zero, and for
// 407 the text grows as "7", "07", "407".
std::u16string Number(size_t value)
{
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value);
  return text;
}

std::u16string TempFolder()
{
  WCHAR temp[MAX_PATH];
  // GetTempPathW answers 0 on failure and a length at or above the buffer size when the path does
  // not fit; either gives an empty text, which Begin turns into false.
  DWORD length = GetTempPathW(MAX_PATH, temp);
  return length == 0 || length >= MAX_PATH ? u"" : std::u16string(temp, length);
}

bool Exists(const std::u16string& path)
{
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Forces the entry at the device path to the disk: a file's data, a folder's names.
void Sync(const std::u16string& path)
{
  // Only a path that maps to an existing host entry is synced; a missing one is passed over.
  if (std::optional<device::MappedPath> mapped = device::MapPath(path); mapped && mapped->exists)
    device::SyncPath(mapped->host);
}

// The folder that holds the device path.
std::u16string FolderOf(const std::u16string& path)
{
  // Cuts at the last backslash; the max with 1 keeps the root's backslash for an entry right below
  // it, so "\a" gives "\".
  return path.substr(0, std::max<size_t>(path.rfind(u'\\'), 1));
}

// Deletes a folder with everything in it, through the shell's guarded file operation.
void DeleteTree(const std::u16string& folder)
{
  std::u16string list = folder + u'\0';  // the second terminator ends the list
  SHFILEOPSTRUCT operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = list.c_str();
  // No progress, confirmation or error dialog is shown, so the delete runs unattended.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  SHFileOperation(&operation);
}

}  // namespace

bool FileChanges::Begin()
{
  std::u16string temp = TempFolder();
  if (temp.empty())
    return false;
  // A temp folder "\Temp\" and process 7 give "\Temp\wceload-7"; CreateDirectoryW fails when that
  // folder is already there.
  std::u16string staging = temp + kStagingPrefix + Number(GetCurrentProcessId());
  if (!CreateDirectoryW(staging.c_str(), nullptr))
    return false;
  // Set only once the folder exists, so Discard deletes only a folder this object made or was
  // given.
  staging_ = staging;
  return true;
}

std::u16string FileChanges::Staged(std::u16string_view target) const
{
  // The target is a device path that starts with a backslash, so it is appended directly:
  // "\Windows\a.dll" stages at "<staging>\files\Windows\a.dll".
  return staging_ + u"\\files" + std::u16string(target);
}

std::u16string FileChanges::Aside(std::u16string_view target) const
{
  return staging_ + u"\\old" + std::u16string(target);
}

// A file's data goes to the disk before the move, so that it never lies at its new place without
// it.
bool FileChanges::Move(const std::u16string& from, const std::u16string& to)
{
  Sync(from);
  if (!MoveFileW(from.c_str(), to.c_str()))
    return false;
  // The rename changed both folders' names; the set holds a folder once when from and to share it.
  unsynced_.insert(FolderOf(from));
  unsynced_.insert(FolderOf(to));
  return true;
}

void FileChanges::SyncFolders()
{
  for (const std::u16string& folder : unsynced_)
    Sync(folder);
  unsynced_.clear();
}

std::u16string FileChanges::MakeStagingPlace(std::u16string_view path)
{
  std::u16string staged = Staged(path);
  // Only the folders above the staged file are made; an empty answer tells the caller to read the
  // last error.
  return MakeFolders(FoldersAbove(staged)) ? staged : u"";
}

bool FileChanges::Place(const std::u16string& target)
{
  std::u16string staged = Staged(target);
  // No staged file means an earlier pass already moved it in place, so a repeated Place after a
  // stop succeeds.
  if (!Exists(staged))
    return true;
  if (!MakeFolders(FoldersAbove(target)))
    return false;
  // A folder at the target would otherwise be set aside whole; it is refused with
  // ERROR_ALREADY_EXISTS instead.
  if (IsFolder(target)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
  }
  std::u16string aside;
  if (Exists(target)) {
    aside = Aside(target);
    if (!MakeFolders(FoldersAbove(aside)) || !Move(target, aside))
      return false;
    SyncFolders();  // the file set aside is safe before another takes its place
    StopPoint("setting aside");
  }
  if (!Move(staged, target)) {
    // The failed move's error is saved because the move putting the old file back may overwrite
    // the last error.
    DWORD error = GetLastError();
    if (!aside.empty())
      Move(aside, target);
    SetLastError(error);
    return false;
  }
  return true;
}

void FileChanges::Unplace(const std::u16string& target)
{
  std::u16string staged = Staged(target), aside = Aside(target);
  // Reverses Place: the placed file returns to staging only when staging no longer holds one, then
  // the set-aside file returns once the target is free.
  if (!Exists(staged) && Exists(target))
    Move(target, staged);
  if (Exists(aside) && !Exists(target) && MakeFolders(FoldersAbove(target)))
    Move(aside, target);
}

bool FileChanges::Remove(const std::u16string& target)
{
  // A missing target counts as done, which also lets a repeated Remove succeed after a stop.
  if (!Exists(target))
    return true;
  std::u16string aside = Aside(target);
  return MakeFolders(FoldersAbove(aside)) && Move(target, aside);
}

void FileChanges::Unremove(const std::u16string& target)
{
  std::u16string aside = Aside(target);
  if (Exists(aside) && !Exists(target) && MakeFolders(FoldersAbove(target)))
    Move(aside, target);
}

std::u16string FileChanges::Current(const std::u16string& target) const
{
  // Tried in order: target, staged, set aside; when none exists, the target path itself is
  // answered.
  for (const std::u16string& path : {target, Staged(target), Aside(target)})
    if (Exists(path))
      return path;
  return target;
}

void FileChanges::Discard()
{
  // An object whose Begin never succeeded, and that was given no folder, deletes nothing.
  if (!staging_.empty())
    DeleteTree(staging_);
}

std::vector<std::u16string> FoldersAbove(std::u16string_view path)
{
  std::vector<std::u16string> folders;
  // The search starts at 1 to skip the leading backslash, so the root is never listed: "\a\b\c"
  // yields "\a" and "\a\b".
  for (size_t slash = path.find(u'\\', 1); slash != std::u16string_view::npos; slash = path.find(u'\\', slash + 1))
    folders.emplace_back(path.substr(0, slash));
  return folders;
}

bool IsFolder(const std::u16string& path)
{
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::u16string> MissingFolders(const std::vector<std::u16string>& files)
{
  std::vector<std::u16string> missing;
  // Duplicates are dropped by a linear search, so the result keeps first-seen order, outermost
  // before inner for each file.
  for (const std::u16string& file : files)
    for (const std::u16string& folder : FoldersAbove(file))
      if (!IsFolder(folder) && std::find(missing.begin(), missing.end(), folder) == missing.end())
        missing.push_back(folder);
  return missing;
}

bool MakeFolders(const std::vector<std::u16string>& folders)
{
  for (const std::u16string& folder : folders) {
    if (IsFolder(folder))
      continue;
    // Something is there but it is not a folder: a file blocks the path.
    if (Exists(folder)) {
      SetLastError(ERROR_PATH_NOT_FOUND);  // a file where a folder must be
      return false;
    }
    if (!CreateDirectoryW(folder.c_str(), nullptr))
      return false;
    // The parent's new entry is synced at once, so each folder is on disk before the next is made
    // inside it.
    Sync(FolderOf(folder));
  }
  return true;
}

void RemoveEmptyFolders(std::vector<std::u16string> folders)
{
  // Longest path first, so a nested folder goes before its parent; RemoveDirectoryW fails on a
  // folder that holds something, which leaves it.
  std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const std::u16string& folder : folders)
    RemoveDirectoryW(folder.c_str());
}

void RemoveStagingFolders()
{
  std::u16string temp = TempFolder();
  WIN32_FIND_DATAW found{};
  // Matches every entry named with the staging prefix, this process's own included.
  HANDLE search = FindFirstFileW((temp + kStagingPrefix + u"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return;
  do {
    // Only folders are deleted; files that match the pattern stay.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      DeleteTree(temp + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace install
