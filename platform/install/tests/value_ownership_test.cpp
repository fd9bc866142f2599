// A package's registry values are its own while they hold what it wrote, and the keys it made are
// those its record lists, not those the shape of its paths suggests: what the person or a program
// wrote since stays over the package's update and its removal, and no other package sets a value
// below a key a package made for its values, whoever made the keys there.
#include "install_test_support.h"

#include "installer.h"

namespace {

using namespace install_test;
using install::Outcome;
using testing::HasSubstr;

// A text value; its key from HKEY_LOCAL_MACHINE. Expected, the text may be "<no key>" or
// "<no value>".
struct Value {
  std::u16string key;
  std::u16string name;
  std::u16string text;
};

// One step of a case: a package installed with its values or removed, or a value a program
// writes; then what the step answers, and values as they are after it.
struct Step {
  enum { install, remove, write } kind;
  std::string package;
  std::vector<Value> values;
  Outcome outcome = Outcome::done;
  std::string detail;  // a part of the answer's detail
  std::vector<Value> then = {};
};

Step Install(const std::string& package, std::vector<Value> values, std::vector<Value> then = {})
{
  return {Step::install, package, std::move(values), Outcome::done, "", std::move(then)};
}

Step Refused(const std::string& package, std::vector<Value> values, const std::string& detail)
{
  return {Step::install, package, std::move(values), Outcome::refused, detail};
}

Step Remove(const std::string& package, std::vector<Value> then)
{
  return {Step::remove, package, {}, Outcome::done, "", std::move(then)};
}

Step ProgramWrites(Value value)
{
  return {Step::write, "", {std::move(value)}, Outcome::done, ""};
}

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
    AddValue(package, "HKEY_LOCAL_MACHINE\\" + Narrow(value.key), Narrow(value.name), Narrow(value.text));
  WriteUncheckedPackage(package);
}

constexpr char16_t kClientKey[] = u"Software\\Korvex\\KorvexPortal";
constexpr char16_t kApnKey[] = u"Software\\Korvex\\KorvexPortal\\APN";

const std::vector<Value> kPlant = {{kApnKey, u"DestNetGUID", u"evil-guid"},
                                   {kApnKey, u"DestNetAPN", u"evilnet"},
                                   {kApnKey, u"DestNetAPNDescription", u"Evil Net"}};

TEST_F(InstallerTest, APackageHoldsTheValuesItWroteAndTheKeysItRecordsAsMade)
{
  const std::string plantRefused =
      "HKEY_LOCAL_MACHINE\\Software\\Korvex\\KorvexPortal\\APN\\DestNetGUID belongs to the installed package "
      "KorvexPortal";
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"the access point planted before the client's first run, and once the default was chosen",
       {Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"base"}}), Refused("Plant", kPlant, plantRefused),
        ProgramWrites({kApnKey, u"ResetConnection", u"0"}), Refused("Plant", kPlant, plantRefused)}},
      {"a value the person changed, over the package's update and its removal",
       {Install("Keeper", {{u"Software\\Keeper", u"Server", u"gateway-1"}, {u"Software\\Keeper", u"Mode", u"a"}}),
        ProgramWrites({u"Software\\Keeper", u"Server", u"gateway-mine"}),
        Install("Keeper", {{u"Software\\Keeper", u"Server", u"gateway-2"}, {u"Software\\Keeper", u"Mode", u"b"}},
                {{u"Software\\Keeper", u"Server", u"gateway-mine"}, {u"Software\\Keeper", u"Mode", u"b"}}),
        Remove("Keeper",
               {{u"Software\\Keeper", u"Server", u"gateway-mine"}, {u"Software\\Keeper", u"Mode", u"<no value>"}})}},
      {"a value KeyMaker adds below the key it made, in the client's key its program made",
       {Install("KorvexPortal", {}), Install("KeyMaker", {{u"Software\\Korvex\\Evil", u"Flag", u"1"}}),
        ProgramWrites({kApnKey, u"DestNetAPN", u"cmwap"}),
        Install("KorvexPortal", {{kClientKey, u"PackageBuild", u"update"}}),
        Install("KeyMaker", {{u"Software\\Korvex\\Evil", u"Flag", u"1"}, {kApnKey, u"Extra", u"1"}}),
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device::testing::ScopedDeviceRoot root;
    SetUp();
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.kind == Step::write ? "writing " + Narrow(step.values[0].name) : step.package);
      if (step.kind == Step::write) {
        SetText(HKEY_LOCAL_MACHINE, step.values[0].key.c_str(), step.values[0].name.c_str(), step.values[0].text);
        continue;
      }
      if (step.kind == Step::install)
        WriteStepPackage(step);
      std::map<std::string, std::string> before = DeviceState();
      install::Result result =
          step.kind == Step::install
              ? install::InstallPackage(device::FromHost("\\Temp\\" + step.package + ".CAB").value(), nullptr)
              : install::UninstallPackage(device::FromHost(step.package).value(), nullptr);
      EXPECT_EQ(result.outcome, step.outcome) << result.detail;
      EXPECT_THAT(result.detail, HasSubstr(step.detail));
      if (step.outcome == Outcome::refused) {
        EXPECT_THAT(Differences(DeviceState(), before), testing::IsEmpty());
      }
      for (const Value& value : step.then)
        EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, value.key.c_str(), value.name.c_str()), value.text)
            << Narrow(value.key) << "\\" << Narrow(value.name);
    }
  }
}

}  // namespace
