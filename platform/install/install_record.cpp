/*
 * Reads and writes a package's install record: a key below the install records' key whose values
 * hold its folder, setup library, files, folders, services, the keys it made and held, and the
 * values it set with the data written. RecordOf turns such a key into an InstallRecord. For an
 * older record without a "Made" value, it derives the keys made and held from "Keys".
 * PutInstallRecord writes the current form. Errors travel through a LONG out parameter that stays
 * ERROR_SUCCESS until a value has the wrong type or shape. Values set directly on the records'
 * key, named by package, list what a removal left behind: entries that start with a backslash are
 * folders, the rest keys.
 */
#include "install_record.h"

#include <algorithm>

#include "base/errors.h"
#include "device_store.h"
#include "kernel/device_root.h"
#include "package_plan.h"
#include "place_names.h"
#include "registry/registry.h"
#include "registry_tree.h"

namespace install {
namespace {

// The value's data as text (UTF-16 units, terminators included); false when it is missing.
bool Data(const registry::Key& key, const char16_t* name, DWORD wanted, std::u16string& data, LONG* error)
{
  const registry::Value* value = key.FindValue(name);
  if (!value)
    return false;
  // A wrong type or an odd byte count marks the record bad, yet the answer is still true because
  // the value was there; data is left as it was.
  if (value->type != wanted || value->data.size() % sizeof(char16_t) != 0)
    *error = ERROR_BADDB;
  else
    data.assign(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / sizeof(char16_t));
  return true;
}

// A text value without its terminator; empty when missing.
void ReadText(const registry::Key& key, const char16_t* name, std::u16string& text, LONG* error)
{
  // The min covers text without a NUL, where find answers npos.
  if (Data(key, name, REG_SZ, text, error))
    text.resize(std::min(text.size(), text.find(u'\0')));
}

// The texts of a list value (each NUL-terminated, the list ended by a second NUL); empty when
// missing.
void ReadList(const registry::Key& key, const char16_t* name, std::vector<std::u16string>& list, LONG* error)
{
  std::u16string data;
  if (!Data(key, name, REG_MULTI_SZ, data, error))
    return;
  for (size_t start = 0; start < data.size();) {
    size_t end = data.find(u'\0', start);
    // An empty text ends the list, as the list's second NUL does; data after it is ignored.
    if (end == start || end == std::u16string::npos)
      break;
    list.push_back(data.substr(start, end - start));
    start = end + 1;
  }
}

// A key of a record written before the installer kept the data it wrote that names a service's
// key: one directly below the services' key.
bool WasServiceKey(std::u16string_view key)
{
  size_t last = key.rfind(u'\\');
  // The part before the last backslash must name kServicesKey, so "<services>\X" qualifies and a
  // deeper key does not.
  return last != std::u16string_view::npos && device::SameName(key.substr(0, last), kServicesKey);
}

// The services' keys and the keys made of a record written before the installer kept the data it
// wrote, from its "Keys" and its values (install_record.h).
void ReadKeysAsBefore(const std::vector<std::u16string>& keys, InstallRecord& record)
{
  for (const std::u16string& key : keys) {
    if (WasServiceKey(key)) {
      record.services.push_back(key);
      continue;
    }
    // A listed key counts as made, and so does each key from it down to the key of any recorded
    // value within it.
    AddOnce(record.made, key);
    for (const RecordedValue& value : record.values) {
      const std::u16string valueKey = KeyOfValue(value.path);
      if (!IsWithin(valueKey, key))
        continue;
      // end starts at the listed key's length, then jumps from backslash to backslash of valueKey:
      // for key "A\B" and value key "A\B\C\D", it adds "A\B" and "A\B\C", and the value key itself
      // follows.
      for (size_t end = key.size(); end != std::u16string::npos; end = valueKey.find(u'\\', end + 1))
        AddOnce(record.made, valueKey.substr(0, end));
      AddOnce(record.made, valueKey);
    }
  }
}

// The keys a record written before the installer kept them holds: each key it made that holds a
// value it set.
std::vector<std::u16string> HeldAsBefore(const InstallRecord& record)
{
  std::vector<std::u16string> held;
  for (const RecordedValue& value : record.values)
    if (std::u16string key = KeyOfValue(value.path); Contains(record.made, key))
      AddOnce(held, key);
  return held;
}

// Whether an entry of the list a removal left names a folder (a device path) rather than a key.
bool IsFolderPath(std::u16string_view place)
{
  return place.starts_with(u'\\');
}

// What the removal of the package of that name left behind, folders and keys.
std::vector<std::u16string> LeftBehind(const registry::Tree& tree, std::u16string_view name)
{
  std::vector<std::u16string> places;
  const registry::Key* records = tree.Find(SplitKey(kInstallRecordsKey));
  LONG error = ERROR_SUCCESS;
  if (records)
    ReadList(*records, std::u16string(name).c_str(), places, &error);
  // A list whose value is malformed answers nothing rather than part of a list.
  return error == ERROR_SUCCESS ? places : std::vector<std::u16string>();
}

InstallRecord RecordOf(const registry::Key& key, LONG* error)
{
  InstallRecord record;
  ReadText(key, u"Folder", record.folder, error);
  ReadText(key, u"Setup", record.setup, error);
  ReadList(key, u"Files", record.files, error);
  ReadList(key, u"Folders", record.folders, error);
  std::vector<std::u16string> values, data, keys;
  ReadList(key, u"Values", values, error);
  for (const std::u16string& path : values)
    record.values.push_back({path, std::nullopt});
  // No "Made" value marks a record of the earlier form; its "Services", "Data" and "Held" are not
  // read, so each value's written stays empty.
  if (!key.FindValue(u"Made")) {
    ReadList(key, u"Keys", keys, error);
    ReadKeysAsBefore(keys, record);
    record.held = HeldAsBefore(record);
    return record;
  }
  ReadList(key, u"Services", record.services, error);
  ReadList(key, u"Made", record.made, error);
  ReadList(key, u"Data", data, error);
  // Data pairs with Values by position, so their counts must match.
  if (data.size() != values.size())
    *error = ERROR_BADDB;
  // Stops at the first error, so a bad entry leaves the rest unparsed.
  for (size_t i = 0; i < data.size() && *error == ERROR_SUCCESS; ++i)
    if (!ParseDataText(data[i], record.values[i].written))
      *error = ERROR_BADDB;
  // A record with "Made" but without "Held" gets its held keys derived as for the earlier form.
  if (key.FindValue(u"Held"))
    ReadList(key, u"Held", record.held, error);
  else
    record.held = HeldAsBefore(record);
  return record;
}

std::vector<BYTE> Bytes(const std::u16string& text)
{
  const BYTE* start = reinterpret_cast<const BYTE*>(text.c_str());
  // size() + 1 takes the string's terminator, so a REG_SZ carries its NUL and a list gets the
  // extra NUL that ends it.
  return std::vector<BYTE>(start, start + (text.size() + 1) * sizeof(char16_t));
}

void SetText(registry::Key& key, const char16_t* name, const std::u16string& text)
{
  key.SetValue(name, REG_SZ, Bytes(text));
}

void SetList(registry::Key& key, std::u16string_view name, const std::vector<std::u16string>& list)
{
  std::u16string data;
  for (const std::u16string& text : list)
    data += text + u'\0';
  key.SetValue(name, REG_MULTI_SZ, Bytes(data));  // the terminator written ends the list
}

}  // namespace

const RecordedValue* FindRecordedValue(const InstallRecord& record, std::u16string_view path)
{
  auto found = std::find_if(record.values.begin(), record.values.end(),
                            [&](const RecordedValue& value) { return device::SameName(value.path, path); });
  return found == record.values.end() ? nullptr : &*found;
}

bool HoldsWhatItWrote(const RecordedValue& value, const registry::Tree& tree)
{
  // A value with no written data passes; otherwise the tree's current data must equal what was
  // written.
  return !value.written || FindValue(tree, value.path) == value.written;
}

std::u16string InstallRecordKey(std::u16string_view name)
{
  return std::u16string(kInstallRecordsKey) + u"\\" + std::u16string(name);
}

std::optional<InstallRecord> FindInstallRecord(const registry::Tree& tree, std::u16string_view name, LONG* error)
{
  *error = ERROR_SUCCESS;
  const registry::Key* key = tree.Find(SplitKey(InstallRecordKey(name)));
  // A missing record answers ERROR_FILE_NOT_FOUND, so callers can tell absence from a bad record.
  if (!key) {
    *error = ERROR_FILE_NOT_FOUND;
    return std::nullopt;
  }
  InstallRecord record = RecordOf(*key, error);
  if (*error != ERROR_SUCCESS)
    return std::nullopt;
  return record;
}

std::optional<InstallRecord> ReadInstallRecord(std::u16string_view name, LONG* error)
{
  std::optional<InstallRecord> record;
  // The callback always reports success: a record's error goes through error, and only a failure
  // of the store's read replaces it.
  LONG read = registry::DeviceStore().Read([&](const registry::Tree& tree) {
    record = FindInstallRecord(tree, name, error);
    return ERROR_SUCCESS;
  });
  if (read != ERROR_SUCCESS)
    *error = read;
  return read == ERROR_SUCCESS ? record : std::nullopt;
}

LONG FindInstalledPackages(const registry::Tree& tree, std::u16string_view except, std::vector<InstalledPackage>& out,
                           std::u16string* bad)
{
  const registry::Key* records = tree.Find(SplitKey(kInstallRecordsKey));
  if (!records)
    return ERROR_SUCCESS;
  for (const auto& key : records->Subkeys()) {
    // The excepted package is skipped, both as a record key here and as a left-behind value below.
    if (registry::NamesEqual(key->Name(), except))
      continue;
    LONG error = ERROR_SUCCESS;
    InstallRecord record = RecordOf(*key, &error);
    // The first bad record stops the scan and names itself in *bad; packages found before it stay
    // in out.
    if (error != ERROR_SUCCESS) {
      *bad = key->Name();
      return error;
    }
    out.push_back({key->Name(), std::move(record)});
  }
  for (const registry::Value& value : records->Values()) {
    // A value whose name also has a record key belongs to an installed package, which is already
    // listed.
    if (registry::NamesEqual(value.name, except) || records->FindSubkey(value.name))
      continue;
    // Marked as removed, with an empty record whose held keys are only the left keys that still
    // exist.
    InstalledPackage removed{value.name, {}, true};
    for (const std::u16string& key : FindLeftKeys(tree, value.name))
      if (FindKey(tree, key))
        removed.record.held.push_back(key);  // a key gone since holds nothing of it
    // A removed package whose left keys are all gone is not listed.
    if (!removed.record.held.empty())
      out.push_back(std::move(removed));
  }
  return ERROR_SUCCESS;
}

void PutInstallRecord(registry::Tree& tree, std::u16string_view name, const InstallRecord& record)
{
  registry::Key& records = MakeKey(tree, kInstallRecordsKey);
  // The old key goes first, so values no longer in the record do not linger.
  records.RemoveSubkey(name);
  registry::Key& key = records.AddSubkey(name);
  SetText(key, u"Folder", record.folder);
  // An empty setup is not written; ReadText reads it back as empty.
  if (!record.setup.empty())
    SetText(key, u"Setup", record.setup);
  SetList(key, u"Files", record.files);
  SetList(key, u"Folders", record.folders);
  SetList(key, u"Services", record.services);
  SetList(key, u"Made", record.made);
  SetList(key, u"Held", record.held);
  std::vector<std::u16string> values, data;
  for (const RecordedValue& value : record.values) {
    values.push_back(value.path);
    data.push_back(DataText(value.written));
  }
  SetList(key, u"Values", values);
  // Data is written in the order of Values, which RecordOf relies on to pair them.
  SetList(key, u"Data", data);
}

std::vector<std::u16string> FindLeftFolders(const registry::Tree& tree, std::u16string_view name)
{
  std::vector<std::u16string> folders = LeftBehind(tree, name);
  std::erase_if(folders, [](const std::u16string& place) { return !IsFolderPath(place); });
  return folders;
}

std::vector<std::u16string> FindLeftKeys(const registry::Tree& tree, std::u16string_view name)
{
  std::vector<std::u16string> keys = LeftBehind(tree, name);
  std::erase_if(keys, IsFolderPath);
  return keys;
}

LONG WriteLeftBehind(std::u16string_view name, const std::vector<std::u16string>& folders,
                     const std::vector<std::u16string>& held)
{
  return ChangeRegistry([&](registry::Tree& tree, bool& changed) {
    std::vector<std::u16string> left = folders;
    // The left list is the folders plus each held key that still holds values or subkeys; an empty
    // key is not kept.
    for (const std::u16string& each : held) {
      const registry::Key* key = FindKey(tree, each);
      if (key && (!key->Values().empty() || !key->Subkeys().empty()))
        AddOnce(left, each);
    }
    registry::Key* records = FindKey(tree, kInstallRecordsKey);
    // An empty list removes the package's value instead; changed stays false when there was
    // neither a list to write nor a value to remove.
    if (!left.empty())
      SetList(MakeKey(tree, kInstallRecordsKey), name, left);
    else if (!records || !records->RemoveValue(name))
      return ERROR_SUCCESS;  // nothing was recorded
    changed = true;
    return ERROR_SUCCESS;
  });
}

}  // namespace install
