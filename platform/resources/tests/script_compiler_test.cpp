// The resource-script compiler: the forms it accepts and what they compile to, and bad lines
// reported with their file and line while the rest of the script is kept.
#include <gtest/gtest.h>

#include <map>

#include "internal/user/dialog_template_writer.h"
#include "internal/user/menu_template.h"
#include "resource_set.h"
#include "windows.h"

using namespace resources;

namespace {

// Holds script files in memory by name. Reader hands the compiler a lookup that returns a file's
// text, or nullopt for a name not in the map, and Compile always starts from main.rc.
struct Files {
  std::map<std::string, std::string> files;
  FileReader Reader() const
  {
    // The lambda keeps this, so the reader must not outlive the Files it came from. Compile uses
    // it only within its own call.
    return [this](const std::string& name) -> std::optional<std::string> {
      auto found = files.find(name);
      if (found == files.end())
        return std::nullopt;
      return found->second;
    };
  }
  ResourceSet Compile() const { return CompileResourceScripts({"main.rc"}, Reader()); }
};

// Joins each diagnostic as file:line: message, one per line. An empty result therefore means the
// compile reported nothing, and on failure every problem is printed.
std::string Problems(const ResourceSet& set)
{
  std::string text;
  for (const Diagnostic& d : set.diagnostics)
    text += d.file + ":" + std::to_string(d.line) + ": " + d.message + "\n";
  return text;
}

// Looks a resource up by numeric type and numeric name. For example, Find(set, 6, 9) is string
// block 9.
const Resource* Find(const ResourceSet& set, WORD type, WORD name)
{
  return set.Find(ResourceId::Ordinal(type), ResourceId::Ordinal(name));
}

// IDC_AMOUNT is an expression, so the compiler must evaluate (1045 + 1) = 1046. The trailing //
// comment of IDC_NOTE must not become part of its value.
const char kIds[] = R"(#ifndef IDS_H
#define IDS_H
#define IDD_ABOUT        100
#define IDC_NOTE         1045   // the about text
#define IDC_AMOUNT       (IDC_NOTE + 1)
#define IDM_SOFTKEY      204
#define ID_KV_EXIT       0x8007
#define IDS_PRODUCT      136
#endif
)";

// IDOK_LOCAL is defined neither here nor in ids.h; GoodFiles puts its #define ahead of this text.
const char kGoodScript[] = R"(#include <windows.h>
#include "ids.h"

IDD_ABOUT DIALOG DISCARDABLE 0, 0, 120, 160
STYLE WS_POPUP | WS_VISIBLE | DS_SETFONT
CAPTION "关于"
FONT 9, "宋体"
BEGIN
    CONTROL "Korvex", IDC_NOTE, "Static", SS_LEFT | SS_NOTIFY, 4, 8, 112, 12
    EDITTEXT IDC_AMOUNT, 4, 24, 112, 14, ES_NUMBER | NOT WS_BORDER
    DEFPUSHBUTTON "确定", IDOK_LOCAL, 4, 40, 50, 14
END

/* a menu of the soft key */
IDM_SOFTKEY MENU
BEGIN
    POPUP "菜单"
    BEGIN
        MENUITEM "关于", 4001
        MENUITEM SEPARATOR
        MENUITEM "退出", ID_KV_EXIT, GRAYED CHECKED
    END
END

STRINGTABLE
BEGIN
    IDS_PRODUCT  "Korvex ""Portal"""
    137,         "第二行\n"
    0x10         "sixteen"
END

0x418 BITMAP "skins\\back.png"
274 HTML "help.htm"
)";

Files GoodFiles()
{
  Files f;
  f.files["ids.h"] = kIds;
  // The extra first line moves every script line down by one. That matters only for diagnostics,
  // and this script is expected to have none.
  f.files["main.rc"] = std::string("#define IDOK_LOCAL 1\n") + kGoodScript;
  // The length is given explicitly so the constructor takes all 8 signature bytes. The script
  // names this file with an escaped backslash, and the bitmap check expects it to be found under
  // the slash.
  f.files["skins/back.png"] = std::string("\x89PNG\r\n\x1a\n", 8);
  f.files["help.htm"] = "<html>帮助</html>";
  return f;
}

TEST(ResourceScript, GoodFormsCompileToThePlatformsLayouts)
{
  ResourceSet set = GoodFiles().Compile();
  EXPECT_EQ("", Problems(set));

  // The dialog is the template the dialog builder makes of the same description.
  user_dialog::DialogSpec spec;
  spec.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  spec.cx = 120;
  spec.cy = 160;
  spec.title = u"关于";
  spec.pointSize = 9;
  spec.faceName = u"宋体";
  user_dialog::DialogItemSpec note;
  note.className = user_dialog::TemplateName::Ordinal(DLG_CLASS_STATIC);
  note.title = user_dialog::TemplateName::Text(u"Korvex");
  note.id = 1045;
  // CONTROL adds WS_CHILD | WS_VISIBLE. SS_LEFT is 0 and SS_NOTIFY is 0x100, so only the latter
  // shows in the style.
  note.style = WS_CHILD | WS_VISIBLE | 0x100;
  note.x = 4, note.y = 8, note.cx = 112, note.cy = 12;
  user_dialog::DialogItemSpec amount;
  // EDITTEXT adds WS_TABSTOP and has no text, so title stays unset. ES_NUMBER is 0x2000.
  amount.className = user_dialog::TemplateName::Ordinal(DLG_CLASS_EDIT);
  // 1046 comes from evaluating (IDC_NOTE + 1).
  amount.id = 1046;
  amount.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x2000;  // the border taken away by NOT
  amount.x = 4, amount.y = 24, amount.cx = 112, amount.cy = 14;
  user_dialog::DialogItemSpec ok;
  ok.className = user_dialog::TemplateName::Ordinal(DLG_CLASS_BUTTON);
  ok.title = user_dialog::TemplateName::Text(u"确定");
  // The id comes from the IDOK_LOCAL line that GoodFiles puts before the script.
  ok.id = 1;
  // DEFPUSHBUTTON contributes BS_DEFPUSHBUTTON, which is 0x1, along with WS_TABSTOP.
  ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x1;
  ok.x = 4, ok.y = 40, ok.cx = 50, ok.cy = 14;
  spec.items = {note, amount, ok};
  // Type 5 is RT_DIALOG and 100 is IDD_ABOUT.
  const Resource* dialog = Find(set, 5, 100);
  ASSERT_NE(nullptr, dialog);
  // The comparison is byte for byte, so DISCARDABLE must leave no trace in the template.
  EXPECT_EQ(user_dialog::BuildDialogTemplate(spec), dialog->data);

  const Resource* menu = Find(set, 4, 204);
  ASSERT_NE(nullptr, menu);
  // The menu is checked by loading it rather than by comparing its bytes.
  HMENU loaded = user_menu::LoadMenuTemplate(menu->data.data(), menu->data.size());
  ASSERT_NE(nullptr, loaded);
  HMENU popup = GetSubMenu(loaded, 0);
  ASSERT_EQ(3, GetMenuItemCount(popup));
  EXPECT_EQ(4001u, GetMenuItemID(popup, 0));
  EXPECT_EQ(0x800u, GetMenuItemID(popup, 1)) << "a separator carries the id 0x800";
  // EnableMenuItem and CheckMenuItem return the item's earlier state. MF_GRAYED and MF_CHECKED
  // therefore show that both options on the exit item were set.
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), EnableMenuItem(popup, 0x8007, MF_BYCOMMAND));
  EXPECT_EQ(static_cast<DWORD>(MF_CHECKED), CheckMenuItem(popup, 0x8007, MF_BYCOMMAND));
  DestroyMenu(loaded);

  // Strings 136 and 137 lie in block 9 (entries 8 and 9), string 16 in block 2 (entry 0).
  const Resource* block = Find(set, 6, 9);
  ASSERT_NE(nullptr, block);
  // A block is sixteen entries in UTF-16 units. Each entry is a length followed by that many
  // characters, so an empty entry is a single 0.
  std::u16string blockText(reinterpret_cast<const char16_t*>(block->data.data()), block->data.size() / 2);
  std::u16string expected(8, u'\0');
  // Entry 8 is 15 units because each doubled quote becomes one: 6 + 1 + 1 + 6 + 1. Entry 9 is 4
  // units: the three characters plus the newline its escape stands for. Entries 10 to 15 are
  // empty.
  expected += char16_t(15) + std::u16string(u"Korvex \"Portal\"") + char16_t(4) + u"第二行\n" + std::u16string(6, u'\0');
  EXPECT_EQ(expected, blockText);
  EXPECT_NE(nullptr, Find(set, 6, 2));

  const Resource* bitmap = Find(set, 2, 0x418);
  ASSERT_NE(nullptr, bitmap);
  // The bitmap's data is the file's 8 bytes, unchanged.
  EXPECT_EQ(8u, bitmap->data.size());
  const Resource* html = Find(set, 23, 274);
  ASSERT_NE(nullptr, html);
  // Type 23 is RT_HTML; the file's UTF-8 bytes are kept as they are.
  EXPECT_EQ("<html>帮助</html>", std::string(html->data.begin(), html->data.end()));
}

TEST(ResourceScript, NamesAndShorthandsFollowTheScriptLanguage)
{
  Files f;
  f.files["main.rc"] = R"(
WELCOME MENU { MENUITEM "一", 1 }
about DIALOGEX 0, 0, 10, 10, 0
EXSTYLE WS_EX_TOPMOST
BEGIN
  LTEXT "x", -1, 0, 0, 5, 5
  CONTROL "", 7, "SysListView32", LVS_ICON | WS_TABSTOP, 0, 0, 10, 10, WS_EX_CLIENTEDGE
END
)";
  // Braces stand for BEGIN and END, a bare word names a resource, and DIALOGEX takes a fifth
  // number after its size.
  ResourceSet set = f.Compile();
  EXPECT_EQ("", Problems(set));
  // WELCOME is found when looked up in lower case, and about when looked up in upper case, so
  // names are matched without regard to case.
  EXPECT_NE(nullptr, set.Find(ResourceId::Ordinal(4), ResourceId::FromArgument(u"welcome")));
  EXPECT_NE(nullptr, set.Find(ResourceId::Ordinal(5), ResourceId::FromArgument(u"ABOUT")));
  const Resource* dialog = set.Find(ResourceId::Ordinal(5), ResourceId::Name(u"about"));
  ASSERT_NE(nullptr, dialog);
  auto* header = reinterpret_cast<const DLGTEMPLATE*>(dialog->data.data());
  EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_SYSMENU), header->style) << "the default dialog style";
  EXPECT_EQ(static_cast<DWORD>(WS_EX_TOPMOST), header->dwExtendedStyle);
  // Both the LTEXT with id -1 and the CONTROL with a class that is not built in count as items.
  EXPECT_EQ(2, header->cdit);
}

TEST(ResourceScript, BadLinesAreReportedWithTheirLineAndTheRestIsKept)
{
  struct Case {
    const char* script;  // line 1 is a good string table, the bad part follows
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n", 2, "unknown name WS_NOSUCH"},
      {"1 DIALOG 0, 0 10, 10\nBEGIN\n LTEXT \"a\", 1, 0, 0, 1, 1\nEND\n", 1, "expected ','"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n SLIDER 5, 0, 0, 1, 1\nEND\n", 3, "unknown control line SLIDER"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 1, 0, 0, 99999, 1\nEND\n", 3, "coordinate out of range"},
      {"STRINGTABLE\nBEGIN\n 7 \"again\"\nEND\n", 3, "string 7 is already defined"},
      {"STRINGTABLE\nBEGIN\n 70000 \"big\"\nEND\n", 3, "does not fit 16 bits"},
      {"STRINGTABLE\nBEGIN\n 8 \"open\nEND\n", 3, "string not closed"},
      {"9 BITMAP \"missing.png\"\n", 1, "cannot read missing.png"},
      {"9 BITMAP \"..\\\\secret.png\"\n", 1, "inside the library's folder"},
      {"9 ICON \"a.ico\"\n", 1, "unsupported resource type ICON"},
      {"#define LOOP (LOOP + 1)\n5 MENU { MENUITEM \"a\", LOOP }\n", 2, "refers to itself"},
      {"5 MENU\nBEGIN\n MENUITEM \"a\", 1, BLINKING\nEND\n", 3, "unknown menu option BLINKING"},
      {"5 MENU\nBEGIN\n POPUP \"p\"\n BEGIN\n END\nEND\n", 3, "the popup has no items"},
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 1, 0, 0, 1, 1\n", 4, "unknown control line STRINGTABLE"},
      {"#include \"nowhere.h\"\n", 1, "cannot read nowhere.h"},
      {"#frobnicate\n", 1, "unknown directive #frobnicate"},
      {"/* open comment\n", 1, "comment not closed"},
      {"1 DIALOG 0, 0, 10, 10 FONT 9, \"\" BEGIN END\n", 1, "FONT needs a face name"},
      {"3 MENU { MENUITEM \"a\", 0x1G }\n", 1, "bad number 0x1G"},
  };
  for (const Case& c : cases) {
    Files f;
    f.files["main.rc"] = std::string("STRINGTABLE { 7 \"kept\" }\n") + c.script + "STRINGTABLE { 40 \"after\" }\n";
    ResourceSet set = f.Compile();
    // Only the first diagnostic is checked; a case may produce more after it.
    ASSERT_FALSE(set.diagnostics.empty()) << c.script;
    EXPECT_EQ("main.rc", set.diagnostics[0].file) << c.script;
    EXPECT_EQ(c.line + 1, set.diagnostics[0].line) << c.script << Problems(set);
    EXPECT_NE(std::string::npos, set.diagnostics[0].message.find(c.message)) << c.script << Problems(set);
    EXPECT_NE(nullptr, Find(set, 6, 1)) << "the string before the bad part is kept: " << c.script;
    // An open dialog takes the lines after it in, an open comment hides them.
    if (std::string(c.message) != "unknown control line STRINGTABLE" && std::string(c.message) != "comment not closed") {
      EXPECT_NE(nullptr, Find(set, 6, 3)) << "the string after the bad part is kept: " << c.script << Problems(set);
    }
  }
}

TEST(ResourceScript, ABadItemLeavesOnlyThatItemOut)
{
  Files f;
  f.files["main.rc"] = R"(1 DIALOG 0, 0, 100, 100
BEGIN
  LTEXT "a", 10, 0, 0, 10, 10
  LTEXT "b", NO_SUCH_ID, 0, 10, 10, 10
  LTEXT "c", 12, 0, 20, 10, 10
END
2 MENU
BEGIN
  MENUITEM "x", 1
  MENUITEM "y" 2
  MENUITEM "z", 3
END
2 MENU { MENUITEM "dup", 1 }
)";
  ResourceSet set = f.Compile();
  ASSERT_EQ(3u, set.diagnostics.size()) << Problems(set);
  EXPECT_EQ(4, set.diagnostics[0].line);
  EXPECT_EQ(10, set.diagnostics[1].line);
  EXPECT_EQ(13, set.diagnostics[2].line) << Problems(set);
  const Resource* dialog = Find(set, 5, 1);
  ASSERT_NE(nullptr, dialog);
  // Only item b is left out, so a and c remain.
  EXPECT_EQ(2, reinterpret_cast<const DLGTEMPLATE*>(dialog->data.data())->cdit);
  const Resource* menu = Find(set, 4, 2);
  ASSERT_NE(nullptr, menu);
  HMENU loaded = user_menu::LoadMenuTemplate(menu->data.data(), menu->data.size());
  // Menu 2 keeps x and z from its first definition; the later duplicate with its single item is
  // not the one found.
  EXPECT_EQ(2, GetMenuItemCount(loaded));
  DestroyMenu(loaded);
}

}  // namespace

// A library's many names: more than the table of names first has room for, some redefined or
// undefined, and statements that come from a header, so that the tokens outgrow the room the
// scripts' size gave them.
TEST(ResourceScript, NamesKeepTheirLastDefinitionWhateverTheirNumber)
{
  std::string ids;
  for (int i = 0; i < 1000; ++i)
    ids += "#define ID_" + std::to_string(i) + " " + std::to_string(1000 + i) + "\n";
  // ID_5 becomes 1006 + 1000 = 2006, ID_7 is left undefined, and ID_8 comes back as 8.
  ids += "#define ID_5 (ID_6 + 1000)\n#undef ID_7\n#undef ID_8\n#define ID_8 8\n";
  std::string strings = "STRINGTABLE\nBEGIN\n";
  for (int i = 0; i < 1000; ++i)
    strings += "  ID_" + std::to_string(i) + " \"s" + std::to_string(i) + "\"\n";
  strings += "END\n";
  Files f;
  f.files["ids.h"] = ids;
  f.files["strings.h"] = strings;
  f.files["main.rc"] = "#include \"ids.h\"\n#include \"strings.h\"\n";
  ResourceSet set = f.Compile();
  ASSERT_EQ(1u, set.diagnostics.size()) << Problems(set);
  EXPECT_EQ("strings.h", set.diagnostics[0].file);
  EXPECT_EQ(10, set.diagnostics[0].line) << "ID_7 is no longer defined";

  // The text of string id in its block.
  auto text = [&](WORD id) {
    // String id lies in block id / 16 + 1, at entry id % 16; for example, 2006 is in block 126,
    // entry 6. Each earlier entry is skipped by its length plus the length unit itself.
    const Resource* block = Find(set, 6, static_cast<WORD>(id / 16 + 1));
    if (!block)
      return std::u16string(u"(no block)");
    auto* units = reinterpret_cast<const char16_t*>(block->data.data());
    for (WORD entry = 0; entry < id % 16; ++entry)
      units += 1 + units[0];
    return std::u16string(units + 1, units[0]);
  };
  struct Case {
    WORD id;
    const char16_t* text;
  };
  // 1005 and 1008 are empty because their names were moved to other values, and 1007 because its
  // line was left out. Their blocks still exist through neighbouring ids that kept their strings.
  const Case cases[] = {{1000, u"s0"}, {1999, u"s999"}, {2006, u"s5"}, {1005, u""}, {8, u"s8"}, {1008, u""}, {1007, u""}};
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(c.text), text(c.id)) << c.id;
}
