/*
 * Reads and writes the installer's journal as text lines on the host: a format line, the kind of
 * work, the step, then the staging folder, the package's name, its folders and optional registry
 * lines. Each device field is UTF-16 carried as UTF-8 through device::ToHost and FromHost. Escaped
 * protects tabs, line ends, controls and lone surrogates, and Unescaped restores them, so Fields
 * can split a line at its tabs. ReadJournal accepts journals with and without the format line and
 * unescapes only the former. WriteJournal always writes the escaped form and replaces the file by
 * a rename, and EndJournal deletes it.
 */
#include "install_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>

#include "kernel/device_root.h"
#include "kernel/host_sync.h"

namespace install {
namespace {

// Only when this is the first line does ReadJournal unescape fields.
constexpr char kFormat[] = "journal 2";
// Indexed by JournalStep: a step is written as kSteps[step] and read back as its position, so this
// order must match the enum's.
constexpr const char* kSteps[] = {"init", "place", "exit", "remove", "finish", "undo"};
constexpr char16_t kRegistry[] = u"registry";
constexpr char16_t kMade[] = u"made";
constexpr char16_t kValue[] = u"value";
// Unescaped looks digits up in this table, so only upper-case hex digits read back.
constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

std::string Folder()
{
  return device::PrivateFolder("install");
}

bool IsHighSurrogate(char16_t c)
{
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The characters written as a backslash and a letter, with their letters.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {{u'\\', u'\\'}, {u'\t', u't'}, {u'\r', u'r'}, {u'\n', u'n'}};

// A field as the journal writes it: no tab, line end or lone surrogate is left in it.
std::u16string Escaped(std::u16string_view field)
{
  std::u16string out;
  for (size_t i = 0; i < field.size(); ++i) {
    char16_t c = field[i];
    auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](auto each) { return each.first == c; });
    if (escape != std::end(kEscapes))
      out += {u'\\', escape->second};
    else if (IsHighSurrogate(c) && i + 1 < field.size() && IsLowSurrogate(field[i + 1]))
      out += field.substr(i++, 2);
    else if (c < 0x20 || c == 0x7F || IsHighSurrogate(c) || IsLowSurrogate(c))
      out += {u'\\', u'u', kHexDigits[c >> 12], kHexDigits[(c >> 8) & 15], kHexDigits[(c >> 4) & 15],
              kHexDigits[c & 15]};
    else
      out += c;
  }
  return out;
}

// The field an escaped one stands for; nothing when an escape in it is not one.
std::optional<std::u16string> Unescaped(std::u16string_view field)
{
  std::u16string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != u'\\') {
      out += field[i];
      continue;
    }
    // A backslash at the end of the field has no letter after it.
    if (++i == field.size())
      return std::nullopt;
    char16_t letter = field[i];
    auto escape =
        std::find_if(std::begin(kEscapes), std::end(kEscapes), [letter](auto each) { return each.second == letter; });
    if (escape != std::end(kEscapes)) {
      out += escape->first;
      continue;
    }
    // The letter and four digits must remain; field.size() - i counts the letter itself, hence 5.
    if (letter != u'u' || field.size() - i < 5)
      return std::nullopt;
    char16_t unit = 0;
    for (char16_t digit : field.substr(i + 1, 4)) {
      const char16_t* found = std::char_traits<char16_t>::find(kHexDigits, 16, digit);
      if (!found)
        return std::nullopt;
      // A digit's position in kHexDigits is its value: "001F" accumulates to 0x001F.
      unit = static_cast<char16_t>(unit * 16 + (found - kHexDigits));
    }
    out += unit;
    // Steps over the four digits; the loop's ++i then moves past the last one.
    i += 4;
  }
  return out;
}

// The fields of a line, between its tabs, unescaped when the journal escapes them; nothing when a
// field is not one.
std::optional<std::vector<std::u16string>> Fields(std::u16string_view line, bool escaped)
{
  std::vector<std::u16string> fields;
  for (size_t start = 0;;) {
    size_t tab = line.find(u'\t', start);
    // npos as the length takes the rest of the line for the last field.
    std::u16string_view field = line.substr(start, tab == std::u16string_view::npos ? tab : tab - start);
    // Journals of the older form are split without unescaping, so backslashes in them stay as
    // written.
    std::optional<std::u16string> read = escaped ? Unescaped(field) : std::optional(std::u16string(field));
    if (!read)
      return std::nullopt;
    fields.push_back(std::move(*read));
    if (tab == std::u16string_view::npos)
      return fields;
    start = tab + 1;
  }
}

}  // namespace

std::string JournalHostPath()
{
  return Folder() + "/journal";
}

std::optional<InstallJournal> ReadJournal(std::string* problem)
{
  problem->clear();
  struct stat there;
  // Only a missing file means there is no journal; any other stat failure falls through, so the
  // open below decides.
  if (::stat(JournalHostPath().c_str(), &there) != 0 && errno == ENOENT)
    return std::nullopt;
  std::ifstream in(JournalHostPath(), std::ios::binary);
  if (!in) {
    *problem = "cannot be opened";
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  InstallJournal journal;
  auto fail = [&](const std::string& what) -> std::optional<InstallJournal> {
    *problem = what;
    return std::nullopt;
  };
  // The format line is dropped so both forms index the same: kind, step, staging folder, name.
  bool escaped = !lines.empty() && lines[0] == kFormat;
  if (escaped)
    lines.erase(lines.begin());
  // A journal holds at least the kind, step, staging folder and name.
  if (lines.size() < 4 || (lines[0] != "install" && lines[0] != "uninstall"))
    return fail("is not one");
  journal.uninstall = lines[0] == "uninstall";
  auto step = std::find(std::begin(kSteps), std::end(kSteps), lines[1]);
  if (step == std::end(kSteps))
    return fail("names no step");
  journal.step = static_cast<JournalStep>(step - std::begin(kSteps));
  for (size_t i = 2; i < lines.size(); ++i) {
    std::optional<std::u16string> line = device::FromHost(lines[i]);
    if (!line)
      return fail("is not UTF-8");
    std::optional<std::vector<std::u16string>> fields = Fields(*line, escaped);
    if (!fields)
      return fail("holds an escape that is not one");
    // After the format line is dropped, these two lines are the staging folder and the name, each
    // a single field.
    if (i == 2 || i == 3) {
      if (fields->size() != 1)
        return fail("is not one");
      (i == 2 ? journal.staging : journal.name) = fields->front();
    } else if (*line == kRegistry) {
      journal.registry.emplace();
    } else if ((*fields)[0] == kMade && fields->size() == 2 && journal.registry) {
      journal.registry->made.push_back((*fields)[1]);
    } else if ((*fields)[0] == kValue && fields->size() == 4 && journal.registry) {
      ValueChange& change = journal.registry->values.emplace_back(ValueChange{(*fields)[1], {}, {}});
      if (!ParseDataText((*fields)[2], change.before) || !ParseDataText((*fields)[3], change.after))
        return fail("holds a value's data that is not one");
    } else if (fields->size() == 1 && fields->front().starts_with(u'\\')) {
      journal.folders.push_back(fields->front());
    } else {
      return fail("is not one");
    }
  }
  return journal;
}

bool WriteJournal(const InstallJournal& journal)
{
  // The header lines are plain ASCII and are not passed through ToHost.
  std::string text = std::string(kFormat) + "\n" + (journal.uninstall ? "uninstall" : "install") + "\n" +
                     kSteps[static_cast<size_t>(journal.step)] + "\n";
  std::vector<std::u16string> lines{Escaped(journal.staging), Escaped(journal.name)};
  for (const std::u16string& folder : journal.folders)
    lines.push_back(Escaped(folder));
  if (journal.registry) {
    lines.push_back(kRegistry);
    for (const std::u16string& key : journal.registry->made)
      lines.push_back(kMade + (u'\t' + Escaped(key)));
    for (const ValueChange& change : journal.registry->values)
      lines.push_back(kValue + (u'\t' + Escaped(change.path)) + u'\t' + DataText(change.before) + u'\t' +
                      DataText(change.after));
  }
  for (std::u16string_view line : lines) {
    std::optional<std::string> narrow = device::ToHost(line);
    // A line that cannot become UTF-8 stops the write before the file is touched, so the old
    // journal stays.
    if (!narrow)
      return false;
    text += *narrow + "\n";
  }
  // Written beside it and renamed over it, so a journal is always whole.
  std::string temporary = JournalHostPath() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The flush makes a failed write show here, not only when the stream closes.
    if (!(out << text).flush())
      return false;
  }
  // The new file is synced before the rename and the folder after it, so the disk holds either the
  // old journal or the new one.
  return device::SyncPath(temporary) && std::rename(temporary.c_str(), JournalHostPath().c_str()) == 0 &&
         device::SyncPath(Folder());
}

void EndJournal()
{
  // A journal already gone is no matter: the remove's result is ignored, and the folder is synced
  // either way.
  std::remove(JournalHostPath().c_str());
  device::SyncPath(Folder());
}

}  // namespace install
