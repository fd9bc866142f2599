// The installer at work in a fresh device root, on packages made by the build step: what it puts
// in place and removes, the order of the setup hooks around that, replacing an installed
// version, and leaving the device as it was when a hook declines, a step fails or the package
// is damaged.
#include "install_test_support.h"

#include <cstring>
#include <functional>

#include "installer.h"
#include "package/cabinet.h"
#include "package/package.h"
#include "services/service_registry.h"

namespace {

using namespace install_test;
using install::InstallPackage;
using install::Outcome;
using install::UninstallPackage;
using testing::ElementsAre;
using testing::HasSubstr;

// The device paths given to InstallPackage; the tests treat the first cabinet as the first version
// of FakeApp and the second as the version that replaces it.
constexpr char16_t kPackage1[] = u"\\Temp\\FakeApp1.CAB";
constexpr char16_t kPackage2[] = u"\\Temp\\FakeApp2.CAB";

DWORD Number(HKEY hive, const char16_t* key, const char16_t* name)
{
  HKEY opened = nullptr;
  // 0xDEAD stays when the key cannot be opened, and the tests expect it where the installer has
  // taken a value away, as for Shared\FakeApp after the replacement.
  DWORD value = 0xDEAD, size = sizeof value;
  if (RegOpenKeyExW(hive, key, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
    RegQueryValueExW(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(opened);
  }
  return value;
}

// A start that fails answers its error plus 1000, which keeps it apart from the small exit codes a
// started program returns.
DWORD RunAndExitCode(const char16_t* program)
{
  PROCESS_INFORMATION info{};
  std::u16string line;
  // CreateProcessW wants a writable command line; the empty string's buffer is one, holding only
  // its NUL.
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
    return GetLastError() + 1000;
  WaitForSingleObject(info.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

// Whether any shortcut file lies anywhere on the device.
bool HasShortcut()
{
  // Walks the whole root, the layer's ".kernel" folder included, so a shortcut made anywhere is
  // found.
  for (const auto& entry : fs::recursive_directory_iterator(device::RootPath()))
    if (entry.path().extension() == ".lnk")
      return true;
  return false;
}

void InstallFirstVersion()
{
  install::Result result = InstallPackage(kPackage1, nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  // Removing the log makes HookCalls in the caller show only the calls of the step that follows;
  // ASSERT_EQ here returns from this helper only, not from the test.
  fs::remove(Host("Temp/FakeSetup.log"));
}

TEST_F(InstallerTest, InstallsAPackageAndRemovesItByName)
{
  // Taken after SetUp, so the final comparison also proves that the shared key's "Other" value,
  // the other service and the records' key survive the removal.
  std::map<std::string, std::string> before = DeviceState();
  install::Result result = InstallPackage(kPackage1, nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_EQ(result.message, u"");

  // The file holds "1\n"; Version in the setup library strips the line end, which is why the hook
  // lines show "version=1".
  EXPECT_EQ(Read("Program Files/FakeApp/version.txt"), "1\n");
  EXPECT_EQ(Read("Program Files/FakeApp/FakeApp.exe"), ReadHostFile(KV_FAKE_APP));
  EXPECT_EQ(Read("Program Files/FakeApp/FakeRes.dll/pages/帮助.htm"),
            ReadHostFile(fs::u8path(KV_INSTALL_TEST_DATA "/FakeRes.dll/pages/帮助.htm")));
  EXPECT_EQ(Read("Program Files/FakeApp/readme.txt"), "Installed by the first version only.\n");
  // Checks that the program starts from where the package put it and answers its exit code.
  EXPECT_EQ(RunAndExitCode(u"\\Program Files\\FakeApp\\FakeApp.exe"), 7u);
  EXPECT_TRUE(fs::exists(Host("Temp/FakeApp1.CAB")));  // kept: the program deletes it when told to

  LONG error = 0;
  std::optional<services::ServiceEntry> service = services::ReadServiceEntry(u"FakeService", &error);
  ASSERT_TRUE(service) << error;
  EXPECT_EQ(service->dll, u"\\Program Files\\FakeApp\\FakeService.dll");
  EXPECT_EQ(service->prefix, u"FKS");
  EXPECT_EQ(service->InstanceName(), u"FKS0:");
  EXPECT_EQ(service->port, 8087);
  EXPECT_EQ(service->instDir, u"\\Program Files\\FakeApp");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\FakeVendor\\FakeApp", u"Version"), u"1.0");
  EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, u"Software\\Shared", u"FakeApp"), 1u);
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\Packages\\FakeApp", u"Setup"),
            u"\\Program Files\\FakeApp\\FakeSetup.dll");

  // Init before any file is in place, Exit after; the shortcut is the hooks' to make.
  EXPECT_THAT(HookCalls(), ElementsAre("Install_Init first=1 previous=0 folder=\\Program Files\\FakeApp version=none",
                                       "Install_Exit folder=\\Program Files\\FakeApp version=1"));
  EXPECT_FALSE(HasShortcut());

  // Lowercase on purpose: the package is found although its name is written "FakeApp".
  result = UninstallPackage(u"fakeapp", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  // The first two lines are the installation's, since nothing removed the log; "version=none" at
  // Uninstall_Exit shows the files had gone before that hook ran.
  EXPECT_THAT(HookCalls(), ElementsAre(testing::_, testing::_,
                                       "Uninstall_Init folder=\\Program Files\\FakeApp version=1",
                                       "Uninstall_Exit version=none"));
  // Everything it brought has gone, the shared key's other value and the other service stay.
  EXPECT_EQ(DeviceState(), before);
}

TEST_F(InstallerTest, ANewVersionReplacesTheInstalledOne)
{
  std::map<std::string, std::string> before = DeviceState();
  InstallFirstVersion();
  install::Result result = InstallPackage(kPackage2, nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  // previous=1 and version=1 at Install_Init show the old version's files were still in place;
  // version=2 at Install_Exit shows the new ones replaced them.
  EXPECT_THAT(HookCalls(), ElementsAre("Install_Init first=1 previous=1 folder=\\Program Files\\FakeApp version=1",
                                       "Install_Exit folder=\\Program Files\\FakeApp version=2"));
  EXPECT_EQ(Read("Program Files/FakeApp/Notes/notes.txt"), "Installed by the second version only.\n");
  // readme.txt came with the first version only, and the Shared\FakeApp value was set by the first
  // version only, so the replacement removes both while the unrelated "Other" stays 5.
  EXPECT_FALSE(fs::exists(Host("Program Files/FakeApp/readme.txt")));
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\FakeVendor\\FakeApp", u"Version"), u"2.0");
  EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, u"Software\\Shared", u"FakeApp"), 0xDEADu);
  EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, u"Software\\Shared", u"Other"), 5u);

  result = UninstallPackage(u"FakeApp", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  // One removal of the second version restores the state from before the first was installed, so
  // nothing of the first version may be left behind.
  EXPECT_EQ(DeviceState(), before);
}

TEST_F(InstallerTest, ARecordWrittenBeforeTheDataOfItsValuesWasKeptIsUpdatedAndRemovedAsThen)
{
  std::map<std::string, std::string> before = DeviceState();
  InstallFirstVersion();
  // Swaps the record's "Services", "Made" and "Data" for a "Keys" list naming the service's key
  // and the outermost vendor key, so the installer has to replace and then remove a package from a
  // record in the older form.
  RecordAsBefore(u"FakeApp",
                 {u"HKEY_LOCAL_MACHINE\\Services\\FakeService", u"HKEY_LOCAL_MACHINE\\Software\\FakeVendor"});
  install::Result result = InstallPackage(kPackage2, nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\FakeVendor\\FakeApp", u"Version"), u"2.0");
  EXPECT_EQ(Number(HKEY_LOCAL_MACHINE, u"Software\\Shared", u"FakeApp"), 0xDEADu);

  result = UninstallPackage(u"FakeApp", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_EQ(DeviceState(), before);
}

TEST_F(InstallerTest, AHookThatDeclinesOrUndoesLeavesTheDeviceAsItWas)
{
  struct Case {
    const char* what;
    const char16_t* hook;
    bool firstVersionInstalled;
    const char16_t* package;  // null: remove the package
    size_t calls;
  } cases[] = {
      {"declined installation", u"Install_Init", false, kPackage1, 1},
      {"undone installation", u"Install_Exit", false, kPackage1, 2},
      {"declined replacement", u"Install_Init", true, kPackage2, 1},
      {"undone replacement", u"Install_Exit", true, kPackage2, 2},
      {"declined removal", u"Uninstall_Init", true, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a root of its own and fills it through SetUp again, so it starts without what
    // an earlier case left.
    device::testing::ScopedDeviceRoot root;
    SetUp();
    if (c.firstVersionInstalled)
      InstallFirstVersion();
    // The answer is set after InstallFirstVersion, so that installation still succeeds; "before"
    // is taken after it, so the comparison covers only the step under test.
    SetHookAnswer(c.hook, 1);
    std::map<std::string, std::string> before = DeviceState();
    install::Result result = c.package ? InstallPackage(c.package, nullptr) : UninstallPackage(u"FakeApp", nullptr);
    EXPECT_EQ(result.outcome, Outcome::cancelled);
    EXPECT_EQ(result.message, u"");  // the hook tells the user why
    // One line means the run stopped at the declining hook; two mean Install_Exit ran and its
    // answer had the whole step undone. The log is left out of DeviceState, so these lines do not
    // spoil the comparison.
    EXPECT_EQ(HookCalls().size(), c.calls);
    EXPECT_EQ(DeviceState(), before);
  }
}

TEST_F(InstallerTest, AStepThatFailsIsUndoneWithEveryStepBefore)
{
  InstallFirstVersion();
  // A plain file where the second version needs the folder "Notes" makes putting notes.txt in
  // place fail after earlier steps have run; it is written before the snapshot, so it must survive
  // too.
  Write("Program Files/FakeApp/Notes", "a file where the second version puts a folder");
  std::map<std::string, std::string> before = DeviceState();
  install::Result result = InstallPackage(kPackage2, nullptr);
  EXPECT_EQ(result.outcome, Outcome::failed);
  EXPECT_EQ(result.message, u"无法安装“FakeApp”，未作任何更改。");
  EXPECT_THAT(result.detail, HasSubstr("cannot put \\Program Files\\FakeApp\\Notes\\notes.txt in place"));
  EXPECT_EQ(HookCalls().size(), 1u);  // Install_Exit is never reached
  EXPECT_EQ(DeviceState(), before);
}

// A package written by the test: the first version, changed, and with further files in its
// cabinet that the manifest does not list.
std::vector<uint8_t> PackageWith(const std::function<void(install::Package&)>& change,
                                 std::vector<install::CabinetFile> files = {})
{
  std::string problem;
  // The first version's files and manifest are read back whole, so a case changes only what it
  // means to change.
  install::Package package = ReadWholePackage(KV_FAKE_PACKAGE_1);
  change(package);
  for (size_t i = 0; i < package.contents.size(); ++i)
    files.push_back({install::CabinetName(package.manifest.files[i]), package.contents[i], false});
  std::string manifest = install::WriteManifest(package.manifest);
  files.push_back({install::kManifestName, std::vector<uint8_t>(manifest.begin(), manifest.end()), false});
  fs::path path = Host("Temp/Written.CAB");
  // The cabinet goes through a scratch file only because WriteCabinet writes to a path; its bytes
  // are returned and the file is removed.
  EXPECT_TRUE(install::WriteCabinet(path.string(), files, &problem)) << problem;
  std::string bytes = ReadHostFile(path);
  fs::remove(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The index of the package's file whose path ends with name.
size_t IndexOf(const install::Package& package, const std::string& name)
{
  for (size_t i = 0; i < package.manifest.files.size(); ++i)
    if (package.manifest.files[i].path.ends_with(name))
      return i;
  // Records a failure and still answers 0, so the case goes on and fails on its own terms.
  ADD_FAILURE() << name;
  return 0;
}

TEST_F(InstallerTest, ADamagedPackageIsRefusedAndChangesNothing)
{
  std::string good = ReadHostFile(KV_FAKE_PACKAGE_1);
  auto damaged = [&](const std::function<void(std::string&)>& damage) {
    std::string bytes = good;
    damage(bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  };
  // Where the cabinet's file entries begin, the first being the manifest's.
  uint32_t files = 0;
  // The value at byte 16 is taken as the offset of the first file entry, the manifest's; the
  // fourth case flips one bit 16 bytes past that offset to change the manifest's name.
  memcpy(&files, good.data() + 16, sizeof files);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* problem;
  } cases[] = {
      {"not a cabinet", damaged([](std::string& b) { b = "[package]\nformat = 1\n"; }), "not a cabinet"},
      {"cut short", damaged([](std::string& b) { b.resize(b.size() / 2); }), "damaged cabinet"},
      {"a byte of data changed", damaged([](std::string& b) { b[b.size() - 200] ^= 0x55; }), "damaged cabinet"},
      {"the manifest's name changed", damaged([&](std::string& b) { b[files + 16] ^= 0x01; }),
       "the cabinet holds no _manifest.ini"},
      {"a file unlike its digest", PackageWith([](install::Package& p) { p.contents[0][0] ^= 1; }),
       "\\Program Files\\FakeApp\\version.txt is not the file the manifest lists"},
      {"files beyond the size limit",
       PackageWith([](install::Package& p) { p.manifest.files[0].size = install::kPackageSizeLimit; }),
       "the files come to more than 536870912 bytes"},
      {"a file that expands beyond its declared size", PackageWith([](install::Package& p) {
         // 32 MiB of zeros compresses to a few kilobytes; the declared size and digest are those
         // of 4096 zeros, so the manifest agrees with itself and only extraction can reveal the
         // mismatch.
         p.contents[0].assign(32 << 20, 0);  // a few kilobytes in the cabinet
         std::vector<uint8_t> declared(4096, 0);
         p.manifest.files[0].size = declared.size();
         p.manifest.files[0].sha256 = install::Sha256Hex(declared);
       }), "\\Program Files\\FakeApp\\version.txt is not the file the manifest lists"},
      {"a file the manifest does not list",
       PackageWith([](install::Package&) {}, {{"Program Files\\FakeApp\\stray.txt", {'x'}, false}}),
       "the manifest does not list Program Files\\FakeApp\\stray.txt"},
      {"a path out of the device",
       PackageWith([](install::Package& p) { p.manifest.files[1].path = "\\Program Files\\..\\..\\FakeApp.exe"; }),
       "path \"\\Program Files\\..\\..\\FakeApp.exe\" has the name \"..\" in it"},
      {"a setup library without hooks", PackageWith([](install::Package& p) {
         size_t setup = IndexOf(p, "FakeSetup.dll"), service = IndexOf(p, "FakeService.dll");
         // The service library's content is copied together with its size and digest, so every
         // check up to the missing hooks passes.
         p.contents[setup] = p.contents[service];
         p.manifest.files[setup].size = p.manifest.files[service].size;
         p.manifest.files[setup].sha256 = p.manifest.files[service].sha256;
       }), "lacks one of Install_Init"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(Host("Temp/Damaged.CAB"), std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    // Taken after the damaged cabinet is written, so the cabinet is part of the state that must
    // stay.
    std::map<std::string, std::string> before = DeviceState();
    install::Result result = InstallPackage(u"\\Temp\\Damaged.CAB", nullptr);
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_EQ(result.message, u"“Damaged.CAB”不是有效的安装包，或已损坏。未作任何更改。");
    EXPECT_THAT(result.detail, HasSubstr(c.problem));
    // Nothing was installed in this root, so the log does not exist and Read answers empty text:
    // no hook ran.
    EXPECT_TRUE(HookCalls().empty());
    EXPECT_EQ(DeviceState(), before);
  }
}

TEST_F(InstallerTest, NoFileIsWrittenBeyondTheSizeItsManifestDeclares)
{
  // 32 MiB the manifest declares as 4 KiB: a few kilobytes in the cabinet.
  uint64_t declared = 0;
  // declared sums every file's declared size, 4096 counted for the expanding one, bounding what
  // extraction may write.
  std::vector<uint8_t> bytes = PackageWith([&](install::Package& p) {
    p.contents[0].assign(32 << 20, 0);
    std::vector<uint8_t> small(4096, 0);
    p.manifest.files[0].size = small.size();
    p.manifest.files[0].sha256 = install::Sha256Hex(small);
    for (const install::PackageFile& file : p.manifest.files)
      declared += file.size;
  });
  fs::path cabinet = Host("Temp/Expanding.CAB");
  std::ofstream(cabinet, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The reader's own staging, which the installer removes before a test could look into it.
  fs::path staging = Host("Staging");
  fs::create_directories(staging);
  install::PackageReader reader;
  std::string problem;
  // The reader is driven directly so the staging folder can be inspected; if Open already refuses,
  // the expected problem comes from Open instead.
  if (reader.Open(cabinet.string(), &problem)) {
    std::vector<std::string> places;
    for (size_t i = 0; i < reader.Manifest().files.size(); ++i)
      places.push_back(std::to_string(i));
    EXPECT_NE(reader.Extract(staging.string(), places, &problem), install::Extraction::done);
  }
  EXPECT_THAT(problem, HasSubstr("\\Program Files\\FakeApp\\version.txt is not the file the manifest lists"));
  uint64_t written = 0;
  for (const auto& entry : fs::recursive_directory_iterator(staging))
    written += entry.is_regular_file() ? entry.file_size() : 0;
  // Whatever was written before extraction stopped must not exceed the declared total.
  EXPECT_LE(written, declared);
}

TEST_F(InstallerTest, RefusesWhatItCannotFind)
{
  install::Result result = InstallPackage(u"\\Temp\\Missing.CAB", nullptr);
  EXPECT_EQ(result.outcome, Outcome::refused);
  EXPECT_EQ(result.message, u"找不到安装包“\\Temp\\Missing.CAB”。");
  // Removing a package that was never installed is refused as well, with its own message.
  result = UninstallPackage(u"FakeApp", nullptr);
  EXPECT_EQ(result.outcome, Outcome::refused);
  EXPECT_EQ(result.message, u"没有安装“FakeApp”。");
}

}  // namespace
