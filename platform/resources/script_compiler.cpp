// The resource-script compiler: DIALOG and DIALOGEX (with CONTROL lines and the common
// shorthand lines), STRINGTABLE, MENU with POPUP and MENUITEM, BITMAP and HTML file references.
// A statement or item line in error is reported with its file and line and left out.
#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "internal/user/dialog_template_writer.h"
#include "resource_compile.h"
#include "script_lexer.h"
#include "style_names.h"
#include "user/menu.h"
#include "user/window_styles.h"

namespace resources {
namespace {

// Bounds how many #define evaluations may nest. A name whose value leads back to itself reaches
// this bound and fails instead of recursing without end.
constexpr int kMaxDefineDepth = 16;
// MenuItems fails once depth exceeds this, so popups may nest eight levels below the top-level
// menu.
constexpr int kMaxMenuDepth = 8;
// Every control starts from these style bits. CONTROL's style expression builds on them and a
// shorthand ORs its own bits in, so NOT WS_VISIBLE can hide a control.
constexpr DWORD kChildDefaults = WS_CHILD | WS_VISIBLE;

// Thrown by Fail and FailAt and caught by Run or Block, which report it and skip ahead. `at` is
// the token the message is placed near.
struct ParseError {
  const Token* at;
  std::string message;
};

// Only a to z change, so every other byte, non-ASCII ones included, compares as it is.
char AsciiUpper(char c)
{
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `text` is `word` (given in upper case), written in any case. Characters of a wide text
// count by their low byte.
template <class Char>
bool SameWord(std::basic_string_view<Char> text, std::string_view word)
{
  if (text.size() != word.size())
    return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (AsciiUpper(static_cast<char>(text[i])) != word[i])
      return false;
  return true;
}

// The shorthand control lines: class, default style, whether a text comes first.
struct Shorthand {
  std::string_view name;
  WORD classAtom;
  DWORD style;
  bool hasText;
};

// Searches the table in order, in any case. In each style, the small number is the control class's
// own style value, joined with window style bits.
const Shorthand* FindShorthand(std::string_view word)
{
  static constexpr Shorthand kShorthands[] = {
      {"LTEXT", DLG_CLASS_STATIC, 0x0 | WS_GROUP, true},
      {"RTEXT", DLG_CLASS_STATIC, 0x2 | WS_GROUP, true},
      {"CTEXT", DLG_CLASS_STATIC, 0x1 | WS_GROUP, true},
      {"PUSHBUTTON", DLG_CLASS_BUTTON, 0x0 | WS_TABSTOP, true},
      {"DEFPUSHBUTTON", DLG_CLASS_BUTTON, 0x1 | WS_TABSTOP, true},
      {"CHECKBOX", DLG_CLASS_BUTTON, 0x2 | WS_TABSTOP, true},
      {"AUTOCHECKBOX", DLG_CLASS_BUTTON, 0x3 | WS_TABSTOP, true},
      {"RADIOBUTTON", DLG_CLASS_BUTTON, 0x4, true},
      {"AUTORADIOBUTTON", DLG_CLASS_BUTTON, 0x9, true},
      {"GROUPBOX", DLG_CLASS_BUTTON, 0x7, true},
      {"EDITTEXT", DLG_CLASS_EDIT, 0x0 | WS_BORDER | WS_TABSTOP, false},
      {"LISTBOX", DLG_CLASS_LISTBOX, 0x1 | WS_BORDER, false},
      {"COMBOBOX", DLG_CLASS_COMBOBOX, 0x1 | WS_TABSTOP, false},
      {"SCROLLBAR", DLG_CLASS_SCROLLBAR, 0x0, false},
  };
  for (const Shorthand& shorthand : kShorthands)
    if (SameWord(word, shorthand.name))
      return &shorthand;
  return nullptr;
}

// Maps the predefined control class names, in any case, to their atoms. Any other name gives
// nothing, so a quoted class on a CONTROL line is then kept as text.
template <class Char>
std::optional<WORD> ClassAtom(std::basic_string_view<Char> name)
{
  static constexpr std::pair<std::string_view, WORD> kAtoms[] = {
      {"BUTTON", DLG_CLASS_BUTTON},   {"EDIT", DLG_CLASS_EDIT},           {"STATIC", DLG_CLASS_STATIC},
      {"LISTBOX", DLG_CLASS_LISTBOX}, {"SCROLLBAR", DLG_CLASS_SCROLLBAR}, {"COMBOBOX", DLG_CLASS_COMBOBOX},
  };
  for (const auto& [atomName, atom] : kAtoms)
    if (SameWord(name, atomName))
      return atom;
  return std::nullopt;
}

// Memory and load options that may follow a resource type or STRINGTABLE. They are recognised only
// so that they can be skipped.
bool IsLoadOption(std::string_view word)
{
  static constexpr std::string_view kOptions[] = {"DISCARDABLE", "MOVEABLE", "PURE",   "IMPURE",   "PRELOAD",
                                                  "LOADONCALL",  "FIXED",    "SHARED", "NONSHARED"};
  for (std::string_view option : kOptions)
    if (SameWord(word, option))
      return true;
  return false;
}

// Parses the token stream with one token of lookahead. It writes resources and diagnostics into
// out_, and string blocks at the very end. Errors unwind as ParseError to the nearest Run or
// Block, which pick up again at line and block boundaries.
class Compiler {
 public:
  Compiler(const Tokens& tokens, const FileReader& read, ResourceSet& out)
      : t_(tokens), tokens_(tokens.tokens.data()), count_(tokens.tokens.size()), read_(read), out_(out)
  {
  }

  void Run()
  {
    // Each pass compiles one statement. An error anywhere in it is reported once and the rest of
    // that statement is skipped, so later statements still compile.
    while (Cur().kind != TokenKind::end) {
      size_t start = pos_;
      try {
        Statement();
      } catch (const ParseError& error) {
        Report(error);
        SkipStatement(start, error.at);
      }
    }
    // Strings are gathered from every STRINGTABLE of every script and written out once here, so
    // the blocks do not depend on which table a string came from.
    AddStringBlocks(strings_, out_);
  }

 private:
  // ---- tokens
  const Token& Cur() const { return tokens_[pos_]; }
  const Token& Next() const { return tokens_[std::min(pos_ + 1, count_ - 1)]; }
  // Take never moves past an end token, so once the input runs out the cursor stays on it and
  // every loop that checks for the end stops.
  const Token& Take()
  {
    const Token& token = tokens_[pos_];
    if (token.kind != TokenKind::end)
      ++pos_;
    return token;
  }
  bool IsPunct(const Token& token, char c) const { return token.kind == TokenKind::punct && t_.Text(token)[0] == c; }
  // Whether the token is the identifier `word` (given in upper case), written in any case.
  bool IsWord(const Token& token, std::string_view word) const
  {
    return token.kind == TokenKind::identifier && SameWord(t_.Text(token), word);
  }
  bool TakePunct(char c)
  {
    if (!IsPunct(Cur(), c))
      return false;
    Take();
    return true;
  }
  void ExpectComma()
  {
    if (!TakePunct(','))
      Fail("expected ','");
  }
  bool IsBegin(const Token& token) const { return IsWord(token, "BEGIN") || IsPunct(token, '{'); }
  bool IsEnd(const Token& token) const { return IsWord(token, "END") || IsPunct(token, '}'); }
  [[noreturn]] void Fail(const std::string& message) const { throw ParseError{&Cur(), message}; }
  // Both throw. FailAt lets a message point at an earlier token, such as a #define's name, rather
  // than where the cursor has got to.
  [[noreturn]] void FailAt(const Token& token, const std::string& message) const { throw ParseError{&token, message}; }

  void Report(const ParseError& error)
  {
    // An error found at the end token is placed on the last real token instead, so its file and
    // line are those of the unfinished statement.
    const Token& at = error.at->kind == TokenKind::end && pos_ > 0 ? tokens_[pos_ - 1] : *error.at;
    std::string near = at.kind == TokenKind::end ? "at the end" : "near '" + (at.kind == TokenKind::string ? std::string("\"...\"") : std::string(t_.Text(at))) + "'";
    out_.diagnostics.push_back({t_.files[at.file], static_cast<int>(at.line), error.message + " (" + near + ")"});
  }
  bool SameLine(const Token& a, const Token& b) const { return a.file == b.file && a.line == b.line; }

  // After an error in a statement: on to the next line, and past a block that the statement
  // would have opened there.
  void SkipStatement(size_t start, const Token* at)
  {
    // If the statement failed on its very first token, that token is taken so Run always moves
    // forward.
    if (pos_ == start)
      Take();
    // The rest of the line where the error was found is dropped, including an END on that line.
    while (Cur().kind != TokenKind::end && SameLine(Cur(), *at) && !IsEnd(Cur()))
      Take();
    if (IsEnd(Cur()) && SameLine(Cur(), *at))
      Take();
    // Option lines such as STYLE or CAPTION that follow a failed DIALOG header are skipped, and
    // then its BEGIN ... END block, so none of them is compiled as a statement of its own.
    while (Cur().kind != TokenKind::end && !IsBegin(Cur()) && StartsStatementOption(Cur()))
      SkipLine();
    if (IsBegin(Cur()))
      SkipBlock();
  }
  bool StartsStatementOption(const Token& token) const
  {
    static const char* options[] = {"STYLE", "EXSTYLE", "CAPTION", "FONT", "MENU", "CLASS", "LANGUAGE", "CHARACTERISTICS", "VERSION"};
    for (const char* option : options)
      if (IsWord(token, option))
        return true;
    return false;
  }
  void SkipLine()
  {
    const Token& first = Cur();
    while (Cur().kind != TokenKind::end && SameLine(Cur(), first))
      Take();
  }
  void SkipBlock()
  {
    // Called on a BEGIN, so depth is 1 after the first token. Nested BEGIN/END pairs, in either
    // spelling, balance until the matching END is taken or the tokens end.
    int depth = 0;
    do {
      if (IsBegin(Cur()))
        ++depth;
      else if (IsEnd(Cur()))
        --depth;
      Take();
    } while (depth > 0 && Cur().kind != TokenKind::end);
  }
  // Inside a block: an item in error is left out up to the end of its line.
  template <class Item>
  void Block(const char* what, Item item)
  {
    // A missing BEGIN, or tokens that end before END, fail the whole statement rather than one
    // item.
    if (!IsBegin(Cur()))
      Fail(std::string("expected BEGIN of the ") + what);
    Take();
    while (!IsEnd(Cur())) {
      if (Cur().kind == TokenKind::end)
        Fail(std::string("the ") + what + " has no END");
      size_t start = pos_;
      const Token& first = Cur();
      try {
        item();
      } catch (const ParseError& error) {
        Report(error);
        // At least one token of a failed item is taken. The rest of its line goes, stopping at an
        // END that closes this block. A block opened on the next line, such as a failed POPUP's,
        // is skipped whole.
        if (pos_ == start)
          Take();
        while (Cur().kind != TokenKind::end && SameLine(Cur(), first) && !IsEnd(Cur()))
          Take();
        if (IsBegin(Cur()))
          SkipBlock();
      }
    }
    Take();
  }

  // ---- numbers: terms joined by | + - & with unary - ~ NOT and parentheses
  DWORD Expression() { return StyleExpression(0); }

  // NOT removes its term's bits from what came before (the defaults of a line included).
  DWORD StyleExpression(DWORD initial)
  {
    // Operators apply strictly left to right with no precedence, so "1 | 2 & 4" is (1 | 2) & 4,
    // which gives 0. Arithmetic wraps modulo 2^32.
    DWORD value = initial;
    char op = '|';
    for (;;) {
      bool negate = false;
      // NOT applies to the next term alone and ignores the operator before it. With initial value
      // 3, "NOT 1" gives 2.
      if (IsWord(Cur(), "NOT")) {
        Take();
        negate = true;
      }
      DWORD term = Unary();
      if (negate)
        value &= ~term;
      else if (op == '|')
        value |= term;
      else if (op == '+')
        value += term;
      else if (op == '-')
        value -= term;
      else
        value &= term;
      // The operator is kept for the next term. Any other token ends the expression and is left
      // for the caller.
      if (IsPunct(Cur(), '|') || IsPunct(Cur(), '+') || IsPunct(Cur(), '-') || IsPunct(Cur(), '&'))
        op = t_.Text(Take())[0];
      else
        return value;
    }
  }

  DWORD Unary()
  {
    const Token& token = Cur();
    // Unary minus wraps, so -1 is 0xFFFFFFFF. Word and Coordinate read it back as a signed value.
    if (TakePunct('-'))
      return 0u - Unary();
    if (TakePunct('~'))
      return ~Unary();
    // A group starts from 0, so a NOT inside parentheses clears bits only from the group's own
    // value.
    if (TakePunct('(')) {
      DWORD value = StyleExpression(0);
      if (!TakePunct(')'))
        Fail("expected ')'");
      return value;
    }
    if (token.kind == TokenKind::number) {
      Take();
      return NumberValue(t_.Text(token));
    }
    if (token.kind == TokenKind::identifier) {
      Take();
      std::string_view name = t_.Text(token);
      // A #define is tried before a style name, so a #define spelled like a style name changes
      // that name's value.
      if (std::optional<DWORD> value = DefinedValue(name))
        return *value;
      if (std::optional<DWORD> value = StyleValue(name))
        return *value;
      FailAt(token, "unknown name " + std::string(name));
    }
    Fail("expected a number");
  }

  // A #define'd name's value, evaluated in place.
  std::optional<DWORD> DefinedValue(std::string_view name)
  {
    const DefineRange* found = t_.defines.Find(name);
    if (!found)
      return std::nullopt;
    // The depth check comes before any evaluation. At 16 nested evaluations the innermost one
    // throws, and each outer level reports the message again at its own name.
    if (defineDepth_ >= kMaxDefineDepth)
      Fail("#define " + std::string(name) + " refers to itself");
    const DefineRange& defined = *found;
    if (defined.number)
      return *defined.number;
    // A #define with no tokens counts as 1.
    if (defined.count == 0)
      return 1;
    // The define's tokens, closed by an end token.
    const Token* value = t_.defineTokens.data() + defined.first;
    if (defined.count == 1 && value[0].kind == TokenKind::number)
      return NumberValue(t_.Text(value[0]));  // a bad number, which counts as 0
    // Evaluate over the define's tokens, then come back; an error is reported at the name.
    size_t nameAt = pos_ - 1;
    std::string message;
    DWORD result = 0;
    {
      const Token* savedTokens = tokens_;
      size_t savedCount = count_;
      size_t savedPos = pos_;
      tokens_ = value;
      // The define's tokens plus their closing end token, so Cur and Take stop there just as they
      // do at the end of the script.
      count_ = defined.count + 1;
      pos_ = 0;
      ++defineDepth_;
      try {
        result = Expression();
        // Leftover tokens, as in a define of "1 2", fail the whole define rather than using the
        // part that was read.
        if (Cur().kind != TokenKind::end)
          message = "#define " + std::string(name) + " is not a number";
      } catch (const ParseError& error) {
        message = error.message;
      }
      // The stream and cursor are restored before any error is thrown again, so recovery skips
      // ahead in the script, not in the define.
      tokens_ = savedTokens;
      count_ = savedCount;
      pos_ = savedPos;
      --defineDepth_;
    }
    if (!message.empty())
      FailAt(tokens_[nameAt], message);
    return result;
  }

  // Accepts 0 to 0xFFFF and values whose signed 32-bit form is -32768 to -1. Values such as 70000
  // or -40000 fail at the expression's first token.
  WORD Word(const char* what)
  {
    const Token& at = Cur();
    DWORD value = Expression();
    // Negative values down to -32768 are kept as their 16-bit form (-1 is 0xFFFF).
    if (value > 0xFFFF && (static_cast<int32_t>(value) >= 0 || static_cast<int32_t>(value) < -32768))
      FailAt(at, std::string(what) + " does not fit 16 bits");
    return static_cast<WORD>(value);
  }
  short Coordinate()
  {
    const Token& at = Cur();
    // Read as signed, so -5 passes as -5, while 40000 or 0xFFFF fail.
    auto value = static_cast<int32_t>(Expression());
    if (value < -32768 || value > 32767)
      FailAt(at, "coordinate out of range");
    return static_cast<short>(value);
  }
  // A string literal's text, which lives as long as the tokens.
  std::u16string_view Text()
  {
    if (Cur().kind != TokenKind::string)
      Fail("expected a \"text\"");
    return t_.Literal(Take());
  }

  // ---- statements
  void Statement()
  {
    // STRINGTABLE has no name and adds no resource by itself; its strings go into strings_.
    if (IsWord(Cur(), "STRINGTABLE")) {
      Take();
      while (Cur().kind == TokenKind::identifier && IsLoadOption(t_.Text(Cur())))
        Take();
      StringTable();
      return;
    }
    // A LANGUAGE statement's two numbers are read and dropped.
    if (IsWord(Cur(), "LANGUAGE")) {
      Take();
      Expression();
      ExpectComma();
      Expression();
      return;
    }
    const Token& nameToken = Cur();
    ResourceId name = ResourceName();
    const Token& typeToken = Cur();
    if (typeToken.kind != TokenKind::identifier)
      Fail("expected a resource type");
    Take();
    while (Cur().kind == TokenKind::identifier && IsLoadOption(t_.Text(Cur())))
      Take();
    // The type ordinals are the standard ones for dialog, menu, bitmap and HTML resources. The
    // body is parsed before Add runs, so a duplicate is reported only after the whole body has
    // been read.
    if (IsWord(typeToken, "DIALOG") || IsWord(typeToken, "DIALOGEX"))
      Add(nameToken, ResourceId::Ordinal(5), name, Dialog());
    else if (IsWord(typeToken, "MENU"))
      Add(nameToken, ResourceId::Ordinal(4), name, Menu(nameToken));
    else if (IsWord(typeToken, "BITMAP"))
      Add(nameToken, ResourceId::Ordinal(2), name, FileContents());
    else if (IsWord(typeToken, "HTML"))
      Add(nameToken, ResourceId::Ordinal(23), name, FileContents());
    else
      FailAt(typeToken, "unsupported resource type " + std::string(t_.Text(typeToken)));
  }

  // An unquoted identifier names a resource by its text, in the case written, unless it is
  // #defined. IDD_MAIN defined as 100 gives ordinal 100; undefined, it gives the name "IDD_MAIN".
  ResourceId ResourceName()
  {
    const Token& token = Cur();
    if (token.kind == TokenKind::string) {
      Take();
      return ResourceId::Name(t_.Literal(token));
    }
    if (token.kind == TokenKind::identifier && !t_.defines.Find(t_.Text(token))) {
      Take();
      std::string_view name = t_.Text(token);
      // Each byte of the identifier becomes one UTF-16 unit.
      return ResourceId::Name(std::u16string(name.begin(), name.end()));
    }
    if (token.kind == TokenKind::identifier || token.kind == TokenKind::number)
      return ResourceId::Ordinal(Word("a resource id"));
    Fail("expected a resource name");
  }

  void Add(const Token& at, ResourceId type, ResourceId name, std::vector<BYTE> data)
  {
    // Two ordinals pack into one number with the type in the high half, so dialog 5 named 100
    // gives 0x00050064. Any text in the type or the name uses the tuple set instead.
    bool added = type.name.empty() && name.name.empty()
                     ? addedOrdinals_.insert(static_cast<uint32_t>(type.ordinal) << 16 | name.ordinal).second
                     : addedNames_.emplace(type.ordinal, type.name, name.ordinal, name.name).second;
    if (!added)
      FailAt(at, "a resource of this type and name is already defined");
    out_.resources.push_back({std::move(type), std::move(name), std::move(data)});
  }

  void StringTable()
  {
    // Ids must be unique across every string table of every script, since strings_ is shared. The
    // comma is optional.
    Block("string table", [&] {
      const Token& at = Cur();
      WORD id = Word("a string id");
      TakePunct(',');
      std::u16string_view text = Text();
      if (!strings_.emplace(id, text).second)
        FailAt(at, "string " + std::to_string(id) + " is already defined");
    });
  }

  std::vector<BYTE> FileContents()
  {
    const Token& at = Cur();
    std::u16string_view wide = Text();
    std::string name;
    // Only ASCII is accepted, and backslashes become slashes, so "img\a.bmp" is read as
    // "img/a.bmp".
    for (char16_t c : wide) {
      if (c >= 0x80)
        FailAt(at, "a file name must be plain ASCII");
      name.push_back(c == u'\\' ? '/' : static_cast<char>(c));
    }
    // Wrapping the name in slashes catches a ".." segment at either end as well as inside: "../x",
    // "a/.." and "a/../b" are all rejected, while "a..b" is not.
    if (name.empty() || name[0] == '/' || ("/" + name + "/").find("/../") != std::string::npos)
      FailAt(at, "a file must lie inside the library's folder");
    // read_ gets the relative path and gives nothing for a file it cannot read, which fails the
    // statement.
    std::optional<std::string> bytes = read_(name);
    if (!bytes)
      FailAt(at, "cannot read " + name);
    return std::vector<BYTE>(bytes->begin(), bytes->end());
  }

  // ---- dialogs
  std::vector<BYTE> Dialog()
  {
    user_dialog::DialogSpec spec;
    spec.x = Coordinate();
    ExpectComma();
    spec.y = Coordinate();
    ExpectComma();
    spec.cx = Coordinate();
    ExpectComma();
    spec.cy = Coordinate();
    if (TakePunct(','))
      Expression();  // a help id
    std::optional<DWORD> style;
    bool caption = false;
    // Options come in any order until BEGIN, and a repeated option overwrites the earlier one.
    while (!IsBegin(Cur())) {
      const Token& option = Cur();
      if (option.kind != TokenKind::identifier)
        Fail("expected BEGIN of the dialog");
      Take();
      if (IsWord(option, "STYLE")) {
        // STYLE replaces the default below outright, so a STYLE without WS_CAPTION gives no
        // caption bar even when CAPTION is given.
        style = Expression();
      } else if (IsWord(option, "EXSTYLE")) {
        spec.exStyle = Expression();
      } else if (IsWord(option, "CAPTION")) {
        spec.title = Text();
        caption = true;
      } else if (IsWord(option, "FONT")) {
        spec.pointSize = Word("a point size");
        ExpectComma();
        spec.faceName = Text();
        if (spec.faceName.empty())
          FailAt(option, "FONT needs a face name");
        while (TakePunct(','))
          Expression();  // weight, italic, character set
      } else if (IsWord(option, "MENU")) {
        ResourceId menu = ResourceName();
        spec.menu = menu.name.empty() ? user_dialog::TemplateName::Ordinal(menu.ordinal)
                                      : user_dialog::TemplateName::Text(menu.name);
      } else if (IsWord(option, "CLASS")) {
        spec.className = user_dialog::TemplateName::Text(std::u16string(Text()));
      } else if (IsWord(option, "LANGUAGE")) {
        Expression();
        ExpectComma();
        Expression();
      } else if (IsWord(option, "CHARACTERISTICS") || IsWord(option, "VERSION")) {
        Expression();
      } else {
        FailAt(option, "unknown dialog option " + std::string(t_.Text(option)));
      }
    }
    // Without STYLE the dialog gets popup, border and system menu, and WS_CAPTION only when
    // CAPTION was given.
    spec.style = style ? *style : (WS_POPUP | WS_BORDER | WS_SYSMENU | (caption ? WS_CAPTION : 0));
    spec.items.reserve(16);
    Block("dialog", [&] { spec.items.push_back(DialogItem()); });
    if (spec.items.size() > 0xFFFF)
      Fail("too many controls");
    std::vector<BYTE> bytes = user_dialog::BuildDialogTemplate(spec);
    // BuildDialogTemplate gives no bytes when the spec cannot be written. The error is placed at
    // the token after the dialog's END.
    if (bytes.empty())
      Fail("the dialog does not fit a template");
    return bytes;
  }

  user_dialog::DialogItemSpec DialogItem()
  {
    const Token& keyword = Cur();
    if (keyword.kind != TokenKind::identifier)
      Fail("expected a control line");
    Take();
    user_dialog::DialogItemSpec item;
    // A CONTROL line gives text, id, class, style and rectangle, then an optional extended style
    // and help id.
    if (IsWord(keyword, "CONTROL")) {
      item.title = ItemTitle();
      ExpectComma();
      item.id = Word("a control id");
      ExpectComma();
      const Token& classToken = Cur();
      // A quoted class that is a predefined name becomes its atom; any other quoted class is kept
      // as text. An unquoted class must be one of the predefined names.
      if (classToken.kind == TokenKind::string) {
        Take();
        std::u16string_view wide = t_.Literal(classToken);
        std::optional<WORD> atom = ClassAtom(wide);
        item.className = atom ? user_dialog::TemplateName::Ordinal(*atom) : user_dialog::TemplateName::Text(std::u16string(wide));
      } else if (classToken.kind == TokenKind::identifier && ClassAtom(t_.Text(classToken))) {
        Take();
        item.className = user_dialog::TemplateName::Ordinal(*ClassAtom(t_.Text(classToken)));
      } else {
        Fail("expected a control class");
      }
      ExpectComma();
      // The style builds on WS_CHILD | WS_VISIBLE, so "WS_TABSTOP" keeps both defaults while "NOT
      // WS_VISIBLE" drops one.
      item.style = StyleExpression(kChildDefaults);
      ExpectComma();
      Rectangle(item);
      if (TakePunct(','))
        item.exStyle = Expression();
      if (TakePunct(','))
        Expression();  // a help id
    } else if (const Shorthand* shorthand = FindShorthand(t_.Text(keyword))) {
      // Shorthand lines put the rectangle before the style. Their optional style builds on the
      // shorthand's default, so "NOT WS_TABSTOP" clears a PUSHBUTTON's tab stop.
      item.className = user_dialog::TemplateName::Ordinal(shorthand->classAtom);
      if (shorthand->hasText) {
        item.title = ItemTitle();
        ExpectComma();
      }
      item.id = Word("a control id");
      ExpectComma();
      Rectangle(item);
      item.style = kChildDefaults | shorthand->style;
      if (TakePunct(','))
        item.style = StyleExpression(item.style);
      if (TakePunct(','))
        item.exStyle = Expression();
    } else {
      FailAt(keyword, "unknown control line " + std::string(t_.Text(keyword)));
    }
    return item;
  }

  user_dialog::TemplateName ItemTitle()
  {
    // A title that is not a string is read as a 16-bit number and stored as an ordinal.
    if (Cur().kind == TokenKind::string)
      return user_dialog::TemplateName::Text(std::u16string(t_.Literal(Take())));
    return user_dialog::TemplateName::Ordinal(Word("a text id"));
  }

  void Rectangle(user_dialog::DialogItemSpec& item)
  {
    item.x = Coordinate();
    ExpectComma();
    item.y = Coordinate();
    ExpectComma();
    item.cx = Coordinate();
    ExpectComma();
    item.cy = Coordinate();
  }

  // ---- menus
  std::vector<BYTE> Menu(const Token& nameToken)
  {
    // An empty top-level menu fails at the resource name rather than at its END.
    std::vector<MenuNode> items = MenuItems(0);
    if (items.empty())
      FailAt(nameToken, "the menu has no items");
    return MenuTemplateBytes(items);
  }

  std::vector<MenuNode> MenuItems(int depth)
  {
    // The error is raised at the popup's BEGIN, so the item recovery in the outer Block skips the
    // whole too-deep block.
    if (depth > kMaxMenuDepth)
      Fail("menus nested too deep");
    std::vector<MenuNode> items;
    Block("menu", [&] {
      const Token& keyword = Cur();
      MenuNode node;
      if (IsWord(keyword, "MENUITEM")) {
        Take();
        // A separator gets MF_SEPARATOR and kSeparatorId and reads no options.
        if (IsWord(Cur(), "SEPARATOR")) {
          Take();
          node.flags = MF_SEPARATOR;
          node.id = kSeparatorId;
        } else {
          node.text = Text();
          ExpectComma();
          node.id = Word("a command id");
          node.flags = MenuOptions();
        }
      } else if (IsWord(keyword, "POPUP")) {
        Take();
        node.popup = true;
        node.text = Text();
        node.flags = MF_POPUP | MenuOptions();
        // Children are parsed in a nested Block, so an error in a child line is recovered inside
        // the popup. The popup is added only after its children have been read.
        node.children = MenuItems(depth + 1);
        if (node.children.empty())
          FailAt(keyword, "the popup has no items");
      } else {
        Fail("expected MENUITEM or POPUP");
      }
      items.push_back(std::move(node));
    });
    return items;
  }

  // GRAYED, INACTIVE, CHECKED, MENUBREAK, MENUBARBREAK, after commas or blanks.
  WORD MenuOptions()
  {
    WORD flags = 0;
    // The token just taken, the id or the popup's text, gives the line that options without a
    // comma must share.
    const Token& line = tokens_[pos_ > 0 ? pos_ - 1 : 0];
    for (;;) {
      bool comma = TakePunct(',');
      const Token& option = Cur();
      // Options follow either a comma on any line or a blank on the same line; anything else
      // starts the next item. "MENUITEM "&Open", 1, GRAYED CHECKED" gives MF_GRAYED | MF_CHECKED.
      if (option.kind != TokenKind::identifier || (!comma && !SameLine(option, line)))
        return flags;
      WORD flag = IsWord(option, "GRAYED") ? MF_GRAYED
                  : IsWord(option, "INACTIVE") ? MF_DISABLED
                  : IsWord(option, "CHECKED") ? MF_CHECKED
                  : IsWord(option, "MENUBREAK") ? MF_MENUBREAK
                  : IsWord(option, "MENUBARBREAK") ? MF_MENUBARBREAK
                  : 0;
      if (!flag) {
        // An unknown word after a blank ends the options and is left for the next item, where it
        // is reported. After a comma it is an error here.
        if (!comma)
          return flags;
        FailAt(option, "unknown menu option " + std::string(t_.Text(option)));
      }
      Take();
      flags |= flag;
    }
  }

  // Gives the file names, the #defines, the define tokens and the text of every token.
  const Tokens& t_;
  const Token* tokens_;  // the script's tokens, or a #define's while it is evaluated
  size_t count_;
  const FileReader& read_;
  ResourceSet& out_;
  size_t pos_ = 0;
  // How many #define evaluations are in progress, checked against kMaxDefineDepth.
  int defineDepth_ = 0;
  std::map<WORD, std::u16string_view> strings_;  // texts of the tokens
  // The type and name of each resource: most are two ordinals, which a number holds.
  std::unordered_set<uint32_t> addedOrdinals_;
  // Resources whose type or name is text, keyed by both ordinals and both texts.
  std::set<std::tuple<WORD, std::u16string, WORD, std::u16string>> addedNames_;
};

}  // namespace

ResourceSet CompileResourceScripts(const std::vector<std::string>& scripts, const FileReader& read)
{
  // The scripts are read first, so that the tokens have their room at once: a script has about
  // one token in eight bytes.
  std::vector<std::optional<std::string>> texts;
  texts.reserve(scripts.size());
  size_t bytes = 0;
  for (const std::string& script : scripts) {
    texts.push_back(read(script));
    // A script that could not be read adds nothing to the size the reservations below are made
    // from.
    bytes += texts.back() ? texts.back()->size() : 0;
  }
  Tokens tokens;
  tokens.tokens.reserve(bytes / 6 + 1);
  tokens.literals.reserve(bytes / 4);
  for (size_t i = 0; i < scripts.size(); ++i)
    LexFile(scripts[i], std::move(texts[i]), read, tokens);
  FinishTokens(tokens);
  ResourceSet set;
  // The lexer's diagnostics are copied in first, so they come before the compiler's.
  set.diagnostics = tokens.diagnostics;
  // The Compiler is a temporary. The tokens that it and its strings_ point into live on until set
  // is returned.
  Compiler(tokens, read, set).Run();
  return set;
}

}  // namespace resources
