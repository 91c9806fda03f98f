// The consolidation pass over sales closed through the transaction: the wait for the start of day, the
// till totals of a sale on this till and (as the master) for all tills, the repeat checks of the ring
// and of the committed marker, dead files, and the totals of void and training sales.
#include <chrono>
#include <thread>

#include "platform/file/FileMeta.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillData.h"
#include "till/consolidation/tests/ConsolTestSupport.h"

using namespace saletest;
using brenlo::consolidation::CConsol;
using brenlo::consolidation::ConsolSettings;

namespace {

class Consol : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::consolidation::ConsolRingReset();
    consol_ = std::make_unique<CConsol>(ConsolSettings{});
  }
  void TearDown() override {
    consol_.reset();
    SaleTest::TearDown();
  }
  static void StartDay() { consoltest::StartDay(); }
  // A sale of one line per amount, paid in cash (closed, cashed off and queued); flags set before paying.
  static uint32_t Sale(const std::vector<int32_t>& amounts, uint16_t modeFlags = 0) {
    auto t = SaleTest::Begun();
    t->head.ncovers = 2;
    t->head.ModeFlags |= modeFlags;
    int32_t total = 0;
    for (int32_t a : amounts) {
      item5_def it;
      it.PluID = 2002;
      it.Amount = it.Price = a;
      it.Quantity = it.QuantityOriginal = 1;
      it.VATBand = 1;
      EXPECT_TRUE(t->AddItem(it));
      total += a;
    }
    EXPECT_TRUE(t->AddPayment(1, total, 0, 0)) << t->LastError;
    EXPECT_TRUE(t->IsComplete());
    return t->head.TrnNo;
  }
  static std::string QueueName(uint32_t trnNo) { return brenlo::text::Format("DATA/QLocal/%08x.TRQ", trnNo); }
  static totrec_def Tot(int type, int till, const char* field, int index = 0, int drawer = -1) {
    CTillData data;
    totrec_def rec;
    // The drawer of a sale on this till is its PayDrawer; the all-tills totals use drawer 0.
    data.TotGet(type, till, drawer < 0 ? 0 : drawer, field, index, rec);
    return rec;
  }
  bool Queued(uint32_t trnNo) const { return brenlo::paths::FileExists(root_->Path(QueueName(trnNo))); }

  std::unique_ptr<CConsol> consol_;
};

TEST_F(Consol, ASaleWaitsForTheStartOfDayThenIsFoldedAndRemoved) {
  const uint32_t trn = Sale({1250, 250});
  ASSERT_TRUE(Queued(trn));
  EXPECT_EQ(0, consol_->ConsolDo1());
  EXPECT_TRUE(Queued(trn));
  EXPECT_EQ(1, LogCount("CConsol::ConsolDo1 file found and not IsDayStarted"));

  StartDay();
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_FALSE(Queued(trn));
  // This till (3), session and day totals; then, as the master, till 0's day and period totals.
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(1500, Tot(type, 3, "sales").amount);
    EXPECT_EQ(1, Tot(type, 3, "sales").count);
    EXPECT_EQ(1500, Tot(type, 3, "sales_gross1").amount);
    EXPECT_EQ(2, Tot(type, 3, "covers").count);
    EXPECT_EQ(1500, Tot(type, 3, "payms", 0).amount);
    EXPECT_EQ(1500, Tot(type, 3, "cash").amount);
    EXPECT_EQ(1500, Tot(type, 3, "vats", 1).amount);
    EXPECT_EQ(2, Tot(type, 3, "vats", 1).count);
  }
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(1500, Tot(type, 0, "sales").amount);
    EXPECT_EQ(1500, Tot(type, 0, "payms", 0).amount);
  }
  EXPECT_EQ(1, Tot(1, 0, "TranTotalCnt").count);
  EXPECT_EQ(0, Tot(2, 0, "TranTotalCnt").count);
  EXPECT_EQ(1500, Tot(50, 3, "GrandTotals", 2).amount);
  EXPECT_EQ(1, Tot(50, 3, "GrandTotals", 3).count);
  EXPECT_EQ(1500, Tot(50, 0, "GrandTotals", 2).amount);
  EXPECT_EQ(0, consol_->ConsolDo1());
}

TEST_F(Consol, AFileQueuedAgainIsNotCountedTwice) {
  StartDay();
  const uint32_t first = Sale({1000});
  const std::string bytes = root_->Read(QueueName(first));
  EXPECT_EQ(1, consol_->ConsolDo1());

  // Killed after the commit and before the deletion: the committed marker names the file.
  root_->Write(QueueName(first), bytes);
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_FALSE(Queued(first));
  EXPECT_EQ(1, LogCount("folded before"));

  // Queued twice later on: the ring of the last numbers catches it.
  const uint32_t second = Sale({700});
  EXPECT_EQ(1, consol_->ConsolDo1());
  root_->Write(QueueName(first), bytes);
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_FALSE(Queued(first));
  EXPECT_EQ(1, LogCount(brenlo::text::Format("CConsol %08x repeated", first)));
  EXPECT_EQ(2, LogCount("CConsol::ConsolDo1 trn not valid"));

  EXPECT_EQ(1700, Tot(0, 3, "sales").amount);
  EXPECT_EQ(2, Tot(0, 3, "sales").count);
  EXPECT_EQ(2, Tot(1, 0, "TranTotalCnt").count);
  (void)second;
}

TEST_F(Consol, AFileThatDoesNotLoadTwiceBecomesDead) {
  StartDay();
  root_->Write("DATA/QLocal/0300000f.TRQ", "not a transaction");
  EXPECT_EQ(1, consol_->ConsolDo1());
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/QLocal/0300000f.TRQ")));
  EXPECT_EQ("not a transaction", root_->Read("DATA/QLocal/0300000f.BAD"));
  EXPECT_EQ(1, LogCount("ConsolDo1: Could not load 0300000f.TRQ"));
  EXPECT_EQ(0, consol_->ConsolDo1());
}

TEST_F(Consol, VoidAndTrainingSalesAddOnlyTheirOwnTotals) {
  StartDay();
  // A training sale (which keeps no payments): covers and "tsales"; no sales, VAT or grand totals.
  Sale({400}, trnflags::kTraining);
  // A void sale: "vtrns" only.
  consoltest::QueueVoidedSale(900);
  EXPECT_EQ(2, consol_->ConsolDo1());

  EXPECT_EQ(400, Tot(0, 3, "tsales").amount);
  EXPECT_EQ(2, Tot(0, 3, "covers").count);
  EXPECT_EQ(900, Tot(0, 3, "vtrns").amount);
  EXPECT_EQ(1, Tot(0, 3, "vtrns").count);
  EXPECT_EQ(0, Tot(0, 3, "sales").count);
  EXPECT_EQ(0, Tot(0, 3, "vats", 1).count);
  EXPECT_EQ(0, Tot(50, 3, "GrandTotals", 2).count);
  // The void sale is not counted among the transactions; the training one is.
  EXPECT_EQ(1, Tot(1, 0, "TranTotalCnt").count);
}

}  // namespace

namespace {

TEST_F(Consol, TheThreadFoldsTheQueueAndStopsOnRequest) {
  StartDay();
  const uint32_t trn = Sale({300});
  brenlo::consolidation::ConsolStart();
  for (int i = 0; i < 100 && Queued(trn); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(Queued(trn));
  // The master's thread gives the consolidation lock up between passes; while a report holds it, a
  // queued file waits.
  ASSERT_TRUE(brenlo::consolidation::ConsolLockTake(20000));
  const uint32_t held = Sale({50});
  // Its next pass stops at the lock: the file is still queued while it waits there.
  for (int i = 0; i < 600 && !brenlo::consolidation::ConsolWaitsForLock(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(brenlo::consolidation::ConsolWaitsForLock());
  EXPECT_TRUE(Queued(held));
  EXPECT_TRUE(brenlo::consolidation::ConsolWaitsForLock());
  brenlo::consolidation::ConsolLockRelease();
  for (int i = 0; i < 100 && Queued(held); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(Queued(held));
  brenlo::consolidation::ConsolStop();
  EXPECT_FALSE(brenlo::consolidation::ConsolRunning());
  EXPECT_EQ(350, Tot(0, 3, "sales").amount);
  // Stopped: a file queued now stays where it is.
  const uint32_t later = Sale({200});
  EXPECT_TRUE(Queued(later));
  brenlo::consolidation::ConsolStop();   // stopping a stopped thread does nothing
}

}  // namespace
