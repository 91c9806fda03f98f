// The till settings window's rules without a row: the layout samples, the six-line messages, printer
// references, audit and log tags, the gratuity stepper and the card-payment tab per interface type.
#include "manager/tillconfig/TillRules.h"

#include <gtest/gtest.h>

namespace brenlo::manager::test {
namespace {

// The food and drink ticks each merge their own lines: two steaks at 12.50 become "2 Rump steaks"
// at 25.00, and 3 pints at 7.50 with 2 at 5.00 become 5 pints at 12.50. The totals therefore stay
// the same whichever ticks are set.
TEST(TillRules, LayoutSamplesForEveryCodeWithTheConsolidationTicks) {
  // The literal is split after \xA3 because a hex escape takes in every hex digit that follows, so
  // the 1 of 12.50 would be read as part of it. The pound sign here is one byte.
  const std::string f2 = "1 Rump steaks   \xA3" "12.50\r\n1 Rump steaks   \xA3" "12.50\r\n";
  const std::string f1 = "2 Rump steaks   \xA3" "25.00\r\n";
  const std::string d2 = "3 Pints Adnams  \xA3 7.50\r\n2 Pints Adnams  \xA3 5.00\r\n";
  const std::string d1 = "5 Pints Adnams  \xA3" "12.50\r\n";
  const std::string t = "TOTAL FOOD:  \xA3" "25.00\r\nTOTAL DRINK: \xA3" "12.50\r\n";
  // The grand total has no line break after it, so a sample that ends with it ends without one.
  const std::string g = "TOTAL:       \xA3" "37.50";
  // Codes 3 and 5 put headings above the items, and 3 and 4 add the food and drink totals. Code 1
  // with the bill tick expects one blank fewer before the pound sign, while codes 4 and 6 keep the
  // usual spacing with that tick. Codes 0 and 7 give empty text.
  const struct { int code; bool food, drink, bill; std::string sample; } cases[] = {
      {1, false, false, false, g},
      {1, true, true, true, "TOTAL:      \xA3" "37.50"},
      {2, true, false, false, t + g},
      {3, true, false, false, std::string("MAINS\r\n") + f1 + "DRINKS\r\n" + d2 + "\r\n" + t + g},
      {4, false, true, true, f2 + d1 + "\r\n" + t + g},
      {5, true, true, false, std::string("MAINS\r\n") + f1 + "DRINKS\r\n" + d1 + "\r\n" + g},
      {6, false, false, false, f2 + d2 + "\r\n" + g},
      {6, false, false, true, f2 + d2 + "\r\n" + g},
      {0, true, true, false, ""},
      {7, false, false, true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayoutSample(c.code, c.food, c.drink, c.bill), c.sample) << c.code << c.food << c.drink << c.bill;
}

TEST(TillRules, MessagesHoldSixLinesOfFortyCharacters) {
  const std::string forty(40, 'x');
  // Forty characters pass and forty-one fail, on a later line as well as the first. A line break
  // after the sixth line already counts as starting a seventh.
  const struct { std::string text; bool valid; } cases[] = {
      {"", true},
      {forty, true},
      {forty + "x", false},
      {"a\r\nb\r\nc\r\nd\r\ne\r\nf", true},
      {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", false},
      {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng", false},
      {std::string("a\r\n") + forty + "y\r\nc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageValid(c.text), c.valid) << c.text;
  const auto lines = SplitMessage("one\r\ntwo\r\n");
  EXPECT_EQ(lines, (std::array<std::string, 6>{"one", "two", "", "", "", ""}));
  // Six lines are joined by five breaks with none after the last, so the result still passes the
  // six-line limit.
  EXPECT_EQ(JoinMessage({}), "\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(JoinMessage(SplitMessage("a\r\nb\r\nc\r\nd\r\ne\r\nf")), "a\r\nb\r\nc\r\nd\r\ne\r\nf");
}

TEST(TillRules, PrinterReferencesAndTags) {
  // The till becomes two upper-case hex digits in place of the first two characters, and the rest
  // is kept: 10 over "FFRECEIPT" gives "0ARECEIPT". Both -1 and 255 give FF.
  const struct { int till; const char* replaced; const char* reference; } refs[] = {
      {10, "FFRECEIPT", "0ARECEIPT"}, {0, "05BILL", "00BILL"}, {254, "01KITCHEN3", "FEKITCHEN3"},
      {255, "01BILL", "FFBILL"}, {-1, "01BILL", "FFBILL"}, {3, "", "03"}};
  for (const auto& r : refs) EXPECT_EQ(PrinterReference(r.till, r.replaced), r.reference) << r.till;
  int till = -1;
  EXPECT_TRUE(PrinterTill("0aRECEIPT", till));
  EXPECT_EQ(till, 10);
  EXPECT_TRUE(PrinterTill("FFBILL", till));
  EXPECT_EQ(till, 255);
  EXPECT_FALSE(PrinterTill("BIRECEIPT", till));
  EXPECT_FALSE(PrinterTill("", till));
  // Leading blanks are skipped and reading stops at the first character that is not a digit. No
  // range is applied here, so 300 comes back whole.
  const struct { const char* text; long number; } typed[] = {{"", 0}, {"300", 300}, {" 12abc", 12}, {"x5", 0}, {"-4", -4}};
  for (const auto& t : typed) EXPECT_EQ(TypedNumber(t.text), t.number) << t.text;
  std::string column;
  int value = -1;
  EXPECT_TRUE(AudLogTag("AuditTrn=2", column, value));
  EXPECT_EQ(column, "AuditTrn");
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(AudLogTag("AuditTrn", column, value));
}

TEST(TillRules, GratuityStepsWithinNoughtToAHundred) {
  // A step that would leave 0 to 100 is refused, not cut to the limit: 99.95 + 0.1 is 100.05, so
  // nothing changes. Text that is no number counts as 0.
  const struct { const char* text; float step; bool changed; const char* after; } cases[] = {
      {"15", 0.1f, true, "15.1"}, {"15.1", -0.1f, true, "15"}, {"100", 0.1f, false, ""},
      {"0", -0.1f, false, ""},    {"99.95", 0.1f, false, ""},  {"abc", 0.1f, true, "0.1"},
  };
  for (const auto& c : cases) {
    std::string after;
    EXPECT_EQ(StepGratuity(c.text, c.step, after), c.changed) << c.text;
    if (c.changed) {
      EXPECT_EQ(after, c.after) << c.text;
    }
  }
}

TEST(TillRules, CardPaymentTabPerInterfaceType) {
  // type: Ocius II, Commidea frame, its fields enabled, port, folder, cashback and gratuity.
  const struct { int type; bool ociusII, commidea, account, port, folder, cashback; } cases[] = {
      {-1, false, false, false, false, false, false}, {0, false, false, false, false, false, false},
      {10, false, false, false, false, false, false}, {2, false, true, false, false, true, false},
      {3, false, true, false, false, true, true},     {4, false, true, true, false, true, true},
      {5, false, true, true, false, true, true},      {6, false, true, true, false, true, false},
      {7, false, true, false, true, false, true},     {9, true, false, false, false, false, false},
      {8, false, true, false, false, true, true},
  };
  for (const auto& c : cases) {
    const EftView v = EftViewOf(c.type);
    EXPECT_EQ(v.ociusII, c.ociusII) << c.type;
    EXPECT_EQ(v.commidea, c.commidea) << c.type;
    EXPECT_EQ(v.accountFields, c.account) << c.type;
    EXPECT_EQ(v.port, c.port) << c.type;
    EXPECT_EQ(v.folder, c.folder) << c.type;
    EXPECT_EQ(v.cashback, c.cashback) << c.type;
  }
  EXPECT_EQ(DefaultEftFolder(2), "C:\\YESPAY\\DATA ");
  EXPECT_EQ(DefaultEftFolder(3), "G:\\SOLVESE");
  for (int type : {4, 5, 6}) EXPECT_EQ(DefaultEftFolder(type), "G:\\SOFTEFT\\DATA");
  for (int type : {-1, 0, 7, 9}) EXPECT_EQ(DefaultEftFolder(type), "");
}

}  // namespace
}  // namespace brenlo::manager::test
