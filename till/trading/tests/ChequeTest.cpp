// Amounts in words and their split over the cheque's two lines.
#include <gtest/gtest.h>

#include <string>

#include "till/trading/Cheque.h"

namespace {

// The last two digits are the pence, kept as figures: 10005 is 100 pounds and "05". Whole pounds
// end in ONLY, except the bare thousand of 100000. The "&" goes before the part below a hundred,
// even with no hundreds: 100300 is ONE THOUSAND & THREE.
TEST(ChequeTest, AmountsInWords) {
  const struct {
    int32_t pence;
    const char* words;
  } cases[] = {
      {12345, "*ONE HUNDRED & TWENTY THREE POUNDS 45*"},
      {2300, "*TWENTY THREE POUNDS ONLY*"},
      {100, "*ONE POUND ONLY*"},
      {199, "*ONE POUND 99*"},
      {200, "*TWO POUNDS ONLY*"},
      {99, "*ZERO POUNDS 99*"},
      {0, "*ZERO POUNDS ONLY*"},
      {1500, "*FIFTEEN POUNDS ONLY*"},
      {10000, "*ONE HUNDRED POUNDS ONLY*"},
      {10005, "*ONE HUNDRED POUNDS 05*"},
      {123456, "*ONE THOUSAND TWO HUNDRED & THIRTY FOUR POUNDS 56*"},
      {100300, "*ONE THOUSAND & THREE POUNDS ONLY*"},
      {100000, "*ONE THOUSAND POUNDS*"},
      {999999, "*NINE THOUSAND NINE HUNDRED & NINETY NINE POUNDS 99*"},
  };
  for (const auto& c : cases) {
    std::string words = "unchanged";
    EXPECT_TRUE(AmountInWords(words, c.pence)) << c.pence;
    EXPECT_EQ(words, c.words) << c.pence;
  }
  // The first values outside 0 to 999999 on either side; a refusal leaves the caller's string
  // alone.
  for (int32_t refused : {1000000, -1}) {
    std::string words = "unchanged";
    EXPECT_FALSE(AmountInWords(words, refused)) << refused;
    EXPECT_EQ(words, "unchanged");
  }
}

TEST(ChequeTest, LongWordsSplitAtTheirLastBlankBeforeTheFortiethCharacter) {
  // The star and 38 letters fill indexes 0 to 38, so the blank is at 39. The cut replaces it with
  // a star, making a first line of exactly 40 characters; the rest gains only a leading star.
  const std::string blankAt39 = "*" + std::string(38, 'A') + " BC";
  const struct {
    std::string text, first, rest;
  } cases[] = {
      // 41 characters, the last blank before index 39 at 36: cut there.
      {"*ONE THOUSAND & TWO HUNDRED & THIRTY TWO*", "*ONE THOUSAND & TWO HUNDRED & THIRTY*", "*TWO*"},
      {"*NINE THOUSAND NINE HUNDRED & NINETY NINE POUNDS 99*", "*NINE THOUSAND NINE HUNDRED & NINETY*",
       "*NINE POUNDS 99*"},
      // The blank at index 39 itself.
      {blankAt39, blankAt39.substr(0, 39) + "*", "*BC"},
      {"*TWENTY THREE POUNDS ONLY*", "*TWENTY THREE POUNDS ONLY*", ""},
      // No blank from index 10 on: left whole.
      {"*A 1234567890123456789012345678901234567890", "*A 1234567890123456789012345678901234567890", ""},
  };
  for (const auto& c : cases) {
    // Starting from "x" shows that the rest is emptied when nothing is split off.
    std::string text = c.text, rest = "x";
    SplitWords40(text, rest);
    EXPECT_EQ(text, c.first) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

}  // namespace
