// Resource libraries in a device root: found by LoadLibrary as folders, their resources by
// type and name, LoadString's buffer rules, LoadMenu.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/errors.h"
#include "base/lasterror.h"
#include "testing/device_root.h"
#include "windows.h"

namespace {

// Each test gets its own ScopedDeviceRoot. Libraries are written under its Program Files/Tests as
// folders named like DLLs, and each folder holds a script with the library's name.
class ResourceLibrary : public ::testing::Test {
 protected:
  // A library folder beside the test program ("\Program Files\Tests\<name>.dll").
  std::string MakeLibrary(const std::string& name, const std::string& script)
  {
    // The folder itself carries the .dll suffix; LoadLibraryW finds the library under this folder
    // name.
    std::string folder = root.path() + "/Program Files/Tests/" + name + ".dll";
    std::filesystem::create_directories(folder);
    // Headers and data files that the script names are written beside it by each test, sometimes
    // after this call.
    std::ofstream(folder + "/" + name + ".rc") << script;
    return folder;
  }
  HMODULE Load(const std::string& name, const std::string& script)
  {
    MakeLibrary(name, script);
    // Widening one byte to one char16_t is right only for ASCII names, which every test here uses.
    return LoadLibraryW(std::u16string(name.begin(), name.end()).c_str());
  }

  device::testing::ScopedDeviceRoot root;
};

// Three tests share this script, each writing its own ids.h with IDS_PRODUCT 136 and IDM_SOFTKEY
// 204. String 137 is empty. The menu holds one popup of two items, the second with a hexadecimal
// id and GRAYED. The Help resource names Help.htm, but the tests write help.htm.
const char kScript[] = R"(#include "ids.h"
STRINGTABLE
BEGIN
  IDS_PRODUCT "Korvex 钱包"
  137 ""
END
IDM_SOFTKEY MENU
BEGIN
  POPUP "菜单"
  BEGIN
    MENUITEM "关于", 4001
    MENUITEM "退出", 0x8007, GRAYED
  END
END
Help HTML "Help.htm"
)";

TEST_F(ResourceLibrary, ResourcesAreFoundByTypeAndName)
{
  std::string folder = MakeLibrary("WidgetRes", kScript);
  std::ofstream(folder + "/ids.h") << "#define IDS_PRODUCT 136\n#define IDM_SOFTKEY 204\n";
  std::ofstream(folder + "/help.htm") << "<p>帮助</p>";
  HMODULE library = LoadLibraryW(u"WidgetRes");
  ASSERT_NE(nullptr, library);

  HRSRC html = FindResourceW(library, u"HELP", RT_HTML);
  ASSERT_NE(nullptr, html) << "names compare without case, files are found without case";
  // The type is given both as RT_HTML and as ordinal 23, and the name in lower case. Both look-ups
  // must yield the same handle.
  EXPECT_EQ(html, FindResourceW(library, u"help", MAKEINTRESOURCEW(23)));
  // Sizes are in bytes of the file as written: the UTF-8 text is handed back unconverted.
  ASSERT_EQ(std::string("<p>帮助</p>").size(), SizeofResource(library, html));
  auto* bytes = static_cast<const char*>(LockResource(LoadResource(library, html)));
  ASSERT_NE(nullptr, bytes);
  EXPECT_EQ("<p>帮助</p>", std::string(bytes, SizeofResource(library, html)));
  EXPECT_NE(nullptr, FindResourceW(library, u"#204", RT_MENU)) << "\"#204\" is the ordinal 204";

  struct Miss {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  };
  // Each case pairs a missing name or type with an error code. Ordinal 205 misses in a type that
  // exists, so the name is not found. No DIALOG resources exist at all, so the type is not found.
  // HELPS only resembles an existing name.
  const Miss misses[] = {
      {MAKEINTRESOURCEW(205), RT_MENU, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(100), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"HELPS", RT_HTML, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Miss& m : misses) {
    // Cleared before each call so the code checked afterwards comes from that call alone.
    SetLastError(0);
    EXPECT_EQ(nullptr, FindResourceW(library, m.name, m.type));
    EXPECT_EQ(m.error, GetLastError());
  }
  SetLastError(0);
  // The program's own module is passed, so no library resource is involved and a distinct data
  // error is expected.
  EXPECT_EQ(nullptr, FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), RT_STRING))
      << "the program is no resource library";
  EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND), GetLastError());

  // A resource handle of one library means nothing to another.
  HMODULE other = Load("OtherRes", "5 HTML \"x.htm\"\n");
  // x.htm is written only after the load, which must still succeed; the checks below never read
  // it.
  std::ofstream(root.path() + "/Program Files/Tests/OtherRes.dll/x.htm") << "x";
  ASSERT_NE(nullptr, other);
  // html belongs to the first library, so another library's handle yields null and size 0.
  // LockResource of an address that is no resource data also yields null.
  EXPECT_EQ(nullptr, LoadResource(other, html));
  EXPECT_EQ(0u, SizeofResource(other, html));
  EXPECT_EQ(nullptr, LockResource(reinterpret_cast<HGLOBAL>(&root)));
  FreeLibrary(other);
  FreeLibrary(library);
}

TEST_F(ResourceLibrary, LoadStringBufferRules)
{
  std::string folder = MakeLibrary("ModelRes_240x320", kScript);
  std::ofstream(folder + "/ids.h") << "#define IDS_PRODUCT 136\n#define IDM_SOFTKEY 204\n";
  // Left empty because this test reads only strings.
  std::ofstream(folder + "/help.htm") << "";
  HMODULE library = LoadLibraryW(u"ModelRes_240x320");
  ASSERT_NE(nullptr, library);
  struct Case {
    UINT id;
    int bufferChars;
    int result;
    const char16_t* text;
  };
  // The result counts UTF-16 units without the terminator: seven ASCII units plus two CJK units
  // make 9. A buffer of 8 holds 7 units and the terminator, so the copy ends with the space. A
  // buffer of 1 holds only the terminator.
  const Case cases[] = {
      {136, 32, 9, u"Korvex 钱包"},
      {136, 8, 7, u"Korvex "},  // cut and terminated
      {136, 1, 0, u""},
      {137, 32, 0, u""},         // an empty string counts as missing
      {138, 32, 0, u""},         // missing in a block that exists
      {9999, 32, 0, u""},        // missing block
  };
  for (const Case& c : cases) {
    WCHAR buffer[32];
    // Prefilled with '#' so the comparison shows which units were written. The expected empty text
    // for misses means even a failed look-up terminates the buffer.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(c.result, LoadStringW(library, c.id, buffer, c.bufferChars)) << c.id << "/" << c.bufferChars;
    EXPECT_EQ(std::u16string(c.text), std::u16string(buffer)) << c.id << "/" << c.bufferChars;
  }
  // Buffer size 0: a pointer to the library's own text.
  const WCHAR* text = nullptr;
  // With a size of 0 the buffer argument receives a pointer to the library's text rather than a
  // copy. That text is read with an explicit length of 9, since nothing here shows it is
  // terminated.
  EXPECT_EQ(9, LoadStringW(library, 136, reinterpret_cast<LPWSTR>(&text), 0));
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(std::u16string(u"Korvex 钱包"), std::u16string(text, 9));
  // A null buffer with a nonzero size yields 0.
  EXPECT_EQ(0, LoadStringW(library, 136, nullptr, 10));
  WCHAR buffer[8] = u"x";
  // A module with no resources returns 0 but still clears the first unit of the buffer.
  EXPECT_EQ(0, LoadStringW(GetModuleHandleW(nullptr), 136, buffer, 8));
  EXPECT_EQ(u'\0', buffer[0]);
  FreeLibrary(library);
}

TEST_F(ResourceLibrary, LoadMenuBuildsTheMenuOfTheResource)
{
  std::string folder = MakeLibrary("WidgetRes", kScript);
  std::ofstream(folder + "/ids.h") << "#define IDS_PRODUCT 136\n#define IDM_SOFTKEY 204\n";
  std::ofstream(folder + "/help.htm") << "";
  HMODULE library = LoadLibraryW(u"WidgetRes");
  // 204 is the ordinal that ids.h gives IDM_SOFTKEY.
  HMENU menu = LoadMenuW(library, MAKEINTRESOURCEW(204));
  ASSERT_NE(nullptr, menu);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_EQ(2, GetMenuItemCount(popup));
  WCHAR text[16];
  GetMenuStringW(popup, 0x8007, text, 16, MF_BYCOMMAND);
  EXPECT_EQ(std::u16string(u"退出"), text);
  // EnableMenuItem returns the item's previous state, so this reads back GRAYED from the script
  // (and leaves the item enabled).
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), EnableMenuItem(popup, 0x8007, MF_BYCOMMAND));
  EXPECT_EQ(nullptr, LoadMenuW(library, MAKEINTRESOURCEW(205)));
  DestroyMenu(menu);
  FreeLibrary(library);
}

TEST_F(ResourceLibrary, TheShellFindsItsScreenLibraryOrFallsBack)
{
  // Only the portrait library exists: the size-named one is missing, the fallback loads.
  MakeLibrary("ModelRes_240x320", "STRINGTABLE { 136 \"portrait\" }\n");
  SetLastError(0);
  // A full device path without .dll names a library that does not exist, and the error is
  // ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(nullptr, LoadLibraryW(u"\\Program Files\\Tests\\ModelRes_480x640"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
  // The same path form with .dll on the end finds the folder.
  HMODULE fallback = LoadLibraryW(u"\\Program Files\\Tests\\ModelRes_240x320.dll");
  ASSERT_NE(nullptr, fallback);
  WCHAR text[16];
  // Braces take the place of BEGIN and END; "portrait" is 8 units.
  EXPECT_EQ(8, LoadStringW(fallback, 136, text, 16));
  FreeLibrary(fallback);
}

TEST_F(ResourceLibrary, ProblemsInAScriptLeaveTheRestUsable)
{
  HMODULE library = Load("BrokenRes", "STRINGTABLE\nBEGIN\n 1 \"one\"\n 2 NOT_A_TEXT\n 3 \"three\"\nEND\n");
  ASSERT_NE(nullptr, library);
  // Problems with the script are looked for on stderr, captured around the first LoadStringW. They
  // are reported as file(line).
  testing::internal::CaptureStderr();
  WCHAR text[8];
  EXPECT_EQ(3, LoadStringW(library, 1, text, 8));
  std::string problems = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, problems.find("BrokenRes.rc(4)")) << problems;
  EXPECT_EQ(5, LoadStringW(library, 3, text, 8));
  // Only the bad entry is lost: strings 1 and 3 load, string 2 is missing.
  EXPECT_EQ(0, LoadStringW(library, 2, text, 8));
  FreeLibrary(library);
}

// A two-by-one 24-bit BMP: a red pixel and a blue one.
std::string TinyBmp()
{
  const unsigned char bytes[] = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,              // file header
      40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // info header: 2 x 1, 24 bits
      8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 255, 255, 0, 0, 0, 0,  // B G R: red, blue, row padding
  };
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(ResourceLibrary, BitmapsAreDecodedFromTheirFiles)
{
  std::string folder = MakeLibrary("SkinRes", "10 BITMAP \"tiny.bmp\"\n11 BITMAP \"broken.png\"\n");
  std::ofstream(folder + "/tiny.bmp", std::ios::binary) << TinyBmp();
  std::ofstream(folder + "/broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
  HMODULE library = LoadLibraryW(u"SkinRes");
  ASSERT_NE(nullptr, library);
  HBITMAP bitmap = LoadBitmapW(library, MAKEINTRESOURCEW(10));
  ASSERT_NE(nullptr, bitmap);
  BITMAP info{};
  ASSERT_NE(0, GetObjectW(bitmap, sizeof info, &info));
  EXPECT_EQ(2, info.bmWidth);
  EXPECT_EQ(1, info.bmHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 1, 0));
  SelectObject(dc, previous);
  DeleteObject(bitmap);

  // Asking for 4 by 2 stretches the 2 by 1 image, so (3, 1) lies in the right half and is blue.
  auto stretched = static_cast<HBITMAP>(LoadImageW(library, MAKEINTRESOURCEW(10), IMAGE_BITMAP, 4, 2, 0));
  ASSERT_NE(nullptr, stretched);
  ASSERT_NE(0, GetObjectW(stretched, sizeof info, &info));
  EXPECT_EQ(4, info.bmWidth);
  EXPECT_EQ(2, info.bmHeight);
  previous = SelectObject(dc, stretched);
  EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 3, 1));
  SelectObject(dc, previous);
  DeleteObject(stretched);
  DeleteDC(dc);

  // SHLoadImageResource takes the ordinal alone and must decode the same file.
  HBITMAP byShell = SHLoadImageResource(library, 10);
  ASSERT_NE(nullptr, byShell) << "the shell's loader takes the same resource";
  ASSERT_NE(0, GetObjectW(byShell, sizeof info, &info));
  EXPECT_EQ(2, info.bmWidth);
  DeleteObject(byShell);
  EXPECT_EQ(nullptr, SHLoadImageResource(library, 11)) << "a damaged file";

  EXPECT_EQ(nullptr, LoadBitmapW(library, MAKEINTRESOURCEW(11))) << "a damaged file";
  EXPECT_EQ(nullptr, LoadBitmapW(library, MAKEINTRESOURCEW(12))) << "no such bitmap";
  // Image type 1 is IMAGE_ICON, not IMAGE_BITMAP, so the load is refused.
  EXPECT_EQ(nullptr, LoadImageW(library, MAKEINTRESOURCEW(10), 1, 0, 0, 0)) << "only bitmaps";
  FreeLibrary(library);
}

// A 24-bit BMP of the size given whose columns alternate red and blue, the first red.
std::string StripedBmp(int width, int height)
{
  // BMP rows are padded to multiples of 4 bytes: width 3 gives 9 bytes, padded to 12; width 320
  // gives 960, already a multiple.
  const int stride = (width * 3 + 3) / 4 * 4;
  const int imageBytes = stride * height;
  // 54 bytes are the 14-byte file header plus the 40-byte info header; the pixel data starts
  // there, which offset 10 records.
  std::string bmp(54 + static_cast<size_t>(imageBytes), '\0');
  // Writes value little-endian in the given number of bytes, as BMP header fields are stored.
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      bmp[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put(2, static_cast<uint32_t>(bmp.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, static_cast<uint32_t>(imageBytes), 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      put(54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3, x % 2 ? 0x0000FF : 0xFF0000, 3);  // B G R
  return bmp;
}

// Each load is a bitmap of its own with the file's pixels, whatever was drawn into an earlier one
// (through a device context or through the bits a DIB section hands out) and whatever is drawn
// into it later: for small images and for large ones, which loads share until they are written.
TEST_F(ResourceLibrary, EveryLoadOfABitmapIsAFreshCopy)
{
  struct Size {
    int width, height;
  };
  // Both a small image and a 320 by 240 one are checked, so copying is tested at both sizes.
  for (Size size : {Size{3, 2}, Size{320, 240}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::string name = "CopyRes" + std::to_string(size.width);
    std::string folder = MakeLibrary(name, "10 BITMAP \"striped.bmp\"\n");
    std::ofstream(folder + "/striped.bmp", std::ios::binary) << StripedBmp(size.width, size.height);
    HMODULE library = LoadLibraryW(std::u16string(name.begin(), name.end()).c_str());
    ASSERT_NE(nullptr, library);
    const int lastX = size.width - 1, lastY = size.height - 1;
    // Width 3 gives lastX 2, an even column, so red; width 320 gives lastX 319, so blue.
    const COLORREF lastColour = lastX % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP first = LoadBitmapW(library, MAKEINTRESOURCEW(10));
    ASSERT_NE(nullptr, first);
    HGDIOBJ previous = SelectObject(dc, first);
    SetPixel(dc, 0, 0, RGB(0, 255, 0));
    DIBSECTION section{};
    ASSERT_EQ(static_cast<int>(sizeof section), GetObjectW(first, sizeof section, &section));
    ASSERT_NE(nullptr, section.dsBm.bmBits);
    // Written through the section's bits, taken as 32 bits a pixel with row y starting at y times
    // width. Read as blue, green, red and an unused byte, 0x00FFFF00 is yellow, as the later check
    // of the first load expects.
    static_cast<uint32_t*>(section.dsBm.bmBits)[static_cast<size_t>(lastY) * size.width + lastX] = 0x00FFFF00;
    for (HBITMAP again : {LoadBitmapW(library, MAKEINTRESOURCEW(10)),
                          static_cast<HBITMAP>(LoadImageW(library, MAKEINTRESOURCEW(10), IMAGE_BITMAP, 0, 0, 0))}) {
      ASSERT_NE(nullptr, again);
      EXPECT_NE(first, again);
      SelectObject(dc, again);
      // Every later load must show the file's pixels even though the first one was drawn into two
      // ways.
      EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 0, 0));
      EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 1, 0));
      EXPECT_EQ(lastColour, GetPixel(dc, lastX, lastY));
      // Drawing into the later load must not reach the first one, as the checks after the loop
      // show.
      SetPixel(dc, 1, 0, RGB(0, 255, 0));
      SelectObject(dc, first);
      DeleteObject(again);
    }
    // The first load keeps its own edits: green at the origin, yellow at the far corner, and its
    // untouched blue at (1, 0).
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 0, 0));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 1, 0)) << "drawn into a later load only";
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(dc, lastX, lastY));
    SelectObject(dc, previous);
    DeleteObject(first);
    DeleteDC(dc);
    FreeLibrary(library);
  }
}

// Files are found as the device finds them: names without case, in folders of the library; a
// link leads nowhere, not even to a file of the library, whether a script or a page.
TEST_F(ResourceLibrary, FilesAreFoundByTheDevicesPathRules)
{
  // In the script the second path reads sub\\inner.htm, which the lexer unescapes to one
  // backslash. The file is found under Sub/Inner.htm despite the differing case. The include and
  // Page.HTM also differ in case from the files on disk.
  std::string folder = MakeLibrary("FilesRes", "#include \"IDS.H\"\n1 HTML \"Page.HTM\"\n2 HTML \"sub\\\\inner.htm\"\n"
                                               "3 HTML \"linked.htm\"\nSTRINGTABLE { IDS_ONE \"one\" }\n");
  std::ofstream(folder + "/ids.h") << "#define IDS_ONE 1\n";
  std::ofstream(folder + "/page.htm") << "page";
  std::filesystem::create_directories(folder + "/Sub");
  std::ofstream(folder + "/Sub/Inner.htm") << "inner";
  // Both links are expected to be reported as unreadable during the first look-up, and resource 3
  // must then be absent.
  std::filesystem::create_symlink(folder + "/page.htm", folder + "/linked.htm");
  std::filesystem::create_symlink(folder + "/FilesRes.rc", folder + "/linked.rc");
  HMODULE library = LoadLibraryW(u"FilesRes");
  ASSERT_NE(nullptr, library);
  testing::internal::CaptureStderr();
  WCHAR text[8];
  EXPECT_EQ(3, LoadStringW(library, 1, text, 8)) << "the header is found without case";
  std::string problems = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, problems.find("cannot read linked.htm")) << problems;
  EXPECT_NE(std::string::npos, problems.find("cannot read linked.rc")) << problems;
  EXPECT_EQ(nullptr, FindResourceW(library, MAKEINTRESOURCEW(3), RT_HTML));
  struct Page {
    WORD id;
    std::string bytes;
  };
  // Only the files reached through real folders are served, with their bytes as written.
  for (const Page& page : {Page{1, "page"}, Page{2, "inner"}}) {
    HRSRC found = FindResourceW(library, MAKEINTRESOURCEW(page.id), RT_HTML);
    ASSERT_NE(nullptr, found) << page.id;
    auto* bytes = static_cast<const char*>(LockResource(LoadResource(library, found)));
    EXPECT_EQ(page.bytes, std::string(bytes, SizeofResource(library, found)));
  }
  FreeLibrary(library);
}

}  // namespace
