// The audit trail of whole transactions: the lines of a sale closed by the transaction library, written
// once to the log and as one journal job; items added later; the line of a selected transaction; the
// payment lines of foreign tenders, discounts and surcharges.
#include "db/records/SettingsDefs.h"
#include "till/base/Config.h"
#include "till/base/ShellHooks.h"
#include "till/transaction/TransactionAuditTrail.h"
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using brenlo::transaction::AuditTranItems;
using brenlo::transaction::AuditTranSelected;

namespace {

// A function-local static holds the jobs outside the fixture, where the captureless hook lambda
// can reach them. It therefore survives from one test to the next and has to be cleared in SetUp.
std::vector<std::string>& JournalJobs() {
  static std::vector<std::string> jobs;
  return jobs;
}

// Switch levels of the four audit switches: 0 off, 1 on, 2 only on a table.
uint16_t Switches(int journalTrn, int logTrn, int journalItm, int logItm) {
  // The levels are shifted into one 16-bit word without masking, so a caller has to stay within 0
  // to 2 or a level could run into its neighbour's field.
  return static_cast<uint16_t>((journalTrn << TILLAUDIT_TRN_SHIFT) | (logTrn << TILLLOGIT_TRN_SHIFT) |
                               (journalItm << TILLAUDIT_ITM_SHIFT) | (logItm << TILLLOGIT_ITM_SHIFT));
}

class TransactionAuditTrail : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    JournalJobs().clear();
    // Each hook call adds one element, so the size of the vector is the number of print jobs, and
    // one string holds all the lines of a job.
    Hooks().journalPrint = [](int, const char* lines) { JournalJobs().push_back(lines); };
    Product(2002, "Banded", {250}, 2);
    Promo(7, 0, 1000);   // 10 % off
    // Loads the promotions after the record is written; a test that writes more of them has to
    // call it again, as the payment line test does.
    PromoLoadAll();
    PayMeth(2, true, true);
  }
  // The hook and the till settings are global, so both are put back before the base class cleans
  // up; otherwise the next test would inherit this one's switches.
  void TearDown() override {
    Hooks().journalPrint = nullptr;
    CachedCfgTill = cfgtill_def{};
    SaleTest::TearDown();
  }
  // The log's lines without their line ends.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(LogText());
    for (std::string line; std::getline(in, line);) {
      // getline removes only the line feed. A carriage return left behind would defeat the
      // comparison at the end of the line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // The log lines that end with one of `tails`, in order, as their tails (the audit prefix of till, date
  // and time left out).
  std::vector<std::string> Tails(const std::vector<std::string>& tails) const {
    // Comparing the result with the list of tails itself checks presence, order and number at
    // once: a line written twice appears twice here. Log lines that match no tail are passed over.
    std::vector<std::string> found;
    for (const std::string& line : LogLines())
      for (const std::string& tail : tails)
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
          // The size test before the comparison keeps the unsigned subtraction from wrapping on
          // short lines, and the break lets a log line count once even if several tails fit it.
          found.push_back(tail);
          break;
        }
    return found;
  }
};

TEST_F(TransactionAuditTrail, AClosedSaleWritesItsLinesOnceToTheLogAndInOneJournalJob) {
  CachedCfgTill.AuditFlags = Switches(1, 1, 1, 1);
  auto t = Begun(12);
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  // The index counts from 0, so this voids the second line, the one of 2.50. What remains is 5.00,
  // less 10 % is 4.50, the total checked below.
  ASSERT_TRUE(t->VoidItem(1));
  ASSERT_TRUE(t->AddSubtotalPromo(1, 7, 0, 0));
  ASSERT_EQ(450, t->head.TotValue);
  ASSERT_TRUE(t->AddPayment(2, 1000, 0, 0));   // settles, finalises and closes
  ASSERT_TRUE(t->IsComplete());

  const std::vector<std::string> expected = {
      "Tran 003000001 opened",
      ">  Tbl 012   Srv 7",
      "01 2 Banded             5.00",
      "***  VOID ****",
      "02 1 Banded             2.50",
      "03 1 ????????          -0.50",
      "Tran 003000001 closed",
      ">  Tbl 012   Srv 7   SALE    4.50",
      "P7              * -0.50 (10.00%)",
      "Pay2            *  4.50",
      "  CHANGE        *  5.50",
  };
  EXPECT_EQ(expected, Tails(expected));
  ASSERT_EQ(1u, JournalJobs().size());
  // The journal job is searched for each line separately, so this checks its content but not the
  // order within it.
  for (const std::string& line : expected) EXPECT_NE(std::string::npos, JournalJobs()[0].find(line)) << line;

  // The marks are saved with the closed transaction: a later run writes nothing again.
  CTransaction stored(t->head.TrnNo);
  ASSERT_TRUE(stored.Load(0));
  EXPECT_EQ(trnflags::kAuditOpened | trnflags::kAuditClosed, stored.head.AuditFlags);
  for (int i = 0; i < stored.ItemCount(); ++i) EXPECT_EQ(itemflags::kAudited, stored.GetItem(i)->AuditMarks) << i;
  // Emptied so that the last check sees only the calls made by the second audit. The log is not
  // emptied, which is why the unchanged list of tails proves that no line was added.
  Calls().clear();
  AuditTranItems(stored);
  EXPECT_EQ(expected, Tails(expected));
  EXPECT_EQ(1u, JournalJobs().size());
  EXPECT_EQ(std::vector<std::string>{"TranDispatch"}, Calls());   // saved and handed to the registry
}

TEST_F(TransactionAuditTrail, ItemsAddedLaterContinueTheTrailOnlyOnATable) {
  CachedCfgTill.AuditFlags = Switches(2, 2, 2, 2);
  auto bar = Begun(0);
  ASSERT_TRUE(bar->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  AuditTranItems(*bar, false);
  EXPECT_TRUE(JournalJobs().empty());
  // The marks stay 0 as well: a sale without a table is not recorded as audited when nothing was
  // written for it.
  EXPECT_EQ(0, bar->head.AuditFlags);
  EXPECT_EQ(0, bar->GetItem(0)->AuditMarks);

  // The second transaction begun in this test, hence number 003000002 in the expected lines.
  auto table = Begun(5);
  ASSERT_TRUE(table->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  AuditTranItems(*table, false);
  ASSERT_TRUE(table->AddProductItem(2002, 3, 0, 0, 1, 0, 0, 0));
  // The first item already carries its mark, so this call writes only the new one, 3 x 2.50 =
  // 7.50. The log heads it with "continued" because the opening was logged before.
  AuditTranItems(*table, false);
  const std::vector<std::string> expected = {"Tran 003000002 opened", "01 1 Banded             2.50",
                                             "Tran 003000002 continued", "02 3 Banded             7.50"};
  EXPECT_EQ(expected, Tails(expected));
  ASSERT_EQ(2u, JournalJobs().size());
  EXPECT_NE(std::string::npos, JournalJobs()[1].find("Tran 003000002 opened"));   // the journal repeats it
  EXPECT_EQ(std::string::npos, JournalJobs()[1].find("continued"));
  EXPECT_EQ(std::string::npos, JournalJobs()[1].find("01 1 Banded"));
  EXPECT_EQ(0, LogCount("Tran 003000002 closed"));
}

TEST_F(TransactionAuditTrail, ASelectedTransactionIsLoggedByTheLogsTransactionSwitch) {
  auto t = Begun(12);
  // The split number shows up twice in the expected lines, as "(1)" after the transaction and as
  // ".1" after the table.
  t->head.Split = 1;
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  CachedCfgTill.AuditFlags = Switches(1, 0, 1, 1);   // journal and items only: no line
  AuditTranSelected(*t);
  CachedCfgTill.AuditFlags = Switches(0, 1, 0, 0);
  // A transaction marked as not audited stays silent even with the switch on. Of the three calls
  // in this test only the last one, with the flag removed, writes to the log.
  t->head.AuditFlags = trnflags::kNotAudited;
  AuditTranSelected(*t);
  t->head.AuditFlags = 0;
  AuditTranSelected(*t);
  const std::vector<std::string> expected = {"Tran 003000001 selected (1)", ">  Tbl 012.1 Srv 7"};
  EXPECT_EQ(expected, Tails(expected));
  EXPECT_EQ(1, LogCount("selected"));
  EXPECT_TRUE(JournalJobs().empty());
}

TEST_F(TransactionAuditTrail, PaymentLinesOfForeignTendersDiscountsAndSurcharges) {
  CachedCfgTill.AuditFlags = Switches(0, 1, 0, 0);
  Promo(6, 2, 100);   // 1.00 off
  Promo(8, 1, 500);   // 5 % on top
  PromoLoadAll();
  auto t = Begun(0);
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  // Promotion 8 is added first, yet the trail lists P6 before P8. The surcharge is 5 % of 5.00 =
  // 0.25; the fixed discount prints without a percentage.
  ASSERT_TRUE(t->AddSubtotalPromo(1, 8, 0, 0));
  ASSERT_TRUE(t->AddSubtotalPromo(1, 6, 0, 0));
  payment3_def foreign;
  // The record counts payment methods from 0, so 1 prints as Pay2 and 39 below as PAY40, whereas
  // AddPayment in the first test takes the number 2 itself.
  foreign.PayMeth = 1;
  foreign.Amount = 1000;
  foreign.ForexUsed = 1;
  foreign.ForexToPound = 1.25;
  FixedSet(foreign.ForexSymbol, "E");
  foreign.ForexDecimal = 2;
  // 12.50 at a rate of 1.25 gives 10.00, the Amount of 1000 set above.
  foreign.ForexTndr = 12.5;
  foreign.ForexChangeUsed = 1;
  FixedSet(foreign.ForexChangeSymbol, "Y");
  foreign.ForexChange = 300;
  foreign.Gratuity = 100;
  ASSERT_TRUE(t->AppendPayment(foreign));
  payment3_def back;
  back.PayMeth = 39;
  back.Amount = -300;
  // The payment line shows this tender as -5.00, not the Amount of -300.
  back.Tender = -500;
  back.Surplus = 40;
  ASSERT_TRUE(t->AppendPayment(back));
  // AppendPayment only adds the records here, so the closed state is set by hand; the closing
  // lines are expected on the strength of this flag.
  t->head.StateFlags |= trnflags::kClosed;
  AuditTranItems(*t, false);
  // Gratuity and surplus come after the payment lines, although the gratuity belongs to the first
  // payment and the surplus to the second.
  const std::vector<std::string> expected = {
      "Tran 003000001 closed",
      "P6              * -1.00",
      "P8              *  0.25 ( 5.00%)",
      " Rate : 1.250000 E/*",
      " Pay2  (Currency)   12.50 E",
      "  CHANGE  300 Y",
      "PAY40           * -5.00",
      "  GRATUITY      *  1.00",
      "  SURPLUS       *  0.40",
  };
  EXPECT_EQ(expected, Tails(expected));
}

}  // namespace
