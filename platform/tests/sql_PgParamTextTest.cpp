// The texts the server is sent for bound values: whole numbers, currency and decimals as their exact
// decimal text (as Decimal writes it), binary floating point with 17 significant digits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/sql/PgSession.h"
#include "platform/sql/Variant.h"

namespace brenlo::sql {
namespace {

std::string Sent(const Variant& v) {
  bool null = true;
  // The flag starts out true, so a call that left it untouched for a non-null value would fail the
  // check below.
  const std::string text = PgParamText(v, null);
  EXPECT_FALSE(null);
  return text;
}

std::string Printed(double d) {
  char buf[64];
  // The longest finite result has 24 characters, as in -2.2250738585072014e-308, so the buffer
  // never cuts one short.
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

TEST(PgParamText, ExactValuesAreTheirDecimalTexts) {
  // Currency counts ten-thousandths, so 1234500 is 123.4500 and even 0 keeps four decimals; a
  // Decimal pairs digits with a scale, so {1250, 2} is 12.50. The smallest int64 has no positive
  // counterpart, so negating it before writing its digits would overflow.
  const struct {
    Variant value;
    const char* text;
  } cases[] = {
      {Variant::FromI4(0), "0"},
      {Variant::FromI4(7), "7"},
      {Variant::FromI4(-1234567), "-1234567"},
      {Variant::FromI4(std::numeric_limits<int32_t>::min()), "-2147483648"},
      {Variant::FromI8(std::numeric_limits<int64_t>::max()), "9223372036854775807"},
      {Variant::FromI8(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {Variant::FromCurrency(0), "0.0000"},
      {Variant::FromCurrency(100), "0.0100"},
      {Variant::FromCurrency(-29), "-0.0029"},
      {Variant::FromCurrency(1234500), "123.4500"},
      {Variant::FromCurrency(std::numeric_limits<int64_t>::min()), "-922337203685477.5808"},
      {Variant::FromDecimal({1250, 2}), "12.50"},
      {Variant::FromDecimal({-29, 2}), "-0.29"},
      {Variant::FromDecimal({5, 0}), "5"},
      {Variant::FromDecimal({-5, 18}), "-0.000000000000000005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Sent(c.value), c.text);
    // The same as the decimal's own text.
    EXPECT_EQ(Sent(c.value), c.value.ChangeType(VarType::Decimal).RawDecimal().ToString());
  }
}

TEST(PgParamText, FloatsAreWrittenWithSeventeenDigits) {
  // The values straddle the point where %.17g turns to an exponent: 1e15 stays 1000000000000000,
  // but 1e17 becomes 1e+17. Negative zero keeps its sign as -0, and 0.1 shows as
  // 0.10000000000000001.
  const double values[] = {0.0, -0.0, 1.0, -3.0, 0.1, 2.5, 1e14, 999999999999999.0, 1e15, -1e15, 1e17, 1e20,
                           123456789012345.0, 1.0 / 3, -2.75e-8, 4503599627370497.0};
  for (double d : values) {
    SCOPED_TRACE(Printed(d));
    EXPECT_EQ(Sent(Variant::FromR8(d)), Printed(d));
  }
}

}  // namespace
}  // namespace brenlo::sql
