// Tokens of the T-SQL text the system writes (Windows-1252 bytes).
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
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

// A batch's shape: its tokens with the values of literals left out (batches of one shape differ only
// in their literals), and its literals in their order, read straight from its text without making
// tokens. A text that differs from the one scanned before only in its literals (the rows of a change
// script) has only those lexed. The key starts with a zero byte, which no batch text does. Scan is
// false for a text that does not lex.
class StatementShape {
 public:
  bool Scan(std::string_view text);
  const std::string& Key() const { return seen_[0].key; }
  // The literal tokens (integers, numbers, strings, hexadecimal), in their order in the text.
  const Token& Literal(size_t ordinal) const { return literals_[ordinal]; }
  size_t LiteralCount() const { return seen_[0].kinds.size(); }

 private:
  friend struct ShapeSink;
  // The first text scanned of a shape: its shape, and the kinds and places of its literals.
  struct Seen {
    std::string key, text;
    std::vector<std::pair<size_t, size_t>> places;
    std::vector<Token::Kind> kinds;
  };
  bool Follows(Seen& seen, std::string_view text);
  std::array<Seen, 4> seen_;     // the latest first
  std::vector<Token> literals_;  // of the text scanned last; kept so that their texts keep their room
};

// Token i, or the closing End token when i lies beyond the text.
inline const Token& TokenAt(const std::vector<Token>& t, size_t i) { return i < t.size() ? t[i] : t.back(); }

// The ')' that closes the '(' at open, found before to; to when none does.
size_t GroupClose(const std::vector<Token>& t, size_t open, size_t to);
// The '(' that the ')' at close closes, found at or after from; from - 1 (SIZE_MAX for 0) when none does.
size_t GroupOpen(const std::vector<Token>& t, size_t close, size_t from);

// Words that start a statement of a batch written without separators.
bool IsStatementKeyword(const Token& t);
// Words that cannot be a table alias (what may follow a table's name instead).
bool EndsTableName(const Token& t);
// Functions whose result is a text or a date (LTRIM, SUBSTRING, GETDATE ...), not a number.
bool IsTextFunction(const Token& t);
// Whether tokens [call, ...) are a call of such a function, or a CAST or CONVERT to a text or date type.
bool IsTextCall(const std::vector<Token>& t, size_t call);

}  // namespace brenlo::sql
