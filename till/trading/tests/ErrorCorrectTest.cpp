// CORRECT takes the last sale back: a new line goes, a merged sale puts the line back exactly, a
// replaced line comes back from its key list's copy, and nothing sent to the kitchen is touched.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/NetSettings.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemReplace.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class ErrorCorrectTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    LastSaleSet(0);
    LastPromotionSet(0);
    NothingToCorrectTake();
    ItemReplaceEnd();
  }
  void TearDown() override {
    LastSaleSet(0);
    ItemReplaceEnd();
    CurrentTable() = CurrentTableRecord{};
    TillRow("AutoItemConsolidate=0, Mode=2");
    SaleTest::TearDown();
  }
  void TillRow(const char* assignments) {
    Exec(("UPDATE CfgTills SET " + std::string(assignments) + " WHERE TillNo=1").c_str());
    CfgTillCacheLoad(1);
  }
  // A product key of the trading screen, sold through the key lists as the dispatcher sells it.
  static void ProductKey(unsigned long long plu) {
    InputEvent key{EventCode(kClassProduct, 0), static_cast<int32_t>(plu), 0, 0};
    ASSERT_TRUE(SaleKeyCommand(key));
  }
};

TEST_F(ErrorCorrectTest, NewLineGoesAndASecondCorrectDoesNothing) {
  Product(1500, 120);
  ProductKey(1234);
  ProductKey(1500);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(LastSaleState(), -1);
  CorrectCommand();
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 1234u);
  EXPECT_EQ(Tran().head.TotValue, 250);
  EXPECT_EQ(LastSaleState(), 0);
  CorrectCommand();
  EXPECT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().head.TotValue, 250);
  EXPECT_FALSE(NothingToCorrectTake());
}

// The merged sale is taken back to the line as it stood, value and all, and the sales log records
// the correction with "E".
TEST_F(ErrorCorrectTest, MergedSaleRestoresThePreviousLineExactly) {
  TillRow("AutoItemConsolidate=1");
  root_.Write("SALES/keep", "");
  g_NetSettings.plSal1 = "SALES";
  SalesLogReset();
  Exec("UPDATE [Products] SET [Price1]=0.33 WHERE [PLU]=1234");
  g_TradingQuantity = 3;
  ProductKey(1234);
  ProductKey(1234);
  ASSERT_EQ(Tran().ItemCount(), 1);
  ASSERT_EQ(Tran().GetItem(0)->Quantity, 4.0f);
  EXPECT_EQ(LastSaleState(), 1);
  CorrectCommand();
  ASSERT_EQ(Tran().ItemCount(), 1);
  const item5_def& it = *Tran().GetItem(0);
  EXPECT_EQ(it.Quantity, 3.0f);
  EXPECT_EQ(it.QuantityOriginal, 3.0f);
  EXPECT_EQ(it.Amount, 99);
  EXPECT_EQ(Tran().head.TotValue, 99);
  CorrectCommand();
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 3.0f);
  SalesLogClose();
  const std::string log = root_.Read("SALES/PLUSALES.001");
  EXPECT_NE(log.find(",NE,4,33,"), std::string::npos) << log;
  g_NetSettings.plSal1.clear();
  SalesLogReset();
}

TEST_F(ErrorCorrectTest, WhatCannotBeCorrected) {
  using namespace itemflags;
  Product(1500, 120);
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nPROMOCALCBYITEM=1\r\n"));   // promotions by item
  TranSettingsLoad();
  struct Case {
    const char* name;
    uint16_t printed;     // DspDone of the last line
    bool subtotalPromo;   // the last line is a subtotal promotion line
    int lines;            // lines left
    const char* message;
  } cases[] = {
      {"kitchen printer 3", 1u << 3, false, 2, ""},
      {"bill slip only", 1u << 10, false, 1, ""},
      {"subtotal promotion", 0, true, 2, "You may not error correct a subtotal promo.\nUse Void instead."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentTranReset();
    ProductKey(1234);
    ProductKey(1500);
    item5_def& last = *Tran().GetLastItem();
    last.DspDone = c.printed;
    if (c.subtotalPromo) last.LineFlags |= 1u << kSubtotalKindShift;
    fake().Touch("MSGBOX.BUTS", 1);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    CorrectCommand();
    EXPECT_EQ(Tran().ItemCount(), c.lines);
    EXPECT_EQ(Message(), c.message);
    fake().events.clear();
  }
  root_.Write("Orvant.INI", "");
  TranSettingsLoad();
}

TEST_F(ErrorCorrectTest, WithoutAnOpenTransactionNothingIsCorrected) {
  LastSaleSet(-1);
  CorrectCommand();
  EXPECT_TRUE(NothingToCorrectTake());
  EXPECT_FALSE(TranIsOpen());
}

// The only line of a bar sale goes with the sale; a table's sale is opened again, empty, with its
// covers.
TEST_F(ErrorCorrectTest, CorrectingTheOnlyLine) {
  ProductKey(1234);
  CorrectCommand();
  EXPECT_FALSE(TranIsOpen());

  TillRow("Mode=3");
  ASSERT_TRUE(OpenTable(3, -1, false, 0, false));
  ProductKey(1234);
  ASSERT_TRUE(TranIsOpen());
  Tran().head.ncovers = 4;
  CorrectCommand();
  EXPECT_EQ(Tran().ItemCount(), 0);
  EXPECT_EQ(Tran().head.TblNo, 3);
  EXPECT_EQ(Tran().head.ncovers, 4);
  brenlo::registry::yqtrx_def entry;
  EXPECT_TRUE(brenlo::registry::Registry().FindTable(3, 0, entry));
}

// A dummy line replaced from its key list, and the product that followed it, go back to the dummy.
TEST_F(ErrorCorrectTest, ReplacedLineComesBackFromTheListsCopy) {
  CYQList2* list = ProductList(71, 1, 3);
  ASSERT_NE(list, nullptr);
  Exec("UPDATE [Products] SET [ProdType]=40 WHERE [PLU]=4001");
  ProductKey(4001);
  ProductKey(1234);
  item5_def& dummy = *Tran().GetItem(0);
  brenlo::le::Put<uint32_t>(dummy.Rsv64.data(), 71u);
  ASSERT_TRUE(dummy.ItemFlags & salebits::kDummyFromList);
  InputEvent touch{EventCode(kClassItemList, 1), 1, 0, 1};
  ASSERT_EQ(ItemReplaceSelect(touch), 1);
  for (int cell : {1, 2}) {
    ASSERT_EQ(list->TouchCell(cell), 1);
    int next = 0;
    list->CompleteSelection(&next);
  }
  ASSERT_EQ(Tran().ItemCount(), 3);
  EXPECT_EQ(Tran().head.TotValue, 200 + 300 + 250);
  CorrectCommand();
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 4001u);
  EXPECT_EQ(Tran().GetItem(1)->PluID, 1234u);
  EXPECT_EQ(Tran().head.TotValue, 100 + 250);
  EXPECT_FALSE(Tran().GetItem(0)->ItemFlags & salebits::kLastSale);
}

}  // namespace
