#include "platform/sql/SqlLexer.h"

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
// one; runs between closes are copied whole. i ends after the close. False when it never closes (text
// then holds what was read).
bool LexEnclosed(std::string_view s, size_t& i, char close, std::string& text) {
  ++i;
  while (true) {
    const size_t e = s.find(close, i);
    if (e == std::string_view::npos) {
      text.append(s.substr(i));
      i = s.size();
      return false;
    }
    text.append(s.substr(i, e - i));
    if (e + 1 < s.size() && s[e + 1] == close) {
      text += close;
      i = e + 2;
      continue;
    }
    i = e + 1;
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

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  out.reserve(s.size() / 4 + 4);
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
    Token& t = out.emplace_back();
    if ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'') { ++i; c = '\''; }
    if (c == '\'' || c == '[') {
      t.kind = c == '\'' ? Token::String : Token::Quoted;
      if (!LexEnclosed(s, i, c == '\'' ? '\'' : ']', t.text))
        ThrowServer(105, "Unclosed quotation mark after the character string '%s'.", t.text.c_str());
    } else if (c == '"') {
      t.kind = Token::Quoted;
      size_t e = s.find('"', i + 1);
      if (e == std::string_view::npos) ThrowServer(105, "Unclosed quotation mark.");
      t.text.assign(s.data() + i + 1, e - i - 1);
      i = e + 1;
    } else if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      t.kind = Token::Hex;
      i += 2;
      while (i < n && LexIsHexDigit(s[i])) t.text += s[i++];
    } else if (LexIsDigit(c) || (c == '.' && i + 1 < n && LexIsDigit(s[i + 1]))) {
      size_t b = i;
      bool real = false;
      while (i < n && LexIsDigit(s[i])) ++i;
      if (i < n && s[i] == '.') { real = true; ++i; while (i < n && LexIsDigit(s[i])) ++i; }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < n && LexIsDigit(s[j])) { real = true; i = j; while (i < n && LexIsDigit(s[i])) ++i; }
      }
      t.kind = real ? Token::Number : Token::Integer;
      t.text.assign(s.data() + b, i - b);
    } else if (c == '@') {
      size_t b = i++;
      while (i < n && LexIsWordChar(static_cast<unsigned char>(s[i]))) ++i;
      t.kind = Token::Variable;
      t.text.assign(s.data() + b, i - b);
    } else if (LexIsWordStart(static_cast<unsigned char>(c))) {
      size_t b = i;
      while (i < n && LexIsWordChar(static_cast<unsigned char>(s[i]))) ++i;
      t.kind = Token::Word;
      t.text.assign(s.data() + b, i - b);
    } else if (c == '?') {
      t.kind = Token::Param;
      t.text = "?";
      ++i;
    } else {
      t.kind = Token::Op;
      static const char* kTwo[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||"};
      size_t length = 1;
      if (i + 1 < n && (c == '<' || c == '>' || c == '!' || c == '|')) {
        for (const char* two : kTwo)
          if (c == two[0] && s[i + 1] == two[1]) length = 2;
      }
      t.text.assign(s.data() + i, length);
      i += length;
    }
  }
  out.push_back(Token{});
  return out;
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

}  // namespace brenlo::sql
