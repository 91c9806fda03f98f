// Card number checks: the Luhn digit, keyed dates, the card range table "IINTable.txt" (whether a keyed
// card needs a start date or an issue number), the payment keys' card rules "PAYMETH.TXT" built into
// "PAYCARDS.TXT", and a swiped or keyed card turned into the record's fields.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/eft/YQEft.h"
#include "till/screen/CardReader.h"

namespace {

using brenlo::text::Format;

// The two line limits drop a longer line whole, through NextLine's tooLong. The prefix and scheme
// limits cut the text instead and keep its beginning.
constexpr size_t kIinLine = 120;
constexpr size_t kPayLine = 100;
constexpr size_t kPrefixMax = 19;
constexpr size_t kPrefixBuild = 30;
constexpr size_t kSchemeMax = 80;

// One line of at most `max` characters; a longer line is read to its end and reported as too long so
// the caller skips it rather than taking its first part as a line of its own.
bool NextLine(std::FILE* f, size_t max, std::string& line, bool& tooLong) {
  // False is returned only when nothing at all was left to read: an empty line still gives true,
  // and so does a last line without a line end. Carriage returns are dropped, so both kinds of
  // line end read alike.
  line.clear();
  tooLong = false;
  int c = 0;
  bool any = false;
  while ((c = getc_unlocked(f)) != EOF) {   // the file is this thread's alone
    any = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    if (line.size() < max)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  return any;
}

// Empty fields are kept, so positions stay fixed. "a;b;" gives three fields, the last one empty,
// and an empty line gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    const size_t semi = line.find(';', start);
    f.push_back(line.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return f;
}

// The card number compared with a prefix over the prefix's length, as bytes.
int ComparePrefix(const std::string& card, const std::string& prefix) {
  // A card shorter than the prefix counts as lower, because its terminator is compared with a
  // digit: "41" lies below "4100".
  return std::strncmp(card.c_str(), prefix.c_str(), prefix.size());
}

// Both ends belong to the range, and each is compared over its own length only. With "4000" to
// "4999" the first four digits decide, so any number starting 4999 is still inside.
bool InRange(const std::string& card, const std::string& low, const std::string& high) {
  return ComparePrefix(card, low) >= 0 && ComparePrefix(card, high) <= 0;
}

std::FILE* OpenData(const char* name, const char* mode) {
  const std::string path = brenlo::paths::Map(std::string("DATA\\") + name);
  return path.empty() ? nullptr : std::fopen(path.c_str(), mode);
}

// The method is kept as text and is written unchanged into PAYCARDS.TXT. The patterns "ANY" and
// "OTHER" have a special meaning in BuildPayCards.
struct PayRule {
  std::string method;
  std::string pattern;
};

// The rules of "PAYMETH.TXT": method, comma, optional blanks, pattern; compared in upper case.
std::vector<PayRule> ReadRules(std::FILE* f) {
  std::vector<PayRule> rules;
  std::string line;
  bool tooLong = false;
  while (NextLine(f, kPayLine, line, tooLong)) {
    if (tooLong) continue;
    const std::string upper = brenlo::text::ToUpper(line);
    const std::string_view trimmed = brenlo::text::TrimBlanks(upper);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // The first comma separates the two parts, so later commas belong to the pattern. "5, debit"
    // gives method "5" and pattern "DEBIT"; a line without a comma, or with either part blank, is
    // passed over.
    const size_t comma = upper.find(',');
    if (comma == std::string::npos) continue;
    PayRule r;
    r.method = std::string(brenlo::text::TrimBlanks(upper.substr(0, comma)));
    r.pattern = std::string(brenlo::text::TrimBlanks(upper.substr(comma + 1)));
    if (r.method.empty() || r.pattern.empty()) continue;
    rules.push_back(r);
  }
  return rules;
}

char g_TrackText[128];

}  // namespace

namespace YQEft {

// Works from the right and doubles every second digit, taking 9 off a result above 9. For "75"
// that is 5 + (14 - 9) = 10, a multiple of 10, so the result is 1. A character that is not a digit
// counts as 0 but still takes a place, and an empty text sums to 0 and gives 1.
int LuhnDigits(const char* number) {
  const size_t n = std::strlen(number);
  int sum = 0;
  bool twice = false;
  for (size_t i = n; i-- > 0;) {
    int d = number[i] - '0';
    if (d < 0 || d > 9) d = 0;
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    twice = !twice;
  }
  return sum % 10 == 0 ? 1 : 0;
}

// Reads the number from the record, so ParseCardNumber or BuildManualTrack has to have filled it
// first.
int LuhnCheck() {
  const std::string number = FixedGet(Record().cardNumber);
  return LuhnDigits(number.c_str());
}

// The text is month then year, as in "1226". Nothing keyed gives 1, a well-formed date 0, and a
// negative code names the failure: "126" gives -9, "12a6" -10 and "1326" -11. The date is not
// compared with today.
int DateCheck(const char* text) {
  const size_t n = std::strlen(text);
  if (n == 0) return 1;
  if (n != 4) return -9;
  for (size_t i = 0; i < 4; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -10;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int year = (text[2] - '0') * 10 + (text[3] - '0');
  if (month < 1 || month > 12) return -11;
  if (year > 99) return -12;
  return 0;
}

// The result holds two bits, and 3 is the answer whenever the table cannot decide. A fourth field
// of "0" clears the bit of value 2 and a fifth field of "0" the bit of value 1: "0;0" gives 0,
// "0;1" gives 1 and "1;0" gives 2.
int IinLookup(CYQEft* driver, const char* cardNumber) {
  if (driver) driver->Configure();
  if (driver && driver->noCheck) return 3;
  std::FILE* f = OpenData("IINTable.txt", "rb");
  if (!f) return 3;
  const std::string card = cardNumber;
  std::string line;
  bool tooLong = false;
  std::vector<std::string> match;
  while (NextLine(f, kIinLine, line, tooLong)) {
    if (tooLong) continue;
    std::vector<std::string> fl = Fields(line);
    if (fl.size() < 3 || fl[0].empty() || fl[1].empty()) continue;
    const std::string low = fl[0].substr(0, kPrefixMax), high = fl[1].substr(0, kPrefixMax);
    bool found = false;
    size_t start = 0;
    const std::string& lengths = fl[2];
    // The third field lists the card lengths, separated by commas. For a card of 16 digits "13,16"
    // fails on 13, moves past the comma and matches on 16; the number must lie in the range as
    // well.
    while (start <= lengths.size() && !found) {
      size_t comma = lengths.find(',', start);
      const std::string one = lengths.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      long long n = 0;
      if (brenlo::text::ParseInt(brenlo::text::TrimBlanks(one), n) && n == static_cast<long long>(card.size()) &&
          InRange(card, low, high))
        found = true;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The first line that fits decides, so a narrow range has to stand above a wider one that
    // contains it.
    if (found) {
      match = fl;
      break;
    }
  }
  std::fclose(f);
  if (match.empty() || match.size() < 4 || brenlo::text::TrimBlanks(match[3]).empty()) return 3;
  int result = 3;
  if (brenlo::text::TrimBlanks(match[3]) == "0") result = 1;
  if (match.size() >= 5 && brenlo::text::TrimBlanks(match[4]) == "0") result &= ~1;
  return result;
}

int PayCardsCheck(CYQEft* driver, int method) {
  if (driver) driver->Configure();
  std::FILE* f = OpenData("PAYCARDS.TXT", "rb");
  // Without the table every method is accepted. With it, a card that lies in none of its ranges
  // gets 0.
  if (!f) return 1;
  const std::string card = FixedGet(Record().cardNumber);
  const std::string want = Format("%d", method);
  std::string line;
  bool tooLong = false;
  int result = 0;
  while (NextLine(f, kPayLine, line, tooLong)) {
    if (tooLong) continue;
    std::vector<std::string> fl = Fields(line);
    if (fl.size() < 2 || fl[0].empty() || fl[1].empty()) continue;
    if (!InRange(card, fl[0], fl[1])) continue;
    // The fields from the third on are the methods allowed for this range. They are compared as
    // text, so "05" does not match method 5. The first range holding the card settles the answer,
    // even if a later line lists the method.
    for (size_t i = 2; i < fl.size(); ++i)
      if (brenlo::text::TrimBlanks(fl[i]) == want) result = 1;
    break;
  }
  std::fclose(f);
  return result;
}

void BuildPayCards(CYQEft* driver) {
  if (driver) driver->Configure();
  const std::string out = brenlo::paths::Map("DATA\\PAYCARDS.TXT");
  // The old table goes first. If either source file cannot be opened no table remains, and
  // PayCardsCheck then accepts every method rather than using outdated rules.
  brenlo::file::FileRemove(out);
  std::FILE* meth = OpenData("PAYMETH.TXT", "rb");
  if (!meth) return;
  std::FILE* iin = OpenData("IINTable.txt", "rb");
  if (!iin) {
    std::fclose(meth);
    return;
  }
  brenlo::text::TextFileWriter w;
  if (!w.Open(out, false)) {
    std::fclose(meth);
    std::fclose(iin);
    return;
  }
  // The rules are read once: each range walks them twice, the plain patterns and then ANY and OTHER.
  const std::vector<PayRule> rules = ReadRules(meth);
  std::fclose(meth);
  std::string line;
  bool tooLong = false;
  while (NextLine(iin, kPayLine, line, tooLong)) {
    if (tooLong) continue;
    std::vector<std::string> fl = Fields(line);
    // The scheme's name is the ninth field, so a shorter line cannot be matched against any rule.
    if (fl.size() < 9) continue;
    const std::string scheme = brenlo::text::ToUpper(fl[8]).substr(0, kSchemeMax);
    std::string text;
    bool plainMatched = false;
    // The range is written in front of the first method only, giving a line such as
    // "4000;4999;5;7;". A range that no rule takes leaves text empty and gets no line.
    auto take = [&](const PayRule& r) {
      if (text.empty()) text = fl[0].substr(0, kPrefixBuild) + ";" + fl[1].substr(0, kPrefixBuild) + ";";
      text += r.method + ";";
    };
    // A plain pattern matches anywhere within the scheme's name. This pass has to finish before
    // the next one, because OTHER applies only when no plain pattern matched; ANY applies in
    // either case.
    for (const PayRule& r : rules) {
      if (r.pattern == "ANY" || r.pattern == "OTHER") continue;
      if (scheme.find(r.pattern) != std::string::npos) {
        take(r);
        plainMatched = true;
      }
    }
    for (const PayRule& r : rules) {
      if (r.pattern == "ANY" || (r.pattern == "OTHER" && !plainMatched)) take(r);
    }
    if (!text.empty()) w.WriteLine(text);
  }
  std::fclose(iin);
  w.Close();
}

void ParseCardNumber() {
  // Fields left from a keyed card must not accompany a number read from the track.
  Eft().keyedFields.clear();
  EftRecord& r = Record();
  const char* track = g_CardBuffer;
  size_t n = 0;
  while (track[n] && std::isdigit(static_cast<unsigned char>(track[n])) && n < 29) ++n;
  FixedSet(r.cardNumber, std::string_view(track, n));
  // At most 29 digits are stored, but the remaining digits are passed over as well so that rest
  // begins at the separator. From "123456=2612" the expiry is "2612", the four characters after
  // it.
  size_t digits = n;
  while (track[digits] && std::isdigit(static_cast<unsigned char>(track[digits]))) ++digits;
  const std::string rest = track + digits;
  if (rest.size() >= 5) FixedSet(r.expiry, rest.substr(1, 4));
}

void BuildManualTrack(const char* number, const char* expiryMmyy, const char* issue, const char* startDate) {
  const std::string mmyy = expiryMmyy;
  // The expiry is keyed month first and stored year first, so "0426" becomes "2604".
  const std::string yymm = mmyy.size() >= 4 ? mmyy.substr(2, 2) + mmyy.substr(0, 2) : mmyy;
  // Expiry and start date take exactly four places each, padded with blanks or cut, and the issue
  // number at least two. Number 1234, expiry 0426, start 0124 and issue 3 give "1234=260401243 "
  // with one blank at the end.
  std::snprintf(g_TrackText, sizeof g_TrackText, "%s=%4.4s%4.4s%-2s", number, yymm.c_str(), startDate, issue);
  // The keyed track replaces the last swipe's.
  const size_t n = std::min(std::strlen(g_TrackText), sizeof g_CardBuffer - 1);
  std::memcpy(g_CardBuffer, g_TrackText, n);
  g_CardBuffer[n] = 0;
  g_CardLength = static_cast<int>(n);
  std::string f = "\x1f" + std::string(number) + "\x1f" + yymm;
  // The position tells the fields apart: the issue number comes before the start date. A start
  // date alone therefore gets two separators, which keep the empty place of the issue number.
  const bool hasIssue = issue && *issue, hasStart = startDate && *startDate;
  if (hasIssue && hasStart)
    f += "\x1f" + std::string(issue) + "\x1f" + startDate;
  else if (hasIssue)
    f += "\x1f" + std::string(issue);
  else if (hasStart)
    f += "\x1f\x1f" + std::string(startDate);
  Eft().keyedFields = f;
  EftRecord& r = Record();
  FixedSet(r.cardNumber, number);
  FixedSet(r.expiry, yymm);
  FixedSet(r.startDate, startDate, 4);
  FixedSet(r.issueNumber, issue);
}

void ClearCardTexts() {
  std::memset(g_TrackText, 0, sizeof g_TrackText);
  std::string& f = Eft().keyedFields;
  // The characters are overwritten before clear, which only sets the length to 0 and would leave
  // the card number in the string's memory.
  std::fill(f.begin(), f.end(), '\0');
  f.clear();
  std::memset(g_CardBuffer, 0, sizeof g_CardBuffer);
  g_CardLength = 0;
}

// The pointer leads to the one shared buffer, so its text changes with the next BuildManualTrack
// and is empty after ClearCardTexts. A caller that needs it longer has to copy it.
const char* ManualTrackText() { return g_TrackText; }

}  // namespace YQEft
