// Tokens of the T-SQL text the system writes (Windows-1252 bytes).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace brenlo::sql {

struct Token {
  enum Kind : unsigned char { Word, Quoted, Variable, Integer, Number, String, Hex, Param, Op, End } kind = End;
  std::string text;   // Word/Op: as written; Quoted: the name without brackets; String: the value;
                      // Hex: the hexadecimal digits; numbers: as written
  bool IsWord(const char* upper) const;     // a plain word equal without case to upper
  bool IsOp(const char* op) const { return kind == Op && text == op; }
  bool IsName() const { return kind == Word || kind == Quoted; }
};

// Splits text into tokens; the last token is End. A syntax error (an open string or bracket) throws
// ServerError 105 / 102.
std::vector<Token> Tokenize(std::string_view sql);

// Token i, or the closing End token when i lies beyond the text.
inline const Token& TokenAt(const std::vector<Token>& t, size_t i) { return i < t.size() ? t[i] : t.back(); }

// Words that start a statement of a batch written without separators.
bool IsStatementKeyword(const Token& t);

}  // namespace brenlo::sql
