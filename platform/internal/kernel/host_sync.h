// Forcing host files and folders to the disk, for the layer's writers whose order must survive a
// power cut: the registry when it is flushed, and the installer's journal, what it keeps for a
// later run and the files it moves. Their syncs go through here, so that a test can watch which
// files were synced, and when. (A program's own FlushFileBuffers syncs its file directly.)
#pragma once

#include <functional>
#include <string>

namespace device {

// Forces the open file's data to the disk; path names it for a watcher. False when it cannot.
bool SyncFile(int fd, const std::string& path);

// Forces the file or folder at the host path to the disk: a file's data, a folder's entries (the
// names that were made, renamed or removed in it). False when it cannot.
bool SyncPath(const std::string& path);

// Forces the folder that holds the host path to the disk.
bool SyncFolderOf(const std::string& path);

namespace testing {

// Called with the host path of each file or folder about to be synced, on the syncing thread;
// an empty function stops watching.
void WatchSyncs(std::function<void(const std::string& path)> watcher);

}  // namespace testing

}  // namespace device
