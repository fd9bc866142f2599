// The registry calls: resolve the key handle to a path, then read or change the device's
// registry through its store.
#include <cstring>

#include "base/errors.h"
#include "device_store.h"
#include "key_handles.h"
#include "registry/keys.h"
#include "registry/values.h"

using registry::DeviceStore;
using registry::Key;
using registry::KeyPath;
using registry::Tree;

namespace {

// A null text becomes the empty view, so a null value name names the same value as an empty one.
std::u16string_view TextOf(LPCWSTR text) {
  return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// The path of a predefined or open key.
bool PathOfKey(HKEY key, KeyPath& path) {
  // The two predefined handles are not in the handle table; each stands for a path of just its
  // hive's name.
  if (key == HKEY_LOCAL_MACHINE) {
    path = {std::u16string(registry::kLocalMachine)};
    return true;
  }
  if (key == HKEY_CURRENT_USER) {
    path = {std::u16string(registry::kCurrentUser)};
    return true;
  }
  // Any other handle must be one that AddKeyHandle gave out; false for an unknown or closed
  // handle, which callers report as ERROR_INVALID_HANDLE.
  return registry::FindKeyHandle(key, path);
}

bool IsPredefined(HKEY key) { return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER; }

// Splits a sub-key path into names. One leading and one trailing backslash are allowed.
LONG ParseSubkey(LPCWSTR subkey, KeyPath& names) {
  // Example: "\Software\Vendor\" gives {"Software", "Vendor"}, while "", "\" or a null sub-key
  // gives no names, meaning the handle's own key. Each piece, including an empty one between
  // doubled backslashes, must pass IsValidKeyName.
  names.clear();
  std::u16string_view text = TextOf(subkey);
  if (text.starts_with(u'\\')) text.remove_prefix(1);
  if (text.ends_with(u'\\')) text.remove_suffix(1);
  if (text.empty()) return ERROR_SUCCESS;
  for (;;) {
    const size_t end = text.find(u'\\');
    const std::u16string_view name = text.substr(0, end);
    if (!registry::IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;
    names.emplace_back(name);
    // The last name has no backslash after it; otherwise the name and its backslash are dropped
    // and the next name is read.
    if (end == std::u16string_view::npos) return ERROR_SUCCESS;
    text.remove_prefix(end + 1);
  }
}

// The key a handle names within the tree; ERROR_KEY_DELETED when an open key is gone.
LONG FindKey(const Tree& tree, const KeyPath& path, const Key*& key) {
  // A null here means the path the handle holds no longer exists in the tree.
  key = tree.Find(path);
  return key != nullptr ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// The path of hKey's sub-key, resolved on the handle.
LONG ResolveSubkey(HKEY hKey, LPCWSTR lpSubKey, KeyPath& base, KeyPath& names) {
  // The handle is checked before the sub-key text, so a bad handle wins over a bad name.
  if (!PathOfKey(hKey, base)) return ERROR_INVALID_HANDLE;
  return ParseSubkey(lpSubKey, names);
}

LONG ReturnNewHandle(KeyPath path, PHKEY phkResult) {
  // The new handle takes the path; a null handle is reported as out of memory and leaves
  // *phkResult untouched.
  const HKEY handle = registry::AddKeyHandle(std::move(path));
  if (handle == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  *phkResult = handle;
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/, DWORD /*dwOptions*/,
                     REGSAM /*samDesired*/, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                     LPDWORD lpdwDisposition) {
  // *phkResult is cleared first, so every later failure leaves it null.
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyPath path, names;
  LONG result = ResolveSubkey(hKey, lpSubKey, path, names);
  if (result != ERROR_SUCCESS) return result;

  // Stays "opened" unless some name had to be added: with A present and B missing, "A\B" reports
  // REG_CREATED_NEW_KEY.
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  // changed tells the store the tree was altered; a call that only walks existing keys leaves it
  // false.
  result = DeviceStore().Write([&](Tree& tree, bool& changed) -> LONG {
    Key* key = tree.Find(path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    for (const std::u16string& name : names) {
      Key* next = key->FindSubkey(name);
      if (next == nullptr) {
        next = &key->AddSubkey(name);
        disposition = REG_CREATED_NEW_KEY;
        changed = true;
      }
      // The handle's path takes the stored key's own name, not the caller's text.
      path.push_back(next->Name());
      key = next;
    }
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  // The disposition is written only once the whole path exists.
  if (lpdwDisposition != nullptr) *lpdwDisposition = disposition;
  return ReturnNewHandle(std::move(path), phkResult);
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/, PHKEY phkResult) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyPath path, names;
  LONG result = ResolveSubkey(hKey, lpSubKey, path, names);
  // A malformed name cannot match any key, so it is reported as not found; an invalid handle still
  // passes through as it is.
  if (result == ERROR_INVALID_PARAMETER) return ERROR_FILE_NOT_FOUND;  // no key has such a name
  if (result != ERROR_SUCCESS) return result;

  result = DeviceStore().Read([&](const Tree& tree) -> LONG {
    const Key* key;
    LONG found = FindKey(tree, path, key);
    if (found != ERROR_SUCCESS) return found;
    for (const std::u16string& name : names) {
      key = key->FindSubkey(name);
      if (key == nullptr) return ERROR_FILE_NOT_FOUND;
      path.push_back(key->Name());
    }
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  return ReturnNewHandle(std::move(path), phkResult);
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  KeyPath path, names;
  LONG result = ResolveSubkey(hKey, lpSubKey, path, names);
  if (result == ERROR_INVALID_PARAMETER) return ERROR_FILE_NOT_FOUND;
  if (result != ERROR_SUCCESS) return result;
  // With no names the call would delete the handle's own key, which must go through its parent.
  if (names.empty()) return ERROR_INVALID_PARAMETER;  // a key is deleted through its parent

  // Example: a handle on HKEY_LOCAL_MACHINE with "Software\Vendor" gives the parent path
  // {HKEY_LOCAL_MACHINE, Software} and removes "Vendor" from it.
  const std::u16string last = names.back();
  names.pop_back();
  path.insert(path.end(), names.begin(), names.end());
  return DeviceStore().Write([&](Tree& tree, bool& changed) -> LONG {
    Key* parent = tree.Find(path);
    // A missing parent and a missing child are both reported as not found.
    if (parent == nullptr || !parent->RemoveSubkey(last)) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY hKey) {
  // Predefined handles were never added to the table, so closing them succeeds and changes
  // nothing.
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  return registry::RemoveKeyHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey) {
  KeyPath path;
  // The path only validates the handle; Flush covers the whole store, not just this key.
  if (!PathOfKey(hKey, path)) return ERROR_INVALID_HANDLE;
  return DeviceStore().Flush();
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  // A buffer without a size is refused; with both null the call only checks that the value exists
  // and reports its type.
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  KeyPath path;
  if (!PathOfKey(hKey, path)) return ERROR_INVALID_HANDLE;

  return DeviceStore().Read([&](const Tree& tree) -> LONG {
    const Key* key;
    const LONG found = FindKey(tree, path, key);
    if (found != ERROR_SUCCESS) return found;
    const registry::Value* value = key->FindValue(TextOf(lpValueName));
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;

    if (lpType != nullptr) *lpType = value->type;
    if (lpcbData == nullptr) return ERROR_SUCCESS;
    const DWORD size = static_cast<DWORD>(value->data.size());
    // The needed size is always written back, even when the buffer is too small. Example: a
    // 10-byte value with *lpcbData of 8 sets it to 10 and returns ERROR_MORE_DATA with nothing
    // copied; a null lpData makes this a size query.
    const DWORD room = *lpcbData;
    *lpcbData = size;
    if (lpData == nullptr) return ERROR_SUCCESS;
    if (room < size) return ERROR_MORE_DATA;
    if (size != 0) std::memcpy(lpData, value->data.data(), size);
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
  // Null data is allowed only with a zero size, which stores an empty value.
  if (lpData == nullptr && cbData != 0) return ERROR_INVALID_PARAMETER;
  const std::u16string_view name = TextOf(lpValueName);
  // The name length is checked before the handle is looked up.
  if (name.size() > registry::kMaxNameLength) return ERROR_INVALID_PARAMETER;
  KeyPath path;
  if (!PathOfKey(hKey, path)) return ERROR_INVALID_HANDLE;

  // The caller's bytes are copied here and moved into the key inside the write.
  std::vector<BYTE> data = cbData != 0 ? std::vector<BYTE>(lpData, lpData + cbData) : std::vector<BYTE>();
  return DeviceStore().Write([&](Tree& tree, bool& changed) -> LONG {
    Key* key = tree.Find(path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    key->SetValue(name, dwType, std::move(data));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  KeyPath path;
  if (!PathOfKey(hKey, path)) return ERROR_INVALID_HANDLE;
  return DeviceStore().Write([&](Tree& tree, bool& changed) -> LONG {
    Key* key = tree.Find(path);
    if (key == nullptr) return ERROR_KEY_DELETED;
    // A value that is not there is reported as not found, and the tree is left unchanged.
    if (!key->RemoveValue(TextOf(lpValueName))) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}
