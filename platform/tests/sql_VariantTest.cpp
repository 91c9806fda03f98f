// Coercions between variant kinds as the platform's VariantChangeType made them, and exact decimals.
#include <gtest/gtest.h>

#include <string>

#include "platform/sql/SqlError.h"
#include "platform/sql/Variant.h"

namespace brenlo::sql {
namespace {

// The value is the mantissa divided by ten to the scale, and the scale keeps the digits as
// written: "12.50" is 1250 with scale 2 and prints its last zero again. Blanks around the number
// and a plus sign are accepted but not printed, and ".5" gains its leading zero.
TEST(SqlDecimal, ParsesAndPrintsExactly) {
  struct Case { const char* text; int64_t mantissa; int scale; const char* printed; };
  const Case cases[] = {
      {"12.50", 1250, 2, "12.50"}, {"-0.29", -29, 2, "-0.29"}, {"0", 0, 0, "0"},
      {" 7 ", 7, 0, "7"},          {".5", 5, 1, "0.5"},       {"+3.000", 3000, 3, "3.000"},
  };
  for (const Case& c : cases) {
    Decimal d;
    ASSERT_TRUE(Decimal::Parse(c.text, d)) << c.text;
    EXPECT_EQ(d.mantissa, c.mantissa) << c.text;
    EXPECT_EQ(d.scale, c.scale) << c.text;
    EXPECT_EQ(d.ToString(), c.printed) << c.text;
  }
  Decimal d;
  // A lone sign has no digits, and the twenty nines do not fit a 64-bit mantissa: both are
  // refused, not read as zero or cut short.
  for (const char* bad : {"", "abc", "1.2.3", "12a", "-", "99999999999999999999"}) EXPECT_FALSE(Decimal::Parse(bad, d)) << bad;
}

// The doubles nearest to 0.285 and 1.005 lead to products just under the half, about 28.4999 and
// 100.4999, yet 29 and 101 are expected: rounding must go by the decimal value meant. Plain
// truncation would also turn 0.29 into 28.
TEST(SqlDecimal, FromDoubleRoundsHalfAwayFromZero) {
  EXPECT_EQ(Decimal::FromDouble(0.285, 2).mantissa, 29);
  EXPECT_EQ(Decimal::FromDouble(-0.285, 2).mantissa, -29);
  EXPECT_EQ(Decimal::FromDouble(0.29, 2).mantissa, 29);
  EXPECT_EQ(Decimal::FromDouble(1.005, 2).mantissa, 101);
  EXPECT_EQ(Decimal::FromDouble(19.99, 4).mantissa, 199900);
}

// True is -1 when read as an integer, as in the platform's VARIANT_TRUE, so code must not compare
// it with 1. In the other direction 5 reads as true.
TEST(SqlVariant, BooleanReadsAsMinusOne) {
  EXPECT_EQ(Variant::FromBool(true).AsI4(), -1);
  EXPECT_EQ(Variant::FromBool(false).AsI4(), 0);
  EXPECT_EQ(Variant::FromBool(true).ChangeType(VarType::I2).RawInt(), -1);
  EXPECT_TRUE(Variant::FromI4(5).AsBool());
  EXPECT_EQ(Variant::FromText("true").AsBool(), true);
}

TEST(SqlVariant, NumericCoercions) {
  // Money in ten-thousandths, exact: 0.29 is 29 hundredths, never 28.
  EXPECT_EQ(Variant::FromText("0.29").AsCurrency(), 2900);
  // A currency becomes a decimal with all four places, but its text drops the trailing zeros. The
  // same holds for a decimal inside a variant: 1250 with scale 2 reads "12.5", where Decimal's own
  // printing gives "12.50".
  EXPECT_EQ(Variant::FromCurrency(2900).AsDecimal().ToString(), "0.2900");
  EXPECT_EQ(Variant::FromCurrency(2900).AsText(), "0.29");
  EXPECT_EQ(Variant::FromDecimal({1250, 2}).AsText(), "12.5");
  EXPECT_EQ(Variant::FromText(" 42 ").AsI4(), 42);
  EXPECT_EQ(Variant::FromR8(2.5).AsI4(), 2);   // halves go to the even neighbour
  EXPECT_EQ(Variant::FromR8(3.5).AsI4(), 4);
  // 25000 ten-thousandths are 2.5, which goes to the even 2 just as the double does.
  EXPECT_EQ(Variant::FromCurrency(25000).AsI4(), 2);
  EXPECT_EQ(Variant::FromText("12345678901234").AsI8(), 12345678901234LL);
  EXPECT_EQ(Variant::FromUI8(18446744073709551615ULL).AsText(), "18446744073709551615");
  // The raw integer holds the same 64 bits read as signed, so the largest unsigned value shows as
  // -1.
  EXPECT_EQ(Variant::FromText("18446744073709551615").ChangeType(VarType::UI8).RawInt(), -1);
  EXPECT_DOUBLE_EQ(Variant::FromText("1.5").AsR8(), 1.5);
  // More decimals than a 64-bit mantissa carries are rounded to 18, never read past the table.
  EXPECT_EQ(Variant::FromDecimal({5, 30}).RawDecimal().scale, 18);
  EXPECT_EQ(Variant::FromDecimal({5, 30}).AsCurrency(), 0);
  // Going from scale 20 to 18 drops two digits: 1234567.89 rounds to 1234568.
  EXPECT_EQ(Variant::FromDecimal({123456789, 20}).RawDecimal().mantissa, 1234568);
  // An empty variant reads as zero or an empty text, unlike Null, which refuses to become a
  // number.
  EXPECT_EQ(Variant().AsI4(), 0);
  EXPECT_EQ(Variant().AsText(), "");
}

TEST(SqlVariant, FailuresRaiseTheirCodes) {
  struct Case { Variant v; VarType to; int32_t code; };
  // Unreadable text, Null and bytes are a type mismatch, while a readable number outside the
  // target's range is an overflow: 70000 is past 32767 for I2, and -1 is below the range of UI8.
  const Case cases[] = {
      {Variant::Null(), VarType::I4, kErrTypeMismatch},
      {Variant::FromText("abc"), VarType::I4, kErrTypeMismatch},
      {Variant::FromText("12x"), VarType::R8, kErrTypeMismatch},
      {Variant::FromI8(70000), VarType::I2, kErrOverflow},
      {Variant::FromI8(3000000000LL), VarType::I4, kErrOverflow},
      {Variant::FromI4(-1), VarType::UI8, kErrOverflow},
      {Variant::FromBytes({1, 2}), VarType::I4, kErrTypeMismatch},
  };
  for (const Case& c : cases) {
    try {
      c.v.ChangeType(c.to);
      // Without this line a conversion that wrongly succeeds would pass unnoticed, as the code is
      // checked only in the catch.
      ADD_FAILURE() << "no failure to " << static_cast<int>(c.to);
    } catch (const SqlError& e) {
      EXPECT_EQ(e.Code(), c.code);
    }
  }
  EXPECT_TRUE(Variant::Null().ChangeType(VarType::Null).IsNull());
  EXPECT_EQ(Variant::Null().AsText(), "");
}

TEST(SqlVariant, DatesAndTexts) {
  // 2 January 1900 is OLE date 3.
  EXPECT_EQ(Variant::FromText("1900-01-02").ChangeType(VarType::Date).RawDouble(), 3.0);
  // The day comes before the month, and the fraction is the time of day: 45291 is 31 December 2023
  // and .5 is noon. A whole number prints without a time, as the 45291.0 below shows.
  EXPECT_EQ(Variant::FromText("31/12/2023 12:00").ChangeType(VarType::Date).RawDouble(), 45291.5);
  EXPECT_EQ(Variant::FromDate(45291.5).AsText(), "31/12/2023 12:00:00");
  EXPECT_EQ(Variant::FromDate(45291.0).AsText(), "31/12/2023");
  // A day that the month does not have is refused, not carried over into March.
  EXPECT_THROW(Variant::FromText("31/02/2023").ChangeType(VarType::Date), SqlError);
  EXPECT_EQ(Variant::FromText("abc"), Variant::FromText("abc"));
  EXPECT_FALSE(Variant::FromText("abc") == Variant::FromText("ABC"));
  // Equality compares the kind as well as the value.
  EXPECT_FALSE(Variant::FromI4(1) == Variant::FromI2(1));
}

// A value set in place is the value From... gives, whatever the Variant held before (a long text's room
// kept for a short one, a number over a text).
TEST(SqlVariant, ValuesSetInPlaceAreTheirKindsOwn) {
  const std::string longText = "a field name longer than the room of a short text";
  // The old values cover the different fields a variant can have in use: none, text, decimal,
  // double, bytes and integer.
  const Variant before[] = {Variant(), Variant::FromText(longText), Variant::FromDecimal({12345, 3}), Variant::FromR8(2.5),
                            Variant::FromBytes({1, 2, 3}), Variant::FromI4(7)};
  struct Case { const char* what; void (*set)(Variant&); Variant expected; };
  const Case cases[] = {
      {"I4", [](Variant& v) { v.SetI4(-2147483647 - 1); }, Variant::FromI4(-2147483647 - 1)},
      {"UI8", [](Variant& v) { v.SetUI8(9876543210123ULL); }, Variant::FromUI8(9876543210123ULL)},
      {"R8", [](Variant& v) { v.SetR8(-0.125); }, Variant::FromR8(-0.125)},
      {"Currency", [](Variant& v) { v.SetCurrency(-214748364800); }, Variant::FromCurrency(-214748364800)},
      {"short text", [](Variant& v) { v.SetText("it's"); }, Variant::FromText("it's")},
      {"empty text", [](Variant& v) { v.SetText(""); }, Variant::FromText("")},
      {"long text", [](Variant& v) { v.SetText("another name longer than a short text's room"); },
       Variant::FromText("another name longer than a short text's room")},
  };
  for (const Variant& old : before)
    for (const Case& c : cases) {
      // A fresh copy for each case, so that every setter meets the old value and not the result of
      // the setter before it.
      Variant v = old;
      c.set(v);
      EXPECT_EQ(v, c.expected) << c.what << " over kind " << static_cast<int>(old.Type());
      EXPECT_EQ(v.Type(), c.expected.Type()) << c.what;
      // The raw fields are checked one by one so that leftovers show: after the decimal 12345 with
      // scale 3, a set integer must leave the scale at 0.
      EXPECT_EQ(v.RawInt(), c.expected.RawInt()) << c.what;
      EXPECT_EQ(v.RawText(), c.expected.RawText()) << c.what;
      EXPECT_TRUE(v.RawBytes().empty()) << c.what;
      EXPECT_EQ(v.RawDecimal().scale, 0) << c.what;
      EXPECT_EQ(v.AsText(), c.expected.AsText()) << c.what;
    }
  // Byte arrays set in place, padded with zeros where asked, over every kind.
  const uint8_t bytes[] = {9, 0, 8};
  struct Bytes { const char* what; size_t n, pad; std::vector<uint8_t> expected; };
  // The pad is a least length, not an exact one: 3 bytes with pad 5 gain two zeros, while pad 2
  // cuts nothing off. With no bytes at all, pad 2 still gives two zeros.
  const Bytes arrays[] = {{"three", 3, 0, {9, 0, 8}}, {"padded", 3, 5, {9, 0, 8, 0, 0}}, {"pad shorter", 3, 2, {9, 0, 8}},
                          {"none", 0, 0, {}}, {"none padded", 0, 2, {0, 0}}};
  for (const Variant& old : before)
    for (const Bytes& a : arrays) {
      Variant v = old;
      v.SetBytes(bytes, a.n, a.pad);
      EXPECT_EQ(v, Variant::FromBytes(a.expected)) << a.what << " over kind " << static_cast<int>(old.Type());
      EXPECT_EQ(v.Type(), VarType::Bytes) << a.what;
      EXPECT_EQ(v.RawBytes(), a.expected) << a.what;
      EXPECT_TRUE(v.RawText().empty()) << a.what;
      // An integer held before, such as the 7 above, must not stay behind the bytes.
      EXPECT_EQ(v.RawInt(), 0) << a.what;
    }
}

}  // namespace
}  // namespace brenlo::sql
