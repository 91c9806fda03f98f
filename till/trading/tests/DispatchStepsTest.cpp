// The dispatcher's own steps: its options with their defaults, the one-shot values cleared before the
// codes that leave the sale in hand, the open-price product, and the codes whose owners are not built
// yet answering as their switched-off features do.
#include <gtest/gtest.h>

#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/DispatchSteps.h"
#include "till/trading/Dispatcher.h"
#include "till/screen/KWTouch.h"
#include "till/trading/Gates.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/StatusManager.h"
#include "till/transaction/Transaction.h"
#include "till/trading/tests/SaleFixture.h"

using tradingtest::SaleTest;

namespace {

class DispatchStepsTest : public SaleTest {
 protected:
  void TearDown() override {
    root_.Write("Orvant.INI", "");
    InfoLine() = InfoLineValues{};
    PendingTran() = PendingTranValues{};
    ItemTouch().shiftPending = 0;
    Modes().reverse = false;
    TradingSettingsGet().tranSaveMode = 0;
    KWTouch().userMessagesHeld = false;
    while (KWTouch().userMessages.Count() > 0) {
      fake().Touch("MSGBOX.BUTS", 0);
      KWTouch().userMessages.Show();
    }
    SaleTest::TearDown();
  }
  std::string Log() { return root_.Read("DATA/LOG/CURRENT.TXT"); }
};

TEST_F(DispatchStepsTest, OptionsTakeTheirDefaultsAndACommaOfOneBecomesASpace) {
  ASSERT_TRUE(root_.Write("Orvant.INI", ""));
  DispatchOptionsLoad();
  const DispatchOptions& o = DispatchOptionsGet();
  EXPECT_EQ(o.ksMaxPluLength, 17);
  EXPECT_EQ(o.ksReplaceComma, 0);
  EXPECT_EQ(o.autoQtyClear, 1);
  EXPECT_EQ(o.sellAnotherMode, 1);
  EXPECT_EQ(o.modifierMode, 1);
  EXPECT_EQ(o.prodSelPluLen, 14);
  EXPECT_EQ(o.subtotDiscountLimit, 0);
  EXPECT_EQ(o.taAutostartPwMsr, 1);
  struct Case {
    const char* ini;
    int replaceComma, discountLimit;
  };
  for (const Case c : {Case{"KS_REPLACECOMMA=1\r\n", 32, 0}, Case{"KS_REPLACECOMMA=44\r\n", 44, 0},
                       Case{"PROMORULES2018=1\r\n", 0, 1}, Case{"PROMORULES2018=1\r\nSUBTOTDISCOUNTLIMIT=0\r\n", 0, 0}}) {
    SCOPED_TRACE(c.ini);
    ASSERT_TRUE(root_.Write("Orvant.INI", std::string("[KWNET]\r\n") + c.ini));
    DispatchOptionsLoad();
    EXPECT_EQ(DispatchOptionsGet().ksReplaceComma, c.replaceComma);
    EXPECT_EQ(DispatchOptionsGet().subtotDiscountLimit, c.discountLimit);
  }
}

// SRVNO, TBLNO, cancel and the other listed codes drop the price-band override, the PLU modifier, the
// receipt mode, the analysis shift (not for a list line or the shift key itself) and a one-shot VIP
// level; the sale's own keys keep them.
TEST_F(DispatchStepsTest, OneShotValuesGoBeforeTheCodesThatLeaveTheSale) {
  struct Case {
    uint16_t code;
    bool cleared, shiftKept;
  };
  for (const Case c : {Case{257, true, false}, Case{258, true, false}, Case{1546, true, false},
                       Case{379, true, true}, Case{1540, true, true}, Case{259, false, true},
                       Case{260, false, true}, Case{261, false, true}}) {
    SCOPED_TRACE(c.code);
    PendingTran().priceBand = 3;
    PendingTran().receiptMode = 2;
    ModifierSelect(0);
    ModifierSelect(2);
    SaleValuesGet().analysisShift = 4;
    SaleValuesGet().vipMode = 1;
    PreCommandResets(c.code);
    EXPECT_EQ(PendingTran().priceBand, c.cleared ? 0 : 3);
    EXPECT_EQ(PendingTran().receiptMode, c.cleared ? 0 : 2);
    EXPECT_EQ(ModifierSelected(), c.cleared ? 0 : 2);
    EXPECT_EQ(SaleValuesGet().vipMode, c.cleared ? 0 : 1);
    EXPECT_EQ(SaleValuesGet().analysisShift, c.shiftKept ? 4 : 0);
  }
  ModifierSelect(0);
  SaleValuesGet().vipMode = 3;
  PreCommandResets(257);
  EXPECT_EQ(SaleValuesGet().vipMode, 3) << "a lasting VIP level stays";
}

TEST_F(DispatchStepsTest, KeptOpenPricesHaveTheirEmptyProduct) {
  Exec("DELETE FROM Products WHERE PLU=100000000070000");
  ASSERT_TRUE(OpenPriceProductEnsure());
  CProduct product;
  ASSERT_TRUE(product.Equ(100000000070000ull));
  EXPECT_EQ(product.m_Rec.ProdType, 31);
  EXPECT_EQ(product.m_Rec.Dept, 0);
  EXPECT_EQ(product.m_Rec.PriceType, 0);
  EXPECT_NE(product.m_Rec.ProdFlags & PROD_FREETEXT, 0);
  ASSERT_TRUE(OpenPriceProductEnsure()) << "written again over the existing row";
}

// Time & Attendance, the deposits menu and the fingerprint key: nothing is refused as unknown, the
// clock of a system whose attendance is off does nothing and shows nothing, the deposits menu takes
// only its choices 0 to 2 (5 does nothing).
TEST_F(DispatchStepsTest, CodesOfMissingOwnersAnswerAsSwitchedOff) {
  TradingState = 2;
  for (int round = 0; round < 2; ++round) {
    for (uint16_t code : {364, 366, 15361}) {
      fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
      NumPad().SetText("5");
      EXPECT_TRUE(TradingDispatchInput(InputEvent{code, 0, 0, 0})) << code;
      EXPECT_EQ(fake().Cell("MSGBOX.MSG", 0)->text[0], "") << code;
    }
  }
  const std::string log = Log();
  EXPECT_EQ(log.find("code 364 not available"), std::string::npos) << log;
  EXPECT_FALSE(fake().Visible("ATTENDANCE")) << "attendance is off";
  EXPECT_EQ(TradingState, 2);
}

// The information line shows what the open transaction carries: its price band, receipt mode and
// table limit. A transaction just opened has taken the override preset, which is then forgotten; a
// preset made later stays; nothing is shown once the transaction is gone.
TEST_F(DispatchStepsTest, TheInformationLineShowsTheOpenTransactionsValues) {
  PendingTran().priceBand = 4;
  PendingTran().receiptMode = 2;
  PendingTran().tableLimit = 150;
  ASSERT_EQ(Sell(1234), 0);
  InfoLineValuesStep();
  EXPECT_EQ(InfoLine().priceBand, 4);
  EXPECT_EQ(InfoLine().receiptMode, 2);
  EXPECT_EQ(InfoLine().tableLimit, 150);
  EXPECT_EQ(PendingTran().priceBand, 0) << "the preset was taken by the transaction";
  CStatusManager status;
  status.UpdateIndicators();
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 12), "B4");
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 15), "R2");
  EXPECT_EQ(status.ExplainText(15), "Receipt Mode Override is \nSummary totals only");
  EXPECT_EQ(status.ExplainText(12), "Price band 4\n(Override)");
  PendingTran().priceBand = 6;
  Tran().head.ReceiptMode = 5;
  InfoLineValuesStep();
  EXPECT_EQ(PendingTran().priceBand, 6) << "the same transaction: a later preset stays";
  EXPECT_EQ(InfoLine().receiptMode, 5);
  CurrentTranReset();
  InfoLineValuesStep();
  EXPECT_EQ(InfoLine().priceBand, 0);
  EXPECT_EQ(InfoLine().receiptMode, 0);
  EXPECT_EQ(InfoLine().tableLimit, 0);
  status.UpdateIndicators();
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 15), "");
  EXPECT_EQ(status.ExplainText(15), "Receipt Mode Override is \nOFF");
}

// A pending analysis shift ("N.") comes back before each input after a sale used the current shift
// up; the same key again ends it.
TEST_F(DispatchStepsTest, APendingAnalysisShiftComesBackBeforeEachInput) {
  TradingState = 1;
  ASSERT_EQ(AnalysisShiftCommand("4."), 1);
  EXPECT_EQ(SaleValuesGet().analysisShift, 4);
  SaleValuesGet().analysisShift = 0;   // a sale used it
  DispatchBeforeInput();
  EXPECT_EQ(SaleValuesGet().analysisShift, 4);
  PreCommandResets(257);
  EXPECT_EQ(SaleValuesGet().analysisShift, 0);
  DispatchBeforeInput();
  EXPECT_EQ(SaleValuesGet().analysisShift, 4);
  ASSERT_EQ(AnalysisShiftCommand("4."), 1);
  SaleValuesGet().analysisShift = 0;
  DispatchBeforeInput();
  EXPECT_EQ(SaleValuesGet().analysisShift, 0);
}

// Queued user messages wait while reverse mode is on; otherwise they pop up at the next poll, the
// sale saved first when the till saves transactions as they change.
TEST_F(DispatchStepsTest, UserMessagesWaitInReverseMode) {
  ASSERT_EQ(Sell(1234), 0);
  KWTouch().userMessages.Add("${N} Printers", "Printer no paper");
  Modes().reverse = true;
  UserMessagesBeforeInput();
  EXPECT_TRUE(KWTouch().userMessagesHeld);
  InputEvent e;
  KWTouch().PollInputEvent(false, e);
  EXPECT_EQ(KWTouch().userMessages.Count(), 1);
  EXPECT_FALSE(fake().Visible("MSGBOX"));
  KWTouch().userMessagesHeld = false;
  Modes().reverse = false;
  TradingSettingsGet().tranSaveMode = 1;
  Tran().head.ncovers = 9;   // changed, not yet on file
  UserMessagesBeforeInput();
  EXPECT_FALSE(KWTouch().userMessagesHeld);
  CTransaction saved(Tran().FileName());
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.head.ncovers, 9);
  fake().Touch("MSGBOX.BUTS", 0);
  KWTouch().PollInputEvent(false, e);
  EXPECT_EQ(KWTouch().userMessages.Count(), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Printer no paper");
}

}  // namespace
