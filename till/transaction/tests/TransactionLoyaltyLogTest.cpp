// The loyalty log record: the header's points by the scheme, and the payment, discount and item lines of
// the detailed logs.
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using trntest::MakeItem;
using trntest::MakePayment;

namespace {

using TransactionLoyaltyLog = SaleTest;

// Splits at line feeds. A line feed at the end gives no empty last line, so the size of the result
// is the number of record lines.
std::vector<std::string> Lines(const std::string& record) {
  std::vector<std::string> out;
  std::istringstream in(record);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The scheme's Points value is the amount needed for one point, so 1000 spent at 250 gives 4. A
// scheme with 0 must give no points rather than divide by zero, and a scheme that does not exist
// gives none either.
TEST_F(TransactionLoyaltyLog, HeaderPointsByTheScheme) {
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Points) VALUES (2, 'Club', 250)");
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Points) VALUES (3, 'Free', 0)");
  Product(2002, "Pint", {500}, 2);
  const struct {
    int scheme;
    long points;
  } cases[] = {{2, 4}, {3, 0}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    SysSetting("LoyLogType", 1);
    CTransaction t((3u << 24) | 42u);
    // Till 3 sits in the top byte and 42 below it, which the record prints as 003 followed by
    // 000042.
    t.head.TrnNo = (3u << 24) | 42u;
    t.head.SrvNo = 7;
    t.AppendItem(MakeItem(2002, 1000, 2.0f));
    t.AppendPayment(MakePayment(1, 1000));
    FixedSet(t.member.Card, "CARD9");
    t.member.SchemeNo = static_cast<uint16_t>(c.scheme);
    std::string record;
    ASSERT_TRUE(t.WriteLoyaltyLog(record));
    const auto lines = Lines(record);
    ASSERT_EQ(1u, lines.size()) << record;   // "LoyLogType" 1: the header alone
    // Searching backwards from position 0 succeeds just when the line starts with this text. The
    // fields between it and the points are left unchecked.
    EXPECT_EQ(0u, lines[0].rfind("$TRAN,CARD9,3,7,003000042,1000,2,1,", 0)) << lines[0];
    EXPECT_EQ("," + std::to_string(c.points), lines[0].substr(lines[0].rfind(','))) << lines[0];
  }
}

// With "LoyLogType" 3 the header is followed by payment, discount and item lines in that order,
// although the discount was added to the transaction after the items.
TEST_F(TransactionLoyaltyLog, DetailedLogOfPaymentsDiscountsAndItems) {
  Product(2002, "Bob''s Pint", {500}, 2);   // written as SQL text
  Product(2003, "Free glass", {0}, 2);
  Promo(5, 0, 1000);
  Sql("UPDATE Promos SET Description='Ten off' WHERE PromNo=5");
  // The promotions are held in memory, so they are loaded again after the description was changed
  // in the table.
  PromoLoadAll();
  SysSetting("LoyLogType", 3);
  CTransaction t((3u << 24) | 43u);
  t.head.TrnNo = (3u << 24) | 43u;
  t.AppendItem(MakeItem(2002, 500));
  item5_def glass = MakeItem(2003, 0);
  t.AppendItem(glass);
  // A subtotal promotion is a system line whose PLU is a base plus the promotion number, here 5.
  // Its kind is stored shifted within LineFlags.
  item5_def disc = MakeItem(syspl::kSubtotalPromo + 5, -50);
  disc.LineFlags = static_cast<uint16_t>(1u << itemflags::kSubtotalKindShift);
  t.AppendItem(disc);
  t.AppendPayment(MakePayment(1, 450));
  FixedSet(t.member.Card, "CARD9");
  std::string record;
  ASSERT_TRUE(t.WriteLoyaltyLog(record));
  auto lines = Lines(record);
  ASSERT_EQ(4u, lines.size()) << record;
  EXPECT_EQ(0u, lines[1].rfind("$PAYM,1,", 0)) << lines[1];
  EXPECT_EQ("$SDISC,CARD9,-50,D,1000,'Ten off'", lines[2]);
  // The quote in the name is doubled in the record too, since the text stands between single
  // quotes.
  EXPECT_EQ("$ITEM,CARD9,00002002,1,500,'Bob''s Pint'", lines[3]);   // the free glass of no price is left out

  WriteSettings("LOYLOGONZEROPRICE=1\r\n");
  ASSERT_TRUE(t.WriteLoyaltyLog(record));
  lines = Lines(record);
  // Five lines and not nine: the second call replaces the contents of the record instead of adding
  // to them.
  ASSERT_EQ(5u, lines.size()) << record;
  EXPECT_EQ("$ITEM,CARD9,00002003,1,0,'Free glass'", lines[4]);
}

}  // namespace
