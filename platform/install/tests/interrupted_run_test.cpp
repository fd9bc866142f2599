// The installer program stopped at each step of its work, as a phone losing power stops it:
// meanwhile no record names a version whose files are not all in place, and the next run,
// whatever its command, finishes the work (or, stopped before any hook ran, leaves the device as
// it was, or completes an undo it had begun), leaving no staging folder behind. An undo, at once
// or by the next run, puts back only what the installation changed.
#include "install_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include <sys/stat.h>

#include "install_record.h"
#include "installer.h"
#include "kernel/host_sync.h"
#include "stop_points.h"

namespace {

using namespace install_test;
using install::InstallPackage;
using install::Outcome;
using install::UninstallPackage;
using testing::HasSubstr;

using State = std::map<std::string, std::string>;

constexpr char kInit[] = "Install_Init first=1 previous=1 folder=\\Program Files\\FakeApp version=1";
constexpr char kExit[] = "Install_Exit folder=\\Program Files\\FakeApp version=2";
constexpr char kUninstallInit[] = "Uninstall_Init folder=\\Program Files\\FakeApp version=1";
constexpr char kUninstallExit[] = "Uninstall_Exit version=none";

class InterruptedRun : public InstallerTest {
 protected:
  void SetUp() override
  {
    InstallerTest::SetUp();
    PutTheInstallerProgramInPlace();
    SetHookAnswer(u"Install_Exit", 0);
  }

  // The device after the commands, in a fresh root set up as every case's.
  State StateAfter(const std::function<void()>& commands)
  {
    device::testing::ScopedDeviceRoot root;
    SetUp();
    commands();
    return DeviceState();
  }

  // A fresh root with the first version installed and no hook calls logged yet.
  void InstallTheFirstVersion()
  {
    SetUp();
    ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
    fs::remove(Host("Temp/FakeSetup.log"));
  }

  // Runs the installer program stopped at the step; true when it stopped there.
  bool RunStoppedAt(const char* step, const char16_t* parameters)
  {
    setenv("KV_INSTALLER_STOP_AT", step, 1);
    std::string log;
    DWORD code = RunInstaller(parameters, &log);
    unsetenv("KV_INSTALLER_STOP_AT");
    EXPECT_EQ(code, static_cast<DWORD>(install::kStoppedExitCode)) << log;
    return code == static_cast<DWORD>(install::kStoppedExitCode);
  }
};

// The files of the package in a device state, by device path, with their contents.
State FilesOf(const State& state)
{
  State files;
  for (const auto& [path, content] : state)
    if (path.starts_with("Program Files/FakeApp/") && content != "<folder>") {
      std::string device = "\\" + path;
      std::replace(device.begin(), device.end(), '/', '\\');
      files[device] = content;
    }
  return files;
}

// A record of the package, if there is one, names the files of one of the versions, and every
// one of them is in place as that version has it.
void ExpectTheRecordedVersionInPlace(const std::vector<State>& versions)
{
  LONG error = 0;
  std::optional<install::InstallRecord> record = install::ReadInstallRecord(u"FakeApp", &error);
  if (!record) {
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    return;
  }
  std::set<std::string> named;
  for (const std::u16string& file : record->files)
    named.insert(device::ToHost(file).value());
  for (const State& version : versions) {
    State files = FilesOf(version);
    std::set<std::string> paths;
    for (const auto& [path, content] : files)
      paths.insert(path);
    if (paths != named)
      continue;
    State now = FilesOf(DeviceState());
    for (const auto& [path, content] : files)
      EXPECT_EQ(now[path], content) << path;
    return;
  }
  ADD_FAILURE() << "the record names the files of no version";
}

TEST_F(InterruptedRun, AnInterruptedReplacementIsFinishedOrLeftAsItWas)
{
  State first = StateAfter([] { ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done); });
  State second = StateAfter([] {
    ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
    ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp2.CAB", nullptr).outcome, Outcome::done);
  });
  struct Case {
    const char* step;
    bool exitUndoes;  // Install_Exit undoes the installation
    const State& finally;
    std::vector<std::string> hooks;  // called by both runs
    const char* account;             // of the next run
    bool journalAsBefore = false;    // the journal as the installer wrote it before it noted its registry changes
  } cases[] = {
      {"staged", false, first, {}, ""},
      {"initialising", false, second, {kExit}, "finished the installation of FakeApp that was stopped"},
      {"initialised", false, second, {kInit, kExit}, "finished the installation"},
      {"setting aside", false, second, {kInit, kExit}, "finished the installation"},
      {"placing", false, second, {kInit, kExit}, "finished the installation"},
      {"placed", false, second, {kInit, kExit}, "finished the installation"},
      {"registered", false, second, {kInit, kExit}, "finished the installation"},
      {"exited", false, second, {kInit, kExit}, "finished the installation"},
      {"undoing", true, first, {kInit, kExit}, "undid the installation"},
      {"undoing", true, first, {kInit, kExit}, "undid the installation", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + (c.journalAsBefore ? ", the journal as before" : ""));
    device::testing::ScopedDeviceRoot root;
    InstallTheFirstVersion();
    SetHookAnswer(u"Install_Exit", c.exitUndoes);
    if (!RunStoppedAt(c.step, u"\"\\Temp\\FakeApp2.CAB\" /silent"))
      continue;
    ExpectTheRecordedVersionInPlace({first, second});
    if (c.journalAsBefore) {
      std::string journal = ReadHostFile(Host(".kernel/install/journal"));
      ASSERT_NE(journal.find("registry\n"), std::string::npos) << journal;
      std::ofstream(Host(".kernel/install/journal"), std::ios::binary) << journal.substr(0, journal.find("registry\n"));
    }

    SetHookAnswer(u"Install_Exit", 0);
    install::Result next = InstallPackage(u"\\Temp\\Missing.CAB", nullptr);
    EXPECT_EQ(next.outcome, Outcome::refused);
    EXPECT_THAT(next.detail, HasSubstr(c.account));
    EXPECT_EQ(HookCalls(), c.hooks);
    EXPECT_THAT(Differences(DeviceState(), c.finally), testing::IsEmpty());
  }
}

TEST_F(InterruptedRun, AnUndoKeepsWhatAProgramWroteMeanwhile)
{
  // The person chooses an access point in the program while the update is at work; or a program
  // changes the version mark that the update itself sets.
  auto choose = [] { SetText(HKEY_LOCAL_MACHINE, u"Software\\FakeVendor\\FakeApp\\APN", u"DestNetAPN", u"cmnet"); };
  auto mark = [] { SetText(HKEY_LOCAL_MACHINE, u"Software\\FakeVendor\\FakeApp", u"Version", u"mine"); };
  struct Case {
    const char* what;
    std::function<void()> arrange;  // before the update: the hooks' answers, what is in its way
    const char* stopAt;             // where the update stops, the write made then; none: a hook makes it
    DWORD code;                     // of the update's run when it is not stopped
    std::function<void()> write;
  } cases[] = {
      {"undone by Install_Exit and stopped while undoing", [] { SetHookAnswer(u"Install_Exit", 1); }, "undoing", 0,
       choose},
      {"undone on a failure to put a file in place",
       [] {
         SetHookAnswer(u"Meanwhile", 1);
         Write("Program Files/FakeApp/Notes", "a file where the update puts a folder");
       },
       nullptr, 3, choose},
      {"its agreement declined",
       [] {
         SetHookAnswer(u"Meanwhile", 1);
         SetHookAnswer(u"Ask", 1);
         Write("device.ini", "[messagebox]\nanswer = no\n");
       },
       nullptr, 1, choose},
      {"the value the update sets changed, stopped while undoing", [] { SetHookAnswer(u"Install_Exit", 1); }, "undoing",
       0, mark},
      {"the value the update sets changed by Install_Exit, which undoes",
       [] {
         SetHookAnswer(u"Install_Exit", 1);
         SetHookAnswer(u"Meanwhile", 2);
       },
       nullptr, 1, mark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State expected = StateAfter([&] {
      ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
      c.arrange();
      c.write();
    });
    device::testing::ScopedDeviceRoot root;
    InstallTheFirstVersion();
    c.arrange();
    if (c.stopAt) {
      if (!RunStoppedAt(c.stopAt, u"\"\\Temp\\FakeApp2.CAB\" /silent"))
        continue;
      c.write();
      install::Result next = InstallPackage(u"\\Temp\\Missing.CAB", nullptr);
      EXPECT_THAT(next.detail, HasSubstr("undid the installation of FakeApp that was stopped"));
    } else {
      std::string log;
      EXPECT_EQ(RunInstaller(u"\"\\Temp\\FakeApp2.CAB\" /silent", &log), c.code) << log;
    }
    EXPECT_THAT(Differences(DeviceState(), expected), testing::IsEmpty());
  }
}

// A program writes between the journal's note of the registry changes and their making, and the
// next run finishes the work: what the program wrote stays, and the package does not claim it.
TEST_F(InterruptedRun, AResumedRunWritesOnlyWhatStillHoldsWhatItNoted)
{
  struct Case {
    const char* what;
    bool update;  // the second version over the first, else the first on a fresh device
    const char16_t* key;
    const char16_t* name;
  } cases[] = {
      {"a value the installation sets in a program's key", false, u"Software\\Shared", u"FakeApp"},
      {"a value the update replaces", true, u"Software\\FakeVendor\\FakeApp", u"Version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device::testing::ScopedDeviceRoot root;
    if (c.update)
      InstallTheFirstVersion();
    else
      SetUp();
    const char16_t* command = c.update ? u"\"\\Temp\\FakeApp2.CAB\" /silent" : u"\"\\Temp\\FakeApp1.CAB\" /silent";
    if (!RunStoppedAt("registry noted", command))
      continue;
    SetText(HKEY_LOCAL_MACHINE, c.key, c.name, u"the program's");
    install::Result next = InstallPackage(u"\\Temp\\Missing.CAB", nullptr);
    EXPECT_THAT(next.detail, HasSubstr("finished the installation of FakeApp that was stopped"));
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, c.key, c.name), u"the program's");
    LONG error = 0;
    std::optional<install::InstallRecord> record = install::ReadInstallRecord(u"FakeApp", &error);
    ASSERT_TRUE(record) << error;
    EXPECT_FALSE(install::FindRecordedValue(*record, u"HKEY_LOCAL_MACHINE\\" + std::u16string(c.key) + u"\\" + c.name));
    EXPECT_EQ(Read("Program Files/FakeApp/version.txt"), c.update ? "2\n" : "1\n");

    ASSERT_EQ(UninstallPackage(u"FakeApp", nullptr).outcome, Outcome::done);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, c.key, c.name), u"the program's");
  }
}

// Value names the journal cannot keep as plain fields: a program wrote them in the service's key
// that the update writes whole.
TEST_F(InterruptedRun, AJournalKeepsAnyNameAndTheNextRunFinishesTheWork)
{
  auto writeOddNames = [] {
    for (const char16_t* name : {u"a\tb", u"c\nd", u"e\rf\\g", u"h\x01i"})
      SetText(HKEY_LOCAL_MACHINE, u"Services\\FakeService", name, u"the program's");
  };
  State updated = StateAfter([&] {
    ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done);
    writeOddNames();
    ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp2.CAB", nullptr).outcome, Outcome::done);
  });
  for (const char* step : {"registry noted", "registered"}) {
    SCOPED_TRACE(step);
    device::testing::ScopedDeviceRoot root;
    InstallTheFirstVersion();
    writeOddNames();
    if (!RunStoppedAt(step, u"\"\\Temp\\FakeApp2.CAB\" /silent"))
      continue;
    install::Result next = InstallPackage(u"\\Temp\\Missing.CAB", nullptr);
    EXPECT_THAT(next.detail, HasSubstr("finished the installation of FakeApp that was stopped"));
    EXPECT_THAT(Differences(DeviceState(), updated), testing::IsEmpty());
  }
}

// A journal that cannot be read stays, with the staging folders, and every run is refused,
// naming it, and changes nothing: dropped, its work would be neither finished nor undone, and the
// files it set aside would be lost.
TEST_F(InterruptedRun, AJournalThatCannotBeReadIsKeptAndTheInstallerRefusesToRun)
{
  device::testing::ScopedDeviceRoot root;
  InstallTheFirstVersion();
  fs::path journal = Host(".kernel/install/journal");
  fs::create_directories(journal.parent_path());
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not a journal", "something else\n"},
      {"a bad escape", "journal 2\ninstall\nplace\n\\Temp\\wceload-99\nFake\\qApp\n"},
      {"not UTF-8", "install\nplace\n\\Temp\\wceload-99\n\xff\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(journal, std::ios::binary) << c.text;
    Write("Temp/wceload-99/old/Program Files/FakeApp/version.txt", "0\n");
    State before = DeviceState();
    install::Result result = InstallPackage(u"\\Temp\\FakeApp2.CAB", nullptr);
    EXPECT_EQ(result.outcome, Outcome::refused);
    const std::string refusal = "the journal " + journal.string() + " of a run that was stopped cannot be read";
    EXPECT_THAT(result.detail, HasSubstr(refusal));
    EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
    EXPECT_EQ(ReadHostFile(journal), c.text);

    std::string log;
    EXPECT_EQ(RunInstaller(u"/uninstall FakeApp /silent", &log), 2u);
    EXPECT_THAT(log, HasSubstr("wceload: " + refusal));
    EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
    EXPECT_EQ(ReadHostFile(journal), c.text);
  }
}

TEST_F(InterruptedRun, AnInterruptedRemovalIsFinished)
{
  State none = StateAfter([] {});
  State first = StateAfter([] { ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done); });
  for (const char* step : {"uninstall initialised", "removing", "unregistered", "uninstall exited"}) {
    SCOPED_TRACE(step);
    device::testing::ScopedDeviceRoot root;
    InstallTheFirstVersion();
    if (!RunStoppedAt(step, u"/uninstall FakeApp /silent"))
      continue;
    ExpectTheRecordedVersionInPlace({first});

    install::Result next = UninstallPackage(u"FakeApp", nullptr);
    EXPECT_EQ(next.outcome, Outcome::refused) << "removed already";
    EXPECT_THAT(next.detail, HasSubstr("finished the removal of FakeApp that was stopped"));
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{kUninstallInit, kUninstallExit}));
    EXPECT_THAT(Differences(DeviceState(), none), testing::IsEmpty());
  }
}

// Whenever the journal is about to step on, what it steps past is on the disk: the registry file
// and every file of the package were synced, and the folder that holds each after it got there.
TEST_F(InterruptedRun, TheJournalNeverStepsPastAChangeThatIsNotOnTheDisk)
{
  auto inode = [](const fs::path& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  };
  auto installFirst = [] { ASSERT_EQ(InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr).outcome, Outcome::done); };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<install::Result()> run;
  } cases[] = {
      {"an installation", [] {}, [] { return InstallPackage(u"\\Temp\\FakeApp1.CAB", nullptr); }},
      {"an update", installFirst, [] { return InstallPackage(u"\\Temp\\FakeApp2.CAB", nullptr); }},
      {"an undone update",
       [&] {
         installFirst();
         SetHookAnswer(u"Install_Exit", 1);
       },
       [] { return InstallPackage(u"\\Temp\\FakeApp2.CAB", nullptr); }},
      {"a removal", installFirst, [] { return UninstallPackage(u"FakeApp", nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device::testing::ScopedDeviceRoot root;
    SetUp();
    std::vector<ino_t> synced;  // in the order they were synced
    // The file (the registry file, or one in the package's folder) was synced, and its folder after.
    auto onDisk = [&](const fs::path& file) {
      auto last = std::find(synced.rbegin(), synced.rend(), inode(file));
      return last != synced.rend() && std::find(last.base(), synced.end(), inode(file.parent_path())) != synced.end();
    };
    std::vector<std::string> notOnDisk;
    size_t steps = 0;
    const std::string journal = device::PrivateFolder("install") + "/journal.new";
    device::testing::WatchSyncs([&](const std::string& path) {
      if (path == journal) {
        ++steps;
        if (!onDisk(Host(".kernel/registry/registry.dat")))
          notOnDisk.push_back("the registry");
        if (fs::exists(Host("Program Files/FakeApp")))
          for (const auto& entry : fs::recursive_directory_iterator(Host("Program Files/FakeApp")))
            if (entry.is_regular_file() && !onDisk(entry.path()))
              notOnDisk.push_back(fs::relative(entry.path(), Host("")).string());
      }
      synced.push_back(inode(path));
    });
    ASSERT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);  // what the test set up
    c.arrange();
    ASSERT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    notOnDisk.clear();
    steps = 0;
    install::Result result = c.run();
    device::testing::WatchSyncs({});
    EXPECT_NE(result.outcome, Outcome::failed) << result.detail;
    EXPECT_GE(steps, 2u);
    EXPECT_THAT(notOnDisk, testing::IsEmpty());
  }
}

}  // namespace
