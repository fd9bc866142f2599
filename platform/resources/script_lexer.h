// Tokens of resource scripts and their headers of ids. Comments go; "#include" splices the
// included file's tokens in; "#define NAME value" records a name; other directives are passed
// over. Text is UTF-8.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "define_table.h"
#include "resource_set.h"

namespace resources {

enum class TokenKind : uint8_t { identifier, number, string, punct, end };

// A token: where its text lies (in its file's text, or for a string literal the decoded text in
// Tokens::literals), its file and line. Sixteen bytes, so that a library's tokens take few pages.
struct Token {
  uint32_t start = 0;
  uint32_t length = 0;
  uint32_t file = 0;  // index into Tokens::files
  uint32_t line : 28 = 0;
  TokenKind kind : 4 = TokenKind::end;
};

struct Tokens {
  std::vector<Token> tokens;  // ends with one TokenKind::end
  std::vector<std::string> files;
  // The text of every file lexed and the decoded literals, which the tokens view: kept as long
  // as the tokens are. fileTexts has each file's text (null for a file not read).
  std::deque<std::string> texts;
  std::vector<const char*> fileTexts;
  std::u16string literals;
  std::vector<Token> defineTokens;
  DefineTable defines;  // names view `texts`
  std::vector<Diagnostic> diagnostics;

  // An identifier (as written), number or punctuation mark.
  std::string_view Text(const Token& token) const { return {fileTexts[token.file] + token.start, token.length}; }
  // A string literal's text.
  std::u16string_view Literal(const Token& token) const
  {
    return std::u16string_view(literals).substr(token.start, token.length);
  }
};

// The value of a number token's text; 0 for one the lexer reported as bad.
DWORD NumberValue(std::string_view text);

// Appends a file's tokens (and those of the files it includes) to tokens, given its text as
// read (nothing when it could not be read).
void LexFile(const std::string& name, std::optional<std::string> text, const FileReader& read, Tokens& tokens);
// Closes the token list.
void FinishTokens(Tokens& tokens);

}  // namespace resources
