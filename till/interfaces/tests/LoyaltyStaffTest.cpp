// Staff cards: the period a sale counts in (day, week from Sunday, month), the usage and credit rows on
// the master (card numbers compared as text, a credit never passed by two payments at once, the
// purge), command 103 as the master answers it, and the limits a staff scheme sets, in order.
#include "till/interfaces/LoyaltyStaff.h"

#include <atomic>
#include <string>
#include <thread>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/interfaces/Loyalty.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/network/MasterState.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

// Checks how staff spending is counted and limited, from the start date of a period to the refusal
// of a sale line. Posted sales add to day, week and month rows; the first check in a sale fetches
// those sums into the transaction, and later checks use that copy. The credit is a separate row
// that each accepted payment changes directly. The fixture makes this till the master, so its own
// table answers; two tests give that role to another till to see what is then refused or let
// through.
SYSTEMTIME At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  return SYSTEMTIME{static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0, static_cast<uint16_t>(d),
                    static_cast<uint16_t>(h), static_cast<uint16_t>(mi), static_cast<uint16_t>(s), 0};
}

// Milliseconds are printed too, so a period start that kept a fraction of the sale's time would
// not match.
std::string Day(const SYSTEMTIME& t) {
  return brenlo::text::Format("%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                              t.wSecond, t.wMilliseconds);
}

class LoyaltyStaff : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::network::SetMasterTillOverride(3);   // this till (3) keeps the table
    MsgBoxAnswerUnattended("LoyaltyStaffTest");
  }
  void TearDown() override {
    MsgBoxAnswerUnattended(nullptr);
    brenlo::network::SetMasterTillOverride(0);
    SaleTest::TearDown();
  }
  // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. A failure
  // here ends the helper, not the test that called it.
  static void Credit(const char* card, int32_t initial) {
    ASSERT_TRUE(CYQLoyaltyUsage().SetCredit(card, 1700000000, initial));
  }
  static int32_t CreditUsed(const char* card) {
    CYQLoyaltyUsage rows;
    EXPECT_TRUE(rows.FindCredit(card));
    return rows.rec.Usage;
  }
  // An open sale of this till with staff card 4501 of scheme 8.
  static void StaffSale(CTransaction& t, uint32_t sequence) {
    t.SetNoSave(1);
    // The till number sits in the top byte with the sequence below it: till 3 and sequence 7 give
    // 50331655.
    t.SetTrnNo((3u << 24) | sequence);
    ASSERT_TRUE(t.Begin(0));
    FixedSet(t.member.Card, "4501");
    // The card is put in the record by hand, so no scheme range has to match 4501; the checks only
    // need the flags and the scheme number.
    t.member.Flags = loycardflags::kAccepted | loycardflags::kStaffCard;
    t.member.SchemeNo = 8;
  }
  // The master's answer to a command-103 payload.
  static loynet::Packet Ask(const loynet::Packet& request, uint16_t* handler = nullptr) {
    uint8_t in[loynet::kSize], out[loynet::kSize] = {};
    // The request and the reply both pass through their byte form, so a field lost in encoding
    // shows up here as well.
    loynet::Encode(request, in);
    uint16_t length = 0;
    const uint16_t result = CYQLoyalty2::OnNetRequest(2, in, out, &length);
    if (handler) *handler = result;
    loynet::Packet reply;
    // Only a zero result has a reply to decode. After any other result the caller gets a default
    // packet, so a test of a refusal has to look at the handler value.
    if (result == 0) {
      EXPECT_EQ(length, loynet::kSize);
      EXPECT_TRUE(loynet::Decode(out, length, reply));
    }
    return reply;
  }
};

// At leaves the weekday field at 0, which would mean Sunday. The week cases therefore pass only if
// the weekday is worked out from the date: Wednesday 30 December goes back three days to the 27th.
TEST_F(LoyaltyStaff, ThePeriodOfASaleStartsAtMidnightOnItsDaySundayAndFirstOfTheMonth) {
  struct Case {
    SYSTEMTIME when;
    int type;
    const char* start;
  } cases[] = {
      {At(2026, 12, 30, 15, 30), 0, "2026-12-30 00:00:00.000"},
      {At(2026, 12, 30, 0, 0, 0), 0, "2026-12-30 00:00:00.000"},   // midnight is its own day
      {At(2026, 12, 30, 23, 59, 59), 1, "2026-12-27 00:00:00.000"},   // a Wednesday: the Sunday before
      {At(2026, 12, 27, 9, 0), 1, "2026-12-27 00:00:00.000"},     // a Sunday starts its own week
      {At(2027, 1, 2, 9, 0), 1, "2026-12-27 00:00:00.000"},       // a Saturday, across the year
      {At(2026, 12, 30, 9, 0), 2, "2026-12-01 00:00:00.000"},
      {At(2024, 2, 29, 9, 0), 2, "2024-02-01 00:00:00.000"},
  };
  for (const Case& c : cases) {
    SYSTEMTIME start{};
    ASSERT_TRUE(UsagePeriodStart(c.type, c.when, start)) << c.start;
    EXPECT_EQ(Day(start), c.start) << "type " << c.type << " of " << Day(c.when);
  }
  SYSTEMTIME start{};
  // Types without a period are refused: 10 is the type of the credit rows, and 3 follows the last
  // period type, the month.
  EXPECT_FALSE(UsagePeriodStart(10, At(2026, 12, 30), start));
  EXPECT_FALSE(UsagePeriodStart(3, At(2026, 12, 30), start));
}

TEST_F(LoyaltyStaff, PostedSalesAddUpInTheRowsOfTheirPeriods) {
  CYQLoyaltyUsage rows;
  // A sale at 23:59 that the consolidation folds after midnight counts on its own day.
  ASSERT_TRUE(rows.PostUsage("0123", At(2026, 12, 30, 23, 59), 250));
  ASSERT_TRUE(rows.PostUsage("123", At(2026, 12, 31, 0, 5), 100));
  // Another card, another period, and a number that is not one: nothing, and no SQL of its own.
  const struct {
    const char* card;
    int type;
    SYSTEMTIME when;
    bool found;
    int32_t usage;
  } cases[] = {{"123", loyusage::kDay, At(2026, 12, 30), true, 250},
               {" 00123 ", loyusage::kDay, At(2026, 12, 31), true, 100},
               {"123", loyusage::kWeek, At(2026, 12, 31), true, 350},
               {"123", loyusage::kMonth, At(2026, 12, 31), true, 350},
               {"123", loyusage::kMonth, At(2027, 1, 4), false, 0},
               {"124", loyusage::kDay, At(2026, 12, 31), false, 0},
               {"123 OR 1=1", loyusage::kDay, At(2026, 12, 31), false, 0},
               {"1' OR '1'='1", loyusage::kDay, At(2026, 12, 31), false, 0}};
  // A miss has to set this to 0, not leave it alone: the first missing row is asked for right
  // after a hit of 350.
  int32_t usage = -1;
  for (const auto& c : cases) {
    EXPECT_EQ(rows.GetUsage(c.card, c.type, &c.when, usage), c.found) << c.card << " type " << c.type;
    EXPECT_EQ(usage, c.usage) << c.card << " type " << c.type;
  }
  const SYSTEMTIME thursday = At(2026, 12, 31);
  // The consolidation's own name of the posting takes the sale's time in seconds.
  const std::time_t when = brenlo::opdb::LocalTimeMake(2026, 12, 31, 10, 0);
  // The third posting brings the week from 350 to 400.
  ASSERT_TRUE(rows.AddUsage("123", static_cast<uint32_t>(when), 50));
  EXPECT_TRUE(rows.GetUsage("123", loyusage::kWeek, &thursday, usage));
  EXPECT_EQ(usage, 400);
}

// The used amount must stay between 0 and the initial credit. Of 1000, 520 is taken; another 520
// would make 1040 and is refused; 480 reaches exactly 1000 and is allowed. Giving back 520 leaves
// 480 used, and giving back 600 would go below zero.
TEST_F(LoyaltyStaff, ACreditIsNeverPassedEvenByTwoPaymentsAtOnce) {
  Credit("0123", 1000);
  CYQLoyaltyUsage rows;
  EXPECT_TRUE(rows.AddCreditUsage("123", 520));
  EXPECT_EQ(rows.rec.Usage, 0) << "the row as it stood before the payment";
  EXPECT_FALSE(rows.AddCreditUsage("123", 520)) << "10.40 of a 10.00 credit";
  EXPECT_TRUE(rows.AddCreditUsage("123", 480));
  EXPECT_TRUE(rows.AddCreditUsage("123", -520)) << "a payment given back";
  EXPECT_FALSE(rows.AddCreditUsage("123", -600)) << "more given back than was used";
  EXPECT_EQ(CreditUsed("123"), 480);
  EXPECT_FALSE(rows.AddCreditUsage("999", 1)) << "no credit row";

  // Two payments of 3.00 against the 5.20 left, each on its own thread and connection: one is taken.
  std::atomic<int> paid{0};
  auto pay = [&] {
    if (CYQLoyaltyUsage().AddCreditUsage("123", 300)) ++paid;
    // Each thread has a connection of its own, which it closes itself before it ends.
    DBConnClose(0);
  };
  std::thread a(pay), b(pay);
  a.join();
  b.join();
  // With 480 used, one payment of 300 makes 780 and a second would make 1080. If the check and the
  // update were separate steps, both threads could read 480 and both be paid.
  EXPECT_EQ(paid.load(), 1);
  EXPECT_EQ(CreditUsed("123"), 780);
}

TEST_F(LoyaltyStaff, ThePurgeKeepsAWeekOfDaysFourOfWeeksAndAYearOfMonths) {
  // Rows are aged by the start of their period: a week's starts up to 6 days before its sales, a
  // month's up to 30.
  const std::time_t now = std::time(nullptr);
  // The ages leave room for the distance to the period's start, so the result does not depend on
  // the day the test runs. A week row of 20 days ago starts at most 26 days back, inside four
  // weeks; a month row of 330 days ago at most 360 back, inside a year.
  const struct {
    int type;
    int daysAgo;
    bool kept;
  } rows[] = {{0, 6, true}, {0, 8, false}, {1, 20, true}, {1, 36, false}, {2, 330, true}, {2, 368, false}};
  // The type and the age form the card number, such as 120 or 2368, so every row has a card of its
  // own and is looked up alone.
  for (const auto& r : rows)
    ASSERT_TRUE(CYQLoyaltyUsage().AddUsage(brenlo::text::Format("%d%d", r.type, r.daysAgo), r.type,
                                           brenlo::opdb::LocalSystemTime(now - r.daysAgo * 86400), 100));
  Credit("55", 500);
  EXPECT_EQ(CYQLoyaltyUsage().Purge(), 1);
  for (const auto& r : rows) {
    int32_t usage = 0;
    const SYSTEMTIME when = brenlo::opdb::LocalSystemTime(now - r.daysAgo * 86400);
    EXPECT_EQ(CYQLoyaltyUsage().GetUsage(brenlo::text::Format("%d%d", r.type, r.daysAgo), r.type, &when, usage), r.kept)
        << "type " << r.type << ", " << r.daysAgo << " days ago";
  }
  EXPECT_TRUE(CYQLoyaltyUsage().FindCredit("55")) << "credit rows go with the reset, not the purge";
}

TEST_F(LoyaltyStaff, TheMasterAnswersCommand103) {
  Credit("123", 1000);
  ASSERT_TRUE(CYQLoyaltyUsage().PostUsage("123", At(2026, 12, 30, 10), 950));
  loynet::Packet usage;
  usage.subOp = loynet::kUsage;
  // The leading zero is deliberate: the row belongs to 123, yet the reply must repeat the number
  // as it was sent.
  usage.card = "0123";
  usage.time = At(2026, 12, 30, 18);
  loynet::Packet reply = Ask(usage);
  EXPECT_EQ(reply.command, loynet::kCommand);
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.card, "0123");
  EXPECT_EQ(Day(reply.time), Day(usage.time));
  // Day, week and month in that order; they are equal because the card has a single sale.
  EXPECT_EQ(reply.values[0], 950);
  EXPECT_EQ(reply.values[1], 950);
  EXPECT_EQ(reply.values[2], 950);

  loynet::Packet pay;
  pay.subOp = loynet::kCreditPay;
  pay.card = "123";
  pay.values[0] = 400;
  reply = Ask(pay);
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.creditInitial, 1000);
  EXPECT_EQ(reply.creditUsed, 0) << "as it stood before the payment";
  // 400 is already used, so 700 more would make 1100 of 1000. The information request further down
  // still finds 400, which shows that a refused payment changes nothing.
  pay.values[0] = 700;
  EXPECT_EQ(Ask(pay).status, loynet::kCreditPayFailed);

  loynet::Packet info;
  info.subOp = loynet::kCreditInfo;
  info.card = "123";
  reply = Ask(info);
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.creditInitial, 1000);
  EXPECT_EQ(reply.creditUsed, 400);
  info.card = "77";
  EXPECT_EQ(Ask(info).status, loynet::kNoCreditRow);

  // A payload cut short names no card: each sub-operation says it could not be done.
  const struct {
    uint16_t subOp, status;
  } shortOnes[] = {{loynet::kUsage, loynet::kUsageNotRead},
                   {loynet::kCreditInfo, loynet::kNoCreditRow},
                   {loynet::kCreditPay, loynet::kCreditPayFailed}};
  for (const auto& s : shortOnes) {
    loynet::Packet empty;
    empty.subOp = s.subOp;
    EXPECT_EQ(Ask(empty).status, s.status) << "sub-operation " << s.subOp;
  }
  EXPECT_EQ(LogCount("names no card"), 3);
  loynet::Packet unknown;
  unknown.subOp = 9;
  EXPECT_EQ(Ask(unknown).command, 0);

  brenlo::network::SetMasterTillOverride(1);
  // The flag is cleared along with the override, so that neither marks this till as master.
  g_IsMaster = 0;
  uint16_t handler = 0;
  Ask(usage, &handler);
  EXPECT_EQ(handler, 151) << "a till that is not the master";
}

TEST_F(LoyaltyStaff, AStaffSchemesLimitsAreCheckedDayWeekMonthInThatOrder) {
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTimeNow();
  // Month limits have one column for each month, such as LimitMonth12, so the column is chosen by
  // today's month to make the limit apply whenever the test runs.
  Sql(brenlo::text::Format("INSERT INTO Loyalty5 (SchemeNo, Name, StaffCard, StaffCreditEnable, LimitDay, LimitWeek, "
                           "LimitMonth%d) VALUES (8, 'Staff', 1, 1, 10.00, 20.00, 30.00)",
                           now.wMonth));
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, StaffCard) VALUES (9, 'Unlimited', 1)");
  CTransaction t(0);
  StaffSale(t, 7);
  item5_def line;
  line.PluID = 1001;
  line.Quantity = 1;
  // A line is refused when usage plus its amount exceeds the limit; reaching it exactly is
  // allowed. With 950 used of a daily 1000, a line of 50 passes and one of 51 does not. The month
  // works the same way: 2990 plus 11 is 3001, over 3000.
  struct Case {
    int32_t day, week, month, item;
    const char* error;
  } cases[] = {
      {950, 950, 950, 50, ""},
      {950, 950, 950, 51, "Staff daily limit of 10.00 reached!"},
      {0, 1950, 1950, 50, ""},
      {0, 1950, 1950, 51, "Staff weekly limit of 20.00 reached!"},
      {0, 0, 2990, 11, "Staff monthly limit of 30.00 reached!"},
      {1000, 2000, 3000, 1, "Staff daily limit of 10.00 reached!"},   // the day's text comes first
  };
  for (const Case& c : cases) {
    // Marked as already fetched, so the check uses these sums and does not read the table.
    t.staffUsage = {true, c.day, c.week, c.month};
    line.Amount = c.item;
    std::string error;
    EXPECT_EQ(CYQLoyalty2::CheckLoyUsage(&t, &line, &error), c.error[0] ? 0 : 1) << c.day << "/" << c.item;
    EXPECT_EQ(error, c.error);
  }
  // No limits: never stopped. Not a staff card, or no scheme: passes.
  t.member.SchemeNo = 9;
  t.staffUsage = {true, 100000, 100000, 100000};
  EXPECT_EQ(CYQLoyalty2::CheckLoyUsage(&t, &line, nullptr), 1);
  // A scheme that does not exist sets no limit: the line passes and the number is logged.
  t.member.SchemeNo = 44;
  EXPECT_EQ(CYQLoyalty2::CheckLoyUsage(&t, &line, nullptr), 1);
  EXPECT_EQ(LogCount("CYQLoyalty2::CheckLoyUsage invalid scheme 44"), 1);
  // Scheme 8 has limits and the usage is far above them, so only the missing staff flag can let
  // this line through.
  t.member.Flags = loycardflags::kAccepted;
  t.member.SchemeNo = 8;
  EXPECT_EQ(CYQLoyalty2::CheckLoyUsage(&t, &line, nullptr), 1);
}

TEST_F(LoyaltyStaff, UsageFetchedOnceFromTheMasterAndAMasterAwayLetsTheSalePass) {
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, StaffCard, LimitDay) VALUES (8, 'Staff', 1, 10.00)");
  ASSERT_TRUE(CYQLoyaltyUsage().PostUsage("4501", brenlo::opdb::LocalSystemTimeNow(), 980));
  CTransaction t(0);
  StaffSale(t, 8);
  item5_def line;
  line.Amount = 30;
  // The 980 from the table plus this line's 30 is 1010, over the daily 1000. The call also leaves
  // the sums in the transaction.
  EXPECT_EQ(CYQLoyalty2::StaffCheck(&t, &line), 0);
  EXPECT_TRUE(t.staffUsage.fetched);
  EXPECT_EQ(t.staffUsage.day, 980);
  // Sales on other tills meanwhile are not seen until the next transaction.
  ASSERT_TRUE(CYQLoyaltyUsage().PostUsage("4501", brenlo::opdb::LocalSystemTimeNow(), -980));
  EXPECT_EQ(CYQLoyalty2::StaffCheck(&t, &line), 0);
  t.Clear();
  EXPECT_FALSE(t.staffUsage.fetched);
  // On a till that is not the master, with no inter-till service to ask: logged, and the sale passes.
  brenlo::network::SetMasterTillOverride(1);
  g_IsMaster = 0;
  // Clear ended the sale above, so the card is entered anew before the next check.
  t.member = memberblk_def{};
  FixedSet(t.member.Card, "4501");
  t.member.Flags = loycardflags::kAccepted | loycardflags::kStaffCard;
  t.member.SchemeNo = 8;
  // Five times the daily limit, so it can pass only because the usage could not be fetched.
  line.Amount = 5000;
  EXPECT_EQ(CYQLoyalty2::StaffCheck(&t, &line), 1);
  EXPECT_EQ(LogCount("CYQLoyalty2::CheckLoyUsage GetLoyUsage fail"), 1);
  EXPECT_EQ(LogCount("CYQLoyalty2::GetLoyUsage 1 error"), 1);
  memberblk_def card = t.member;
  // The credit takes the opposite course to the limits: a payment the master cannot record is not
  // accepted.
  EXPECT_EQ(CYQLoyalty2::UIPostPayCredit(&card, 100), 0) << "the credit refuses without the master";
}

TEST_F(LoyaltyStaff, TheStaffCreditPaysWhatIsLeftAndGivesBack) {
  SysSetting("LoyType", 0);
  ConfigCacheForget();
  Credit("123", 1000);
  memberblk_def card;
  FixedSet(card.Card, "0123");
  card.Flags = loycardflags::kAccepted | loycardflags::kStaffCard | loycardflags::kStaffCredit;
  // 520 of 1000 is used, which leaves 480. The same amount again is refused whole, not paid in
  // part, and the used sum stays at 520.
  EXPECT_EQ(CYQLoyalty2::UIPostPayCredit(&card, 520), 1);
  EXPECT_EQ(CYQLoyalty2::UIPostPayCredit(&card, 520), 0) << "Insufficient credit: 4.80 available";
  EXPECT_EQ(CreditUsed("123"), 520);
  // A negative amount gives back what was paid, so the used sum returns to 0.
  EXPECT_EQ(CYQLoyalty2::UIPostPayCredit(&card, -520), 1);
  EXPECT_EQ(CreditUsed("123"), 0);
  EXPECT_EQ(CYQLoyalty2::ShowCreditInfo(&card), 1);
  // With the other loyalty type configured the same card and credit are refused, and the row stays
  // untouched. The cache has to be dropped again for the change to be seen.
  SysSetting("LoyType", 1);
  ConfigCacheForget();
  EXPECT_EQ(CYQLoyalty2::UIPostPayCredit(&card, 100), 0) << "Standard loyalty not configured";
  EXPECT_EQ(CreditUsed("123"), 0);
}

}  // namespace
