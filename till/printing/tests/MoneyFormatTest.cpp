// The money, quantity and VAT texts of the print bodies.
#include <gtest/gtest.h>

#include "till/base/NetSettings.h"
#include "till/printing/MoneyFormat.h"

using namespace brenlo::printing;

namespace {

// Checks the texts that amounts, quantities and included VAT take, by comparing whole strings with
// their padding. Amounts enter as whole pence or as pounds, and the printer and the screen each
// take their currency symbol from the shared g_CurrencyChars. A test that changes those characters
// has to put them back, as the other tests expect the default pound sign.
TEST(MoneyFormatTest, AmountsTakeSevenColumnsAndKeepEveryDigitAndSign) {
  const struct {
    int32_t amount;
    int withSymbol;
    const char* text;
  } cases[] = {
      {1234, 1, " \xa3" "12.34"}, {123456, 1, "1234.56"}, {100000000, 1, "1000000.00"}, {1234, 0, "  12.34"},
      {5, 1, "  \xa3" "0.05"},    {-1234, 1, "\xa3-12.34"}, {-12345, 1, "-123.45"},
      // Four whole digits and a minus sign do not fit seven columns: the sign is kept, not cut.
      {-123456, 1, "-1234.56"},   {-100000000, 1, "-1000000.00"},
  };
  // The symbol is the first thing given up when room runs out: 1234 fills seven columns with it,
  // while 123456 needs all seven for "1234.56".
  for (const auto& c : cases) EXPECT_EQ(c.text, FormatMoneyStr(c.amount, c.withSymbol, 0)) << c.amount;
  EXPECT_EQ(" \xa3" "12.34", FormatMoneyValue(12.34, 1));
  EXPECT_EQ("12345.00", FormatMoneyValue(12345.0, 1));
  EXPECT_EQ("-1234.50", FormatMoneyValue(-1234.5, 1));
  EXPECT_EQ(" \xa3" "12.34", MoneyText(1234));
  EXPECT_EQ("\xa3-12.34", MoneyText(-1234));
  EXPECT_EQ("\xa3" "1234.56", MoneyText(123456));
}

TEST(MoneyFormatTest, TheScreenShowsItsOwnCurrencySymbolWhereThePrinterHasAnother) {
  g_CurrencyChars.printer1 = 0x9C;   // the printers' pound of code page 437, "\xc5\x93" on a screen
  const struct {
    int32_t amount;
    const char* screen;
    const char* printed;
  } cases[] = {
      {1234, " \xa3" "12.34", " \x9c" "12.34"}, {-1234, "\xa3-12.34", "\x9c-12.34"},
      {5, "  \xa3" "0.05", "  \x9c" "0.05"},    {123456, "1234.56", "1234.56"},
      {-123456, "-1234.56", "-1234.56"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.screen, ScreenMoneyStr(c.amount)) << c.amount;
    EXPECT_EQ(c.printed, FormatMoneyStr(c.amount, 1, 0)) << c.amount;
  }
  EXPECT_EQ("\xa3" "25.00", ScreenMoneyText(2500));
  g_CurrencyChars.screen = '$';
  EXPECT_EQ(" $12.34", ScreenMoneyStr(1234));
  // The characters are global, so a '$' left here would show up in later screen texts.
  g_CurrencyChars = CurrencyChars{};
}

TEST(MoneyFormatTest, QuantitiesAndIncludedVat) {
  EXPECT_EQ("  2 ", FormatQuantity(2.0));
  EXPECT_EQ("0.5 ", FormatQuantity(0.5));
  EXPECT_EQ("12.25 ", FormatQuantity(12.25));
  EXPECT_EQ("1.125 ", FormatQuantity(1.125));
  EXPECT_EQ(" -3 ", FormatQuantity(-3.0));
  // Gross pence go in and pounds come out: 1200 * 20 / 120 is 200 pence, so 2.00. At 17.5 % the
  // 148.94 pence of 1000 round to 1.49.
  EXPECT_DOUBLE_EQ(2.0, CalcVatIncluded(1200, 20.0));
  EXPECT_DOUBLE_EQ(1.49, CalcVatIncluded(1000, 17.5));
  EXPECT_DOUBLE_EQ(0.0, CalcVatIncluded(1000, 0.0));
}

}  // namespace
