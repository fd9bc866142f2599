// The registry file of one device root, shared by every process of the device.
//
// The file is only ever replaced whole: a writer writes a temporary file and renames it over the
// registry file, so a reader always finds a complete registry without taking a lock. Writers take
// an exclusive lock on a lock file beside it and re-read the file under that lock, so each change
// applies to the latest registry that any process saved. The file this process loaded is kept
// open: its identity (device and inode) then cannot be reused, and comparing it with the file now
// at the path tells whether another process has saved since.
//
// A save is lazy, as the device saves its registry: the rename makes the new registry appear whole
// to every process, but nothing forces it to the disk, so a power cut may take back the last
// changes. A flush forces it there: the new file is synced before it is renamed over the registry
// file, and the folder after, so that once the flush returns the registry comes back as it is.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "base/types.h"
#include "registry_tree.h"

namespace registry {

class Store {
 public:
  explicit Store(std::string folder);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Runs read on the latest saved registry; returns its result, or ERROR_BADDB when the file is
  // not a registry file.
  LONG Read(const std::function<LONG(const Tree&)>& read);

  // Runs change on a copy of the latest registry while holding the device-wide lock, and saves
  // the copy when change returns ERROR_SUCCESS and sets changed. Nothing is saved otherwise.
  // With flush, the registry is then forced to the disk, whether change changed it or not.
  // Returns change's result, ERROR_BADDB, or ERROR_REGISTRY_IO_FAILED when saving failed.
  LONG Write(const std::function<LONG(Tree&, bool& changed)>& change, bool flush = false);

  // Forces the latest saved registry to the disk, unless this store saved it so already.
  // ERROR_SUCCESS, ERROR_BADDB, or ERROR_REGISTRY_IO_FAILED.
  LONG Flush();

 private:
  LONG Refresh();
  LONG Save(Tree tree, bool flush);
  LONG FlushLocked();
  // Takes the device-wide lock file, opening it first; false when it cannot.
  bool OpenLockFile();

  std::mutex mutex_;
  const std::string file_;
  const std::string tempFile_;
  const std::string lockFile_;
  Tree tree_;
  int fileFd_ = -1;
  int lockFd_ = -1;
  bool flushed_ = false;  // the loaded file is one this store forced to the disk
};

}  // namespace registry
