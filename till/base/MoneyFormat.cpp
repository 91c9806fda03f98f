/*
 * Turns amounts into fixed-width texts for printer and screen. The seven-column functions each
 * choose a symbol and a threshold for large amounts and leave the layout to SevenColumns, while
 * MoneyText builds a looser form that ScreenMoneyText trims and gives the screen's symbol. The
 * symbols come from the currency characters in the network settings, so those should be loaded
 * first.
 */
#include "till/base/MoneyFormat.h"

#include <cmath>
#include <cstdlib>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/NetSettings.h"

using brenlo::text::Format;

namespace brenlo::printing {

namespace {

constexpr char kPoundSign = '\xA3';   // the stored character set's pound sign; printers get their own

// Without a second currency, or when its record is not found, the rate is 1 and the amount stays
// as it is.
double SecondCurrencyRate() {
  CForex forex;
  return g_AltForexNo > 0 && forex.Equ(g_AltForexNo) ? forex.m_Rec.toPound : 1.0;
}

// The rightmost seven characters of "      %c%.2f", or the whole value where that would cut a digit or
// the minus sign.
std::string SevenColumns(double value, char symbol, bool large) {
  const std::string plain = Format("%.2f", value);
  if (large || plain.size() > 7 || (value < 0 && plain.size() > 6)) return Format("%7.2f", value);
  const std::string text = Format("      %c%s", symbol, plain.c_str());
  // 12.34 gives a blank, the symbol and the number; 123.45 fills all seven with its symbol;
  // 1234.56 pushes the symbol out.
  return text.substr(text.size() - 7);
}

}  // namespace

char PrinterCurrencySymbol(int second) {
  const int c = second ? g_CurrencyChars.printer2 : g_CurrencyChars.printer1;
  if (c > 0 && c < 256) return static_cast<char>(c);
  return second ? '\x80' : kPoundSign;
}

std::string FormatMoneyStr(int32_t amount, int withSymbol, int converted) {
  double minor = amount;
  // Rounds to a whole minor unit with halves going up: 250 at 1.25 is 312.5 and becomes 313, while
  // -250 becomes -312.
  if (converted) minor = std::floor(amount * SecondCurrencyRate() + 0.5);
  const char symbol = !withSymbol ? ' ' : PrinterCurrencySymbol(converted ? 1 : 0);
  return SevenColumns(minor / 100.0, symbol, std::fabs(minor) > 999999);
}

std::string ScreenMoneyStr(int32_t amount) {
  const double minor = amount;
  return SevenColumns(minor / 100.0, ScreenCurrencySymbol(), std::fabs(minor) > 999999);
}

std::string FormatMoneyValue(double value, int withSymbol) {
  return SevenColumns(value, withSymbol ? PrinterCurrencySymbol(0) : ' ', std::fabs(value) > 9999.99);
}

std::string MoneyText(int32_t amount) {
  // The extra blank guarantees a place for the symbol even when the number fills its six columns.
  std::string text = " " + Format("%6.2f", amount / 100.0);
  const size_t first = text.find_first_not_of(' ');
  text[first - 1] = PrinterCurrencySymbol(0);
  return text;
}

std::string ScreenMoneyText(int32_t amount) {
  std::string text(brenlo::text::TrimBlanks(MoneyText(amount)));
  text[0] = ScreenCurrencySymbol();   // MoneyText puts its symbol first
  return text;
}

std::string FormatQuantity(double q) {
  const double whole = std::trunc(q);
  if (std::fabs(q - whole) < 0.0001) return Format("%3ld ", static_cast<long>(whole));
  const double a = std::fabs(q);
  // The digits grow with the whole part so that three decimals survive: 0.125, 1.125, 12.125.
  if (a < 1) return Format("%3.3g ", q);
  if (a < 10) return Format("%3.4g ", q);
  return Format("%3.5g ", q);
}

double CalcVatIncluded(int32_t amount, double rate) {
  if (rate + 100 == 0) return 0;
  // 12000 at 20 percent gives 12000 * 20 / 120 = 2000, returned as 20.00.
  return std::floor(amount * rate / (rate + 100) + 0.5) / 100.0;
}

}  // namespace brenlo::printing
