/*
 * Keeps service entries as registry keys under HKEY_LOCAL_MACHINE at Services\<name>. EntryValues
 * turns an entry into typed values: text as REG_SZ with its terminator, numbers as REG_DWORD, and
 * InstDir and Port only when set. WriteServiceEntry deletes the old key before writing them, so
 * values from an earlier entry do not linger. ReadServiceEntry reads them back, using defaults for
 * missing values. It rejects an entry without a Dll, with a Prefix that is not three characters
 * long, or with a Port over 16 bits.
 */
#include "services/service_registry.h"

#include <algorithm>

#include "base/errors.h"
#include "registry/registry.h"

namespace services {
namespace {

constexpr char16_t kServices[] = u"Services\\";

EntryValue TextValue(const char16_t* name, const std::u16string& value)
{
  const BYTE* data = reinterpret_cast<const BYTE*>(value.c_str());
  // The size includes the terminator: "ab" is 3 units, or 6 bytes.
  return {name, REG_SZ, std::vector<BYTE>(data, data + (value.size() + 1) * sizeof(char16_t))};
}

EntryValue NumberValue(const char16_t* name, DWORD value)
{
  const BYTE* data = reinterpret_cast<const BYTE*>(&value);
  return {name, REG_DWORD, std::vector<BYTE>(data, data + sizeof value)};
}

// A text value; empty when missing or not text.
std::u16string Text(HKEY key, const char16_t* name)
{
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return u"";
  // The first query asked only for the size. The text is then trimmed at its first NUL, or kept
  // whole if it has none; for example, 6 bytes holding "ab" and a NUL become "ab".
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return u"";
  text.resize(std::min(text.size(), text.find(u'\0')));
  return text;
}

DWORD Number(HKEY key, const char16_t* name, DWORD missing)
{
  // size starts at sizeof value, so a value larger than a DWORD fails the query and yields
  // missing.
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return missing;
  return value;
}

}  // namespace

std::u16string ServiceKeyPath(std::u16string_view name)
{
  return kServices + std::u16string(name);
}

std::u16string ServiceEntry::InstanceName() const
{
  std::u16string index;
  // Digits are put in front from the lowest one up, and the loop runs once even for 0. For
  // example, prefix ABC with index 12 gives ABC12:.
  for (DWORD n = this->index;; n /= 10) {
    index.insert(index.begin(), static_cast<char16_t>(u'0' + n % 10));
    if (n < 10)
      break;
  }
  return prefix + index + u":";
}

std::vector<EntryValue> EntryValues(const ServiceEntry& entry)
{
  std::vector<EntryValue> values{TextValue(u"Dll", entry.dll), TextValue(u"Prefix", entry.prefix),
                                 NumberValue(u"Index", entry.index), NumberValue(u"Context", entry.context),
                                 NumberValue(u"Keep", entry.keep)};
  // InstDir and Port are left out when empty or 0, and ReadServiceEntry reads their absence back
  // as the same empty string and 0.
  if (!entry.instDir.empty())
    values.push_back(TextValue(u"InstDir", entry.instDir));
  if (entry.port != 0)
    values.push_back(NumberValue(u"Port", entry.port));
  return values;
}

LONG WriteServiceEntry(const ServiceEntry& entry)
{
  std::u16string path = ServiceKeyPath(entry.name);
  // A key that is not there yet is not an error here.
  LONG result = RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
    return result;
  HKEY key = nullptr;
  result = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS)
    return result;
  // The first failed value stops the writing. Values written before it stay, and the key is closed
  // either way.
  for (const EntryValue& value : EntryValues(entry)) {
    result = RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                            static_cast<DWORD>(value.data.size()));
    if (result != ERROR_SUCCESS)
      break;
  }
  RegCloseKey(key);
  return result;
}

std::optional<ServiceEntry> ReadServiceEntry(std::u16string_view name, LONG* error)
{
  std::u16string path = ServiceKeyPath(name);
  HKEY key = nullptr;
  // An empty name would open the Services key itself, so it counts as no such service.
  LONG opened = name.empty() ? ERROR_FILE_NOT_FOUND
                             : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key);
  if (opened != ERROR_SUCCESS) {
    *error = opened == ERROR_FILE_NOT_FOUND ? ERROR_SERVICE_DOES_NOT_EXIST : opened;
    return std::nullopt;
  }
  ServiceEntry entry;
  entry.name = name;
  entry.dll = Text(key, u"Dll");
  entry.prefix = Text(key, u"Prefix");
  entry.index = Number(key, u"Index", 0);
  entry.context = Number(key, u"Context", 0);
  // Keep defaults to 1 when missing; the other numbers default to 0.
  entry.keep = Number(key, u"Keep", 1);
  entry.instDir = Text(key, u"InstDir");
  DWORD port = Number(key, u"Port", 0);
  RegCloseKey(key);
  // The port is checked as a DWORD before it is narrowed to USHORT.
  if (entry.dll.empty() || entry.prefix.size() != 3 || port > 0xFFFF) {
    *error = ERROR_BADDB;
    return std::nullopt;
  }
  entry.port = static_cast<USHORT>(port);
  *error = ERROR_SUCCESS;
  return entry;
}

}  // namespace services
