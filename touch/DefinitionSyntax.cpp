// The line syntax of the GUI definition file: variables, text substitution, expressions,
// conditional directives, coordinates, colour numbers, the palette and colour files, the screen
// record, the settings file beside it and the font alias sections.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdlib>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "touch/DefinitionWords.h"
#include "touch/Library.h"
#include "touch/Screen.h"

namespace brenlo::touch {

// A line of blanks alone returns early, since there is no last character to measure to.
std::string TrimLine(const std::string& line) {
  size_t a = line.find_first_not_of(" \t\r");
  if (a == std::string::npos) return std::string();
  size_t b = line.find_last_not_of(" \t\r");
  return line.substr(a, b - a + 1);
}

// The blank after the word stays in `rest`: "10 20" gives "10" and leaves " 20". The next call
// skips it.
std::string TakeWord(std::string& rest) {
  size_t a = 0;
  while (a < rest.size() && IsBlank(rest[a])) ++a;
  size_t b = a;
  while (b < rest.size() && !IsBlank(rest[b])) ++b;
  std::string word = rest.substr(a, b - a);
  rest.erase(0, b);
  return word;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string rest = text;
  for (std::string w = TakeWord(rest); !w.empty(); w = TakeWord(rest)) words.push_back(w);
  return words;
}

// A carriage return also ends the keyword, so an untrimmed "ENDIF\r" is still recognised. Only the
// keyword is put in upper case; names and values in `rest` keep their case.
void SplitKeyword(const std::string& line, std::string& keyword, std::string& rest) {
  rest = line;
  size_t a = 0;
  while (a < rest.size() && IsBlank(rest[a])) ++a;
  size_t b = a;
  while (b < rest.size() && !IsBlank(rest[b]) && rest[b] != '\r') ++b;
  keyword = brenlo::text::ToUpper(rest.substr(a, b - a));
  rest.erase(0, b);
  size_t c = rest.find_first_not_of(" \t");
  rest = c == std::string::npos ? std::string() : rest.substr(c);
}

// The range is tested before the cast, because casting a double that does not fit into int is
// undefined. Truncation is towards zero: -2.7 gives -2.
int WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(std::trunc(value));
}

int Coordinate(double value) {
  return std::clamp(WholeNumber(value), -kMaxCoordinate, kMaxCoordinate);
}

// "12.5px" gives 12.5 with `used` 4, and "px" gives 0 with `used` 0. No sign is accepted, as the
// expression reader takes "-" as an operator.
double LeadingNumber(const std::string& word, size_t* used) {
  size_t i = 0;
  double value = 0;
  while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])))
    value = value * 10 + (word[i++] - '0');
  if (i < word.size() && word[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) {
      value += (word[i++] - '0') * scale;
      scale /= 10;
    }
  }
  if (used) *used = i;
  return value;
}

}  // namespace brenlo::touch

using namespace brenlo::touch;

namespace {

// A line that substitution lets grow past this stops growing (a value that names itself).
constexpr size_t kLineLimit = 8192;
// Replacements allowed in one line. It ends the loop for variables that name each other, which
// would never grow to the length limit.
constexpr int kMaxSubstitutions = 50;

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

double Combine(double result, char op, double value) {
  switch (op) {
    case '-': return result - value;
    case '*': return result * value;
    case '/': return value == 0 ? 0 : result / value;   // a division by zero gives 0
    default: return result + value;
  }
}

// Strictly from left to right, without precedence; ")" ends a nested expression.
double EvalFrom(const std::string& text, size_t& i, const std::map<std::string, double>& vars) {
  // Starting from 0 with a pending "+" lets the first operand go through Combine like the others,
  // and makes "-5" come out as 0 - 5. "2 + 3 * 4" gives 20, as 5 is reached before the
  // multiplication.
  double result = 0;
  char pending = '+';
  while (i < text.size()) {
    char c = text[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '(') {
      ++i;
      // The position is shared by reference, so the nested call leaves it after its own ")" and
      // this level carries on there. "10*(2+3)" combines 10 with 5 and gives 50. A missing ")"
      // ends at the end of the text.
      result = Combine(result, pending, EvalFrom(text, i, vars));
    } else if (c == ')') {
      ++i;
      return result;
    } else if (IsOperator(c)) {
      pending = c;
      ++i;
    } else {
      size_t end = i;
      while (end < text.size() && !IsBlank(text[end]) && text[end] != '(' && text[end] != ')' &&
             !IsOperator(text[end]))
        ++end;
      // The operand has at least one character, since blanks, brackets and operators were handled
      // above. That makes operand[0] valid and moves the loop forward.
      std::string operand = text.substr(i, end - i);
      i = end;
      double value = 0;
      if (operand[0] == '$') {
        auto it = vars.find(operand.substr(1));
        // An unknown variable, or a lone "$", counts as 0.
        value = operand.size() > 1 && it != vars.end() ? it->second : 0;
      } else {
        value = LeadingNumber(operand);
      }
      result = Combine(result, pending, value);
    }
  }
  return result;
}

int IntExpr(const CKWScreen& s, const std::string& text) { return WholeNumber(s.EvalExpr(text)); }

bool StartsWithDigit(const std::string& w) {
  // The cast is needed because isdigit is undefined for the negative values that char can have for
  // bytes above 0x7F.
  return !w.empty() && std::isdigit(static_cast<unsigned char>(w[0]));
}

// The text of a line after its first `count` words and the one blank that follows them.
std::string AfterWords(const std::string& line, int count) {
  // Only one blank is dropped after the counted words; further spacing stays part of the text.
  size_t i = 0;
  for (int n = 0; n < count; ++n) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
  }
  if (i < line.size()) ++i;
  return i < line.size() ? line.substr(i) : std::string();
}

}  // namespace

// Names are looked up as whole words, but the replacement covers each place in the line where that
// text occurs, inside longer words as well. With A set to 5, "$A $AB" becomes "5 5B".
std::string CKWScreen::SubstituteVars(const std::string& input) {
  if (input.find('$') == std::string::npos) return input;
  std::string line = input;
  int replacements = 0;
  size_t i = 0;
  while (i < line.size() && replacements < kMaxSubstitutions) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    if (end == i) break;
    std::string word = line.substr(i, end - i);
    i = end;
    if (word[0] != '$') continue;
    auto it = textVariables.find(word.substr(1));
    // A value equal to its own name would be replaced by itself until the count ran out, so it is
    // passed over.
    if (it == textVariables.end() || it->second == word) continue;
    std::string out;
    for (size_t at = 0;;) {
      size_t found = line.find(word, at);
      out += line.substr(at, found == std::string::npos ? std::string::npos : found - at);
      if (found == std::string::npos) break;
      out += it->second;
      // Continues in the old line after the match, so inserted text is not searched in this round
      // and the loop ends even if the value contains the name.
      at = found + word.size();
    }
    if (out.size() > kLineLimit) {
      if (!lineCapLogged_)
        TouchLog("definition file: substitution makes a line longer than %zu bytes: %.60s",
                 kLineLimit, input.c_str());
      lineCapLogged_ = true;
      // The overlong result is dropped, and the line keeps the form it had before this
      // replacement.
      break;
    }
    line = std::move(out);
    ++replacements;
    // Starts over from the front, because the inserted value may itself hold names to replace.
    i = 0;
  }
  return line;
}

// The expression is evaluated now, so later changes to the variables it uses have no effect. "W
// $W+10" with W at 20 stores 30. A name without a value leaves the variable as it was.
void CKWScreen::SetNumericVar(const std::string& rest) {
  std::string text = rest;
  std::string name = TakeWord(text);
  if (name.empty() || TrimLine(text).empty()) return;
  numericVariables[name] = EvalExpr(text);
}

void CKWScreen::SetStringVar(const std::string& rest) {
  std::string text = rest;
  std::string name = TakeWord(text);
  if (name.empty()) return;
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) {
    // Unlike a numeric variable, a text variable given no value is removed, and "$name" then stays
    // in the lines as written.
    textVariables.erase(name);
    return;
  }
  size_t end = text.find_last_not_of(" \t\r");
  textVariables[name] = text.substr(start, end - start + 1);
}

double CKWScreen::EvalExpr(const std::string& text) const {
  size_t i = 0;
  double result = 0;
  // A ")" without its "(" ends the expression early; what follows is not read.
  result = EvalFrom(text, i, numericVariables);
  return result;
}

// Returns true when the caller should carry out `line`, which the one-line conditions shorten to
// the text after them. Block conditions, ELSE, ENDIF and the trace words are used up here and
// return false.
bool CKWScreen::EvalDirective(std::string& line) {
  bool current = conditionStack.empty() || conditionStack.back().read;
  std::string rest = line;
  std::string name = brenlo::text::ToUpper(TakeWord(rest));
  // Pushes in unread sections too, so that each ENDIF removes its own entry. The second value
  // keeps whether the surrounding section is read, which ELSE needs.
  auto push = [&](bool condition) { conditionStack.push_back({current && condition, current}); };
  if (name == "TRACE" || name == "TRACEON" || name == "TRACEOFF") {
    traceFlag = name != "TRACEOFF";
    return false;
  }
  if (name == "IFMODE") {
    std::string n = TakeWord(rest);
    // Without a number the section is read in whatever mode the screen is.
    push(!StartsWithDigit(n) || std::atoi(n.c_str()) == screenMode);
    return false;
  }
  if (name == "IFVAR") {
    std::string a = TakeWord(rest), b = TakeWord(rest);
    // Each side is a single word, so an expression here must have no blanks. With the second side
    // missing, the section is read.
    push(b.empty() || IntExpr(*this, a) == IntExpr(*this, b));
    return false;
  }
  if (name == "IFSET") {
    std::string w = TakeWord(rest);
    // Substitution has already run, so a word that still begins with "$" has no value. With BAR
    // set to 1, "IFSET $BAR" arrives as "IFSET 1" and the section is read.
    push(!w.empty() && w[0] != '$');
    return false;
  }
  if (name == "IFFVAR") {
    std::string a = TakeWord(rest), b = TakeWord(rest);
    // The one-line form pushes nothing and takes no ENDIF. A missing operand skips the line,
    // whereas IFVAR would read its section.
    if (!current || b.empty() || IntExpr(*this, a) != IntExpr(*this, b)) return false;
    // "IFFVAR $A 1 PANN x" leaves "PANN x" for the caller to split.
    line = AfterWords(line, 3);
    return true;
  }
  if (name == "IFFMODE") {
    std::string n = TakeWord(rest);
    if (!current || !StartsWithDigit(n) || std::atoi(n.c_str()) != screenMode) return false;
    line = TrimLine(AfterWords(line, 2));
    return true;
  }
  if (name == "ELSE") {
    // Within a section that is not read, the other branch is not read either.
    if (!conditionStack.empty())
      conditionStack.back().read = conditionStack.back().outer && !conditionStack.back().read;
    return false;
  }
  if (name == "ENDIF") {
    // An ENDIF without an open condition is ignored.
    if (!conditionStack.empty()) conditionStack.pop_back();
    return false;
  }
  return current;
}

// Three forms, here with an extent of 800: "A100" is position 100, "B100" is 100 back from the far
// edge (700), and a plain "25" is a percentage (200).
int CKWScreen::EvalCoord(const std::string& word, int extent) const {
  if (word.empty()) return 0;
  if (word[0] == 'A') return Coordinate(EvalExpr(word.substr(1)));
  if (word[0] == 'B') return Coordinate(extent - double(Coordinate(EvalExpr(word.substr(1)))));
  return Coordinate(EvalExpr(word) * extent / 100.0);
}

// With colour base one, the file's numbers start at 1: 1 gives 0 and 2 gives 1, while 0 stays 0.
// Negative values pass through unchanged.
int CKWScreen::EvalColour(const std::string& word) const {
  int value = IntExpr(*this, word);
  if (value < 0 || !colourBaseOne) return value;
  return value <= 1 ? 0 : value - 1;
}

// A name holding a slash, backslash or colon is taken as a path of its own. Other names are looked
// for in the definition's folder, or in the install root if the definition has none. A name not
// found still gives a path, and the caller's read then fails.
std::string CKWScreen::BesideDefinition(const std::string& name) const {
  if (name.find_first_of("\\/:") != std::string::npos) return brenlo::paths::Map(name);
  size_t cut = definitionFile.find_last_of("\\/");
  std::string folder = cut == std::string::npos ? std::string() : definitionFile.substr(0, cut);
  std::string diskFolder = folder.empty() ? brenlo::paths::InstallRoot() : brenlo::paths::Map(folder);
  if (diskFolder.empty()) return std::string();
  std::string found = brenlo::paths::FindNoCase(diskFolder, name);
  return diskFolder + "/" + (found.empty() ? name : found);
}

// A missing settings file is no error. Its lines get neither substitution nor directives, so a
// condition written there has no effect.
void CKWScreen::ReadSettingsFile() {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(BesideDefinition("GUISettings.txt"), lines)) return;
  for (const std::string& raw : lines) {
    std::string keyword, rest;
    SplitKeyword(TrimLine(raw), keyword, rest);
    if (keyword == "VAR") SetNumericVar(rest);
    else if (keyword == "SVAR") SetStringVar(rest);
    else if (keyword == "COLOURBASE1" || keyword == "COLORBASE1") colourBaseOne = 1;
  }
}

// The outer loop goes on after a section, so several [FONTS] sections add up, and a later entry
// replaces an earlier one of the same name.
void CKWScreen::ReadFontsSection(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = TrimLine(lines[i]);
    if (line.empty() || line[0] != '[') continue;
    if (brenlo::text::ToUpper(line.substr(0, 7)) != "[FONTS]") continue;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const std::string& entry = lines[j];   // section lines are read untrimmed
      if (!entry.empty() && entry[0] == '[') break;
      std::string trimmed = TrimLine(entry);
      if (trimmed.empty() || trimmed[0] == '*') continue;
      // Searching from the second character keeps an entry that begins with "=" from giving an
      // empty alias.
      size_t eq = entry.find('=', 1);
      if (eq == std::string::npos) continue;
      fontMap[TrimLine(entry.substr(0, eq))] = TrimLine(entry.substr(eq + 1));
    }
  }
}

// ---- palette and screen record ----

void CKWScreen::ReadColourSection() {
  size_t entry = 0;
  bool fromFile = false;
  std::string raw;
  while (NextDefinitionLine(raw)) {
    std::string line = TrimLine(raw);
    if (line.empty() || line[0] == '*') continue;
    if (line == "[ENDCOLOR]") return;
    if (fromFile) continue;
    std::string keyword, rest;
    SplitKeyword(line, keyword, rest);
    if (keyword == "FILE") {
      // After a colour file was read, the numbers in the section are skipped up to its end mark.
      // If the file could not be read, they still count.
      fromFile = ReadColourFile(TrimLine(rest));
      continue;
    }
    if (entry >= 64) continue;
    std::vector<std::string> words = Words(line);
    // Only whole triples count: seven numbers fill two entries and the last is dropped.
    for (size_t w = 0; w + 2 < words.size() && entry < 64; w += 3) {
      uint32_t r = uint32_t(std::atoi(words[w].c_str())) & 0xFF;
      uint32_t g = uint32_t(std::atoi(words[w + 1].c_str())) & 0xFF;
      uint32_t b = uint32_t(std::atoi(words[w + 2].c_str())) & 0xFF;
      // Red goes in the low byte: "255 128 0" is stored as 0x0080FF.
      palette[entry++] = r | (g << 8) | (b << 16);
    }
  }
}

// One hexadecimal value per line, stored as written in the palette's own byte order. False leaves
// the palette untouched.
bool CKWScreen::ReadColourFile(const std::string& name) {
  std::vector<std::string> lines;
  if (name.empty() || !brenlo::text::ReadLines(BesideDefinition(name), lines)) return false;
  size_t entry = 0;
  for (const std::string& raw : lines) {
    std::string line = TrimLine(raw);
    if (line.empty() || line[0] == '#') continue;
    if (entry >= palette.size()) break;
    palette[entry++] = uint32_t(std::strtoul(line.c_str(), nullptr, 16));
  }
  return true;
}

void CKWScreen::ReadPaletteLine(const std::string& rest) {
  std::vector<std::string> words = Words(rest);
  for (size_t t = 0; t < 17 && t * 3 + 2 < words.size(); ++t) {
    // Components are scaled by 4 and held to a byte, so 63 becomes 252. Lines of the colour
    // section are not scaled.
    auto component = [&](size_t w) { return (uint32_t(std::atoi(words[t * 3 + w].c_str())) * 4) & 0xFF; };
    palette[t] = component(0) | (component(1) << 8) | (component(2) << 16);
  }
}

// Words 0 and 1 are the name and number, and words 4 to 6 the three values; 2 and 3 are not used
// here. Missing words leave their fields unchanged.
void CKWScreen::ReadScreenRecord(const std::string& rest) {
  std::vector<std::string> words = Words(rest);
  words.resize(std::min<size_t>(words.size(), 7));
  if (words.size() > 0) screenName = words[0];
  if (words.size() > 1) screenNumber = std::atoi(words[1].c_str());
  // The second value is a colour number, which the loading label uses as its background, so it
  // goes through EvalColour and follows the colour base.
  for (size_t v = 0; v < 3 && 4 + v < words.size(); ++v)
    screenValues[v] = int16_t(v == 1 ? EvalColour(words[4 + v]) : IntExpr(*this, words[4 + v]));
}
