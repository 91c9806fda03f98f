// The money and quantity texts of receipts, bills and tickets: amounts in seven columns with the
// printer's currency symbol when it fits, quantities in four, and the VAT a gross amount contains.
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::printing {

// An amount in minor units in seven columns: " £12.34" (the symbol kept while the number takes at most
// six characters; a blank for withSymbol 0), "1234.56" without it, "%7.2f" whole when it is larger
// (never losing a digit or the minus sign). converted: the amount in the second currency.
std::string FormatMoneyStr(int32_t amount, int withSymbol, int converted);
// FormatMoneyStr's seven columns of a home amount with the screen's currency symbol, for a touch cell
// or a box whose amounts line up as the printout's do.
std::string ScreenMoneyStr(int32_t amount);
// The same for a value in major units, with the home symbol.
std::string FormatMoneyValue(double value, int withSymbol);
// "%6.2f" of the amount with the home symbol right before the number (or its minus sign); at least 7.
std::string MoneyText(int32_t amount);
// MoneyText without its blanks and with the screen's currency symbol ("£25.00"), for a touch cell or a
// box: the printer's symbol is another character (the pound of a printer's code page).
std::string ScreenMoneyText(int32_t amount);
// "%3ld " for a whole quantity, else 3 to 5 significant digits and a blank.
std::string FormatQuantity(double quantity);
// The VAT a gross amount (minor units) holds at a rate in percent, in major units, rounded to the penny.
double CalcVatIncluded(int32_t amount, double rate);
// The printer's character of the home (0) or second (1) currency; the stored pound sign when unset.
char PrinterCurrencySymbol(int second);

}  // namespace brenlo::printing
