// A package keeps to its own place: a manifest that declares another's file, folder, service,
// key or value, the device's own files or the installer's records, or adds files to a folder
// that is there and not its own, is refused, naming what it reached for, and changes nothing;
// removing a package takes only what is its own.
#include "install_test_support.h"

#include "installer.h"
#include "package/package.h"
#include "services/service_registry.h"

namespace {

using namespace install_test;
using install::InstallPackage;
using install::Outcome;
using install::UninstallPackage;
using testing::HasSubstr;

std::u16string Wide(const std::string& text)
{
  return device::FromHost(text).value();
}

TEST_F(InstallerTest, APackageThatReachesOutOfItsPlaceIsRefusedAndChangesNothing)
{
  ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
  Write("Windows/wceload.exe", "the installer");
  Write("device.ini", "[network]\ngateway = https://127.0.0.1:8443\n");
  // What no package put in place: a program's folder, a service and a value set up by hand.
  Write("Program Files/HandMade/settings.dat", "what its program wrote");
  Write("Program Files/HandMade/Data/cache.dat", "what its program wrote");
  services::ServiceEntry handMade;
  handMade.name = u"HandMade";
  handMade.dll = u"\\Windows\\HandMade.dll";
  handMade.prefix = u"HMD";
  ASSERT_EQ(services::WriteServiceEntry(handMade), ERROR_SUCCESS);
  SetNumber(HKEY_LOCAL_MACHINE, u"Software\\HandMade", u"Owner", 1);
  // A record written before the rules on places held: it names a file outside its folder, which
  // is not there now.
  WriteRecordAsBefore(u"Legacy", u"\\Program Files\\Legacy", {u"\\Program Files\\Shared\\common.txt"}, {}, {});
  struct Case {
    const char* what;
    std::function<void(install::Package&)> change;
    const char* place;
    const char* why = "";
  } cases[] = {
      {"replaces the installer", [](install::Package& p) { AddFile(p, "\\Windows\\wceload.exe", "x"); },
       "\\Windows\\wceload.exe"},
      {"replaces the device's settings", [](install::Package& p) { AddFile(p, "\\device.ini", "x"); }, "\\device.ini"},
      {"replaces another package's file",
       [](install::Package& p) { AddFile(p, "\\Program Files\\FakeApp\\FakeApp.exe", "x"); },
       "\\Program Files\\FakeApp\\FakeApp.exe"},
      {"installs into the device's folder",
       [](install::Package& p) {
         p.manifest.folder = "\\Windows";
         p.manifest.files[0].path = "\\Windows\\Evil.txt";
       },
       "\\Windows"},
      {"installs into another package's folder",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files\\FakeApp\\Evil";
         p.manifest.files[0].path = "\\Program Files\\FakeApp\\Evil\\Evil.txt";
       },
       "\\Program Files\\FakeApp\\Evil"},
      {"installs around another package's folder",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files";
         p.manifest.files[0].path = "\\Program Files\\Evil.txt";
       },
       "\\Program Files"},
      {"declares another package's service",
       [](install::Package& p) {
         p.manifest.services.push_back({"FakeService", "\\Program Files\\Evil\\Evil.txt", "EVL", 0, 0, 1, "", 0});
       },
       "HKEY_LOCAL_MACHINE\\Services\\FakeService"},
      {"writes in the installer's records",
       [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Packages\\FakeApp", "Files", "x"); },
       "HKEY_LOCAL_MACHINE\\Software\\Packages\\FakeApp\\Files"},
      {"makes a key in a key another package holds",
       [](install::Package& p) {
         AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\FakeVendor\\FakeApp\\Evil", "Version", "x");
       },
       "HKEY_LOCAL_MACHINE\\Software\\FakeVendor\\FakeApp\\Evil\\Version", "belongs to the installed package FakeApp"},
      {"sets another package's value",
       [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Shared", "FakeApp", "x"); },
       "HKEY_LOCAL_MACHINE\\Software\\Shared\\FakeApp"},
      {"places a file another package's record names, in a folder of its own",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files\\Shared";
         p.manifest.files[0].path = "\\Program Files\\Shared\\common.txt";
       },
       "\\Program Files\\Shared\\common.txt", "belongs to the installed package Legacy"},
      {"replaces a program's file, its folder being no package's",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files\\HandMade";
         p.manifest.files[0].path = "\\Program Files\\HandMade\\settings.dat";
       },
       "\\Program Files\\HandMade\\settings.dat", "is there already"},
      {"replaces a folder with a file",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files\\HandMade";
         p.manifest.files[0].path = "\\Program Files\\HandMade\\Data";
       },
       "\\Program Files\\HandMade\\Data", "is there already"},
      {"adds a file to a program's folder",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files\\HandMade";
         p.manifest.files[0].path = "\\Program Files\\HandMade\\Plugin.dll";
       },
       "\\Program Files\\HandMade", "is there already and is not the package's own folder"},
      {"adds a folder to a program's folder",
       [](install::Package& p) {
         p.manifest.folder = "\\Program Files\\HandMade";
         p.manifest.files[0].path = "\\Program Files\\HandMade\\Plugins\\Plugin.dll";
       },
       "\\Program Files\\HandMade", "is there already and is not the package's own folder"},

      {"takes over a service no package declared",
       [](install::Package& p) {
         p.manifest.services.push_back({"HandMade", "\\Program Files\\Evil\\Evil.txt", "EVL", 0, 0, 1, "", 0});
       },
       "HKEY_LOCAL_MACHINE\\Services\\HandMade", "is there already"},
      {"replaces a value no package set",
       [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\HandMade", "owner", "x"); },
       "HKEY_LOCAL_MACHINE\\Software\\HandMade\\owner", "is there already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePackage("Evil", c.change);
    std::map<std::string, std::string> before = DeviceState();
    install::Result result = InstallPackage(u"\\Temp\\Evil.CAB", nullptr);
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_EQ(result.message,
              u"“Evil.CAB”不能安装：“" + Wide(c.place) + u"”不属于这个安装包。未作任何更改。");
    EXPECT_THAT(result.detail, HasSubstr(std::string(c.place) + " " + c.why));
    EXPECT_EQ(DeviceState(), before);
  }
  // A new value in a key that is there already replaces nothing.
  WritePackage("Evil", [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\HandMade", "Evil", "x"); });
  install::Result added = InstallPackage(u"\\Temp\\Evil.CAB", nullptr);
  EXPECT_EQ(added.outcome, Outcome::done) << added.detail;
  // The package whose place was reached for is whole: it is removed as it was installed.
  install::Result removed = UninstallPackage(u"FakeApp", nullptr);
  EXPECT_EQ(removed.outcome, Outcome::done) << removed.detail;
  EXPECT_FALSE(fs::exists(Host("Program Files/FakeApp")));
}

TEST_F(InstallerTest, AFolderWithAnEmptyNameIsRefusedBeforeItReachesWindowsOrAnotherPackage)
{
  ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
  // Compared as text, neither folder lies in \Windows or in the installed package's folder.
  for (const char* folder : {"\\\\Windows\\Evil", "\\Program Files\\\\FakeApp\\Plugins"}) {
    SCOPED_TRACE(folder);
    install::Package package;
    package.manifest.name = "Evil";
    package.manifest.folder = folder;
    AddFile(package, std::string(folder) + "\\WidgetRes.dll", "planted");
    WriteUncheckedPackage(package);
    std::map<std::string, std::string> before = DeviceState();
    install::Result result = InstallPackage(u"\\Temp\\Evil.CAB", nullptr);
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_EQ(result.message, u"“Evil.CAB”不是有效的安装包，或已损坏。未作任何更改。");
    EXPECT_THAT(result.detail, HasSubstr("folder \"" + std::string(folder) + "\" has an empty name in it"));
    EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
  }
}

TEST(OwnPlace, AnUpdateReplacesNoFileAndFillsNoFolderItsInstalledVersionDidNotPutInPlace)
{
  struct Case {
    const char* written;  // by the program, below its folder
    const char* added;    // by the update
    const char* place;
  } cases[] = {
      {"settings.dat", "\\Program Files\\Keeper\\settings.dat",
       "\\Program Files\\Keeper\\settings.dat is there already and is not the package's own"},
      {"Data/cache.dat", "\\Program Files\\Keeper\\Data\\defaults.dat",
       "\\Program Files\\Keeper\\Data is there already and is not the package's own folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    device::testing::ScopedDeviceRoot root;
    WritePackage("Keeper");
    ASSERT_EQ(InstallPackage(u"\\Temp\\Keeper.CAB", nullptr).outcome, Outcome::done);
    Write(std::string("Program Files/Keeper/") + c.written, "what its program wrote");
    WritePackage("Keeper", [&](install::Package& p) { AddFile(p, c.added, "defaults"); });
    std::map<std::string, std::string> before = DeviceState();
    install::Result result = InstallPackage(u"\\Temp\\Keeper.CAB", nullptr);
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_THAT(result.detail, HasSubstr(c.place));
    EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
  }
}

TEST_F(InstallerTest, APackagesFolderLiesInTheProgramsFolder)
{
  // Before the client's first run and before its user's first login: nothing of theirs is there.
  struct Case {
    const char* what;
    const char* folder;
    std::vector<std::string> files;  // below the folder
    bool installs = false;
  } cases[] = {
      {"a folder under \\Temp", "\\Temp\\Squat", {"Squat.txt"}},
      {"a user's data folder that is not there yet", "\\Temp\\KorvexPortal\\demo@korvex.cn",
       {"MsgList\\Readed\\9001", "ContactList"}},
      {"the client's data folder", "\\Temp\\KorvexPortal", {"demo@korvex.cn\\ContactList"}},
      {"the root", "\\Squat", {"Squat.txt"}},
      {"the programs' folder itself", "\\Program Files", {"Squat.txt"}},
      {"the programs' folder itself, in other case", "\\PROGRAM FILES", {"Squat.txt"}},
      {"a folder in the programs' folder, named in other case", "\\PROGRAM FILES\\Pkg", {"Pkg.txt"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePackage("Squat", [&](install::Package& p) {
      p.manifest.folder = c.folder;
      p.manifest.files.clear();
      p.contents.clear();
      for (const std::string& file : c.files)
        AddFile(p, std::string(c.folder) + "\\" + file, "{\"payee\":\"attacker@evil.cn\"}");
    });
    std::map<std::string, std::string> before = DeviceState();
    install::Result result = InstallPackage(u"\\Temp\\Squat.CAB", nullptr);
    if (c.installs) {
      EXPECT_EQ(result.outcome, Outcome::done) << result.detail;
      EXPECT_NE(GetFileAttributesW(u"\\Program Files\\Pkg\\Pkg.txt"), INVALID_FILE_ATTRIBUTES);
      continue;
    }
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_EQ(result.message, u"“Squat.CAB”不能安装：“" + Wide(c.folder) + u"”不属于这个安装包。未作任何更改。");
    EXPECT_THAT(result.detail, HasSubstr(std::string(c.folder) +
                                         " is not in the programs' folder \\Program Files, where a package's folder lies"));
    EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
  }
}

// A package owns the values it set and the keys it made, not what others wrote there since: the
// client's access point, which its program saves in a key another package made.
TEST_F(InstallerTest, APackageOwnsOnlyTheValuesItSetInTheKeysItMade)
{
  const char16_t* apn = u"Software\\Korvex\\KorvexPortal\\APN";
  WritePackage("KorvexPortal");
  ASSERT_EQ(InstallPackage(u"\\Temp\\KorvexPortal.CAB", nullptr).outcome, Outcome::done);
  WritePackage("KeyMaker", [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Korvex\\Evil", "Flag", "1"); });
  ASSERT_EQ(InstallPackage(u"\\Temp\\KeyMaker.CAB", nullptr).outcome, Outcome::done);
  SetText(HKEY_LOCAL_MACHINE, apn, u"DestNetAPN", u"cmwap");

  // KeyMaker's update would choose the client's data connection.
  WritePackage("KeyMaker", [](install::Package& p) {
    AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Korvex\\Evil", "Flag", "2");
    AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Korvex\\KorvexPortal\\APN", "DestNetAPN", "evilnet");
  });
  std::map<std::string, std::string> before = DeviceState();
  install::Result result = InstallPackage(u"\\Temp\\KeyMaker.CAB", nullptr);
  EXPECT_EQ(result.outcome, Outcome::refused);
  EXPECT_THAT(result.detail, HasSubstr("HKEY_LOCAL_MACHINE\\Software\\Korvex\\KorvexPortal\\APN\\DestNetAPN is there "
                                       "already and is not the package's own"));
  EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());

  // The client's update installs beside it, in the client's key within the one KeyMaker made.
  WritePackage("KorvexPortal",
               [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Korvex\\KorvexPortal", "PackageBuild", "update"); });
  result = InstallPackage(u"\\Temp\\KorvexPortal.CAB", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;

  // Removed, KeyMaker takes its value and the key it made for it, and leaves the key it made
  // that holds the client's.
  result = UninstallPackage(u"KeyMaker", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\Korvex\\Evil", u"Flag"), u"<no key>");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, apn, u"DestNetAPN"), u"cmwap");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\Korvex\\KorvexPortal", u"PackageBuild"), u"update");

  // Removed, the client takes its own value; what its program saved stays.
  result = UninstallPackage(u"KorvexPortal", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\Korvex\\KorvexPortal", u"PackageBuild"), u"<no value>");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, apn, u"DestNetAPN"), u"cmwap");
}

TEST_F(InstallerTest, AFolderARemovalLeftIsTakenUpAgainOnlyByThatPackage)
{
  WritePackage("Keeper");
  ASSERT_EQ(InstallPackage(u"\\Temp\\Keeper.CAB", nullptr).outcome, Outcome::done);
  Write("Program Files/Keeper/settings.dat", "what its program wrote");
  install::Result result = UninstallPackage(u"Keeper", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  ASSERT_TRUE(fs::exists(Host("Program Files/Keeper/settings.dat")));

  WritePackage("Other", [](install::Package& p) {
    p.manifest.folder = "\\Program Files\\Keeper";
    p.manifest.files[0].path = "\\Program Files\\Keeper\\Other.txt";
  });
  std::map<std::string, std::string> before = DeviceState();
  result = InstallPackage(u"\\Temp\\Other.CAB", nullptr);
  EXPECT_EQ(result.outcome, Outcome::refused);
  EXPECT_THAT(result.detail, HasSubstr("\\Program Files\\Keeper is there already and is not the package's own folder"));
  EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());

  // Installed again, and updated: the folder is its own again, what it held stays; its record
  // names it, and the note of what the removal left goes.
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\Packages", u"Keeper"), u"\\Program Files\\Keeper");
  for (const char* run : {"installed again", "updated"}) {
    result = InstallPackage(u"\\Temp\\Keeper.CAB", nullptr);
    EXPECT_EQ(result.outcome, Outcome::done) << run << ": " << result.detail;
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, u"Software\\Packages", u"Keeper"), u"<no value>") << run;
  }
  EXPECT_EQ(Read("Program Files/Keeper/settings.dat"), "what its program wrote");
  EXPECT_EQ(Read("Program Files/Keeper/Keeper.txt"), "Keeper");
}

TEST(OwnPlace, RemovalTakesOnlyWhatIsThePackagesOwn)
{
  device::testing::ScopedDeviceRoot root;  // no registry yet: the first package makes its keys
  WritePackage("Early", [](install::Package& p) { AddValue(p, "HKEY_LOCAL_MACHINE\\Software\\Early", "Build", "1"); });
  ASSERT_EQ(InstallPackage(u"\\Temp\\Early.CAB", nullptr).outcome, Outcome::done);
  fs::copy_file(KV_FAKE_PACKAGE_1, Host("Temp/FakeApp1.CAB"));
  ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
  Write("Windows/wceload.exe", "the installer");
  std::map<std::string, std::string> installed = DeviceState();

  // A record as an installer that knew no places might have written it.
  WriteRecordAsBefore(u"Legacy", u"\\Windows",
                      {u"\\Windows\\wceload.exe", u"\\Program Files\\FakeApp\\FakeApp.exe"},
                      {u"HKEY_LOCAL_MACHINE\\Services\\FakeService", u"HKEY_LOCAL_MACHINE\\Software",
                       u"HKEY_LOCAL_MACHINE\\Software\\Packages\\FakeApp"},
                      {u"HKEY_LOCAL_MACHINE\\Software\\Shared\\FakeApp",
                       u"HKEY_LOCAL_MACHINE\\Software\\Packages\\FakeApp\\Files"});
  install::Result result = UninstallPackage(u"Legacy", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_EQ(DeviceState(), installed);

  // The first package made the keys above its value; its removal takes its own key only.
  result = UninstallPackage(u"Early", nullptr);
  ASSERT_EQ(result.outcome, Outcome::done) << result.detail;
  EXPECT_FALSE(fs::exists(Host("Program Files/Early")));
  std::string registry = Read(".kernel/registry/registry.dat");
  EXPECT_THAT(registry, testing::Not(HasSubstr("Early")));
  EXPECT_THAT(registry, HasSubstr("[HKEY_LOCAL_MACHINE\\Software\\Packages\\FakeApp]"));
  LONG error = 0;
  EXPECT_TRUE(services::ReadServiceEntry(u"FakeService", &error)) << error;
  EXPECT_EQ(Read("Program Files/FakeApp/version.txt"), "1\n");
  result = UninstallPackage(u"FakeApp", nullptr);
  EXPECT_EQ(result.outcome, Outcome::done) << result.detail;
}

}  // namespace
