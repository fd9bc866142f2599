// The resource-script lexer and its few preprocessor directives.
#include "script_lexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "text/codepage.h"

namespace resources {
namespace {

constexpr int kMaxIncludeDepth = 8;

// Scripts are UTF-8: names are ASCII letters, digits and underscores, whatever the locale says.
enum CharClass : uint8_t { kBlank = 1, kDigit = 2, kIdentStart = 4, kIdentChar = kDigit | kIdentStart };

constexpr std::array<uint8_t, 256> kClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (char c : {' ', '\t', '\r', '\f', '\v'})
    classes[static_cast<uint8_t>(c)] = kBlank;
  for (int c = '0'; c <= '9'; ++c)
    classes[c] = kDigit;
  for (int c = 'a'; c <= 'z'; ++c)
    classes[c] = classes[c - 'a' + 'A'] = kIdentStart;
  classes['_'] = kIdentStart;
  return classes;
}();

bool Is(char c, uint8_t mask)
{
  return (kClasses[static_cast<uint8_t>(c)] & mask) != 0;
}
bool IsDigit(char c)
{
  return Is(c, kDigit);
}
bool IsIdentStart(char c)
{
  return Is(c, kIdentStart);
}
bool IsIdentChar(char c)
{
  return Is(c, kIdentChar);
}

// A number at the start of `text` (which starts with a digit): decimal or 0x hexadecimal digits
// and L or U suffixes. A number that runs into a name, or has no digits or more than 32 bits, is
// bad and runs to the end of the name.
struct NumberScan {
  size_t length = 0;
  bool good = false;
  DWORD value = 0;
};

NumberScan ScanNumber(std::string_view text)
{
  size_t pos = 0;
  uint64_t value = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (pos = 2; pos < text.size(); ++pos) {
      char lower = static_cast<char>(text[pos] | 0x20);
      int digit = IsDigit(text[pos]) ? text[pos] - '0' : (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : 16;
      if (digit == 16)
        break;
      value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), uint64_t{1} << 32);
    }
    if (pos == 2)
      value = uint64_t{1} << 32;  // no digits
  } else {
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
      value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[pos] - '0'), uint64_t{1} << 32);
  }
  while (pos < text.size() && (text[pos] == 'L' || text[pos] == 'l' || text[pos] == 'U' || text[pos] == 'u'))
    ++pos;
  if (value > 0xFFFFFFFFu || (pos < text.size() && IsIdentChar(text[pos]))) {
    while (pos < text.size() && IsIdentChar(text[pos]))
      ++pos;
    return {pos, false, 0};
  }
  return {pos, true, static_cast<DWORD>(value)};
}

// A string literal's text between its quotes with "" and the escapes \n \t \r \\ \0 \" made
// the characters they stand for; another escaped character stays as written.
std::string Unescape(std::string_view body)
{
  std::string bytes;
  bytes.reserve(body.size());
  for (size_t i = 0; i < body.size();) {
    char c = body[i++];
    if (c == '"') {
      ++i;  // a quote inside the text is always doubled
    } else if (c == '\\' && i < body.size()) {
      char e = body[i++];
      switch (e) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        case '0': c = '\0'; break;
        case '\\': c = '\\'; break;
        case '"': c = '"'; break;
        default:
          bytes.push_back('\\');
          c = e;
          break;
      }
    }
    bytes.push_back(c);
  }
  return bytes;
}

class Lexer {
 public:
  // `text` lies in the text of `file`.
  Lexer(std::string_view text, int file, const FileReader& read, Tokens& out, int depth)
      : text_(text), base_(out.fileTexts[static_cast<size_t>(file)]), file_(file), read_(read), out_(out), depth_(depth)
  {
  }

  void Run()
  {
    // Blanks and names, most of a script, are taken here; the rest one at a time.
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* p = begin + pos_;
    while (p < end) {
      char c = *p;
      if (c == '\n') {
        ++line_;
        ++p;
        atLineStart_ = true;
      } else if (Is(c, kBlank)) {
        do
          ++p;
        while (p < end && Is(*p, kBlank));
      } else if (IsIdentStart(c) && !((c == 'L' || c == 'l') && p + 1 < end && p[1] == '"')) {
        const char* start = p;
        do
          ++p;
        while (p < end && IsIdentChar(*p));
        atLineStart_ = false;
        Emit(TokenKind::identifier, std::string_view(start, static_cast<size_t>(p - start)));
      } else {
        pos_ = static_cast<size_t>(p - begin);
        Other(c);
        p = begin + pos_;
      }
    }
    pos_ = text_.size();
  }

 private:
  // A comment, a directive, a string literal, a number or a punctuation mark at pos_.
  void Other(char c)
  {
    if (c == '/' && Peek(1) == '/') {
      SkipToLineEnd();
    } else if (c == '/' && Peek(1) == '*') {
      BlockComment();
    } else if (c == '#' && atLineStart_) {
      Directive();
    } else {
      atLineStart_ = false;
      if (c == '"' || c == 'L' || c == 'l') {
        StringLiteral();
      } else if (IsDigit(c)) {
        Number();
      } else {
        ++pos_;
        Emit(TokenKind::punct, text_.substr(pos_ - 1, 1));
      }
    }
  }

  char Peek(size_t ahead) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  void Report(const std::string& message)
  {
    out_.diagnostics.push_back({out_.files[static_cast<size_t>(file_)], line_, message});
  }

  Token& Emit(TokenKind kind, std::string_view text)
  {
    return target_->emplace_back(Token{static_cast<uint32_t>(text.data() - base_), static_cast<uint32_t>(text.size()),
                                       static_cast<uint32_t>(file_), static_cast<uint32_t>(line_), kind});
  }

  void SkipToLineEnd()
  {
    pos_ = std::min(text_.find('\n', pos_), text_.size());
  }

  void BlockComment()
  {
    int startLine = line_;
    size_t end = std::min(text_.find("*/", pos_ + 2), text_.size());
    std::string_view inside = text_.substr(pos_ + 2, end - (pos_ + 2));
    line_ += static_cast<int>(std::count(inside.begin(), inside.end(), '\n'));
    pos_ = end;
    if (pos_ >= text_.size()) {
      out_.diagnostics.push_back({out_.files[static_cast<size_t>(file_)], startLine, "comment not closed"});
      return;
    }
    pos_ += 2;
  }

  void Number()
  {
    NumberScan number = ScanNumber(text_.substr(pos_));
    std::string_view text = text_.substr(pos_, number.length);
    pos_ += number.length;
    if (!number.good)
      Report("bad number " + std::string(text));
    Emit(TokenKind::number, text);
  }

  // "..." with "" or \" for a quote and the escapes \n \t \r \\ \0 (Unescape). A backslash
  // before the line's end takes the next line in.
  void StringLiteral()
  {
    if (text_[pos_] != '"')
      ++pos_;
    size_t start = ++pos_;
    size_t end = start;
    bool escaped = false;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') {
        Report("string not closed");
        end = pos_;
        break;
      }
      char c = text_[pos_++];
      if (c == '"') {
        if (Peek(0) != '"') {
          end = pos_ - 1;
          break;
        }
        ++pos_;
        escaped = true;
      } else if (c == '\\' && pos_ < text_.size()) {
        ++pos_;
        escaped = true;
      }
    }
    std::string_view body = text_.substr(start, end - start);
    std::string unescaped;
    if (escaped) {
      unescaped = Unescape(body);
      body = unescaped;
    }
    Token& token = Emit(TokenKind::string, text_.substr(pos_, 0));
    token.start = 0;
    if (body.empty())
      return;
    // UTF-8 never takes more UTF-16 units than bytes; ASCII takes one a byte.
    std::u16string& literals = out_.literals;
    size_t at = literals.size();
    literals.resize(at + body.size());
    char16_t* wide = literals.data() + at;
    int units = static_cast<int>(body.size());
    if (std::all_of(body.begin(), body.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; }))
      std::copy(body.begin(), body.end(), wide);
    else
      units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, body.data(), units, wide, units);
    literals.resize(at + static_cast<size_t>(std::max(units, 0)));
    if (units <= 0) {
      Report("text is not UTF-8");
      return;
    }
    token.start = static_cast<uint32_t>(at);
    token.length = static_cast<uint32_t>(units);
  }

  // A directive runs to the end of its line.
  void Directive()
  {
    size_t start = pos_ + 1;
    SkipToLineEnd();
    std::string_view line = text_.substr(start, pos_ - start);
    size_t nameStart = line.find_first_not_of(" \t");
    if (nameStart == std::string::npos)
      return;
    size_t nameEnd = nameStart;
    while (nameEnd < line.size() && IsIdentChar(line[nameEnd]))
      ++nameEnd;
    std::string_view directive = line.substr(nameStart, nameEnd - nameStart);
    std::string_view rest = line.substr(nameEnd);
    if (directive == "include") {
      Include(rest);
    } else if (directive == "define") {
      Define(rest);
    } else if (directive == "undef") {
      size_t s = rest.find_first_not_of(" \t");
      size_t e = s == std::string::npos ? s : rest.find_first_of(" \t\r", s);
      if (s != std::string::npos)
        out_.defines.Erase(rest.substr(s, e == std::string::npos ? std::string::npos : e - s));
    } else if (directive != "ifdef" && directive != "ifndef" && directive != "if" && directive != "endif" &&
               directive != "else" && directive != "elif" && directive != "pragma") {
      Report("unknown directive #" + std::string(directive));
    }
  }

  void Include(std::string_view rest)
  {
    size_t open = rest.find_first_not_of(" \t");
    if (open != std::string::npos && rest[open] == '<')
      return;  // the platform's own headers: their names are known already
    size_t close = open == std::string::npos ? open : rest.find('"', open + 1);
    if (open == std::string::npos || rest[open] != '"' || close == std::string::npos) {
      Report("#include needs a \"file\"");
      return;
    }
    std::string name(rest.substr(open + 1, close - open - 1));
    if (depth_ >= kMaxIncludeDepth) {
      Report("#include nested too deep: " + name);
      return;
    }
    LexNested(name);
  }

  void LexNested(const std::string& name)
  {
    std::optional<std::string> text = read_(name);
    if (!text) {
      Report("cannot read " + name);
      return;
    }
    out_.files.push_back(name);
    const std::string& kept = out_.texts.emplace_back(std::move(*text));
    out_.fileTexts.push_back(kept.data());
    Lexer nested(kept, static_cast<int>(out_.files.size() - 1), read_, out_, depth_ + 1);
    nested.target_ = target_;
    nested.Run();
  }

  void Define(std::string_view rest)
  {
    size_t s = rest.find_first_not_of(" \t");
    if (s == std::string::npos || !IsIdentStart(rest[s])) {
      Report("#define needs a name");
      return;
    }
    size_t e = s;
    while (e < rest.size() && IsIdentChar(rest[e]))
      ++e;
    if (e < rest.size() && rest[e] == '(') {
      Report("#define with parameters is not supported");
      return;
    }
    std::string_view name = rest.substr(s, e - s);
    std::vector<Token>& values = out_.defineTokens;
    size_t first = values.size();
    Lexer valueLexer(rest.substr(e), file_, read_, out_, depth_);
    valueLexer.line_ = line_;
    valueLexer.atLineStart_ = false;
    valueLexer.target_ = &values;
    valueLexer.Run();
    size_t count = values.size() - first;
    DefineRange range{static_cast<uint32_t>(first), static_cast<uint32_t>(count), std::nullopt};
    // Most names stand for one good number: its value is all that is kept.
    if (count == 1 && values[first].kind == TokenKind::number) {
      if (NumberScan number = ScanNumber(out_.Text(values[first])); number.good) {
        range.number = number.value;
        values.pop_back();
      }
    }
    if (!range.number) {
      // The value ends as a statement does, at the line of its last token.
      Token end;
      if (count > 0) {
        end.file = values.back().file;
        end.line = values.back().line;
      }
      values.push_back(end);
    }
    out_.defines.Set(name, range);
  }

  std::string_view text_;
  const char* base_;  // the start of the file's text, where tokens count from
  int file_;
  const FileReader& read_;
  Tokens& out_;
  int depth_;
  std::vector<Token>* target_ = &out_.tokens;
  size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
};

}  // namespace

DWORD NumberValue(std::string_view text)
{
  return ScanNumber(text).value;
}

void LexFile(const std::string& name, std::optional<std::string> text, const FileReader& read, Tokens& tokens)
{
  tokens.files.push_back(name);
  if (!text) {
    tokens.fileTexts.push_back(nullptr);
    tokens.diagnostics.push_back({name, 0, "cannot read " + name});
    return;
  }
  std::string_view content = tokens.texts.emplace_back(std::move(*text));
  tokens.fileTexts.push_back(content.data());
  if (content.starts_with("\xEF\xBB\xBF"))
    content.remove_prefix(3);
  Lexer lexer(content, static_cast<int>(tokens.files.size() - 1), read, tokens, 0);
  lexer.Run();
}

void FinishTokens(Tokens& tokens)
{
  Token end;
  end.file = tokens.files.empty() ? 0 : static_cast<uint32_t>(tokens.files.size() - 1);
  end.line = tokens.tokens.empty() ? 0 : tokens.tokens.back().line;
  tokens.tokens.push_back(end);
}

}  // namespace resources
