// The installer's journal reads back whatever it wrote, whatever the names in it hold, and still
// reads a journal the previous installer wrote, whose fields were not escaped.
#include "install_test_support.h"

#include "install_journal.h"

namespace {

using namespace install_test;
using install::InstallJournal;
using install::JournalStep;
using install::ReadJournal;
using install::ValueData;

// The journal on the device reads as expected.
void ExpectJournalReads(const InstallJournal& expected)
{
  // ReadJournal fills this only when it fails; the third test shows it is cleared to empty when
  // there is no journal at all.
  std::string problem;
  std::optional<InstallJournal> journal = ReadJournal(&problem);
  // This ASSERT returns from this helper only, so a failed read ends the comparison for that case
  // while the calling test goes on.
  ASSERT_TRUE(journal) << problem;
  const InstallJournal& read = *journal;
  EXPECT_EQ(read.uninstall, expected.uninstall);
  EXPECT_EQ(read.step, expected.step);
  EXPECT_EQ(read.staging, expected.staging);
  EXPECT_EQ(read.name, expected.name);
  EXPECT_EQ(read.folders, expected.folders);
  // Both journals must agree on whether a registry part exists; when neither has one, the early
  // return keeps the code below from dereferencing an empty optional.
  ASSERT_EQ(read.registry.has_value(), expected.registry.has_value());
  if (!read.registry)
    return;
  EXPECT_EQ(read.registry->made, expected.registry->made);
  // The sizes are asserted equal first so that indexing expected->values[i] in the loop below
  // stays in range.
  ASSERT_EQ(read.registry->values.size(), expected.registry->values.size());
  for (size_t i = 0; i < read.registry->values.size(); ++i) {
    EXPECT_EQ(read.registry->values[i].path, expected.registry->values[i].path);
    EXPECT_EQ(read.registry->values[i].before, expected.registry->values[i].before);
    EXPECT_EQ(read.registry->values[i].after, expected.registry->values[i].after);
  }
}

// Each name goes into every field that can hold one: the package name, a folder, a made key and a
// value path. A round trip through WriteJournal and ReadJournal must give each one back unchanged.
TEST(Journal, ReadsBackEveryNameItWrote)
{
  device::testing::ScopedDeviceRoot root;
  struct Case {
    const char* what;
    std::u16string text;
  } cases[] = {
      {"a tab", u"a\tb"},
      {"a line feed and a carriage return", u"a\nb\rc\r\n"},
      {"backslashes", u"a\\b\\"},
      {"what looks like an escape", u"\\t\\u0041\\\\n"},
      {"control characters", std::u16string(u"a\x01\x1f\x7f" u"b")},
      {"a lone surrogate", std::u16string(u"a\xD800" u"b\xDC00")},
      {"a character beyond the 16-bit plane, and Chinese", u"😀中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fields, in order, are: not an uninstall, the place step, the staging folder, the name,
    // one folder, and an empty registry part that is filled in below.
    InstallJournal written{
        false, JournalStep::place, u"\\Temp\\wceload-7", c.text, {u"\\Program Files\\" + c.text}, {}};
    written.registry.emplace();
    written.registry->made.push_back(u"HKEY_LOCAL_MACHINE\\Software\\" + c.text);
    // This value has REG_SZ data before and none after, so both sides of the optional-data
    // encoding are written.
    written.registry->values.push_back(
        {u"HKEY_LOCAL_MACHINE\\Services\\Svc\\" + c.text, ValueData{REG_SZ, {'x', 0, 0, 0}}, std::nullopt});
    ASSERT_TRUE(install::WriteJournal(written));
    ExpectJournalReads(written);
  }
}

// A journal without the "journal 2" first line uses the older format. Its backslashes are literal,
// and its fields are split by tabs. Here "none" reads as no data before, and hex(4):01000000 reads
// as REG_DWORD with the bytes 1,0,0,0.
TEST(Journal, ReadsAJournalThePreviousInstallerWrote)
{
  device::testing::ScopedDeviceRoot root;
  fs::create_directories(Host(".kernel/install"));
  std::ofstream(Host(".kernel/install/journal"), std::ios::binary)
      << "install\nplace\n\\Temp\\wceload-7\nFakeApp\n\\Program Files\\FakeApp\nregistry\n"
         "made\tHKEY_LOCAL_MACHINE\\Software\\FakeVendor\n"
         "value\tHKEY_LOCAL_MACHINE\\Software\\FakeVendor\\Version\tnone\thex(4):01000000\n";
  InstallJournal expected{
      false, JournalStep::place, u"\\Temp\\wceload-7", u"FakeApp", {u"\\Program Files\\FakeApp"}, {}};
  expected.registry.emplace();
  expected.registry->made.push_back(u"HKEY_LOCAL_MACHINE\\Software\\FakeVendor");
  expected.registry->values.push_back(
      {u"HKEY_LOCAL_MACHINE\\Software\\FakeVendor\\Version", std::nullopt, ValueData{REG_DWORD, {1, 0, 0, 0}}});
  ExpectJournalReads(expected);
}

// Having no journal and having a broken journal both return nothing; only the problem text tells
// them apart.
TEST(Journal, TellsNoJournalFromOneThatCannotBeRead)
{
  device::testing::ScopedDeviceRoot root;
  std::string problem = "left from before";
  EXPECT_FALSE(ReadJournal(&problem));
  // Finding no journal is not a problem, so the stale text set above must be cleared rather than
  // left as it was.
  EXPECT_EQ(problem, "");
  fs::create_directories(Host(".kernel/install"));
  // Under the "journal 2" header, backslashes are escapes, so "\q" is refused; in the older
  // format, the same text would be a literal path.
  std::ofstream(Host(".kernel/install/journal"), std::ios::binary) << "journal 2\ninstall\nplace\n\\q\nFakeApp\n";
  EXPECT_FALSE(ReadJournal(&problem));
  EXPECT_EQ(problem, "holds an escape that is not one");
}

}  // namespace
