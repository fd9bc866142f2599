/*
 * Flushes files and folders to disk with fsync, first passing each path to an optional watcher.
 * Tests set that watcher through WatchSyncs, and one mutex guards both setting it and calling it.
 */
#include "kernel/host_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>

namespace device {
namespace {

std::mutex watcherMutex;
std::function<void(const std::string&)>& Watcher()
{
  static std::function<void(const std::string&)> watcher;
  return watcher;
}

// The watcher runs while watcherMutex is held, so a watcher that itself calls WatchSyncs would
// block.
void Tell(const std::string& path)
{
  std::lock_guard<std::mutex> lock(watcherMutex);
  if (Watcher())
    Watcher()(path);
}

}  // namespace

bool SyncFile(int fd, const std::string& path)
{
  Tell(path);
  while (::fsync(fd) != 0)
    if (errno != EINTR)
      return false;
  return true;
}

bool SyncPath(const std::string& path)
{
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool synced = SyncFile(fd, path);
  ::close(fd);
  return synced;
}

bool SyncFolderOf(const std::string& path)
{
  size_t slash = path.find_last_of('/');
  // For "a/b/c" the folder is "a/b", for "/c" it is "/", and for a bare "c" it is ".".
  return SyncPath(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
}

namespace testing {

void WatchSyncs(std::function<void(const std::string& path)> watcher)
{
  std::lock_guard<std::mutex> lock(watcherMutex);
  Watcher() = std::move(watcher);
}

}  // namespace testing

}  // namespace device
