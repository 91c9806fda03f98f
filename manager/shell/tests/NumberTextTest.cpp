// The editors' number readings: the number at the start of a text, a whole text read strictly, halves
// rounded to even, and amounts in hundredths both ways.
#include "manager/shell/core/NumberText.h"

#include <gtest/gtest.h>

namespace brenlo::manager::test {
namespace {

TEST(NumberText, TheNumberAtTheStartOfAText) {
  const struct { const char* text; double value; } cases[] = {
      {"12abc", 12}, {" 1 2 ", 12}, {"-3.5x", -3.5}, {"abc", 0}, {"", 0}, {"1e2", 100}, {"1e", 1}, {".5", 0.5}, {"+7", 7},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_TRUE(NumberText::LeadingValue(c.text, v)) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

TEST(NumberText, AWholeTextIsOneNumberOrNone) {
  const struct { const char* text; bool ok; double value; } cases[] = {
      {"1.75", true, 1.75}, {" 200 ", true, 200}, {"-0.5", true, -0.5}, {"1.75abc", false, 0}, {"abc", false, 0},
      {"", false, 0}, {"1 2", false, 0}, {".", false, 0},
  };
  for (const auto& c : cases) {
    double v = 0;
    EXPECT_EQ(NumberText::Parse(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberText, HalvesRoundToEven) {
  const struct { double in, out; } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {12.5, 12}, {2.4999, 2}, {2.5001, 3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NumberText::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(NumberText, AmountsInHundredths) {
  // 1.005 * 100 is 100.4999... in binary and so rounds down; 0.125 * 100 is an exact half.
  const struct { const char* text; bool ok; int32_t hundredths; } cases[] = {
      {"1.75", true, 175}, {"2.50", true, 250}, {"1.005", true, 100}, {"0.125", true, 12}, {"0.135", true, 14},
      {"0", true, 0}, {"-1.5", true, -150}, {"x", false, 0}, {"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    int32_t h = -1;
    EXPECT_EQ(NumberText::Hundredths(c.text, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(h, c.hundredths) << c.text;
    }
  }
  const struct { int64_t hundredths; const char* shown; } shown[] = {{175, "1.75"}, {5, "0.05"}, {0, "0.00"}, {-150, "-1.50"}, {250, "2.50"}};
  for (const auto& s : shown) EXPECT_EQ(NumberText::HundredthsShown(s.hundredths), s.shown) << s.hundredths;
}

}  // namespace
}  // namespace brenlo::manager::test
