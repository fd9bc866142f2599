/*
 * Turns a package manifest into a plan in the device's terms: each text is converted from UTF-8 to
 * UTF-16, and each path and registry key is checked. All checks share one Converter, which records
 * the reason for the first failure in the caller's string. PlanPackage fills the plan in order
 * (name, folders, files, services, values) and stops at the first conversion that fails. It then
 * rejects a plan that sets one registry value twice, counting the values its services' entries
 * write.
 */
#include "package_plan.h"

#include "kernel/device_root.h"
#include "registry/registry.h"
#include "registry_changes.h"
#include "registry_tree.h"

namespace install {
namespace {

// Shares one problem string across every check, so only the earliest failure's reason survives.
class Converter {
 public:
  explicit Converter(std::string* problem) : problem_(problem) {}

  // Writes the reason only while the string is still empty, so a later failure never hides the
  // first. It returns false so that a check can end with return Fail(...).
  bool Fail(const std::string& what)
  {
    if (problem_->empty())
      *problem_ = what;
    return false;
  }

  bool Text(const std::string& text, std::u16string& out)
  {
    std::optional<std::u16string> wide = device::FromHost(text);
    if (!wide)
      return Fail("\"" + text + "\" is not UTF-8");
    out = std::move(*wide);
    return true;
  }

  // A device path below the root that the device accepts.
  bool Path(const std::string& text, std::u16string& out)
  {
    if (!Text(text, out))
      return false;
    // A path that maps to the root itself is refused, as is one the device cannot map, so nothing
    // is placed at the root directly.
    std::optional<device::MappedPath> mapped = device::MapPath(out);
    if (!mapped || mapped->host == device::RootPath())
      return Fail("the device refuses the path " + text);
    return true;
  }

  bool Key(const std::string& text, std::u16string& out)
  {
    if (!Text(text, out))
      return false;
    // SplitKey gives no names for empty text or for a text with an empty part such as "A\\\\B",
    // and the last line refuses that case. Each name that is present must also be one the registry
    // takes.
    registry::KeyPath names = SplitKey(out);
    for (const std::u16string& name : names)
      if (!registry::IsValidKeyName(name))
        return Fail("the registry refuses the key " + text);
    return !names.empty() || Fail("the registry refuses the key " + text);
  }

 private:
  std::string* problem_;
};

// The first value the plan sets twice in one key, its services' entries counted, as the
// registry compares names; empty when it sets each once. The registry keeps one of the two, so a
// check that read the other would read what the device never holds.
std::u16string ValueSetTwice(const PackagePlan& plan)
{
  // Plan values come first, then each service's entries under its service key. So when a plan
  // value clashes with an entry, the entry's path is the one reported.
  std::vector<std::u16string> paths;
  for (const PlannedValue& value : plan.values)
    paths.push_back(value.key + u"\\" + value.name);
  for (const services::ServiceEntry& service : plan.services)
    for (const services::EntryValue& value : services::EntryValues(service))
      paths.push_back(ServiceKey(service) + u"\\" + value.name);
  // Each path is compared with every earlier one, and the later path of the first matching pair is
  // returned.
  for (size_t i = 0; i < paths.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (device::SameName(paths[i], paths[j]))
        return paths[i];
  return u"";
}

template <typename T>
std::vector<BYTE> BytesOf(const T* data, size_t count)
{
  const BYTE* start = reinterpret_cast<const BYTE*>(data);
  // Copies the bytes of count elements in memory order; for example, three char16_t give six
  // bytes.
  return std::vector<BYTE>(start, start + count * sizeof(T));
}

}  // namespace

std::u16string ServiceKey(const services::ServiceEntry& service)
{
  return u"HKEY_LOCAL_MACHINE\\" + services::ServiceKeyPath(service.name);
}

std::optional<PackagePlan> PlanPackage(const PackageManifest& manifest, std::string* problem)
{
  // Cleared first because Fail writes only into an empty string; a problem left from an earlier
  // call would otherwise be kept as the reason.
  problem->clear();
  Converter convert(problem);
  PackagePlan plan;
  if (!convert.Text(manifest.name, plan.name) || !convert.Path(manifest.folder, plan.folder) ||
      (!manifest.setup.empty() && !convert.Path(manifest.setup, plan.setup)))
    return std::nullopt;
  for (size_t i = 0; i < manifest.files.size(); ++i) {
    PlannedFile& file = plan.files.emplace_back(PlannedFile{u"", manifest.files[i].program});
    if (!convert.Path(manifest.files[i].path, file.path))
      return std::nullopt;
  }
  for (const PackageService& service : manifest.services) {
    services::ServiceEntry& entry = plan.services.emplace_back();
    entry.index = service.index;
    entry.context = service.context;
    entry.keep = service.keep;
    entry.port = service.port;
    // A service without its own folder installs into the manifest's folder.
    if (!convert.Text(service.key, entry.name) || !convert.Path(service.library, entry.dll) ||
        !convert.Text(service.prefix, entry.prefix) ||
        !convert.Path(service.folder.empty() ? manifest.folder : service.folder, entry.instDir))
      return std::nullopt;
    // The prefix must be exactly three UTF-16 units, and the service name must be a single key
    // name the registry takes.
    if (!registry::IsValidKeyName(entry.name) || entry.prefix.size() != 3) {
      convert.Fail("the service " + service.key + " cannot be registered");
      return std::nullopt;
    }
  }
  for (const PackageValue& value : manifest.values) {
    PlannedValue& planned = plan.values.emplace_back();
    if (!convert.Key(value.key, planned.key) || !convert.Text(value.name, planned.name))
      return std::nullopt;
    if (planned.name.size() > registry::kMaxNameLength) {
      convert.Fail("the registry refuses the value name " + value.name);
      return std::nullopt;
    }
    // A number becomes REG_DWORD holding the bytes of that one number. Text becomes REG_SZ
    // including its terminating zero, so "ab" gives three units, or six bytes.
    if (value.isNumber) {
      planned.type = REG_DWORD;
      planned.data = BytesOf(&value.number, 1);
    } else {
      std::u16string text;
      if (!convert.Text(value.text, text))
        return std::nullopt;
      planned.type = REG_SZ;
      planned.data = BytesOf(text.c_str(), text.size() + 1);
    }
  }
  // Runs only after all values and services are in, since a clash may lie between a plan value and
  // a service's entry. The path is shown as "?" when it cannot be turned back into UTF-8.
  if (std::u16string twice = ValueSetTwice(plan); !twice.empty()) {
    convert.Fail("the value " + device::ToHost(twice).value_or("?") + " is set twice");
    return std::nullopt;
  }
  return plan;
}

}  // namespace install
