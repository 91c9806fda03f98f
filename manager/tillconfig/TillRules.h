// The till settings window's rules that need no window and no row: the receipt and bill samples,
// the six-line messages, the printer references, the audit and log tags, the gratuity stepper and
// what the card-payment tab shows for each interface type.
#pragma once
#include <array>
#include <string>

namespace brenlo::manager {

// The sample of a receipt (bill: forBill) in a layout, with the food and drink lines consolidated
// or not: lines joined by CR LF, none after the last; "" for a code without a layout. The pound
// sign is the system's Windows-1252 byte.
std::string LayoutSample(int code, bool food, bool drink, bool forBill);

// A message: at most six lines of at most 40 characters, split at CR LF.
inline constexpr int kMessageLines = 6, kMessageLineLength = 40;
bool MessageValid(const std::string& text);
// The lines of a valid message, the missing ones empty.
std::array<std::string, kMessageLines> SplitMessage(const std::string& text);
std::string JoinMessage(const std::array<std::string, kMessageLines>& lines);

// A printer reference for the till typed (its number as two upper-case hexadecimal digits, "FF"
// for none) and the printer name kept from the reference it replaces.
inline constexpr int kHighestPrinterTill = 254;
std::string PrinterReference(int till, const std::string& replaced);
// The till of a reference: its first two characters read as hexadecimal; false when they are no
// two hexadecimal digits.
bool PrinterTill(const std::string& reference, int& till);
// The number a till box holds: its leading digits (a sign allowed), 0 when it starts with none.
long TypedNumber(const std::string& text);

// An audit or log button's tag "Column=value": false when it has no "=".
bool AudLogTag(const std::string& tag, std::string& column, int& value);

// The gratuity box's text one step up or down: false (the box unchanged) when the result leaves
// 0 to 100.
bool StepGratuity(const std::string& text, float step, std::string& stepped);

// The card-payment tab for an interface type.
struct EftView {
  bool ociusII = false;        // "Commidea Ocius II specific "
  bool commidea = false;       // " Commidea-specific"
  bool accountFields = false;  // the Commidea frame's fields enabled
  bool port = false;           // the port in place of the file exchange area
  bool folder = false;         // the file exchange area
  bool cashback = false;       // cashback and gratuity shown and enabled
  bool gratuityAfterShow = false;   // the gratuity boxes' enabled state once a till is shown
};
EftView EftViewOf(int type);
// The exchange folder a type puts into an empty box ("" none).
std::string DefaultEftFolder(int type);

}  // namespace brenlo::manager
