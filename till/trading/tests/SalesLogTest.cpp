/*
 * Checks the text that SalesLogWrite leaves in PLUSALES.001 and its result for different settings
 * of the two sales folders. Each test writes a file named keep to make a folder exist, and closes
 * the log before reading it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/NetSettings.h"
#include "till/trading/SalesLog.h"
#include "till/transaction/TrnRecords.h"

namespace {

class SalesLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TillNo = 1;
    SalesLogReset();
  }
  // The log is closed here because root_, which holds its folder, is destroyed only after
  // TearDown.
  void TearDown() override {
    SalesLogClose();
    SalesLogReset();
    g_NetSettings.plSal1.clear();
    g_NetSettings.plSal2.clear();
  }
  static item5_def Item(uint16_t flags) {
    item5_def item;
    item.PluID = 1234;
    item.Quantity = 2;
    item.Price = 250;
    item.LineFlags = flags;
    return item;
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(SalesLogTest, LinesOfSalesVoidsAndRefunds) {
  root_.Write("SALES/keep", "");
  g_NetSettings.plSal1 = "SALES";
  EXPECT_EQ(SalesLogWrite(Item(0), 7, 0), 0);
  // Refund gives R, void gives V and the last argument is appended, hence RVX; the plain sale
  // above has N.
  EXPECT_EQ(SalesLogWrite(Item(itemflags::kRefund | itemflags::kVoid), 7, 'X'), 0);
  SalesLogClose();
  const std::string text = root_.Read("SALES/PLUSALES.001");
  EXPECT_EQ(text.rfind("$PLS,7,00001234,N,2,250,", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n$PLS,7,00001234,RVX,2,250,"), std::string::npos) << text;
  EXPECT_EQ(text.size() - text.find_last_of('\n'), 1u);   // lines end with CR LF
}

TEST_F(SalesLogTest, OnlyTheSecondFolderWritesNothing) {
  root_.Write("SALES2/keep", "");
  g_NetSettings.plSal2 = "SALES2";
  EXPECT_EQ(SalesLogWrite(Item(0), 7, 0), 0);
  SalesLogClose();
  EXPECT_EQ(root_.Read("SALES2/PLUSALES.001"), "");
}

// No folder MISSING is made, so the first path fails. Once the second is cleared too, the write
// returns -1, while an empty first path gives 0.
TEST_F(SalesLogTest, SecondFolderTakesOverWhenTheFirstCannotBeOpened) {
  root_.Write("SALES2/keep", "");
  g_NetSettings.plSal1 = "MISSING";
  g_NetSettings.plSal2 = "SALES2";
  EXPECT_EQ(SalesLogWrite(Item(0), 3, 'E'), 0);
  SalesLogClose();
  EXPECT_EQ(root_.Read("SALES2/PLUSALES.001").rfind("$PLS,3,00001234,NE,2,250,", 0), 0u);
  g_NetSettings.plSal2.clear();
  SalesLogReset();
  EXPECT_EQ(SalesLogWrite(Item(0), 3, 0), -1);
}

}  // namespace
