/*
 * Reads device.ini from the device root into a DeviceSettings. The text is a list of "[section]"
 * headers and "key = value" lines, and each bad line is reported as a problem rather than ending
 * the parse. Parser walks the text one line at a time: it strips comments and blanks, switches
 * section at each header and sends each value to the current section's handling. A [connection] or
 * [contact] is built up in scratch fields and joins its list only when the section closes.
 * Settings keeps one parsed result per resolved root and remembers the last configured root, so
 * repeated calls skip RootPath.
 */
#include "kernel/device_settings.h"

#include "kernel/device_root.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace device {
namespace {

// Strips spaces, tabs and carriage returns from both ends, so a file with CRLF line ends parses
// the same as one with LF ends. For example, "  a b\r" gives "a b", and an all-blank text gives an
// empty view.
std::string_view Trim(std::string_view text)
{
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    return {};
  }
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// A "#" at the start of a line or after a blank starts a comment; so does a leading ";".
std::string_view WithoutComment(std::string_view line)
{
  // This check runs before trimming, so ";" starts a comment only in the first column. A line "
  // ;x" is trimmed to ";x" and then reported as having no "=".
  if (!line.empty() && line.front() == ';') {
    return {};
  }
  for (size_t i = 0; i < line.size(); ++i) {
    // A "#" inside a word is kept: "url=a#b" stays whole, while "a = 1 #note" is cut to "a = 1 ".
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Lowers ASCII letters only; every other byte, including UTF-8 sequences, passes unchanged.
std::string Lower(std::string_view text)
{
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

// The whole text must be a decimal number inside [low, high], with both bounds included.
// from_chars skips no blanks and takes no "+", so "12px", "+12" and "" all fail, and a value too
// large for an int fails as well.
std::optional<int> ParseNumber(std::string_view text, int low, int high)
{
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> ParseSwitch(std::string_view text)
{
  std::string word = Lower(text);
  if (word == "yes" || word == "on" || word == "true" || word == "1") {
    return true;
  }
  if (word == "no" || word == "off" || word == "false" || word == "0") {
    return false;
  }
  return std::nullopt;
}

// "{436EF144-B4FB-4863-A041-8F905A62C572}", braces optional.
std::optional<GUID> ParseGuid(std::string_view text)
{
  // With the braces, the 38 characters drop to the 36 between them. Any other length, or a dash
  // out of place, fails the check below.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, 36);
  }
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    return std::nullopt;
  }
  // Each field must be exactly `digits` hex digits, in either case. Into an unsigned value,
  // from_chars takes no sign, so a "-" inside a field fails.
  auto hex = [&](size_t at, size_t digits, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + digits, value, 16);
    return error == std::errc() && end == text.data() + at + digits;
  };
  uint64_t data1, data2, data3, clock, node;
  if (!hex(0, 8, data1) || !hex(9, 4, data2) || !hex(14, 4, data3) || !hex(19, 4, clock) || !hex(24, 12, node)) {
    return std::nullopt;
  }
  // The clock field's two bytes and then the node's six go into Data4, high byte first. For
  // example, "A041-8F905A62C572" gives A0 41 8F 90 5A 62 C5 72.
  GUID guid{static_cast<uint32_t>(data1), static_cast<uint16_t>(data2), static_cast<uint16_t>(data3), {}};
  guid.Data4[0] = static_cast<uint8_t>(clock >> 8);
  guid.Data4[1] = static_cast<uint8_t>(clock);
  for (int i = 0; i < 6; ++i) {
    guid.Data4[2 + i] = static_cast<uint8_t>(node >> (8 * (5 - i)));
  }
  return guid;
}

// Splits on whitespace with no quoting, so a single word of the command cannot hold a blank.
std::vector<std::string> SplitWords(std::string_view text)
{
  std::vector<std::string> words;
  std::istringstream stream{std::string(text)};
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

// Reads the lines of one section into the settings.
class Parser {
 public:
  explicit Parser(std::vector<std::string>& problems) : problems_(problems) {}

  DeviceSettings Parse(std::string_view text)
  {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {  // a byte-order mark some editors write
      text.remove_prefix(3);
    }
    // Lines are numbered from 1 for the problem texts. A last line without "\n" is still read, and
    // a text that ends in "\n" yields no empty extra line.
    for (size_t start = 0, number = 1; start < text.size(); ++number) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) {
        end = text.size();
      }
      line_ = number;
      Line(Trim(WithoutComment(text.substr(start, end - start))));
      start = end + 1;
    }
    // Closes the last section, so that a final [connection] or [contact] is checked and added too.
    EndSection();
    return std::move(settings_);
  }

 private:
  enum class Section { None, Screen, Phone, Connection, Contact, Network, Browser, MessageBox, Unknown };

  void Problem(const std::string& what) { problems_.push_back("line " + std::to_string(line_) + ": " + what); }

  void Line(std::string_view line)
  {
    if (line.empty()) {
      return;
    }
    if (line.front() == '[') {
      if (line.back() != ']') {
        Problem("a section header ends with ']'");
        return;
      }
      EndSection();
      // The name between the brackets is trimmed and lowered, so "[ Phone ]" selects the phone
      // section.
      StartSection(Lower(Trim(line.substr(1, line.size() - 2))));
      return;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Problem("expected \"key = value\"");
      return;
    }
    std::string key = Lower(Trim(line.substr(0, equals)));
    std::string_view value = Trim(line.substr(equals + 1));
    // A value in an unknown section is dropped without a second problem, since its header already
    // reported one.
    if (section_ == Section::None) {
      Problem("\"" + key + "\" stands before the first section");
    } else if (section_ != Section::Unknown) {
      Value(key, value);
    }
  }

  void StartSection(const std::string& name)
  {
    static const std::map<std::string, Section> sections = {
        {"screen", Section::Screen},   {"phone", Section::Phone},     {"connection", Section::Connection},
        {"contact", Section::Contact}, {"network", Section::Network}, {"browser", Section::Browser},
        {"messagebox", Section::MessageBox},
    };
    auto found = sections.find(name);
    section_ = found == sections.end() ? Section::Unknown : found->second;
    if (section_ == Section::Unknown) {
      Problem("unknown section [" + name + "]");
    }
    // The phone identity is created here so that Value can write through settings_.phone. A second
    // [phone] keeps what the first one set.
    if (section_ == Section::Phone && !settings_.phone) {
      settings_.phone.emplace();
    }
    // The scratch connection and contact start empty in every section, so that fields never carry
    // over from one [connection] to the next.
    connection_ = DataConnection{};
    hasDestination_ = false;
    contact_ = PhoneContact{};
    sectionLine_ = line_;
  }

  // A connection or contact joins the list once its section is complete.
  void EndSection()
  {
    // Problems of an incomplete section are reported at its header's line. line_ is restored
    // afterwards for the lines that follow.
    size_t line = line_;
    line_ = sectionLine_;
    if (section_ == Section::Connection) {
      if (connection_.name.empty() || !hasDestination_) {
        Problem("a [connection] needs a name and a destination; it is left out");
      } else {
        settings_.connections.push_back(connection_);
      }
    } else if (section_ == Section::Contact) {
      if (contact_.name.empty() || contact_.mobile.empty()) {
        Problem("a [contact] needs a name and a mobile number; it is left out");
      } else {
        settings_.contacts.push_back(contact_);
      }
    }
    line_ = line;
    section_ = Section::None;
  }

  std::optional<std::u16string> Text(std::string_view value)
  {
    // Invalid UTF-8 is reported here and yields nothing; each caller then decides whether that
    // clears the field.
    std::optional<std::u16string> text = FromHost(value);
    if (!text) {
      Problem("the value is not UTF-8");
    }
    return text;
  }

  void Value(const std::string& key, std::string_view value)
  {
    bool known = true;
    switch (section_) {
      case Section::Screen:
        if (key == "width" || key == "height") {
          // For example, "width = 0" or "width = 9000" is reported and keeps the width as it was.
          std::optional<int> size = ParseNumber(value, 1, 8192);
          if (!size) {
            Problem("the screen " + key + " is a number of pixels from 1 to 8192");
          } else {
            (key == "width" ? settings_.screen.width : settings_.screen.height) = *size;
          }
        } else {
          known = false;
        }
        break;
      case Section::Phone: {
        static const std::map<std::string, std::optional<std::u16string> PhoneIdentity::*> fields = {
            {"manufacturer", &PhoneIdentity::manufacturer}, {"model", &PhoneIdentity::model},
            {"revision", &PhoneIdentity::revision},         {"imei", &PhoneIdentity::serialNumber},
            {"imsi", &PhoneIdentity::subscriberNumber},
        };
        auto field = fields.find(key);
        known = field != fields.end();
        // An empty value leaves the field as it was. A value that is not UTF-8 sets the field to
        // nothing.
        if (known && !value.empty()) {
          (*settings_.phone).*(field->second) = Text(value);
        }
        break;
      }
      case Section::Connection:
        if (key == "destination") {
          std::optional<GUID> guid = ParseGuid(value);
          // The last destination line decides. A bad GUID after a good one leaves the whole
          // connection out at EndSection, even though the good GUID is still stored.
          hasDestination_ = guid.has_value();
          if (guid) {
            connection_.destination = *guid;
          } else {
            Problem("a destination is a GUID such as {436EF144-B4FB-4863-A041-8F905A62C572}");
          }
        } else if (key == "name" || key == "apn" || key == "proxy") {
          std::u16string& field = key == "name" ? connection_.name : key == "apn" ? connection_.apn : connection_.proxy;
          // Text that is not UTF-8 becomes empty, so a bad name makes EndSection leave the
          // connection out.
          field = Text(value).value_or(u"");
        } else {
          known = false;
        }
        break;
      case Section::Contact:
        if (key == "name" || key == "mobile") {
          (key == "name" ? contact_.name : contact_.mobile) = Text(value).value_or(u"");
        } else {
          known = false;
        }
        break;
      case Section::Network:
        if (key == "ca_bundle") {
          // The CA bundle and the gateway are kept as host bytes, with no UTF-16 conversion.
          settings_.caBundle = value;
        } else if (key == "gateway") {
          settings_.gateway = value;
        } else if (key == "connect_timeout" || key == "stall_timeout") {
          std::optional<int> seconds = ParseNumber(value, 1, 3600);
          if (!seconds) {
            Problem("the " + key + " is a number of seconds from 1 to 3600");
          } else {
            (key == "connect_timeout" ? settings_.connectTimeout : settings_.stallTimeout) = *seconds;
          }
        } else if (key == "debug_insecure_tls") {
          std::optional<bool> on = ParseSwitch(value);
          if (!on) {
            Problem("debug_insecure_tls is yes or no");
          } else {
            settings_.debugInsecureTls = *on;
          }
        } else {
          known = false;
        }
        break;
      case Section::Browser:
        if (key == "command") {
          settings_.browserCommand = SplitWords(value);
        } else {
          known = false;
        }
        break;
      case Section::MessageBox:
        if (key == "answer") {
          static const std::map<std::string, DeviceSettings::BoxAnswer> answers = {
              {"show", DeviceSettings::BoxAnswer::shown},
              {"default", DeviceSettings::BoxAnswer::defaultButton},
              {"yes", DeviceSettings::BoxAnswer::yes},
              {"no", DeviceSettings::BoxAnswer::no},
          };
          // Answers are matched without regard to case, so "Default" selects defaultButton.
          auto answer = answers.find(Lower(value));
          if (answer == answers.end()) {
            Problem("a message box answer is show, default, yes or no");
          } else {
            settings_.messageBoxAnswer = answer->second;
          }
        } else {
          known = false;
        }
        break;
      case Section::None:
      case Section::Unknown:
        break;
    }
    // known is still true for values of None and Unknown sections, so these draw no "unknown key"
    // problem.
    if (!known) {
      Problem("unknown key \"" + key + "\"");
    }
  }

  std::vector<std::string>& problems_;
  DeviceSettings settings_;
  Section section_ = Section::None;
  size_t line_ = 0;
  size_t sectionLine_ = 0;
  DataConnection connection_;
  bool hasDestination_ = false;
  PhoneContact contact_;
};

// A missing or unreadable file gives the default settings, with no message.
DeviceSettings Load(const std::string& root)
{
  std::string path = root + "/device.ini";
  // Binary mode keeps the bytes exactly as stored; any "\r" is left for Trim to remove.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return DeviceSettings{};
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::vector<std::string> problems;
  DeviceSettings settings = ParseDeviceSettings(text.str(), problems);
  for (const std::string& problem : problems) {
    fprintf(stderr, "%s: %s\n", path.c_str(), problem.c_str());
  }
  // A relative CA bundle lies in the device root.
  if (!settings.caBundle.empty() && settings.caBundle.front() != '/') {
    settings.caBundle = root + "/" + settings.caBundle;
  }
  return settings;
}

}  // namespace

DeviceSettings ParseDeviceSettings(std::string_view text, std::vector<std::string>& problems)
{
  return Parser(problems).Parse(text);
}

// The returned reference stays valid until exit: map entries never move, and the cache is never
// freed.
const DeviceSettings& Settings()
{
  struct Loaded {
    std::mutex mutex;
    std::map<std::string, DeviceSettings> byRoot;  // entries stay in place until exit
    // The root that the last call was configured with and its settings: the screen's metrics
    // ask hundreds of times while a window is laid out, nearly always of the same root.
    std::string lastConfigured;
    const DeviceSettings* last = nullptr;
  };
  // Allocated and never freed, so references handed out stay usable by threads that are still
  // running while the process exits.
  static Loaded& loaded = *new Loaded;
  std::string configured = ConfiguredRoot();
  {
    std::lock_guard lock(loaded.mutex);
    // This fast path is keyed on the configured name, not the resolved folder. A test that sets
    // another KORVEX_DEVICE_ROOT misses it and gets that root's settings.
    if (loaded.last && configured == loaded.lastConfigured) {
      return *loaded.last;
    }
  }
  // RootPath runs outside the lock because it may create the root and list this process. Two
  // configured names that resolve to the same folder then share one entry.
  std::string root = RootPath();
  std::lock_guard lock(loaded.mutex);
  auto found = loaded.byRoot.find(root);
  if (found == loaded.byRoot.end()) {
    // The file is loaded under the lock, so two threads asking for a new root parse it only once.
    found = loaded.byRoot.emplace(root, Load(root)).first;
  }
  loaded.lastConfigured = configured;
  loaded.last = &found->second;
  return found->second;
}

}  // namespace device
