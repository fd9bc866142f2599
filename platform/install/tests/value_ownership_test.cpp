// A package's registry values are its own while they hold what it wrote, and the keys it holds and
// made are those its record lists, not those the shape of its paths suggests: what the person or a
// program wrote since stays over the package's update and its removal; no other package sets a
// value below a key a package holds for its values, however it came to hold it and whoever made
// the keys there; and a key made only on the way to a package's values stays shared.
#include "install_test_support.h"

#include "installer.h"

namespace {

using namespace install_test;
using install::Outcome;
using testing::HasSubstr;

// A text value; its key from the hive. Expected, the text may be "<no key>" or "<no value>".
struct Value {
  // Path below the hive, without the hive's own name; it goes to the registry calls as it stands
  // and is prefixed with the hive's name only in a package.
  std::u16string key;
  std::u16string name;
  std::u16string text;
  // WriteStepPackage writes HKEY_CURRENT_USER only for that hive and HKEY_LOCAL_MACHINE for any
  // other, so only these two hives can appear in a package.
  HKEY hive = HKEY_LOCAL_MACHINE;
};

// One step of a case: a package installed with its values or removed, a value a program writes,
// a key a program deletes, or a package's record turned into one the previous installer wrote;
// then what the step answers, and values as they are after it.
struct Step {
  // Install and remove steps go to the installer; Do treats every other kind, and anything not
  // write or deleteKey as recordAsPrevious.
  enum { install, remove, write, deleteKey, recordAsPrevious } kind;
  std::string package;
  std::vector<Value> values;
  Outcome outcome = Outcome::done;
  // Checked with HasSubstr, so the empty part that Install, Remove and the program steps pass is
  // contained in any answer.
  std::string detail;  // a part of the answer's detail
  // Read only after install and remove steps; the loop skips this check for program and record
  // steps.
  std::vector<Value> then = {};
};

// Expects the install to succeed, then checks each value in then, which defaults to none.
Step Install(const std::string& package, std::vector<Value> values, std::vector<Value> then = {})
{
  return {Step::install, package, std::move(values), Outcome::done, "", std::move(then)};
}

// Gives no then values: a refused step is checked instead by the device state staying exactly as
// it was.
Step Refused(const std::string& package, std::vector<Value> values, const std::string& detail)
{
  return {Step::install, package, std::move(values), Outcome::refused, detail};
}

// Carries no values; the uninstall is found by the package name alone.
Step Remove(const std::string& package, std::vector<Value> then)
{
  return {Step::remove, package, {}, Outcome::done, "", std::move(then)};
}

Step ProgramWrites(Value value)
{
  // Do and Describe read the written value from values[0].
  return {Step::write, "", {std::move(value)}, Outcome::done, ""};
}

Step ProgramDeletesKey(const std::u16string& key)
{
  // Only the key is used; name and text are empty and the hive is the default HKEY_LOCAL_MACHINE.
  return {Step::deleteKey, "", {{key, u"", u""}}, Outcome::done, ""};
}

// The package's record as the previous installer wrote it: without the keys it holds.
Step RecordAsPrevious(const std::string& package)
{
  return {Step::recordAsPrevious, package, {}, Outcome::done, ""};
}

// Host text for package contents, traces and failure messages.
std::string Narrow(const std::u16string& text)
{
  return device::ToHost(text).value();
}

// Writes the package of an install step at "\Temp\<name>.CAB", as a package made elsewhere may
// be.
void WriteStepPackage(const Step& step)
{
  install::Package package = PackageNamed(step.package);
  for (const Value& value : step.values)
    AddValue(package,
             (value.hive == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") + Narrow(value.key),
             Narrow(value.name), Narrow(value.text));
  WriteUncheckedPackage(package);
}

// Carries out a step of a program or on a record.
void Do(const Step& step)
{
  // The conditional yields a temporary that the reference keeps alive; a record step has no values
  // and gets a default Value that its branch never reads.
  const Value& value = step.values.empty() ? Value{} : step.values[0];
  if (step.kind == Step::write) {
    SetText(value.hive, value.key.c_str(), value.name.c_str(), value.text);
  } else if (step.kind == Step::deleteKey) {
    // A failing ASSERT returns from Do only, so the case's loop goes on with its next step.
    ASSERT_EQ(RegDeleteKeyW(value.hive, value.key.c_str()), ERROR_SUCCESS);
  } else {
    HKEY record = nullptr;
    // Each package's record lies under HKEY_LOCAL_MACHINE at Software\Packages\<package>.
    std::u16string key = u"Software\\Packages\\" + device::FromHost(step.package).value();
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &record), ERROR_SUCCESS);
    // Without "Held" the record lists no held keys, as the previous installer's did; EXPECT rather
    // than ASSERT so the key is still closed.
    EXPECT_EQ(RegDeleteValueW(record, u"Held"), ERROR_SUCCESS);
    RegCloseKey(record);
  }
}

// Names the step in the failure trace, so a failure points at the step inside its case.
std::string Describe(const Step& step)
{
  switch (step.kind) {
    case Step::write:
      // values[0] exists here because ProgramWrites and ProgramDeletesKey each put exactly one
      // value there.
      return "writing " + Narrow(step.values[0].name);
    case Step::deleteKey:
      return "deleting " + Narrow(step.values[0].key);
    case Step::recordAsPrevious:
      return "the record of " + step.package + " as the previous installer wrote it";
    default:
      // Install and remove steps are told apart only by their place in the case.
      return step.package;
  }
}

constexpr char16_t kClientKey[] = u"Software\\Korvex\\KorvexPortal";
// Lies below kClientKey, so a key the client holds covers it.
constexpr char16_t kApnKey[] = u"Software\\Korvex\\KorvexPortal\\APN";

// The refusal names the first value, DestNetGUID, as plantRefused shows, so the installer stops at
// the first value it refuses.
const std::vector<Value> kPlant = {{kApnKey, u"DestNetGUID", u"evil-guid"},
                                   {kApnKey, u"DestNetAPN", u"evilnet"},
                                   {kApnKey, u"DestNetAPNDescription", u"Evil Net"}};

TEST_F(InstallerTest, APackageHoldsTheValuesItWroteAndTheKeysItRecordsAsHeld)
{
  // Builds the expected refusal detail; it always names HKEY_LOCAL_MACHINE, the hive that every
  // refused value in these cases is in.
  auto belongs = [](const std::string& place, const std::string& owner) {
    return "HKEY_LOCAL_MACHINE\\" + place + " belongs to the installed package " + owner;
  };
  const std::string plantRefused = belongs("Software\\Korvex\\KorvexPortal\\APN\\DestNetGUID", "KorvexPortal");
  // Proxy is a sibling of APN below the client key, so it shows that the refusal covers the
  // client's whole key and not just APN.
  const std::vector<Value> proxy = {{kClientKey + std::u16string(u"\\Proxy"), u"Server", u"10.6.6.6:80"}};
  const std::string proxyRefused = belongs("Software\\Korvex\\KorvexPortal\\Proxy\\Server", "KorvexPortal");
  // A value the client's program writes; after the removal it must still read "cmwap".
  const std::vector<Value> saved = {{kApnKey, u"DestNetAPN", u"cmwap"}};
  // Neither vendor case installs a package at this key itself; the first package below it makes it
  // on the way to its own key.
  const std::u16string vendor = u"Software\\Vendor";
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"the access point planted before the client's first run, and once the default was chosen",
       {Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}), Refused("Plant", kPlant, plantRefused),
        ProgramWrites({kApnKey, u"ResetConnection", u"0"}), Refused("Plant", kPlant, plantRefused)}},
      {"the plant after a reinstall that found the client's key left by its removal, holding its program's values",
       {Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}), ProgramWrites(saved[0]),
        ProgramWrites({kClientKey, u"LastUser", u"demo@korvex.cn"}),
        Remove("KorvexPortal", {{kClientKey, u"PackageBuild", u"<no value>"}, saved[0]}),
        Refused("Plant", {{kApnKey, u"DestNetProxy", u"evil"}},
                "HKEY_LOCAL_MACHINE\\Software\\Korvex\\KorvexPortal\\APN\\DestNetProxy was left by the removal of the "
                "package KorvexPortal"),
        Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}), ProgramDeletesKey(kApnKey),
        Refused("Plant", kPlant, plantRefused), Refused("Plant", proxy, proxyRefused)}},
      {"a key the client's removal left, deleted since, is no package's",
       {Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}), ProgramWrites(saved[0]),
        Remove("KorvexPortal", {saved[0]}), ProgramDeletesKey(kClientKey), Install("Plant", kPlant)}},
      {"the plant after an update from a record the previous installer wrote, the key its program's",
       {Install("KorvexPortal", {}), RecordAsPrevious("KorvexPortal"), ProgramWrites(saved[0]),
        Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"update"}}), ProgramDeletesKey(kApnKey),
        Refused("Plant", kPlant, plantRefused), Refused("Plant", proxy, proxyRefused)}},
      {"a record the previous installer wrote holds the key it made for its value",
       {Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}), RecordAsPrevious("KorvexPortal"),
        Refused("Plant", kPlant, plantRefused)}},
      {"the plant after the client's build mark was changed and the client updated",
       {Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}),
        ProgramWrites({kClientKey, u"PackageBuild", u"changed"}),
        Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"update"}},
                {{kClientKey, u"PackageBuild", u"changed"}}),
        Refused("Plant", kPlant, plantRefused), Refused("Plant", proxy, proxyRefused)}},
      {"a key a program made for its own values is not taken over",
       {ProgramWrites({u"Software\\HandMade", u"Owner", u"me"}),
        Install("Joiner", {{u"Software\\HandMade", u"Joined", u"1"}}),
        Install("Other", {{u"Software\\HandMade\\Other", u"Flag", u"1"}})}},
      {"a value KeyMaker adds below the key it made, in the client's key its program made",
       {Install("KorvexPortal", {}), Install("KeyMaker", {{u"Software\\Korvex\\Evil", u"Flag", u"1"}}),
        ProgramWrites({kApnKey, u"DestNetAPN", u"cmwap"}),
        Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"update"}}),
        Refused("KeyMaker", {{u"Software\\Korvex\\Evil", u"Flag", u"1"}, {kApnKey, u"Extra", u"1"}},
                belongs("Software\\Korvex\\KorvexPortal\\APN\\Extra", "KorvexPortal")),
        Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"update"}}),
        Remove("KorvexPortal", {{kClientKey, u"PackageBuild", u"<no value>"}, {kApnKey, u"DestNetAPN", u"cmwap"}})}},
      {"a program's value in a key a package made below the services' key",
       {Install("Maker", {{u"Services\\Svc9", u"Note", u"1"}}),
        ProgramWrites({u"Services\\Svc9", u"State", u"running"}),
        Remove("Maker", {{u"Services\\Svc9", u"Note", u"<no value>"}, {u"Services\\Svc9", u"State", u"running"}})}},
      {"a service's entry written as plain values, its library the client's",
       {Install("KorvexPortal", {}),
        Refused("Plant",
                {{u"Services\\Svc9", u"Dll", u"\\Program Files\\KorvexPortal\\Dovrel.dll"},
                 {u"Services\\Svc9", u"Prefix", u"EVL"}},
                "the library \\Program Files\\KorvexPortal\\Dovrel.dll of the service "
                "HKEY_LOCAL_MACHINE\\Services\\Svc9 is not one of the package's files")}},
      {"a service's entry that names its library twice, the client's last",
       {Install("KorvexPortal", {}),
        Refused("Plant",
                {{u"Services\\Svc9", u"Dll", u"\\Program Files\\Plant\\Plant.txt"},
                 {u"Services\\Svc9", u"Dll", u"\\Program Files\\KorvexPortal\\Dovrel.dll"}},
                "the value HKEY_LOCAL_MACHINE\\Services\\Svc9\\Dll is set twice"),
        Refused("Plant",
                {{u"Services\\Svc9", u"Dll", u"\\Program Files\\Plant\\Plant.txt"},
                 {u"SERVICES\\svc9", u"DLL", u"\\Program Files\\KorvexPortal\\Dovrel.dll"}},
                "the value HKEY_LOCAL_MACHINE\\SERVICES\\svc9\\DLL is set twice")}},
      {"two packages beside each other in the user's software key",
       {Install("P", {{u"Software\\P", u"v", u"1", HKEY_CURRENT_USER}}),
        Install("X", {{u"Software\\X", u"v", u"1", HKEY_CURRENT_USER}}),
        Remove("P", {{u"Software\\P", u"v", u"<no key>", HKEY_CURRENT_USER},
                     {u"Software\\X", u"v", u"1", HKEY_CURRENT_USER}}),
        Remove("X", {{u"Software\\X", u"v", u"<no key>", HKEY_CURRENT_USER},
                     {u"Software", u"", u"<no value>", HKEY_CURRENT_USER}})}},
      {"two packages of one vendor, the one that made the vendor's key removed first",
       {Install("P", {{vendor + u"\\P", u"v", u"1"}}), Install("X", {{vendor + u"\\X", u"v", u"1"}}),
        Refused("Y", {{vendor + u"\\P\\Sub", u"v", u"1"}}, belongs("Software\\Vendor\\P\\Sub\\v", "P")),
        Remove("P", {{vendor + u"\\X", u"v", u"1"}}), Remove("X", {{vendor, u"", u"<no key>"}})}},
      {"two packages of one vendor, the one that made the vendor's key removed last",
       {Install("P", {{vendor + u"\\P", u"v", u"1"}}), Install("X", {{vendor + u"\\X", u"v", u"1"}}),
        Remove("X", {{vendor + u"\\P", u"v", u"1"}}), Remove("P", {{vendor, u"", u"<no key>"}})}},
  };
  // Each case gets a fresh device root and a fresh SetUp, so no registry state carries over from
  // an earlier case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device::testing::ScopedDeviceRoot root;
    SetUp();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(Describe(step));
      // Program and record steps change the device directly and are checked only by the installer
      // steps after them.
      if (step.kind != Step::install && step.kind != Step::remove) {
        Do(step);
        continue;
      }
      // Only an install needs a package file; a remove names the installed package instead.
      if (step.kind == Step::install)
        WriteStepPackage(step);
      // Taken for every installer step but compared only for a refusal.
      std::map<std::string, std::string> before = DeviceState();
      install::Result result =
          step.kind == Step::install
              ? install::InstallPackage(device::FromHost("\\Temp\\" + step.package + ".CAB").value(), nullptr)
              : install::UninstallPackage(device::FromHost(step.package).value(), nullptr);
      // On a wrong outcome the installer's detail is printed, showing why it refused or went
      // ahead.
      EXPECT_EQ(result.outcome, step.outcome) << result.detail;
      EXPECT_THAT(result.detail, HasSubstr(step.detail));
      if (step.outcome == Outcome::refused) {
        // A refusal must leave the device as it was: e.g. KeyMaker's refused step also carries an
        // allowed Software\Korvex\Evil value, and that value must not be written either.
        EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
      }
      // Text answers "<no key>" or "<no value>" when the key or the value is missing, so then can
      // ask for something to be gone.
      for (const Value& value : step.then)
        EXPECT_EQ(Text(value.hive, value.key.c_str(), value.name.c_str()), value.text)
            << Narrow(value.key) << "\\" << Narrow(value.name);
    }
  }
}

}  // namespace
