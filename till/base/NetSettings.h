// The network settings of section "[KWNET]" of the per-till settings file and the currency characters.
#pragma once
#include <cstdint>
#include <string>

struct NetSettings {
  uint16_t timeoutMs = 2000;      // "TIMEOUT": inter-till reply time-out
  int rtr = 0;                    // "RTR"
  int16_t retries = 5;            // "RETRIES"
  int eftTimeoutMs = 0;           // "EFTTIMEOUT" (0: the card layer uses 120000)
  int eftMaxChan = 16;            // "EFTMAXCHAN"
  std::string plSal1, plSal2;     // "PLSAL1", "PLSAL2": folders of the product sales file
  std::string loyaltyText;        // "LOYALTYTEXT": one line per occurrence
  char handHeldSlots[7] = {};     // "WAITERMATE" n (1..6) marks slot n with 'W'
  uint8_t barCovers = 0;          // "BARCOVERS"
  std::string curText2 = "EUR";   // "CURTEXT2", at most 7 characters
  int tableTimer = 5;             // "TABLETMR"
  int custNames = 0;              // "CUSTNAMES"
  int custNamePrompt = 1;         // cleared by a "CUSTNAMES" value above 10
  int currencyBill = 0;           // "CURRENCYBILL"
  bool debugSplit = false;        // "DEBUG" letter S: extra diagnostics
  bool debugMemory = false;       // "DEBUG" letter M: memory probe every second
};

// Currency characters for screen, printer and customer display.
struct CurrencyChars {
  int screen = 0;
  int printer1 = 0, printer2 = 0;
  int display1 = 0, display2 = 0;
  int companion1 = 0, companion2 = 0;
  bool legacyCurrency = false;
};

extern NetSettings g_NetSettings;
extern CurrencyChars g_CurrencyChars;

// The currency character the screen shows: the setting, else the stored character set's pound sign.
char ScreenCurrencySymbol();
// A line made for a printer as the screen shows it: the printers' own currency characters (those
// outside plain ASCII, such as a code-page pound sign) become the screen's.
std::string PrinterLineForScreen(const std::string& line);
extern int g_CurrencyType;       // 0 to 3, set by the payment settings

// Reads section KWNET: 1 when the settings file cannot be opened (values unchanged), 4 after a load.
int LoadNetSettings();
// LoadNetSettings and then this till's configuration row again.
int ReloadTillSettings(int x);   // defined with the configuration getters
void FreeNetTexts();

// "CURCHAR", "CURCHARP1", "CURCHARP2", "CURCHARD1", "CURCHARD2": false when key is no CURCHAR key.
bool ParseCurChar(const char* key, const char* value);
void SetCurrencyDefaults();
// Numbers 1 to 16 in a list become bits 0 to 15; a token starting with '*' gives all bits.
uint16_t ParseNumberMask(const char* text);
