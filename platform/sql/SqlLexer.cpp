#include "platform/sql/SqlLexer.h"

#include <algorithm>
#include <cstring>

#include "platform/sql/ServerError.h"

namespace brenlo::sql {

namespace {

constexpr bool LexWordStartTest(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '#' || c >= 0x80; }
constexpr bool LexWordCharTest(unsigned char c) { return LexWordStartTest(c) || (c >= '0' && c <= '9') || c == '$' || c == '@'; }

// The two tests above for every byte, looked up (the lexer asks them for nearly every character).
struct LexClasses {
  bool start[256] = {}, part[256] = {};
  constexpr LexClasses() {
    for (int c = 0; c < 256; ++c) {
      start[c] = LexWordStartTest(static_cast<unsigned char>(c));
      part[c] = LexWordCharTest(static_cast<unsigned char>(c));
    }
  }
};
constexpr LexClasses kLexClasses;

bool LexIsWordStart(unsigned char c) { return kLexClasses.start[c]; }
bool LexIsWordChar(unsigned char c) { return kLexClasses.part[c]; }
bool LexIsDigit(char c) { return c >= '0' && c <= '9'; }
bool LexIsHexDigit(char c) { return LexIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The text of a literal or bracketed name opened at i and closed by close, a doubled close standing for
// one: a slice of s, or scratch when a doubled close was made single (runs between closes are copied
// whole). i ends after the close. False when it never closes (text then holds what was read).
bool LexEnclosed(std::string_view s, size_t& i, char close, std::string& scratch, std::string_view& text) {
  ++i;
  size_t e = s.find(close, i);
  if (e != std::string_view::npos && !(e + 1 < s.size() && s[e + 1] == close)) {
    text = s.substr(i, e - i);
    i = e + 1;
    return true;
  }
  scratch.clear();
  while (true) {
    if (e == std::string_view::npos) {
      scratch.append(s.substr(i));
      i = s.size();
      text = scratch;
      return false;
    }
    scratch.append(s.substr(i, e - i));
    if (e + 1 < s.size() && s[e + 1] == close) {
      scratch += close;
      i = e + 2;
      e = s.find(close, i);
      continue;
    }
    i = e + 1;
    text = scratch;
    return true;
  }
}

}  // namespace

bool Token::IsWord(const char* upper) const {
  if (kind != Word) return false;
  size_t n = std::strlen(upper);
  if (text.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

namespace {

// A literal starting at i (a string, N'string', hexadecimal or number): its kind and text, i after
// it. False when no literal starts there. An open string throws 105.
bool LexLiteral(std::string_view s, size_t& i, std::string& scratch, Token::Kind& kind, std::string_view& text) {
  const size_t n = s.size();
  char c = s[i];
  if ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'') { ++i; c = '\''; }
  if (c == '\'') {
    kind = Token::String;
    if (!LexEnclosed(s, i, '\'', scratch, text))
      ThrowServer(105, "Unclosed quotation mark after the character string '%s'.", std::string(text).c_str());
    return true;
  }
  if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
    size_t b = i;
    while (i < n && LexIsHexDigit(s[i])) ++i;
    kind = Token::Hex;
    text = s.substr(b, i - b);
    return true;
  }
  if (LexIsDigit(c) || (c == '.' && i + 1 < n && LexIsDigit(s[i + 1]))) {
    size_t b = i;
    bool real = false;
    while (i < n && LexIsDigit(s[i])) ++i;
    if (i < n && s[i] == '.') { real = true; ++i; while (i < n && LexIsDigit(s[i])) ++i; }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
      size_t j = i + 1;
      if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
      if (j < n && LexIsDigit(s[j])) { real = true; i = j; while (i < n && LexIsDigit(s[i])) ++i; }
    }
    kind = real ? Token::Number : Token::Integer;
    text = s.substr(b, i - b);
    return true;
  }
  return false;
}

// The lexer's one pass over a text, handing each token's kind, text (which lasts until the next
// token) and place [begin, end) to a sink: Tokenize keeps every token; the shape scan keeps only the
// statement's shape and its literals.
template <typename Sink>
void Lex(std::string_view s, Sink& sink) {
  std::string scratch;
  size_t i = 0, n = s.size();
  while (i < n) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') { ++i; continue; }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {  // comment to the end of the line
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
      continue;
    }
    const size_t begin = i;
    Token::Kind kind = Token::Op;
    std::string_view text;
    if (LexLiteral(s, i, scratch, kind, text)) {
    } else if (c == '[') {
      kind = Token::Quoted;
      if (!LexEnclosed(s, i, ']', scratch, text))
        ThrowServer(105, "Unclosed quotation mark after the character string '%s'.", std::string(text).c_str());
    } else if (c == '"') {
      size_t e = s.find('"', i + 1);
      if (e == std::string_view::npos) ThrowServer(105, "Unclosed quotation mark.");
      kind = Token::Quoted;
      text = s.substr(i + 1, e - i - 1);
      i = e + 1;
    } else if (c == '@') {
      ++i;
      while (i < n && LexIsWordChar(static_cast<unsigned char>(s[i]))) ++i;
      kind = Token::Variable;
      text = s.substr(begin, i - begin);
    } else if (LexIsWordStart(static_cast<unsigned char>(c))) {
      while (i < n && LexIsWordChar(static_cast<unsigned char>(s[i]))) ++i;
      kind = Token::Word;
      text = s.substr(begin, i - begin);
    } else if (c == '?') {
      kind = Token::Param;
      text = "?";
      ++i;
    } else {
      static const char* kTwo[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||"};
      size_t length = 1;
      if (i + 1 < n && (c == '<' || c == '>' || c == '!' || c == '|')) {
        for (const char* two : kTwo)
          if (c == two[0] && s[i + 1] == two[1]) length = 2;
      }
      text = s.substr(i, length);
      i += length;
    }
    sink.Add(kind, text, begin, i);
  }
  sink.Add(Token::End, std::string_view(), n, n);
}

struct TokenSink {
  std::vector<Token>& out;
  void Add(Token::Kind kind, std::string_view text, size_t, size_t) {
    Token& t = out.emplace_back();
    t.kind = kind;
    t.text.assign(text);
  }
};

bool IsLiteralKind(Token::Kind k) {
  return k == Token::Integer || k == Token::Number || k == Token::String || k == Token::Hex;
}

// What a literal's first character makes of the token before it (a digit after a word is part of it).
int LiteralLead(char c) { return LexIsDigit(c) ? 0 : c == '.' ? 1 : c == '\'' ? 2 : 3; }

}  // namespace

// Keeps a statement's shape, its literals and their places in a remembered text (a friend of
// StatementShape).
struct ShapeSink {
  StatementShape& shape;
  StatementShape::Seen& seen;
  void Add(Token::Kind kind, std::string_view text, size_t begin, size_t end) {
    std::string& key = seen.key;
    key += static_cast<char>('A' + kind);
    if (IsLiteralKind(kind)) {
      const size_t k = seen.kinds.size();
      if (k == shape.literals_.size()) shape.literals_.emplace_back();
      Token& t = shape.literals_[k];
      t.kind = kind;
      t.text.assign(text);
      seen.kinds.push_back(kind);
      seen.places.emplace_back(begin, end);
      // A whole number too long for 64 bits is read as a real, which the translator treats apart.
      if (kind == Token::Integer && text.size() > 18) key += 'L';
    } else {
      key.append(text);
    }
    key += '\x01';
  }
};

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  out.reserve(s.size() / 4 + 4);
  TokenSink sink{out};
  Lex(s, sink);
  return out;
}

bool StatementShape::Scan(std::string_view text) {
  // The texts seen last, the latest first: a change script's rows take a few shapes in turn.
  for (size_t j = 0; j < seen_.size(); ++j) {
    if (!Follows(seen_[j], text)) continue;
    std::rotate(seen_.begin(), seen_.begin() + static_cast<long>(j), seen_.begin() + static_cast<long>(j) + 1);
    return true;
  }
  // Read whole into the place of the one seen longest ago, which becomes the latest.
  std::rotate(seen_.begin(), seen_.end() - 1, seen_.end());
  Seen& fresh = seen_[0];
  fresh.key.assign(1, '\0');
  fresh.text.clear();
  fresh.places.clear();
  fresh.kinds.clear();
  ShapeSink sink{*this, fresh};
  try {
    Lex(text, sink);
  } catch (const ServerError&) {
    fresh.key.clear();
    fresh.kinds.clear();
    return false;
  }
  fresh.text.assign(text);
  return true;
}

// A text remembered with other literals: everything between the literals is the same, byte for byte,
// and each literal in the text is one of the same kind there. Only the literals are lexed.
bool StatementShape::Follows(Seen& seen, std::string_view text) {
  if (seen.text.empty()) return false;
  const std::string& last = seen.text;
  std::string scratch;
  size_t from = 0, at = 0;  // after the previous literal in the remembered text and in this one
  try {
    for (size_t k = 0; k < seen.kinds.size(); ++k) {
      const auto [begin, end] = seen.places[k];
      const size_t between = begin - from;
      if (at + between >= text.size() || std::memcmp(text.data() + at, last.data() + from, between) != 0) return false;
      at += between;
      if (LiteralLead(text[at]) != LiteralLead(last[begin])) return false;
      Token::Kind kind = Token::End;
      std::string_view value;
      if (!LexLiteral(text, at, scratch, kind, value) || kind != seen.kinds[k]) return false;
      if (kind == Token::Integer && (value.size() > 18) != (end - begin > 18)) return false;
      if (k == literals_.size()) literals_.emplace_back();
      literals_[k].kind = kind;
      literals_[k].text.assign(value.data(), value.size());
      from = end;
    }
  } catch (const ServerError&) {
    return false;
  }
  // The remembered text stays the first of its shape: every text that follows it differs from it
  // only in its literals, so what lies between them is its.
  return text.size() - at == last.size() - from && std::memcmp(text.data() + at, last.data() + from, text.size() - at) == 0;
}

size_t GroupClose(const std::vector<Token>& t, size_t open, size_t to) {
  int depth = 0;
  for (size_t k = open; k < to && k < t.size(); ++k) {
    if (t[k].IsOp("(")) ++depth;
    else if (t[k].IsOp(")") && --depth == 0) return k;
  }
  return to;
}

size_t GroupOpen(const std::vector<Token>& t, size_t close, size_t from) {
  int depth = 0;
  for (size_t k = close + 1; k-- > from;) {
    if (k >= t.size()) continue;
    if (t[k].IsOp(")")) ++depth;
    else if (t[k].IsOp("(") && --depth == 0) return k;
  }
  return from - 1;
}

bool IsStatementKeyword(const Token& t) {
  static const char* kWords[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE", "ALTER", "DROP", "IF",
                                 "ELSE", "BEGIN", "END", "USE", "SET", "EXEC", "EXECUTE", "DECLARE",
                                 "OPEN", "FETCH", "CLOSE", "DEALLOCATE", "WHILE", "GRANT", "PRINT",
                                 "RETURN", "TRUNCATE", "COMMIT", "ROLLBACK", "REVOKE", "DENY"};
  if (t.kind != Token::Word) return false;
  for (const char* w : kWords)
    if (t.IsWord(w)) return true;
  return false;
}

bool EndsTableName(const Token& t) {
  if (t.kind != Token::Word) return t.kind != Token::Quoted;
  static const char* kWords[] = {"WHERE", "ORDER", "GROUP", "HAVING", "JOIN", "INNER", "LEFT", "RIGHT",
                                 "FULL", "CROSS", "OUTER", "ON", "UNION", "EXCEPT", "INTERSECT", "SET",
                                 "WITH", "VALUES", "DEFAULT", "OUTPUT", "AS"};
  for (const char* w : kWords)
    if (t.IsWord(w)) return true;
  return IsStatementKeyword(t);
}

bool IsTextFunction(const Token& t) {
  static const char* kWords[] = {"LTRIM", "RTRIM", "UPPER", "LOWER", "SUBSTRING", "LEFT", "RIGHT", "REPLACE", "STR",
                                 "CHAR", "SPACE", "REPLICATE", "REVERSE", "STUFF", "GETDATE", "DATEADD", "NEWID",
                                 "DB_NAME", "HOST_NAME", "SUSER_SNAME", "USER_NAME", "NCHAR", "QUOTENAME"};
  if (t.kind != Token::Word) return false;
  for (const char* w : kWords)
    if (t.IsWord(w)) return true;
  return false;
}

bool IsTextCall(const std::vector<Token>& t, size_t call) {
  if (!TokenAt(t, call + 1).IsOp("(")) return false;
  const Token& name = TokenAt(t, call);
  if (IsTextFunction(name)) return true;
  if (!name.IsWord("CAST") && !name.IsWord("CONVERT")) return false;
  const size_t close = GroupClose(t, call + 1, t.size());
  size_t type = call + 2;  // CONVERT(type, x)
  for (size_t j = call + 2; name.IsWord("CAST") && j < close; ++j) {
    if (t[j].IsOp("(")) j = GroupClose(t, j, close);
    else if (t[j].IsWord("AS")) type = j + 1;
  }
  static const char* kTypes[] = {"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT", "NTEXT", "DATETIME", "SMALLDATETIME",
                                 "DATE", "BINARY", "VARBINARY", "IMAGE"};
  for (const char* w : kTypes)
    if (TokenAt(t, type).IsWord(w)) return true;
  return false;
}

}  // namespace brenlo::sql
