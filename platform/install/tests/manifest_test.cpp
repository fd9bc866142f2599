// The package manifest: what it says survives writing and reading, and what is not a sound
// manifest is refused with the line at fault.
#include <gtest/gtest.h>

#include "package/manifest.h"

namespace {

using install::ManifestKind;
using install::ParseManifest;

// Sixty-four characters, the length the sha256 field requires; a shorter value is refused as
// "sha256 is not 64".
const std::string kDigest(64, 'a');

std::string Package(const std::string& rest = "")
{
  return "[package]\nformat = 1\nname = 钱包\nfolder = \\Program Files\\Wallet\n" + rest;
}

std::string File(const std::string& path = "\\Program Files\\Wallet\\Wallet.exe")
{
  return "[file]\npath = " + path + "\nsize = 10\nsha256 = " + kDigest + "\nprogram = yes\n";
}

// Returns an empty string when times is zero or negative.
std::string Repeated(const std::string& text, int times)
{
  std::string repeated;
  for (int i = 0; i < times; ++i)
    repeated += text;
  return repeated;
}

TEST(PackageManifest, WhatIsWrittenReadsBackTheSame)
{
  // WriteManifest must reproduce this text byte for byte, so it is laid out in the writer's own
  // form: one blank line between sections and keys in the writer's order.
  std::string text = Package("setup = \\Program Files\\Wallet\\Setup.dll\n") + "\n" + File() + "\n" +
                     File("\\Program Files\\Wallet\\Setup.dll") +
                     "\n[service]\nkey = Dovrel\nlibrary = \\Program Files\\Wallet\\Wallet.exe\nprefix = PAY\n"
                     "index = 0\ncontext = 0\nkeep = 1\nfolder = \\Program Files\\Wallet\nport = 8090\n"
                     "\n[value]\nkey = HKEY_CURRENT_USER\\Software\\Wallet\nname = Greeting\nsz = 你好 world\n"
                     "\n[value]\nkey = HKEY_LOCAL_MACHINE\\Software\\Wallet\nname = Runs\ndword = 4294967295\n";
  std::string problem;
  std::optional<install::PackageManifest> manifest = ParseManifest(text, ManifestKind::manifest, &problem);
  ASSERT_TRUE(manifest) << problem;
  EXPECT_EQ(manifest->name, "钱包");
  ASSERT_EQ(manifest->files.size(), 2u);
  // CabinetName gives the file's path without the leading backslash.
  EXPECT_EQ(install::CabinetName(manifest->files[0]), "Program Files\\Wallet\\Wallet.exe");
  EXPECT_EQ(manifest->services.at(0).port, 8090);
  // 4294967295 is the largest 32-bit unsigned value, so the dword must be read without truncation
  // or sign loss.
  EXPECT_EQ(manifest->values.at(1).number, 4294967295u);
  EXPECT_EQ(install::WriteManifest(*manifest), text);
}

// A description names each file by its source instead of its size, sha256 and program keys, and
// each kind refuses the other kind's [file] section.
TEST(PackageManifest, ADescriptionNamesSourcesInPlaceOfDigests)
{
  std::string problem;
  std::string description = Package() + "[file]\npath = \\Program Files\\Wallet\\res\nsource = /build/res\n";
  std::optional<install::PackageManifest> manifest = ParseManifest(description, ManifestKind::description, &problem);
  ASSERT_TRUE(manifest) << problem;
  EXPECT_EQ(manifest->files.at(0).source, "/build/res");
  EXPECT_FALSE(ParseManifest(description, ManifestKind::manifest, &problem));
  EXPECT_FALSE(ParseManifest(Package() + File(), ManifestKind::description, &problem));
}

TEST(PackageManifest, TakesPathsAsLongAsTheDeviceHolds)
{
  // 259 characters, counted as the device counts them (one beyond the 16-bit plane as two), and
  // names of up to 255 bytes.
  std::string longest = "\\Program Files\\Wallet\\" + std::string(237, 'a');
  // The prefix "\Program Files\Wallet\" is 22 characters. Adding 235 letters and one emoji, which
  // counts as two, gives exactly 259, while the last name takes 239 bytes.
  std::string emoji = "\\Program Files\\Wallet\\" + std::string(235, 'a') + "😀";
  // This path has 193 characters, but each name is 85 three-byte characters, so each name is
  // exactly 255 bytes.
  std::string wide = "\\Program Files\\Wallet\\" + Repeated("钱", 85) + "\\" + Repeated("包", 85);
  for (const std::string& path : {longest, emoji, wide}) {
    std::string problem;
    EXPECT_TRUE(ParseManifest(Package() + File(path), ManifestKind::manifest, &problem)) << problem;
  }
}

TEST(PackageManifest, RefusesPathsTheDeviceReadsOtherwiseNamingWhatIsOdd)
{
  // Each place a manifest names, with a name the device passes over or takes for no name.
  std::string service = "[service]\nkey = Dovrel\nprefix = PAY\n";
  struct Case {
    std::string text;
    const char* problem;
  } cases[] = {
      {"[package]\nformat = 1\nname = a\nfolder = \\\\Windows\n",
       "line 4: folder \"\\\\Windows\" has an empty name in it"},
      {Package() + File("\\Program Files\\Wallet\\\\Wallet.exe"),
       "line 6: path \"\\Program Files\\Wallet\\\\Wallet.exe\" has an empty name in it"},
      {Package() + File("\\Program Files\\Wallet\\Wallet.exe\\"), "has an empty name in it"},
      {Package("setup = \\Program Files\\Wallet\\.\\Wallet.exe\n") + File(),
       "line 5: setup \"\\Program Files\\Wallet\\.\\Wallet.exe\" has the name \".\" in it"},
      {Package() + File() + service + "library = \\Program Files\\\\Wallet\\Wallet.exe\n",
       "library \"\\Program Files\\\\Wallet\\Wallet.exe\" has an empty name in it"},
      {Package() + File() + service + "library = \\Program Files\\Wallet\\Wallet.exe\nfolder = \\Program Files\\..\n",
       "folder \"\\Program Files\\..\" has the name \"..\" in it"},
  };
  // A problem only has to contain the expected text, so cases may leave out the line number or the
  // quoted path.
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseManifest(c.text, ManifestKind::manifest, &problem)) << c.text;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << "\n-> " << problem;
  }
}

TEST(PackageManifest, RefusesWhatIsNotSound)
{
  // Setup libraries one past a limit each: 260 characters in names of 255 bytes at most, and a
  // name of 256 bytes in a path short enough.
  std::string longSetup = "\\" + std::string(200, 's') + "\\" + std::string(58, 's');
  // This path is 257 characters, within the limit, but its single name is 256 bytes.
  std::string longNameSetup = "\\" + std::string(256, 's');
  struct Case {
    std::string text;
    std::string problem;
  } cases[] = {
      {File() + Package(), "the first section is not [package]"},
      {Package() + Package(), "line 5: [package] is given twice"},
      {"[package]\nformat = 2\nname = a\nfolder = \\a\n", "format 2 is not known"},
      {"[package]\nformat = 1\nname = a\\b\nfolder = \\a\n", "cannot name a package"},
      {"[package]\nformat = 1\nname = a\n", "[package] has no folder"},
      {Package("folder = \\b\n"), "line 5: \"folder\" is given twice"},
      {Package("colour = blue\n"), "line 5: [package] has no key \"colour\""},
      {Package("just words\n"), "line 5: neither a section nor"},
      {Package() + File("Program Files\\Wallet.exe"), "is not a device path"},
      {Package() + File("\\Program Files\\Wallet\\" + std::string(238, 'a')), "a device path holds at most 259"},
      {Package() + File("\\Program Files\\Wallet\\" + std::string(236, 'a') + "😀"), "a device path holds at most 259"},
      {Package() + File("\\" + Repeated("钱", 85) + "a"), "a name in a device path holds at most 255 bytes"},
      {Package("setup = " + longSetup + "\n"),
       "line 5: setup \"" + longSetup + "\" is too long: a device path holds at most 259 characters"},
      {Package("setup = " + longNameSetup + "\n"),
       "line 5: setup \"" + longNameSetup + "\" is too long: a name in a device path holds at most 255 bytes"},
      {Package() + File() + File("\\PROGRAM FILES\\wallet\\WALLET.EXE"), "is installed twice"},
      {Package() + File("\\_manifest.ini"), "the manifest's own name"},
      {Package() + "[file]\npath = \\a\nsize = -1\nsha256 = " + kDigest + "\nprogram = no\n", "size \"-1\" is not"},
      {Package() + "[file]\npath = \\a\nsize = 1\nsha256 = ABC\nprogram = no\n", "sha256 is not 64"},
      {Package() + "[file]\npath = \\a\nsize = 1\nsha256 = " + kDigest + "\nprogram = maybe\n", "neither yes nor no"},
      {Package("setup = \\Program Files\\Wallet\\Setup.dll\n") + File(), "is not one of the package's files"},
      {Package() + File() + "[service]\nkey = S\nlibrary = \\Windows\\HandMade.dll\nprefix = PAY\n",
       "the library \\Windows\\HandMade.dll of the service S is not one of the package's files"},
      {Package() + File() + "[value]\nkey = HKEY_LOCAL_MACHINE\\Services\\S\nname = InstDir\nsz = \\Program Files\n",
       "the service HKEY_LOCAL_MACHINE\\Services\\S names no library"},
      {Package() + "[service]\nkey = S\nlibrary = \\s.dll\nprefix = PA\n", "prefix \"PA\" is not three"},
      {Package() + "[service]\nkey = S\nlibrary = \\s.dll\nprefix = PAY\nport = 65536\n", "port \"65536\""},
      {Package() + "[value]\nkey = HKEY_CLASSES_ROOT\\x\nname = n\nsz = v\n", "is not below HKEY_LOCAL_MACHINE"},
      {Package() + "[value]\nkey = HKEY_LOCAL_MACHINE\\x\\\\y\nname = n\nsz = v\n", "has an empty name"},
      {Package() + "[value]\nkey = HKEY_LOCAL_MACHINE\\x\nname = n\nsz = v\ndword = 1\n", "needs one of sz and dword"},
      {Package() + "[shortcut]\n", "[shortcut] is not a section of a package"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseManifest(c.text, ManifestKind::manifest, &problem)) << c.text;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << "\n-> " << problem;
  }
}

}  // namespace
