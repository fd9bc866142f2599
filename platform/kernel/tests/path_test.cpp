/*
 * Tests how device paths in backslash form map onto the host tree. Existing entries match in any
 * case and new entries keep the case given. Dot segments, forward slashes, drive letters,
 * wildcards, links out of the root and the layer's own state are refused. Further tests check that
 * the device root is made owner-only, with its temporary folder, on first use, and that mapping
 * below an already mapped folder agrees with mapping the whole path.
 */
#include "base/errors.h"
#include "base/lasterror.h"
#include "device_files.h"
#include "kernel/device_root.h"
#include "kernel/file_system.h"

#include <sys/stat.h>

namespace {

using PathMapping = DeviceFilesTest;

TEST_F(PathMapping, FindsExistingEntriesOfAnyCaseAndRefusesEscapes)
{
  WriteHost("Program Files/Korvex/KorvexPortal.exe", "x");
  // A host link named Windows leads out of the device root to /etc, so a path through it must be
  // refused with ERROR_ACCESS_DENIED rather than followed.
  std::filesystem::create_directory_symlink("/etc", Host("Windows"));
  struct Case {
    const char16_t* path;
    DWORD attributes;  // INVALID_FILE_ATTRIBUTES: fails with error
    DWORD error;
  } cases[] = {
      {u"\\Program Files\\Korvex\\KorvexPortal.exe", FILE_ATTRIBUTE_ARCHIVE, 0},
      {u"\\PROGRAM FILES\\korvex\\korvexportal.EXE", FILE_ATTRIBUTE_ARCHIVE, 0},
      {u"program files\\Korvex", FILE_ATTRIBUTE_DIRECTORY, 0},  // taken from the root
      {u"\\Program Files\\\\Korvex\\", FILE_ATTRIBUTE_DIRECTORY, 0},
      {u"\\", FILE_ATTRIBUTE_DIRECTORY, 0},
      {u"\\Program Files\\Missing.exe", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {u"\\Missing\\Missing.exe", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {u"\\Program Files\\Korvex\\KorvexPortal.exe\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {u"\\..\\etc\\passwd", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"\\Program Files\\..\\..\\x", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"\\Program Files\\.\\Korvex", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"/etc/passwd", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"\\Program Files/Korvex", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"C:\\Windows", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"\\Temp\\a*b", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {u"\\Windows\\passwd", INVALID_FILE_ATTRIBUTES, ERROR_ACCESS_DENIED},  // a link leading out
      {u"\\.kernel", INVALID_FILE_ATTRIBUTES, ERROR_ACCESS_DENIED},          // the layer's own state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::filesystem::path(std::u16string(c.path)).string());
    // Cleared first, so the success rows can check that the call left the error at 0.
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(c.path), c.attributes);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(PathMapping, NewEntriesKeepTheCaseGiven)
{
  // Makes Program Files exist in this case, so the lowercase name below must find it rather than
  // create a second folder.
  WriteHost("Program Files/placeholder", "");
  ASSERT_TRUE(CreateDirectoryW(u"\\program files\\NewFolder", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(Host("Program Files/NewFolder")));
  HANDLE file = CreateFileW(u"\\PROGRAM FILES\\newfolder\\Data.TXT", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(std::filesystem::exists(Host("Program Files/NewFolder/Data.TXT")));
}

TEST(DeviceRoot, IsCreatedOwnerOnlyWithTheTemporaryFolderOnDemand)
{
  device::testing::ScopedDeviceRoot parent;
  std::string root = parent.path() + "/nested/device";
  // The root lies two levels below a fresh folder and does not exist yet; the first call that
  // needs it must create it.
  setenv("KORVEX_DEVICE_ROOT", root.c_str(), 1);
  WCHAR temp[MAX_PATH];
  EXPECT_EQ(GetTempPathW(MAX_PATH, temp), 6u);
  EXPECT_EQ(std::u16string(temp), u"\\Temp\\");
  struct stat info {};
  ASSERT_EQ(stat(root.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::is_directory(root + "/Temp"));
  EXPECT_EQ(GetTempPathW(6, temp), 7u);  // too small: the size needed
}

}  // namespace

// A path mapped below a folder that was mapped before is the whole path mapped at once.
TEST_F(PathMapping, BelowAFolderIsAsTheWholePath)
{
  WriteHost("Program Files/Korvex/KorvexPortal.exe", "x");
  // A link out of the root inside the mapped folder, so the relative Outside\passwd must be
  // refused just as its whole path is.
  std::filesystem::create_directory_symlink("/etc", Host("Program Files/Outside"));
  const std::u16string folders[] = {u"\\Program Files", u"\\"};
  const char16_t* relatives[] = {
      u"Korvex\\KorvexPortal.exe", u"KORVEX\\korvexportal.EXE", u"Korvex", u"Missing\\x.exe", u"Korvex\\New.txt",
      u"Korvex\\KorvexPortal.exe\\x", u"..\\x", u"Korvex\\.\\x", u"a*b", u"Outside\\passwd",
      u"Program Files\\Korvex", u".kernel", u"",
  };
  // Each relative is mapped below both Program Files and the root; the empty relative names the
  // folder itself.
  for (const std::u16string& folderPath : folders) {
    std::optional<device::MappedPath> folder = device::MapPath(folderPath);
    ASSERT_TRUE(folder && folder->exists);
    for (const char16_t* relative : relatives) {
      SCOPED_TRACE(std::filesystem::path(folderPath + u"\\" + relative).string());
      SetLastError(0);
      std::optional<device::MappedPath> whole = device::MapPath(folderPath + u"\\" + relative);
      DWORD wholeError = GetLastError();
      SetLastError(0);
      // The last error must match too, so MapPathBelow has to set the same error as MapPath on
      // every refusal.
      std::optional<device::MappedPath> below = device::MapPathBelow(*folder, relative);
      EXPECT_EQ(GetLastError(), wholeError);
      ASSERT_EQ(below.has_value(), whole.has_value());
      if (whole) {
        EXPECT_EQ(below->host, whole->host);
        EXPECT_EQ(below->exists, whole->exists);
        EXPECT_EQ(below->parentExists, whole->parentExists);
      }
    }
  }
}
