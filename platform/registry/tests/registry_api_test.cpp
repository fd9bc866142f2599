/*
 * Tests the Reg* functions against the registry file they save, checking results, handle behaviour
 * and the file's text. FileText reads the registry file beside the store, so a test can see what
 * was saved and in what case and order. Some tests open a registry::Store on the same folder to
 * act as another process, calling its Read and Write directly. The flush test installs a sync
 * watcher to record the order in which the new file and its folder reach the disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "registry/registry.h"
#include "registry_store.h"
#include "kernel/device_root.h"
#include "kernel/host_sync.h"
#include "testing/device_root.h"

namespace {

constexpr const WCHAR* kApnKey = u"Software\\Korvex\\KorvexPortal\\APN";

// Byte size of a UTF-16 string with its terminator: "cmwap" is 5 units, (5 + 1) * 2 = 12 bytes.
DWORD TextSize(const WCHAR* text) { return static_cast<DWORD>((std::u16string_view(text).size() + 1) * 2); }

LONG SetText(HKEY key, const WCHAR* name, const WCHAR* text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), TextSize(text));
}

LONG SetDword(HKEY key, const WCHAR* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

class RegistryTest : public ::testing::Test {
 protected:
  // The folder whose registry.dat and registry.lock the store uses.
  static std::string Folder() { return device::PrivateFolder("registry"); }

  static std::string FileText() {
    std::ifstream in(Folder() + "/registry.dat");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  device::testing::ScopedDeviceRoot root_;
};

TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNewAndOpenFindsItInAnyCase) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApnKey, 0, nullptr, 0, 0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // The same path in another case must open the key created above, not a new one.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\korvex\\KORVEXPORTAL\\apn", 0, nullptr, 0, 0, nullptr,
                            &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  ASSERT_EQ(SetText(key, u"DestNetAPN", u"cmwap"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\KORVEX\\korvexportal\\APN", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"DESTNETAPN", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // The saved section header keeps the case of the first create, even though the value was set
  // through a handle opened with other casing.
  EXPECT_NE(FileText().find("[HKEY_LOCAL_MACHINE\\Software\\Korvex\\KorvexPortal\\APN]\n\"DestNetAPN\""),
            std::string::npos)
      << "names keep the case they were created with:\n" << FileText();

  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Korvex\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A failed open also clears the handle it returns.
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kApnKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
      << "the hives are separate";
}

TEST_F(RegistryTest, QueryFollowsTheSizeProtocol) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApnKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  // The text is 9 UTF-16 units; with the terminator, 10 units make 20 bytes.
  ASSERT_EQ(SetText(key, u"DestNetAPNDescription", u"中国移动 GPRS"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"ResetConnection", 1), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"DestNetAPNDescription", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 20u) << "bytes, terminator included";

  WCHAR text[32];
  // Filling the buffer with 0xAB means the string comparison below passes only if the terminator
  // was copied too.
  std::memset(text, 0xAB, sizeof text);
  // 18 bytes is one unit short, so the query fails and reports the 20 bytes needed.
  size = 18;
  EXPECT_EQ(RegQueryValueExW(key, u"DestNetAPNDescription", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, 20u);

  size = sizeof text;
  EXPECT_EQ(RegQueryValueExW(key, u"DestNetAPNDescription", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(std::u16string(text), u"中国移动 GPRS");

  DWORD number = 0;
  size = sizeof number;
  EXPECT_EQ(RegQueryValueExW(key, u"ResetConnection", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 1u);

  EXPECT_EQ(RegQueryValueExW(key, u"DestNetGUID", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A data buffer without a size to bound it is rejected.
  EXPECT_EQ(RegQueryValueExW(key, u"ResetConnection", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, SettingAValueAgainReplacesItInPlace) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Settings", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"First", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Second", u"two"), ERROR_SUCCESS);
  const BYTE guid[16] = {0x44, 0xF1, 0x6E, 0x43, 0xFB, 0xB4, 0x63, 0x48, 0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72};
  // "FIRST" matches "First", so this replaces its type and data instead of adding a third value.
  ASSERT_EQ(RegSetValueExW(key, u"FIRST", 0, REG_BINARY, guid, sizeof guid), ERROR_SUCCESS);

  BYTE read[16] = {};
  DWORD type = 0, size = sizeof read;
  ASSERT_EQ(RegQueryValueExW(key, u"first", nullptr, &type, read, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(std::memcmp(read, guid, sizeof guid), 0);
  // "First" still comes before "Second" in the file, so the replaced value kept its place; hex(3)
  // carries the new binary type.
  EXPECT_LT(FileText().find("\"First\"=hex(3)"), FileText().find("\"Second\"")) << FileText();

  EXPECT_EQ(RegDeleteValueW(key, u"second"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(key, u"second"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, u"Second", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsValuesAndSubkeysAndOpenHandlesSeeItGone) {
  HKEY apn = nullptr, deeper = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApnKey, 0, nullptr, 0, 0, nullptr, &apn, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(SetText(apn, u"DestNetAPN", u"cmnet"), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyExW(apn, u"Deeper\\Still", 0, nullptr, 0, 0, nullptr, &deeper, nullptr), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kApnKey), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, kApnKey), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  // Handles to the deleted key, and to keys below it, report ERROR_KEY_DELETED.
  EXPECT_EQ(RegQueryValueExW(apn, u"DestNetAPN", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(SetDword(deeper, u"x", 1), ERROR_KEY_DELETED);

  // Choosing the default connection: the key is deleted, then the reset request written anew.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApnKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"ResetConnection", 1), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"DestNetAPN", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // Once the path exists again, the old handle reaches the new key.
  EXPECT_EQ(RegQueryValueExW(apn, u"ResetConnection", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS)
      << "an open handle names the key by its path";
  // Only the APN key was created again, so its old sub-key stays gone.
  EXPECT_EQ(RegOpenKeyExW(apn, u"Deeper", 0, 0, &deeper), ERROR_FILE_NOT_FOUND);

  for (HKEY open : {apn, key}) EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
}

TEST_F(RegistryTest, HandlesAndPathsAreChecked) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\keyboard layout\\preload\\", 0, nullptr, 0, 0, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS)
      << "one leading and one trailing backslash are allowed";
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A second close of the same handle is rejected, as is any later use of it.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Default", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetDword(key, u"Default", 1), ERROR_INVALID_HANDLE);
  // Closing a predefined hive handle succeeds.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"keyboard layout\\PRELOAD", 0, 0, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  const std::u16string tooLong(256, u'k');
  // These paths fail for an empty name between two backslashes, 256 units against the 255 limit,
  // and a tab below 0x20.
  const WCHAR* badPaths[] = {u"a\\\\b", tooLong.c_str(), u"tab\there"};
  for (const WCHAR* path : badPaths) {
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // An open of the same invalid paths reports not found, not an invalid parameter.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key), ERROR_FILE_NOT_FOUND);
  }
  // An empty sub-key name would name the hive itself.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_INVALID_PARAMETER) << "a hive cannot be deleted";
}

TEST_F(RegistryTest, AnotherProcessSeesEveryChangeAtOnceAndTheFileSurvives) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"services\\Dovrel", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"InstDir", u"\\Program Files\\KorvexPortal"), ERROR_SUCCESS);

  // A store of the same device root, as another process has it.
  registry::Store other(Folder());
  auto readInstDir = [&other]() {
    std::vector<BYTE> data;
    other.Read([&data](const registry::Tree& tree) -> LONG {
      // The lookup casing differs from the create; NamesEqual still finds the key.
      const registry::Key* dovrel = tree.Find({u"HKEY_LOCAL_MACHINE", u"SERVICES", u"dovrel"});
      const registry::Value* value = dovrel != nullptr ? dovrel->FindValue(u"instdir") : nullptr;
      if (value != nullptr) data = value->data;
      return ERROR_SUCCESS;
    });
    return data;
  };
  EXPECT_EQ(readInstDir().size(), TextSize(u"\\Program Files\\KorvexPortal"));

  ASSERT_EQ(SetText(key, u"InstDir", u"\\Storage Card"), ERROR_SUCCESS);
  // The save above renamed a new file into place, so this Read reloads and sees the new text's
  // size.
  EXPECT_EQ(readInstDir().size(), TextSize(u"\\Storage Card"));

  // Setting changed makes the other store save the copy; the handle query below then finds the
  // value it wrote.
  ASSERT_EQ(other.Write([](registry::Tree& tree, bool& changed) -> LONG {
    tree.Find({u"HKEY_LOCAL_MACHINE", u"services", u"dovrel"})->SetValue(u"Index", REG_DWORD, {0, 0, 0, 0});
    changed = true;
    return ERROR_SUCCESS;
  }),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Index", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndNeverOverwritten) {
  {
    std::ofstream out(Folder() + "/registry.dat");
    out << "DEVICE-REGISTRY 1\n[HKEY_LOCAL_MACHINE\\Kept]\n\"v\"=dword:0\n";
  }
  const std::string damaged = FileText();
  HKEY key = nullptr;
  // The test requires that this text be rejected as a damaged file, for reads and for writes
  // alike.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Kept", 0, 0, &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"New", 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_BADDB);
  // Write returns the parse error before saving anything, so the file stays exactly as written.
  EXPECT_EQ(FileText(), damaged);
}

TEST_F(RegistryTest, AFreshDeviceHoldsTheStandardKeys) {
  // The hive's standard keys from kStandardKeys, present without any create.
  for (const WCHAR* key : {u"Software", u"Services", u"Drivers", u"Comm", u"Init"}) {
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
    RegCloseKey(opened);
  }
  HKEY opened = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &opened), ERROR_SUCCESS);
  RegCloseKey(opened);
}

// Changes are saved lazily; a flush forces the registry to the disk, the new file synced before it
// is renamed over the registry file and its folder after, and once flushed stays so.
TEST_F(RegistryTest, FlushSyncsTheNewFileBeforeItsRenameAndTheFolderAfter) {
  const std::string folder = Folder(), file = folder + "/registry.dat", temporary = folder + "/registry.dat.tmp";
  // 0 stands for a missing file, for example the temporary file after its rename.
  auto inode = [](const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  };
  struct Sync {
    std::string what;
    ino_t synced;        // the file synced, or the registry file when the folder is
    ino_t registryFile;  // the registry file then
  };
  std::vector<Sync> syncs;
  // Each sync is recorded with the temporary and registry files' inodes at that moment, which
  // tells whether the rename had happened yet.
  device::testing::WatchSyncs([&](const std::string& path) {
    if (path == temporary)
      syncs.push_back({"the new file", inode(temporary), inode(file)});
    else if (path == folder)
      syncs.push_back(
          {inode(temporary) ? "the folder, the new file not renamed" : "the folder", inode(file), inode(file)});
    else
      syncs.push_back({path, 0, 0});
  });
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kApnKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Flushed", u"yes"), ERROR_SUCCESS);
  // A plain set saves through rename alone, so no sync is expected.
  EXPECT_TRUE(syncs.empty()) << "a change is saved lazily";
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  ASSERT_EQ(syncs.size(), 2u);
  EXPECT_EQ(syncs[0].what, "the new file");
  // The new file's inode is not yet the registry file's, so it was synced before the rename.
  EXPECT_NE(syncs[0].synced, syncs[0].registryFile) << "synced before it was renamed";
  EXPECT_EQ(syncs[1].what, "the folder");
  // When the folder is synced, the registry file is the file synced first, so the rename came
  // between the two syncs.
  EXPECT_EQ(syncs[1].synced, syncs[0].synced) << "the file synced is the registry file once the folder is";
  EXPECT_NE(FileText().find("\"Flushed\"=sz:\"yes\""), std::string::npos);
  syncs.clear();
  // The loaded file is the one this store flushed, so FlushLocked returns without saving or
  // syncing.
  EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_TRUE(syncs.empty()) << "flushed already";
  // Removes the watcher so later tests are not recorded.
  device::testing::WatchSyncs({});
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // Flushing through a closed handle is rejected like any other use.
  EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE);
}

}  // namespace
