// The till totals of transactions put together by the test, one case per kind of transaction or setting:
// each case queues its transaction as the close does, folds it on the master (till 3) and reads the
// rows it expects.
#include <functional>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/network/MasterState.h"
#include "till/base/Globals.h"
#include "till/consolidation/Consol.h"
#include "till/consolidation/tests/ConsolTestSupport.h"
#include "till/interfaces/LoyaltyUsage.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillData.h"

using namespace saletest;
using namespace consoltest;
using brenlo::consolidation::CConsol;
using brenlo::consolidation::ConsolSettings;

namespace {

// One row the case expects: total type, till, drawer, field, index, amount in cents and count.
struct Row {
  int type, till, drawer;
  const char* field;
  int index;
  int32_t amount;
  int32_t count;
};

// One entry of the table. A row that expects 0 and 0 is as much a check as any other: it proves
// that the fold left that total alone.
struct Case {
  const char* name;
  // May be left empty, and then the case runs on the default settings.
  std::function<void(ConsolSettings&)> settings;
  Built trn;
  std::vector<Row> rows;
};

class ConsolTillTotals : public consoltest::ConsolFixture {
 protected:
  // Reads one total by the key fields of the row. The expected amount and count are ignored here,
  // so callers that want just the stored record pass 0 for both. A total that the fold did not
  // write must come back as 0 and 0, as the zero rows of the cases rest on that.
  static totrec_def Tot(const Row& r) {
    CTillData data;
    totrec_def rec;
    data.TotGet(r.type, r.till, r.drawer, r.field, r.index, rec);
    return rec;
  }
};

TEST_F(ConsolTillTotals, EachKindOfTransactionAddsItsRows) {
  // Used by two cases that differ in the rtr setting alone, so the change from refunds 300 to
  // refunds 0 can come from nothing else. The payment is the net of the lines: 1000 - 300 = 700,
  // which is also the amount expected in sales and, negated, in reverse.
  auto refundReverse = [] {
    Built b;
    b.items = {Line(1000), Line(-300, itemflags::kRefund)};
    b.pays = {Pay(0, 700)};
    b.modeFlags = trnflags::kReverse;
    return b;
  };
  // The 150 is expected four times: in gratuity and in gratuityInDrawer, each at index 2 and again
  // at index 0.
  payment3_def gratuity = Pay(1, 1000);
  gratuity.Gratuity = 150;
  gratuity.pymtype = 2;
  // This payment names drawer 2 while both sales that use it are made in drawer 1. With
  // paymentDrawerMode 1 its 800 lands in payms of drawer 2, without it in payms of drawer 1; the
  // sales row stays in drawer 1 in the case that reads it.
  payment3_def drawer2 = Pay(1, 800);
  drawer2.DrawerID = 2;
  // The vatcredits rows expect the whole payment of 1200 at index 2, the band, and not the credit
  // amount of 100.
  payment3_def credit = Pay(2, 1200);
  credit.VatCreditBand = 2;
  credit.VatCreditAmount = 100;
  // The kind is a number kept in a bit field of the item flags, so it has to be shifted into
  // place. If the fold did not skip this line, its 500 would turn the expected grand total of 1000
  // into 1500.
  item5_def groupSubtotal = Line(500, static_cast<uint16_t>(itemflags::kDifferGroupSubtotal << itemflags::kDifferKindShift));
  // The distance from kPaidOut becomes the index of the total, here 3. The amount changes sign on
  // the way: -500 on the line is 500 in paidout and -500 in cash. The cash rows of till 0 take the
  // amount but keep a count of 0, while the till's own cash row counts 1.
  item5_def paidOut = Line(-500, 0, 0, syspl::kPaidOut + 3);

  // Cases that name no flags use the defaults of Built and are expected to fold as ordinary
  // finished sales; cases about a state spell their flags out. Several cases also read a total
  // that must stay 0, because a wrongly added amount would not show in the rows that are meant to
  // change.
  const std::vector<Case> cases = {
      {"void sale counts only its voided value", {},
       {3, {Line(900), Line(100)}, {}, trnflags::kClosed | trnflags::kVoid, 0},
       {{0, 3, 0, "vtrns", 0, 1000, 1}, {0, 3, 0, "sales", 0, 0, 0}, {1, 0, 0, "TranTotalCnt", 0, 0, 0},
        {50, 3, 0, "GrandTotals", 2, 0, 0}}},
      {"training sale counts only training sales", {},
       {3, {Line(400)}, {}, trnflags::kClosed, trnflags::kCashedOff, trnflags::kTraining},
       {{0, 3, 0, "tsales", 0, 400, 1}, {0, 3, 0, "sales", 0, 0, 0}, {0, 3, 0, "vats", 1, 0, 0},
        {50, 3, 0, "GrandTotals", 2, 0, 0}, {1, 0, 0, "TranTotalCnt", 0, 0, 1}}},
      {"closed but not cashed off adds no line totals", {},
       {3, {Line(400)}, {}, trnflags::kClosed, 0},
       {{0, 3, 0, "sales", 0, 0, 0}, {0, 3, 0, "vats", 1, 0, 0}, {50, 3, 0, "GrandTotals", 2, 0, 0}}},
      {"reverse sale with RTR 0 counts its refunds", {}, refundReverse(),
       {{0, 3, 0, "refunds", 0, 300, 1}, {0, 3, 0, "sales", 0, 700, 1}, {0, 3, 0, "reverse", 0, -700, 1}}},
      {"reverse sale with RTR 1 does not count its refunds", [](ConsolSettings& s) { s.rtr = 1; }, refundReverse(),
       {{0, 3, 0, "refunds", 0, 0, 0}, {0, 3, 0, "sales", 0, 700, 1}, {0, 3, 0, "reverse", 0, -700, 1}}},
      {"VAT band 255 counts as band 0", {},
       {3, {Line(600, 0, 255), Line(200, 0, 1)}, {Pay(0, 800)}},
       {{0, 3, 0, "vats", 0, 600, 1}, {0, 3, 0, "vats", 1, 200, 1}}},
      {"grand totals: refunds negative, group subtotal lines skipped", {},
       {3, {Line(1000), Line(-250, itemflags::kRefund), groupSubtotal}, {Pay(0, 1250)}},
       {{50, 3, 0, "GrandTotals", 2, 1000, 1}, {50, 3, 0, "GrandTotals", 3, 250, 1},
        {50, 0, 0, "GrandTotals", 2, 1000, 1}}},
      {"a void top-up is a void, not a top-up", {},
       {3, {Line(500, itemflags::kVoid, 0, kTopUpPlu), Line(300)}, {Pay(0, 300)}},
       {{0, 3, 0, "CashlessTopup", 0, 0, 0}, {0, 3, 0, "voids", 0, 500, 1}, {0, 3, 0, "sales", 0, 300, 1}}},
      {"a live top-up", {},
       {3, {Line(500, 0, 0, kTopUpPlu)}, {Pay(0, 500)}},
       {{0, 3, 0, "CashlessTopup", 0, 500, 1}, {50, 3, 0, "GrandTotals", 2, 0, 1}}},   // counted, adds nothing
      {"gratuity taken into the drawer", {},
       {3, {Line(1000)}, {gratuity}},
       {{0, 3, 0, "gratuity", 2, 150, 1}, {0, 3, 0, "gratuityInDrawer", 2, 150, 1},
        {0, 3, 0, "gratuity", 0, 150, 1}, {0, 3, 0, "gratuityInDrawer", 0, 150, 1}}},
      {"payments in their own drawer with PAYMENTDRAWERMODE 1", [](ConsolSettings& s) { s.paymentDrawerMode = 1; },
       {3, {Line(800)}, {drawer2}, trnflags::kClosed, trnflags::kCashedOff, 0, 1},
       {{0, 3, 2, "payms", 1, 800, 1}, {0, 3, 1, "payms", 1, 0, 0}, {0, 3, 1, "sales", 0, 800, 1}}},
      {"payments in the sale's drawer without it", {},
       {3, {Line(800)}, {drawer2}, trnflags::kClosed, trnflags::kCashedOff, 0, 1},
       {{0, 3, 1, "payms", 1, 800, 1}, {0, 3, 2, "payms", 1, 0, 0}}},
      {"payment VAT credits by band", {},
       {3, {Line(1200)}, {credit}},
       {{0, 3, 0, "vatcredits", 2, 1200, 1}, {1, 0, 0, "vatcredits", 2, 1200, 1}}},
      {"a sale of till 5 folded on the master", {},
       {5, {Line(700)}, {Pay(0, 700)}},
       {{0, 5, 0, "sales", 0, 700, 1}, {0, 3, 0, "sales", 0, 0, 0}, {1, 0, 0, "sales", 0, 700, 1},
        {2, 0, 0, "sales", 0, 700, 1}, {1, 0, 0, "TranTotalCnt", 0, 0, 1}, {50, 0, 0, "GrandTotals", 2, 700, 1},
        {50, 5, 0, "GrandTotals", 2, 0, 0}}},
      {"a paid-out of -500 on this till and for all tills", {},
       {3, {paidOut}, {}, trnflags::kClosed | trnflags::kPaidInOut},
       {{0, 3, 0, "paidout", 3, 500, 1}, {0, 3, 0, "cash", 0, -500, 1}, {1, 3, 0, "paidout", 3, 500, 1},
        {1, 0, 0, "paidout", 3, 500, 1}, {1, 0, 0, "cash", 0, -500, 0}, {2, 0, 0, "paidout", 3, 500, 1}}},
      {"a paid-out of till 4 reaches only the all-tills totals on the master", {},
       {4, {paidOut}, {}, trnflags::kClosed | trnflags::kPaidInOut},
       {{0, 4, 0, "paidout", 3, 0, 0}, {1, 0, 0, "paidout", 3, 500, 1}, {2, 0, 0, "cash", 0, -500, 0}}},
  };
  // Runs on over all cases, so no two transactions share a number even though the totals are
  // cleared in between.
  uint32_t sequence = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Totals add up over folds, so each case has to start from nothing. Without this the second
    // reverse case would read sales of 700 + 700 = 1400. The result is a set of bits in which 0
    // means that everything was cleared.
    ASSERT_EQ(0, brenlo::consolidation::ConsolClearAll());
    ConsolSettings settings;
    // Calling an empty std::function throws, hence the test before the call.
    if (c.settings) c.settings(settings);
    // Built after the case has changed the settings, since they are handed over in the
    // constructor.
    CConsol consol(settings);
    Queue(c.trn, sequence++);
    // The pass returns how many queue files it took, so 1 means exactly the transaction queued
    // above. A failure here ends the whole test, while a wrong row below is reported and the loop
    // goes on.
    ASSERT_EQ(1, consol.ConsolDo1());
    for (const Row& r : c.rows) {
      SCOPED_TRACE(brenlo::text::Format("type %d till %d drawer %d %s %d", r.type, r.till, r.drawer, r.field, r.index));
      const totrec_def rec = Tot(r);
      EXPECT_EQ(r.amount, rec.amount);
      EXPECT_EQ(r.count, rec.count);
    }
  }
}

// A sale of 550 is paid with 1000, and the 450 of change is handed out as 5.0 units of currency 2.
// The currency totals are read through amountExact, in whole units and not in cents: +5.0 in
// changeCurr and -5.0 in curr for currency 2, and -4.5 at index 10, which is the 450 cents.
TEST_F(ConsolTillTotals, ForeignChangeIsCountedInItsCurrency) {
  payment3_def forex = Pay(0, 550);
  forex.Tender = 1000;
  forex.Change = 450;
  forex.ForexChangeUsed = 1;
  forex.ForexChangeNo = 2;
  forex.ForexChange = 5.0;
  Queue({3, {Line(550)}, {forex}}, 1);
  ASSERT_EQ(1, consol_->ConsolDo1());
  const totrec_def change = Tot({0, 3, 0, "changeCurr", 2, 0, 0});
  EXPECT_DOUBLE_EQ(5.0, change.amountExact);
  EXPECT_EQ(1, change.count);
  EXPECT_DOUBLE_EQ(-5.0, Tot({0, 3, 0, "curr", 2, 0, 0}).amountExact);
  EXPECT_DOUBLE_EQ(-4.5, Tot({0, 3, 0, "curr", 10, 0, 0}).amountExact);
  // Cash taken in home currency: the whole tender; the change went out in the other currency.
  EXPECT_EQ(1000, Tot({0, 3, 0, "cash", 0, 0, 0}).amount);
}

TEST_F(ConsolTillTotals, MoneyReceivedOnAccountIsPostedTheLoyaltyLogIsWritten) {
  // A staff card's sale with a received-on-account line, the loyalty log on.
  item5_def onAccount = Line(2500, 0, 0, 100000000010000ull);
  onAccount.PluFlags |= 1u << 14;
  // The payment covers both lines, 1000 + 2500 = 3500. The different amounts let the checks below
  // tell the product from the money received.
  Built b{3, {Line(1000), onAccount}, {Pay(0, 3500)}};
  b.memberFlags = 1u | (1u << 4);
  b.memberCard = "4501";
  // A fixed time, so the usage rows must be found by the time of the sale and not by the clock of
  // the machine running the test.
  b.dateTimeEnd = static_cast<uint32_t>(brenlo::opdb::LocalTimeMake(2026, 12, 30, 14, 0));
  Queue(b, 1);
  ConsolSettings settings;
  settings.loyLogType = 1;
  brenlo::network::SetMasterTillOverride(3);   // this till keeps the accounts
  // Reset before the fold and again after the checks, like the master override, so that this test
  // neither sees the state of other tests nor leaves its own behind.
  AccountEventsReset();
  CConsol consol(settings);
  ASSERT_EQ(1, consol.ConsolDo1());
  // Money received on the sale's customer account (42): a type 4 event of minus the amount.
  accountEvent_def last{};
  // The record is both question and answer: type and ID are filled in as the key, and the fetch
  // completes the rest.
  last.AccountType = kAccountCustomer;
  last.AccountID = 42;
  ASSERT_TRUE(CAccountEvents::FetchLastEvent(last));
  EXPECT_EQ(kEventReceived, last.EventType);
  EXPECT_EQ(-2500, last.BalanceAfter);
  brenlo::network::SetMasterTillOverride(0);
  AccountEventsReset();
  // The staff card's spending in the rows of the sale's day, week and month.
  const SYSTEMTIME saleTime = brenlo::opdb::LocalSystemTime(b.dateTimeEnd);
  for (int type : {loyusage::kDay, loyusage::kWeek, loyusage::kMonth}) {
    int32_t usage = 0;
    // The time of the sale selects the day, week or month that is read.
    EXPECT_TRUE(CYQLoyaltyUsage().GetUsage("4501", type, &saleTime, usage)) << type;
    EXPECT_EQ(1000, usage) << type;   // the product: money received on account is no staff spend
  }
  // The sale's loyalty log record (its header line at this log level), and the sale's totals whole.
  const std::string log = root_->Read("DATA/LOG/LOYALTY.CON");
  // rfind from position 0 matches at the start alone, so the log must begin with this record.
  EXPECT_EQ(0u, log.rfind("$TRAN,", 0)) << log;
  EXPECT_EQ(std::string::npos, log.find("$ITEM")) << log;
  EXPECT_EQ(2500, Tot({0, 3, 0, "ReceivedOnAccount", 0, 0, 0}).amount);
  EXPECT_EQ(1000, Tot({0, 3, 0, "sales", 0, 0, 0}).amount);
}

}  // namespace
