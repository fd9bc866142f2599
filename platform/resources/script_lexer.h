// Tokens of resource scripts and their headers of ids. Comments go; "#include" splices the
// included file's tokens in; "#define NAME value" records a name; other directives are passed
// over. Text is UTF-8.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "define_table.h"
#include "resource_set.h"

namespace resources {

enum class TokenKind : uint8_t { identifier, number, string, punct, end };

// A token views the text it stands for, which Tokens keeps: small enough that a library's
// tokens take a few pages.
struct Token {
  union {
    const char* chars = nullptr;  // identifier (as written), number, punctuation: in Tokens::texts
    const char16_t* wide;         // string literal, decoded: in Tokens::literals
  };
  uint32_t length = 0;
  int line = 0;
  int file = 0;  // index into Tokens::files
  TokenKind kind = TokenKind::end;

  std::string_view text() const { return {chars, length}; }
  std::u16string_view literal() const { return {wide, length}; }
};

// A number token's value; 0 for one the lexer reported as bad.
DWORD NumberValue(const Token& token);

// Decoded string literals, in blocks that never move.
class LiteralStore {
 public:
  // Room for `units` UTF-16 units, of which Keep then keeps the first `used` (at most `units`).
  char16_t* Reserve(size_t units);
  void Keep(size_t used);

 private:
  std::vector<std::unique_ptr<char16_t[]>> blocks_;
  char16_t* next_ = nullptr;  // the free end of the last block
  size_t free_ = 0;
};

struct Tokens {
  std::vector<Token> tokens;  // ends with one TokenKind::end
  std::vector<std::string> files;
  // The text of every file lexed and the decoded literals, which the tokens view: kept as long
  // as the tokens are.
  std::deque<std::string> texts;
  LiteralStore literals;
  std::vector<Token> defineTokens;
  DefineTable defines;  // names view `texts`
  std::vector<Diagnostic> diagnostics;
};

// Appends a file's tokens (and those of the files it includes) to tokens, given its text as
// read (nothing when it could not be read).
void LexFile(const std::string& name, std::optional<std::string> text, const FileReader& read, Tokens& tokens);
// Closes the token list.
void FinishTokens(Tokens& tokens);

}  // namespace resources
