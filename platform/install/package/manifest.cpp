/*
 * Reads a package manifest, a text of "[section]" lines each followed by "key = value" lines, into
 * a PackageManifest, and writes one back in the same form. ReadSections splits the text into
 * sections and keeps the line of each key so problems can name it. ParseManifest then hands each
 * section to a SectionReader and the reader for its kind: [package] first and once, then [file],
 * [service] and [value]. Only the first problem is kept in *problem. After every section is read,
 * it checks that the setup library and each service's library are among the package's files,
 * comparing paths without regard to ASCII case.
 */
#include "manifest.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

namespace install {
namespace {

std::string_view Trim(std::string_view text)
{
  // Space, tab and carriage return are trimmed, so lines ending in "\r\n" read like lines ending
  // in "\n". A text made only of these gives an empty view.
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos)
    return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

std::string Folded(std::string_view text)
{
  // Only ASCII letters are lowered; the bytes of other UTF-8 characters stay as they are, so paths
  // that differ in case only outside ASCII count as different.
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool HasControlCharacter(std::string_view text)
{
  // Bytes of 0x80 and above pass, so UTF-8 text outside ASCII is never refused here.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F)
      return true;
  return false;
}

// The characters of a UTF-8 text as the device counts them (UTF-16 units).
size_t DeviceLength(std::string_view text)
{
  // The first loop counts one unit per character by skipping continuation bytes (10xxxxxx). The
  // second adds one more for each four-byte lead byte. For example, "\é" (5C C3 A9) gives 2, and a
  // four-byte character gives 1 + 1 = 2.
  size_t units = 0;
  for (unsigned char c : text)
    units += (c & 0xC0) != 0x80 ? 1 : 0;  // a sequence's first byte
  for (unsigned char c : text)
    units += c >= 0xF0 ? 1 : 0;  // a character beyond the 16-bit plane takes two
  return units;
}

// The names of a device path, after its first backslash and between the others: \a\\b\ has
// "a", "", "b" and "".
std::vector<std::string_view> NamesOf(std::string_view path)
{
  std::vector<std::string_view> names;
  // Starting at 1 skips the leading backslash. The loop runs while start <= size so that a
  // trailing backslash yields a final empty name: "\a\" gives "a" then "".
  for (size_t start = 1; start <= path.size();) {
    size_t end = std::min(path.find('\\', start), path.size());
    names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// Whether one of the path's names is longer than a name the device's file system holds.
bool HasLongName(std::string_view path)
{
  std::vector<std::string_view> names = NamesOf(path);
  // The limit is in bytes of UTF-8, not in device characters.
  return std::any_of(names.begin(), names.end(), [](std::string_view name) { return name.size() > kMaxPathNameBytes; });
}

// What in the path the device reads otherwise than its text, or refuses: an empty name (a doubled
// or trailing backslash), which the device passes over (\\Windows is \Windows), or a name "." or
// "..". Empty when every name is a plain one: then two paths that name one place differ in case
// at most, and every check compares the places themselves.
std::string PartNotAName(std::string_view path)
{
  for (std::string_view name : NamesOf(path)) {
    if (name.empty())
      return "has an empty name in it (a doubled or trailing backslash), which the device passes over";
    if (name == "." || name == "..")
      return "has the name \"" + std::string(name) + "\" in it, which the device takes for no file or folder";
  }
  return "";
}

// One section's keys and values, with the line each came from.
struct Section {
  std::string name;
  size_t line = 0;
  std::map<std::string, std::pair<std::string, size_t>> entries;
};

class SectionReader {
 public:
  SectionReader(const Section& section, std::string* problem) : section_(section), problem_(problem) {}

  // Only the first failure is recorded, so a later Fail in an && chain never hides the cause. It
  // always returns false, so it can end a check directly.
  bool Fail(size_t line, const std::string& what)
  {
    if (problem_->empty())
      *problem_ = "line " + std::to_string(line) + ": " + what;
    return false;
  }
  // Problems about the section as a whole point at its "[...]" line and name the section.
  bool Fail(const std::string& what) { return Fail(section_.line, "[" + section_.name + "] " + what); }

  bool Has(const std::string& key) const { return section_.entries.contains(key); }

  // An absent optional key succeeds and leaves out untouched, so the field keeps its default. This
  // is why Path and Count test Has before checking the text.
  bool Text(const std::string& key, std::string& out, bool required = true)
  {
    auto found = section_.entries.find(key);
    if (found == section_.entries.end())
      return !required || Fail("has no " + key);
    out = found->second.first;
    return true;
  }

  // A device path as the device reads it: a backslash first, then names, each plain and not too
  // long, joined by single backslashes; no control characters.
  bool Path(const std::string& key, std::string& out, bool required = true)
  {
    if (!Text(key, out, required))
      return false;
    if (!Has(key))
      return true;
    size_t line = section_.entries.at(key).second;
    // A lone "\" fails here because of size < 2. The checks go in this order: shape, names, device
    // length, name length. The first failing one decides the message.
    if (out.size() < 2 || out.front() != '\\' || HasControlCharacter(out))
      return Fail(line, key + " \"" + out + "\" is not a device path");
    if (std::string odd = PartNotAName(out); !odd.empty())
      return Fail(line, key + " \"" + out + "\" " + odd);
    if (DeviceLength(out) > kMaxPathCharacters)
      return Fail(line, key + " \"" + out + "\" is too long: a device path holds at most " +
                            std::to_string(kMaxPathCharacters) + " characters");
    if (HasLongName(out))
      return Fail(line, key + " \"" + out + "\" is too long: a name in a device path holds at most " +
                            std::to_string(kMaxPathNameBytes) + " bytes of UTF-8");
    return true;
  }

  template <typename Number>
  bool Count(const std::string& key, Number& out, bool required = true, uint64_t high = UINT32_MAX)
  {
    std::string text;
    if (!Text(key, text, required))
      return false;
    if (!Has(key))
      return true;
    uint64_t value = 0;
    // from_chars reads no sign, so "-1" and "+5" fail, as do empty text and trailing characters.
    // Examples: "70000" fails as a port (high 0xFFFF), and "4294967296" fails with the default
    // limit of UINT32_MAX.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > high)
      return Fail(section_.entries.at(key).second, key + " \"" + text + "\" is not a number up to " +
                                                       std::to_string(high));
    out = static_cast<Number>(value);
    return true;
  }

  bool Switch(const std::string& key, bool& out)
  {
    std::string text;
    if (!Text(key, text))
      return false;
    // Only the exact lower-case words are accepted; "Yes" or "1" fails.
    if (text != "yes" && text != "no")
      return Fail(section_.entries.at(key).second, key + " is neither yes nor no");
    out = text == "yes";
    return true;
  }

  // Every key of the section must be one of these.
  bool OnlyKeys(std::initializer_list<std::string_view> keys)
  {
    // Entries are visited in the map's key order, so with several unknown keys the alphabetically
    // first is reported, at its own line.
    for (const auto& [key, entry] : section_.entries)
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        return Fail(entry.second, "[" + section_.name + "] has no key \"" + key + "\"");
    return true;
  }

 private:
  const Section& section_;
  std::string* problem_;
};

// The services the manifest declares, each with its library: those of its [service] sections,
// and each key directly below HKEY_LOCAL_MACHINE\Services that its values make a service's
// entry, setting its "Dll" or "InstDir", with the text of its "Dll" (nothing when it sets none).
std::vector<std::pair<std::string, std::optional<std::string>>> ServiceLibraries(const PackageManifest& manifest)
{
  std::vector<std::pair<std::string, std::optional<std::string>>> libraries;
  for (const PackageService& service : manifest.services)
    libraries.emplace_back(service.key, service.library);
  // Keys are compared in folded form, so "HKEY_LOCAL_MACHINE\Services\X" matches in any ASCII
  // case.
  const std::string services = "hkey_local_machine\\services\\";
  for (const PackageValue& value : manifest.values) {
    std::string key = Folded(value.key), name = Folded(value.name);
    // Only keys exactly one level below Services count: anything after the prefix with another
    // backslash is skipped. A key with both "Dll" and "InstDir" values is listed twice, which only
    // repeats the same check.
    if (!key.starts_with(services) || key.find('\\', services.size()) != std::string::npos ||
        (name != "dll" && name != "instdir"))
      continue;
    // The library is the first string "Dll" value in that key. A "Dll" written as a dword does not
    // count, so that service is listed with no library and ParseManifest refuses it.
    auto library = std::find_if(manifest.values.begin(), manifest.values.end(), [&](const PackageValue& each) {
      return Folded(each.key) == key && Folded(each.name) == "dll" && !each.isNumber;
    });
    libraries.emplace_back(value.key, library == manifest.values.end() ? std::nullopt : std::optional(library->text));
  }
  return libraries;
}

bool ReadSections(std::string_view text, std::vector<Section>& sections, std::string* problem)
{
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Blank and comment lines are still counted, so line numbers in problems match the text as a
    // person sees it.
    ++number;
    if (line.empty() || line.front() == '#')
      continue;
    auto fail = [&](const std::string& what) {
      *problem = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (line.front() == '[') {
      // A section name is taken between the brackets without trimming. "[]" passes here, then
      // fails in ParseManifest as not a section of a package.
      if (line.back() != ']')
        return fail("a section line without its \"]\"");
      sections.push_back({std::string(line.substr(1, line.size() - 2)), number, {}});
      continue;
    }
    // The split is at the first '=', so a value may itself contain '='.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return fail("neither a section nor \"key = value\"");
    if (sections.empty())
      return fail("a value before the first section");
    std::string key(Trim(line.substr(0, equals)));
    std::string value(Trim(line.substr(equals + 1)));
    // A key repeated within one section is refused. The same key in different sections is allowed,
    // since each section has its own map.
    if (!sections.back().entries.emplace(key, std::pair(value, number)).second)
      return fail("\"" + key + "\" is given twice");
  }
  return true;
}

bool ReadPackage(SectionReader& reader, PackageManifest& manifest)
{
  std::string format;
  // Unknown keys are checked before the required ones. "setup" is optional and stays empty when
  // absent.
  if (!reader.OnlyKeys({"format", "name", "folder", "setup"}) || !reader.Text("format", format) ||
      !reader.Text("name", manifest.name) || !reader.Path("folder", manifest.folder) ||
      !reader.Path("setup", manifest.setup, false))
    return false;
  if (format != "1")
    return reader.Fail("format " + format + " is not known");
  // The name limit of 255 counts bytes, not device characters.
  if (manifest.name.empty() || manifest.name.size() > 255 || manifest.name.find('\\') != std::string::npos ||
      HasControlCharacter(manifest.name))
    return reader.Fail("name \"" + manifest.name + "\" cannot name a package");
  return true;
}

bool ReadFile(SectionReader& reader, ManifestKind kind, PackageFile& file)
{
  if (!reader.Path("path", file.path))
    return false;
  // Comparing folded paths means a file at the root with the manifest's own name in any ASCII case
  // is refused.
  if (Folded(file.path) == Folded(std::string("\\") + kManifestName))
    return reader.Fail("path " + file.path + " is the manifest's own name");
  // A description carries each file's source instead of its size, hash and program flag.
  if (kind == ManifestKind::description)
    return reader.OnlyKeys({"path", "source"}) && reader.Text("source", file.source);
  if (!reader.OnlyKeys({"path", "size", "sha256", "program"}) || !reader.Count("size", file.size, true, UINT64_MAX) ||
      !reader.Text("sha256", file.sha256) || !reader.Switch("program", file.program))
    return false;
  // Upper-case hex is refused, so a hash text has exactly one accepted form.
  if (file.sha256.size() != 64 || file.sha256.find_first_not_of("0123456789abcdef") != std::string::npos)
    return reader.Fail("sha256 is not 64 lower-case hex digits");
  return true;
}

bool ReadService(SectionReader& reader, PackageService& service)
{
  if (!reader.OnlyKeys({"key", "library", "prefix", "index", "context", "keep", "folder", "port"}) ||
      !reader.Text("key", service.key) || !reader.Path("library", service.library) ||
      !reader.Text("prefix", service.prefix) || !reader.Count("index", service.index, false) ||
      !reader.Count("context", service.context, false) || !reader.Count("keep", service.keep, false) ||
      !reader.Path("folder", service.folder, false) || !reader.Count("port", service.port, false, 0xFFFF))
    return false;
  if (service.key.empty() || service.key.find('\\') != std::string::npos || HasControlCharacter(service.key))
    return reader.Fail("key \"" + service.key + "\" cannot name a service");
  // The prefix length counts bytes, so a non-ASCII character takes two or more of the three.
  if (service.prefix.size() != 3)
    return reader.Fail("prefix \"" + service.prefix + "\" is not three characters");
  return true;
}

bool ReadValue(SectionReader& reader, PackageValue& value)
{
  if (!reader.OnlyKeys({"key", "name", "sz", "dword"}) || !reader.Text("key", value.key) ||
      !reader.Text("name", value.name))
    return false;
  // The hive prefixes are compared with their case, unlike the folded comparisons used elsewhere.
  if (!value.key.starts_with("HKEY_LOCAL_MACHINE\\") && !value.key.starts_with("HKEY_CURRENT_USER\\"))
    return reader.Fail("key \"" + value.key + "\" is not below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER");
  if (value.key.ends_with('\\') || value.key.find("\\\\") != std::string::npos || HasControlCharacter(value.key))
    return reader.Fail("key \"" + value.key + "\" has an empty name in it");
  if (value.name.find('\\') != std::string::npos || HasControlCharacter(value.name))
    return reader.Fail("name \"" + value.name + "\" cannot name a value");
  // This catches both cases at once: both keys given, or neither.
  if (reader.Has("sz") == reader.Has("dword"))
    return reader.Fail("needs one of sz and dword");
  value.isNumber = reader.Has("dword");
  return value.isNumber ? reader.Count("dword", value.number) : reader.Text("sz", value.text);
}

}  // namespace

std::optional<PackageManifest> ParseManifest(std::string_view text, ManifestKind kind, std::string* problem)
{
  // Clearing is needed because SectionReader::Fail writes only into an empty *problem.
  problem->clear();
  std::vector<Section> sections;
  if (!ReadSections(text, sections, problem))
    return std::nullopt;
  if (sections.empty() || sections.front().name != "package") {
    *problem = "the first section is not [package]";
    return std::nullopt;
  }
  PackageManifest manifest;
  std::set<std::string> paths;
  for (const Section& section : sections) {
    SectionReader reader(section, problem);
    bool read = false;
    if (section.name == "package") {
      // A second [package] section is told apart from the first by its address, since both have
      // the same name.
      read = &section == &sections.front() ? ReadPackage(reader, manifest) : reader.Fail("is given twice");
    } else if (section.name == "file") {
      // The entry is added before it is read; on failure the whole parse returns nothing, so a
      // half-read entry never escapes.
      read = ReadFile(reader, kind, manifest.files.emplace_back());
      // Paths are kept folded, so "\Windows\A.dll" and "\windows\a.dll" count as one path
      // installed twice.
      if (read && !paths.insert(Folded(manifest.files.back().path)).second)
        read = reader.Fail("path \"" + manifest.files.back().path + "\" is installed twice");
    } else if (section.name == "service") {
      read = ReadService(reader, manifest.services.emplace_back());
    } else if (section.name == "value") {
      read = ReadValue(reader, manifest.values.emplace_back());
    } else {
      read = reader.Fail("is not a section of a package");
    }
    if (!read)
      return std::nullopt;
  }
  if (!manifest.setup.empty() && !paths.contains(Folded(manifest.setup))) {
    *problem = "the setup library " + manifest.setup + " is not one of the package's files";
    return std::nullopt;
  }
  for (const auto& [service, library] : ServiceLibraries(manifest))
    if (!library || !paths.contains(Folded(*library))) {
      *problem = library
                     ? "the library " + *library + " of the service " + service + " is not one of the package's files"
                     : "the service " + service + " names no library";
      return std::nullopt;
    }
  return manifest;
}

std::string WriteManifest(const PackageManifest& manifest)
{
  std::ostringstream out;
  // The output is the manifest kind: a file's source is not written.
  out << "[package]\nformat = 1\nname = " << manifest.name << "\nfolder = " << manifest.folder << "\n";
  if (!manifest.setup.empty())
    out << "setup = " << manifest.setup << "\n";
  for (const PackageFile& file : manifest.files)
    out << "\n[file]\npath = " << file.path << "\nsize = " << file.size << "\nsha256 = " << file.sha256
        << "\nprogram = " << (file.program ? "yes" : "no") << "\n";
  for (const PackageService& service : manifest.services) {
    // index, context and keep are always written; folder and port only when set, so a port of 0
    // reads back as absent.
    out << "\n[service]\nkey = " << service.key << "\nlibrary = " << service.library << "\nprefix = " << service.prefix
        << "\nindex = " << service.index << "\ncontext = " << service.context << "\nkeep = " << service.keep << "\n";
    if (!service.folder.empty())
      out << "folder = " << service.folder << "\n";
    if (service.port != 0)
      out << "port = " << service.port << "\n";
  }
  for (const PackageValue& value : manifest.values) {
    out << "\n[value]\nkey = " << value.key << "\nname = " << value.name << "\n";
    if (value.isNumber)
      out << "dword = " << value.number << "\n";
    else
      out << "sz = " << value.text << "\n";
  }
  return out.str();
}

std::string CabinetName(const PackageFile& file)
{
  // This drops the leading backslash that Path requires, so "\Windows\a.dll" becomes
  // "Windows\a.dll".
  return file.path.substr(1);
}

}  // namespace install
