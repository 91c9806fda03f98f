// Log lines of the transaction file: the mix-and-match diagnostic around a save and the load errors.
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;

// The log is opened after the base fixture has set up the test folder and closed before that
// folder is taken down, so the order in SetUp and TearDown must stay mirrored.
class TransactionLog : public TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    TranTest::TearDown();
  }
  // The file is read anew at each call while the log is still open, so a logged line has to be on
  // disk by the time of the check.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    brenlo::text::ReadLines(root_->Path("DATA/LOG/CURRENT.TXT"), lines);
    return lines;
  }
  // Counts the lines that contain the text, so two hits in one line count once. Counts run from
  // the start of the test, which is why later checks repeat earlier totals.
  int CountContaining(const std::string& text) const {
    int n = 0;
    for (const std::string& l : Lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

// An offer line with no mix-and-match record beside it is reported twice for one save: with p2=0
// before the writing and p2=1 after it.
TEST_F(TransactionLog, OfferLineWithoutMixAndMatchRecordsIsDiagnosedAroundTheSave) {
  CTransaction live(1);
  // An object made with number 1 gets no file name from it, so the name is set by hand or the save
  // would be refused.
  live.SetFileName(CTransaction::TrnFileName(kTrnNo));
  live.head.TrnNo = kTrnNo;
  live.head.TblNo = 4;
  live.SetStarted(1);
  live.AppendItem(MakeItem(syspl::kOffer + 12, -100));
  ASSERT_TRUE(live.Save());
  EXPECT_EQ(2, CountContaining("******* MMDiag: "));
  // The transaction number is in hex: till 3 in the top byte and 42, which is 2a, below.
  EXPECT_EQ(1, CountContaining(" 0300002a Tbl=4 Cd=0 p1=2 p2=0 GLOB"));
  EXPECT_EQ(1, CountContaining(" 0300002a Tbl=4 Cd=0 p1=2 p2=1 GLOB"));

  // With its records, or for an offer line that is void, nothing is written.
  live.AppendMMResult(GXResult{});
  ASSERT_TRUE(live.Save());
  CTransaction other(kTrnNo);
  other.SetStarted(1);
  item5_def voided = MakeItem(syspl::kOffer + 12, -100);
  voided.LineFlags = itemflags::kVoid;
  other.AppendItem(voided);
  ASSERT_TRUE(other.Save());
  // Still two, both from the first save, so neither of the later saves added a line.
  EXPECT_EQ(2, CountContaining("MMDiag"));
}

// The diagnostic before a save is written even when the save is then refused, and only once.
TEST_F(TransactionLog, TheDiagnosticBeforeASaveIsWrittenWhenTheSaveIsRefused) {
  CTransaction t(kTrnNo);
  t.head.TrnNo = kTrnNo;
  t.AppendItem(MakeItem(syspl::kOffer + 99, -100));
  EXPECT_FALSE(t.Save());   // not started
  EXPECT_EQ(1, CountContaining("******* MMDiag: "));
  EXPECT_EQ(1, CountContaining(" 0300002a Tbl=0 Cd=0 p1=2 p2=0"));
  t.AppendItem(MakeItem(syspl::kOffer + 100, -100));   // beyond the offers: no diagnostic of its own
  // With the first offer line void, the line just past the offer range is the one left, and it
  // must not cause a report.
  t.GetItem(0)->LineFlags = itemflags::kVoid;
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(1, CountContaining("MMDiag"));
}

TEST_F(TransactionLog, LoadErrorsAreLoggedExceptAMissingFile) {
  CTransaction none(kTrnNo);
  EXPECT_FALSE(none.Load());
  // A missing file is reported to the caller through LastError alone, without a log entry.
  EXPECT_EQ(0, CountContaining("Transaction::Load error"));

  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.AppendMMResult(GXResult{});
  std::string bytes = ImageOf(t);
  // One byte is cut from the mix-and-match record at the end, so the log gets both the specific
  // message and the general one with file name and code.
  ASSERT_TRUE(WriteFile(bytes.substr(0, bytes.size() - 1)));
  CTransaction back(kTrnNo);
  EXPECT_FALSE(back.Load());
  EXPECT_EQ(1, CountContaining("CTransaction::Load invalid MM extra data"));
  EXPECT_EQ(1, CountContaining("Transaction::Load error " + CTransaction::TrnFileName(kTrnNo) + " 2091"));
}

TEST_F(TransactionLog, TransactionWithoutAFileNameIsNotWritten) {
  CTransaction live(1);
  live.SetStarted(1);
  EXPECT_FALSE(live.Save());
  EXPECT_EQ(trnerr::kOpen, live.LastError);
  // The save stops before it tries to open a file, so the message for a failed open must not
  // appear.
  EXPECT_EQ(0, CountContaining("CTransaction::Save file open fail"));
}

// One extra amount is named per payment, and change comes before gratuity: the first payment has
// both, and its line shows the change of 10.00.
TEST_F(TransactionLog, PaymentAuditEntryNamesChangeGratuityOrSurplus) {
  // Payment entries are written while this flag is on. The configuration is shared, so the flag is
  // taken off again after the calls.
  CachedCfgTill.AuditFlags |= TILLLOGIT_FNC;
  CTransaction t(kTrnNo);
  t.head.TblNo = 12;
  t.head.SrvNo = 7;
  payment3_def change = MakePayment(1, 1000);
  change.Tender = 2000;
  change.Change = 1000;
  change.Gratuity = 50;
  payment3_def gratuity = MakePayment(2, 1000);
  gratuity.Gratuity = 150;
  payment3_def surplus = MakePayment(3, 1000);
  t.AppendPayment(change);
  t.AppendPayment(gratuity);
  t.AppendPayment(surplus);
  for (int i = 0; i < 4; ++i) t.AuditPayment(i);   // index 3 does not exist
  CachedCfgTill.AuditFlags &= static_cast<uint16_t>(~TILLLOGIT_FNC);
  // Methods the configuration does not know are named by number.
  EXPECT_EQ(1, CountContaining("> PAY1  20.00   Change  10.00"));
  EXPECT_EQ(1, CountContaining("> PAY2  10.00   Gratuity   1.50"));
  // With neither change nor gratuity the entry falls through to the surplus, even when that is
  // zero.
  EXPECT_EQ(1, CountContaining("> PAY3  10.00   Surplus   0.00"));
  // Three lines for four calls show that the index out of range wrote nothing.
  EXPECT_EQ(3, CountContaining("Tbl 012 Srv 7"));
}
