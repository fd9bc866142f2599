// Resource libraries: every "*.rc" script in the library's folder, in name order, compiled once
// per process. Problems in the scripts are reported on standard error with their lines; the
// rest of the library is used.
#include "resource_library.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

#include "base/errors.h"
#include "base/lasterror.h"
#include "kernel/device_root.h"
#include "kernel/module.h"
#include "kernel/modules.h"

namespace resources {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 32u << 20;

struct Libraries {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<ResourceSet>> byHostPath;
};

Libraries& Loaded()
{
  static Libraries* libraries = new Libraries;
  return *libraries;
}

bool EndsWithRc(std::string_view name)
{
  return name.size() >= 4 && name[name.size() - 3] == '.' && (name[name.size() - 2] | 0x20) == 'r' &&
         (name[name.size() - 1] | 0x20) == 'c';
}

// The names of the "*.rc" files in a folder (regular files, or links to them), in name order.
std::vector<std::string> ScriptNames(const std::string& folder)
{
  std::vector<std::string> scripts;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing)
    return scripts;
  while (const dirent* entry = readdir(listing.get())) {
    std::string_view name = entry->d_name;
    if (!EndsWithRc(name))
      continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      regular = stat((folder + "/" + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    if (regular)
      scripts.emplace_back(name);
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// Whether a file name is one that the device's path mapping takes as it is: ASCII letters,
// digits, '_', '-' and '.', not starting with '.'.
bool IsPlainName(std::string_view name)
{
  if (name.empty() || name[0] == '.')
    return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

// A regular file's bytes, from a file opened with `flags` added. The file is looked at once it
// is open (without waiting, should it be a pipe), so that what is read is what was looked at.
// Nothing when it cannot be opened (`opened` false) or is no regular file of at most 32 MB.
std::optional<std::string> ReadHostFile(const std::string& path, int flags, bool* opened = nullptr)
{
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
  if (opened)
    *opened = fd >= 0;
  if (fd < 0)
    return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= kMaxFileBytes) {
    bytes.emplace(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes->size()) {
      ssize_t got = read(fd, bytes->data() + done, bytes->size() - done);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        break;
      done += static_cast<size_t>(got);
    }
    bytes->resize(done);
  }
  close(fd);
  return bytes;
}

std::unique_ptr<ResourceSet> Compile(const std::u16string& devicePath, const std::string& hostPath)
{
  std::vector<std::string> scripts = ScriptNames(hostPath);
  // Files are found through the device's paths below the library's folder: names without case,
  // nothing outside the root.
  std::optional<device::MappedPath> folder = device::MapPath(devicePath);
  std::string plainPath;  // the folder's host path and a file's name, for one file at a time
  FileReader read = [&](const std::string& name) -> std::optional<std::string> {
    if (!folder || !folder->exists)
      return std::nullopt;
    // A file that lies under its plain name is what the mapping would find, so long as it is no
    // link; it is opened at once. Otherwise the mapping looks for it.
    if (IsPlainName(name)) {
      bool opened = false;
      plainPath.assign(folder->host).append("/").append(name);
      std::optional<std::string> bytes = ReadHostFile(plainPath, O_NOFOLLOW, &opened);
      if (opened)
        return bytes;
    }
    std::optional<std::u16string> wide = device::FromHost(name);
    if (!wide)
      return std::nullopt;
    std::replace(wide->begin(), wide->end(), u'/', u'\\');
    std::optional<device::MappedPath> path = device::MapPathBelow(*folder, *wide);
    if (!path || !path->exists)
      return std::nullopt;
    return ReadHostFile(path->host, 0);
  };
  auto set = std::make_unique<ResourceSet>(CompileResourceScripts(scripts, read));
  std::string library = device::ToHost(devicePath).value_or(hostPath);
  for (const Diagnostic& problem : set->diagnostics)
    std::cerr << library << "\\" << problem.file << "(" << problem.line << "): " << problem.message << "\n";
  return set;
}

}  // namespace

const ResourceSet* LibraryResources(HMODULE module)
{
  std::optional<std::string> hostPath = device::ModuleHostPath(module);
  if (!hostPath || !device::IsResourceFolder(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  Libraries& libraries = Loaded();
  std::lock_guard lock(libraries.lock);
  auto& set = libraries.byHostPath[*hostPath];
  if (!set) {
    WCHAR devicePath[MAX_PATH];
    if (!GetModuleFileNameW(module, devicePath, MAX_PATH))
      return nullptr;
    set = Compile(devicePath, *hostPath);
  }
  return set.get();
}

bool IsKnownResource(const Resource* resource)
{
  // A compiled library's resources never move: a resource of it is one of the array's elements.
  Libraries& libraries = Loaded();
  std::lock_guard lock(libraries.lock);
  auto address = reinterpret_cast<uintptr_t>(resource);
  for (const auto& [path, set] : libraries.byHostPath) {
    if (!set || set->resources.empty())
      continue;
    auto first = reinterpret_cast<uintptr_t>(set->resources.data());
    if (address >= first && address - first < set->resources.size() * sizeof(Resource) &&
        (address - first) % sizeof(Resource) == 0)
      return true;
  }
  return false;
}

}  // namespace resources
