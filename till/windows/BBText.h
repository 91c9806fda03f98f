// The billboard's two customer lines (area 1 of the trading and payment layouts): what the till's
// two-line customer display shows, composed again in 40 columns for each customer-display event.
// Lines are single-byte Windows-1252 text, so a pound sign takes one column; the paint gets UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace brenlo::windows {

struct BBLines {
  std::string one, two;
};

// "%c%.2f" of pence with the screen's currency symbol (CYQUtil::FormatMoney with its symbol).
std::string BBMoney(int pence);

// Without a string of their own (the receipt's lines, formatted at each paint): "%.2f" of pence / 100
// and BBMoney into a buffer of kBBMoneyRoom characters, terminated; each gives its length.
constexpr size_t kBBMoneyRoom = 24;
size_t BBPenceTo(char* out, int64_t pence);
size_t BBMoneyTo(char* out, int pence);

// The canteen application runs on this till ("ApplicationCanteen" 1 to 3, from the settings file or
// else the system values).
bool BBCanteenMode();

// The lines an event of the current transaction makes. Plain trading starts from two empty lines
// (events 0 to 6); canteen trading (events 0 to 8) changes halves of the lines as they stand. False
// when the event changes nothing.
bool BBComposeEvent(int event, int value, bool canteen, BBLines& lines);

// One 20-character half of the lines, both halves "%-20.20s%-20.20s": mode 1 the right half of line 1,
// 2 of line 2, 3 the left half of line 1, 4 of line 2.
void BBSetHalfLine(BBLines& lines, int mode, const std::string& text);

}  // namespace brenlo::windows
