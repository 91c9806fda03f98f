// Card number checks: the Luhn digit, keyed dates, the card range table, the payment keys' card rules
// and the texts of a keyed or swiped card.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/paths/TempRoot.h"
#include "till/eft/YQEft.h"
#include "till/screen/CardReader.h"

namespace {

// The transaction, the record and the card texts are static, shared by all tests of the program,
// so each test starts from an empty record. The data files go below root_, a folder of the test's
// own.
class CardChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YQEft::SetTransaction(nullptr);
    YQEft::Record() = EftRecord{};
  }
  // The keyed track, the keyed fields and the swipe buffer would otherwise be left for the next
  // test.
  void TearDown() override { YQEft::ClearCardTexts(); }
  brenlo::paths::TempRoot root_;
};

// Worked example: in 79927398713 every second digit from the right is doubled, with 9 taken off a
// result above 9, and the sum is 70, a multiple of 10, so it is valid. A last digit of 4 makes 71
// and fails. An empty number sums to 0 and passes.
TEST_F(CardChecksTest, LuhnOfTheRecordAndOfATypedNumber) {
  struct Case {
    const char* number;
    int valid;
  } cases[] = {
      {"4111111111111111", 1}, {"4111111111111112", 0}, {"79927398713", 1}, {"79927398714", 0},
      {"5555555555554444", 1}, {"378282246310005", 1},  {"378282246310006", 0}, {"", 1},
  };
  for (const Case& c : cases) {
    FixedSet(YQEft::Record().cardNumber, c.number);
    EXPECT_EQ(c.valid, YQEft::LuhnCheck()) << c.number;
    EXPECT_EQ(c.valid, YQEft::LuhnDigits(c.number)) << c.number;
  }
  // The keyed-number check of the card reader keeps its own minimum and maximum lengths.
  EXPECT_EQ(0, LuhnCheck(13, "4111111111111111"));
  // Eleven digits are below the minimum of 13, so the length decides although the check digit is
  // right. Mind the reversed sense: this function gives 0 for a good number, YQEft::LuhnCheck
  // gives 1.
  EXPECT_EQ(-1, LuhnCheck(13, "79927398713"));
  EXPECT_NE(0, LuhnCheck(13, "4111111111111112"));
}

// The text is MMYY. An empty one gives 1, a length other than four -9, a character that is no
// digit -10, and a month outside 01 to 12 -11: "1300" has month 13 and "0009" month 0. The year is
// not limited here, so "1299" passes.
TEST_F(CardChecksTest, DateCheckResults) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {{"0104", 0}, {"1209", 0}, {"", 1}, {"123", -9}, {"12345", -9}, {"12a9", -10}, {"1300", -11},
               {"0009", -11}, {"1299", 0}, {"0927", 0}};
  for (const Case& c : cases) EXPECT_EQ(c.result, YQEft::DateCheck(c.text)) << '"' << c.text << '"';
}

// The result is a sum: 2 when the issue number is to be asked (field 4), 1 for the start date
// (field 5). So "1;1" gives 3, "0;1" gives 1 and "1;0" gives 2. Whatever the table cannot settle
// gives 3, so the operator is asked for both rather than for too little.
TEST_F(CardChecksTest, RangeLookupByLengthAndFieldsFourAndFive) {
  // The bounds may have six digits or four; the card's leading digits are compared. The row
  // starting with 200 nines ends in 0;0, so if it were taken for the 9000 card the answer would be
  // 0 and not the expected 3.
  root_.Write("DATA/IINTable.txt",
              "400000;499999;13,16,19;1;1;x;x;x;VISA CREDIT\r\n"
              "5000;5999;16;0;1;x;x;x;MAESTRO\r\n"
              "6000;6999;16;1;0;x;x;x;SOLO\r\n"
              "7000;7999;16\r\n"
              "8000;8999;16;0;0;x;x;x;OTHER CARD\r\n" +
                  std::string(200, '9') + ";x;16;0;0\r\n"
                  "9000;9999;16;;1;x\r\n");
  CYQEft driver;
  driver.started = 1;
  struct Case {
    const char* number;
    int result;
  } cases[] = {
      {"4111111111111111", 3},      // issue and start date both used
      {"4111111111111", 3},         // 13 digits is one of the lengths
      {"411111111111111", 3},       // 15 is not: no range matches, both asked
      {"5000000000000000", 1},      // no issue number, start date
      {"6000000000000000", 2},      // issue number only
      {"7000000000000000", 3},      // too few fields
      {"8000000000000000", 0},      // neither
      {"9000000000000000", 3},      // field 4 empty
      {"3000000000000000", 3},      // below every range
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, YQEft::IinLookup(&driver, c.number)) << c.number;
  // The same card gave 0 from its row above; with noCheck set the table no longer counts and both
  // are asked.
  driver.noCheck = 1;
  EXPECT_EQ(3, YQEft::IinLookup(&driver, "8000000000000000"));
}

// The test's folder holds no IINTable.txt. The same card gets 1 from the table of the test before.
TEST_F(CardChecksTest, WithoutATableEveryCardAsksForBoth) {
  CYQEft driver;
  driver.started = 1;
  EXPECT_EQ(3, YQEft::IinLookup(&driver, "5000000000000000"));
}

// Each named range of IINTable.txt is joined with the payment keys whose rule fits its name,
// giving "first;last;key;key;". VISA fits "Visa Debit" as well as "VISA CREDIT", "other" takes
// MASTERCARD, which no named rule fits, and ANY adds key 5 to all three.
TEST_F(CardChecksTest, PayCardsBuiltFromTheRulesAndChecked) {
  root_.Write("DATA/IINTable.txt",
              "400000;449999;16;0;0;x;x;x;Visa Debit\r\n"
              "450000;499999;16;0;0;x;x;x;VISA CREDIT\r\n"
              "510000;559999;16;0;0;x;x;x;MASTERCARD\r\n"
              "600000;609999;16;0;0\r\n");
  root_.Write("DATA/PAYMETH.TXT",
              "# card keys\r\n"
              "3,VISA\r\n"
              "\r\n"
              "4, other\r\n"
              "no comma here\r\n"
              "#" + std::string(99, 'x') + "7,VISA\r\n"   // too long: skipped whole, its tail is no rule
              "5,ANY\r\n");
  CYQEft driver;
  driver.started = 1;
  // This has to come before the checks: with no PAYCARDS.TXT every card is accepted and the
  // refusals below would not show.
  YQEft::BuildPayCards(&driver);
  // The range 600000 to 609999 has no card name, so it gets no line, not even for ANY. That is why
  // 6011111111111117 is refused with key 5 below, while 4111111111111111 finds "3;5;" and passes
  // with 3 and 5 but not with 4.
  EXPECT_EQ("400000;449999;3;5;\r\n450000;499999;3;5;\r\n510000;559999;4;5;\r\n", root_.Read("DATA/PAYCARDS.TXT"));

  struct Case {
    const char* number;
    int method;
    int result;
  } cases[] = {
      {"4111111111111111", 3, 1}, {"4111111111111111", 4, 0}, {"4111111111111111", 5, 1},
      {"5555555555554444", 4, 1}, {"5555555555554444", 3, 0}, {"6011111111111117", 5, 0},   // no range: refused
  };
  for (const Case& c : cases) {
    FixedSet(YQEft::Record().cardNumber, c.number);
    EXPECT_EQ(c.result, YQEft::PayCardsCheck(&driver, c.method)) << c.number << " " << c.method;
  }
}

TEST_F(CardChecksTest, WithoutPayCardsEveryCardIsAccepted) {
  CYQEft driver;
  driver.started = 1;
  FixedSet(YQEft::Record().cardNumber, "6011111111111117");
  EXPECT_EQ(1, YQEft::PayCardsCheck(&driver, 9));
  // Without the rules nothing is built, and an old file goes.
  root_.Write("DATA/PAYCARDS.TXT", "1;9;1;\r\n");
  // With a range table present, the missing PAYMETH.TXT is the only reason why nothing is built.
  root_.Write("DATA/IINTable.txt", "1;9;16;0;0;x;x;x;ANY\r\n");
  YQEft::BuildPayCards(&driver);
  EXPECT_EQ("", root_.Read("DATA/PAYCARDS.TXT"));
}

// The keyed track has fixed places after the "=": four for the expiry, turned from MMYY to YYMM
// (0927 becomes 2709), four for the start date and two for the issue number, with blanks where
// nothing was keyed. The keyed fields put the issue number before the start date instead, leave
// out empty ones at the end, and keep an empty issue number when a start date follows.
TEST_F(CardChecksTest, KeyedCardTextsAndFields) {
  // The expected fields are written as split literals because a hex escape takes every hex digit
  // after it: "\x1f4111" would not be the separator followed by 4111.
  struct Case {
    const char *issue, *start, *track, *fields;
  } cases[] = {
      {"", "", "4111111111111111=2709      ", "\x1f" "4111111111111111\x1f" "2709"},
      {"2", "", "4111111111111111=2709    2 ", "\x1f" "4111111111111111\x1f" "2709\x1f" "2"},
      {"", "0104", "4111111111111111=27090104  ", "\x1f" "4111111111111111\x1f" "2709\x1f\x1f" "0104"},
      {"12", "0104", "4111111111111111=2709010412", "\x1f" "4111111111111111\x1f" "2709\x1f" "12\x1f" "0104"},
  };
  for (const Case& c : cases) {
    YQEft::BuildManualTrack("4111111111111111", "0927", c.issue, c.start);
    EXPECT_STREQ(c.track, YQEft::ManualTrackText());
    EXPECT_STREQ(c.track, g_CardBuffer) << "the keyed track replaces the last swipe's";
    EXPECT_EQ(c.fields, Eft().keyedFields);
    EXPECT_EQ("4111111111111111", FixedGet(YQEft::Record().cardNumber));
    EXPECT_EQ("2709", FixedGet(YQEft::Record().expiry));
    EXPECT_EQ(c.start, FixedGet(YQEft::Record().startDate));
    EXPECT_EQ(c.issue, FixedGet(YQEft::Record().issueNumber));
  }
  YQEft::ClearCardTexts();
  EXPECT_STREQ("", YQEft::ManualTrackText());
  EXPECT_EQ("", Eft().keyedFields);
  EXPECT_STREQ("", g_CardBuffer);
}

// The number runs up to the "=" and is cut to 29 digits for the record; the expiry is still found
// behind the "=" of the full track. It needs four digits, so "270" leaves it empty.
TEST_F(CardChecksTest, SwipedTrackGivesNumberAndExpiry) {
  struct Case {
    const char *track, *number, *expiry;
  } cases[] = {
      {"4111111111111111=27091010000", "4111111111111111", "2709"},
      {"4111111111111111=2709", "4111111111111111", "2709"},
      {"4111111111111111=270", "4111111111111111", ""},   // too short for an expiry
      {"123456789012345678901234567890123=2709", "12345678901234567890123456789", "2709"},
  };
  for (const Case& c : cases) {
    // Without a fresh record the third case would still show the 2709 of the case before it.
    YQEft::Record() = EftRecord{};
    std::strcpy(g_CardBuffer, c.track);
    YQEft::ParseCardNumber();
    EXPECT_EQ(c.number, FixedGet(YQEft::Record().cardNumber)) << c.track;
    EXPECT_EQ(c.expiry, FixedGet(YQEft::Record().expiry)) << c.track;
  }
}

// Trailing blanks go first, then all but the last four characters become stars: "12345" gives one
// star, and four characters or fewer stay as they are. The result is at most 40 long, so 45 digits
// still give 36 stars and four digits.
TEST_F(CardChecksTest, MaskKeepsTheLastFour) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"4111111111111111", "************1111"}, {"4111111111111111   ", "************1111"}, {"1234", "1234"},
      {"123", "123"}, {"12345", "*2345"}, {std::string(40, '5'), std::string(36, '*') + "5555"},
      {std::string(45, '5'), std::string(36, '*') + "5555"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, YQEft::MaskCardNumber(c.in)) << c.in;
}

}  // namespace
