// Loader of section KWNET and the currency-character parser.
#include "till/base/NetSettings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

NetSettings g_NetSettings;
CurrencyChars g_CurrencyChars;
int g_CurrencyType = 0;

// Values outside 1 to 255 count as unset and give 0xA3.
char ScreenCurrencySymbol() {
  return static_cast<char>(g_CurrencyChars.screen > 0 && g_CurrencyChars.screen < 256 ? g_CurrencyChars.screen : 0xA3);
}

// Replaces both printer currency characters with the screen's one, byte for byte, so the line
// keeps its length and columns.
std::string PrinterLineForScreen(const std::string& line) {
  std::string out = line;
  const char screen = ScreenCurrencySymbol();
  for (int printer : {g_CurrencyChars.printer1, g_CurrencyChars.printer2}) {
    if (printer < 0x80 || printer > 0xFF) continue;   // unset, or a letter that must stay
    for (char& c : out)
      if (static_cast<unsigned char>(c) == printer) c = screen;
  }
  return out;
}

namespace {

// strchr also finds the terminator of seps, so a zero character has to be ruled out first.
bool NetIsSep(char c, const char* seps) { return c != '\0' && std::strchr(seps, c) != nullptr; }

// Splits text at any of seps, skipping empty pieces.
std::vector<std::string> NetSplit(const char* text, const char* seps) {
  // Pieces are never empty, which lets the callers read their first character without a check.
  // Null text gives no pieces.
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (NetIsSep(*p, seps)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Text that does not start with a number gives 0, which several keys below treat as a request for
// their default.
int NetNumber(const std::string& value) { return std::atoi(value.c_str()); }

// Only the first letter of each token counts, in either case: "s,L64" turns on debugSplit and sets
// the log limit to 65536 bytes. The two flags are only ever turned on here.
void NetApplyDebug(const std::string& value) {
  for (const std::string& token : NetSplit(value.c_str(), ", \t")) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter == 'S') g_NetSettings.debugSplit = true;
    if (letter == 'M') g_NetSettings.debugMemory = true;
    if (letter == 'L') {
      int kb = std::atoi(token.c_str() + 1);
      if (kb > 0) LogSetDebugLimitKB(kb);
    }
  }
}

// The first matching key wins, and unknown keys are ignored without a message.
void NetApplyKey(const std::string& key, const std::string& value) {
  using brenlo::text::EqualNoCase;
  NetSettings& s = g_NetSettings;
  if (EqualNoCase(key, "TIMEOUT")) {
    s.timeoutMs = static_cast<uint16_t>(NetNumber(value) * 1000);
    if (s.timeoutMs == 0) s.timeoutMs = 1000;
  } else if (EqualNoCase(key, "RTR")) {
    s.rtr = NetNumber(value);
  } else if (EqualNoCase(key, "RETRIES")) {
    s.retries = static_cast<int16_t>(NetNumber(value));
    if (s.retries == 0) s.retries = 2;
  } else if (EqualNoCase(key, "EFTTIMEOUT")) {
    s.eftTimeoutMs = NetNumber(value) * 1000;
  } else if (EqualNoCase(key, "EFTMAXCHAN")) {
    s.eftMaxChan = NetNumber(value);
  } else if (EqualNoCase(key, "PLSAL1")) {
    s.plSal1 = value;
  } else if (EqualNoCase(key, "PLSAL2")) {
    s.plSal2 = value;
  } else if (EqualNoCase(key, "LOYALTYTEXT")) {
    // The key may be repeated; each occurrence adds one line to the text.
    s.loyaltyText += value + "\n";
  } else if (EqualNoCase(key, "WAITERMATE")) {
    int slot = NetNumber(value);
    // Slots are numbered from 1, and a number outside 1 to 6 is ignored.
    if (slot >= 1 && slot <= 6) s.handHeldSlots[slot] = 'W';
  } else if (EqualNoCase(key, "BARCOVERS")) {
    s.barCovers = static_cast<uint8_t>(NetNumber(value));
  } else if (ParseCurChar(key.c_str(), value.c_str())) {
  } else if (EqualNoCase(key, "CURTEXT2")) {
    s.curText2 = value.substr(0, 7);
  } else if (EqualNoCase(key, "TABLETMR")) {
    s.tableTimer = NetNumber(value);
  } else if (EqualNoCase(key, "CUSTNAMES")) {
    s.custNames = NetNumber(value);
    // A value above 10 carries two settings: 12 means custNames 2 with the prompt off. 10 itself
    // stays 10 and leaves the prompt on.
    if (s.custNames > 10) {
      s.custNames -= 10;
      s.custNamePrompt = 0;
    }
  } else if (EqualNoCase(key, "CURRENCYBILL")) {
    s.currencyBill = NetNumber(value);
  } else if (EqualNoCase(key, "DEBUG")) {
    NetApplyDebug(value);
  }
}

}  // namespace

// Returns 1 when the file cannot be read, with all settings left as they were, and 4 otherwise,
// even if the section is absent.
int LoadNetSettings() {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(TillSettingsPath(), lines)) return 1;
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("[KWNET]", 0) != 0) ++i;
  // NetApplyKey appends to this text, so without clearing it a second load would double the lines.
  g_NetSettings.loyaltyText.clear();
  // A key taken out of the file gives its default back when the file is read again.
  g_NetSettings.custNames = 0;
  g_NetSettings.custNamePrompt = 1;
  // Starts after the section's heading and stops at the next line that begins with a bracket. When
  // the section was not found, the index is already past the end and no key is applied.
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
    const std::string& line = lines[i];
    // A line without an equals sign becomes a key with an empty value.
    size_t eq = line.find('=');
    std::string key = line.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    NetApplyKey(key, value);
  }
  LoadAltCurrencySettings();
  // Must come after the keys were read, because it fills only the characters that are still 0.
  SetCurrencyDefaults();
  return 4;
}

void FreeNetTexts() {
  g_NetSettings.plSal1.clear();
  g_NetSettings.plSal2.clear();
}

// The result says whether the key belongs to this family, not whether a value was stored: an
// unknown ending or an empty value also gives true, so NetApplyKey looks no further.
bool ParseCurChar(const char* key, const char* value) {
  if (!key || std::strlen(key) < 7 || !brenlo::text::EqualNoCase(std::string_view(key, 7), "CURCHAR")) return false;
  std::string rest = brenlo::text::ToUpper(key + 7);
  int* target = nullptr;
  int* companion = nullptr;
  CurrencyChars& c = g_CurrencyChars;
  if (rest.empty()) target = &c.screen;
  else if (rest == "P1") target = &c.printer1;
  else if (rest == "P2") target = &c.printer2;
  else if (rest == "D1") target = &c.display1, companion = &c.companion1;
  else if (rest == "D2") target = &c.display2, companion = &c.companion2;
  if (!target) return true;
  // The first part is a number in decimal, in hex with 0x, or in octal with a leading 0. For the
  // display keys a second part sets the companion, as a number or as the character itself:
  // "CURCHARD1=0xEE p" stores 238 and the code of p, 112. A digit there is read as a number, not
  // as a character.
  std::vector<std::string> parts = NetSplit(value, " \t,=");
  if (parts.empty()) return true;
  *target = static_cast<int>(std::strtol(parts[0].c_str(), nullptr, 0));
  if (companion && parts.size() > 1) {
    const std::string& p = parts[1];
    *companion = std::isdigit(static_cast<unsigned char>(p[0])) ? static_cast<int>(std::strtol(p.c_str(), nullptr, 0))
                                                               : static_cast<unsigned char>(p[0]);
  }
  return true;
}

// Types 0 and 1 share one set of defaults, and 2 and 3 the other; any other type changes nothing.
// For the first set the display takes the screen character, so it stays 0 if that is unset.
void SetCurrencyDefaults() {
  struct Defaults {
    int display1, printer1, display2, printer2, companion;
  };
  CurrencyChars& c = g_CurrencyChars;
  Defaults d;
  if (g_CurrencyType == 0 || g_CurrencyType == 1) d = {c.screen, 156, 238, 124, 'p'};
  else if (g_CurrencyType == 2 || g_CurrencyType == 3) d = {238, 124, 163, 156, 'c'};
  else return;
  if (g_CurrencyType == 1 || g_CurrencyType == 2) c.legacyCurrency = true;
  // A character that is already set is kept, so repeated calls do not overwrite it.
  auto fill = [](int& ch, int value) {
    if (ch == 0) ch = value;
  };
  fill(c.display1, d.display1);
  fill(c.printer1, d.printer1);
  fill(c.display2, d.display2);
  fill(c.printer2, d.printer2);
  fill(c.companion1, d.companion);
  fill(c.companion2, d.companion);
}

// Number n sets bit n - 1: "1,3" gives binary 101, which is 5, and 16 sets the top bit. Numbers
// outside 1 to 16 and words are skipped; null or empty text gives 0.
uint16_t ParseNumberMask(const char* text) {
  uint16_t mask = 0;
  for (const std::string& token : NetSplit(text, " \t\r\n,")) {
    // An asterisk selects all sixteen wherever it stands in the list, whatever came before it.
    if (token[0] == '*') return 0xFFFF;
    if (!std::isdigit(static_cast<unsigned char>(token[0]))) continue;
    int n = std::atoi(token.c_str());
    if (n >= 1 && n <= 16) mask |= static_cast<uint16_t>(1u << (n - 1));
  }
  return mask;
}
