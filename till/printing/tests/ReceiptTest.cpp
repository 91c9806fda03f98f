// The receipt in its plain form: when it is rendered into a file and what the body holds.
#include "till/printing/Install.h"
#include "till/printing/Receipt.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class ReceiptTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Product(2002, "Ale", {350}, 2);
  }
};

TEST_F(ReceiptTest, RenderedOnlyForACashedOffOrWastageSale) {
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  CTransaction::CReceipt receipt(*t);
  EXPECT_EQ(0, receipt.PrintToPath("DATA\\R1.TXT"));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/R1.TXT")));
  t->head.StateFlags |= trnflags::kWastage;
  EXPECT_EQ(1, receipt.PrintToPath("DATA\\R1.TXT"));
  t->head.StateFlags &= static_cast<uint16_t>(~trnflags::kWastage);

  t->SetWifiCode("GUEST-9");
  PayMeth(1, true, true);
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0));
  EXPECT_EQ(1, receipt.PrintToPath("DATA\\R2.TXT"));
  const std::string text = root_->Read("DATA/R2.TXT");
  EXPECT_NE(std::string::npos, text.find("Ale"));
  EXPECT_NE(std::string::npos, text.find("7.00\r\n"));
  EXPECT_NE(std::string::npos, text.find("CHANGE"));
  EXPECT_NE(std::string::npos, text.find("WIFI CODE GUEST-9\r\n"));

  // Without the owning till's configuration row nothing is rendered.
  t->head.OwnerTill = 9;
  EXPECT_EQ(0, receipt.PrintToPath("DATA\\R3.TXT"));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/R3.TXT")));
}

TEST_F(ReceiptTest, HistoryTakesTheReceiptCopyThroughTheInstalledRenderer) {
  brenlo::printing::Install();
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddPayment(1, 350, 0, 0));
  ASSERT_TRUE(t->TranHistoryPut());
  EXPECT_NE(std::string::npos, root_->Read("TRANHIST/SQL/03000001.RCT").find("Ale"));
  EXPECT_EQ(0, t->PrintReceiptByMode(0));   // the till has no receipt printer set ("FFRECEIPT")
  EXPECT_EQ(0, t->head.StateFlags2 & trnflags::kReceipted);
  EXPECT_EQ(0, LogCount("RECEIPT"));
}

TEST_F(ReceiptTest, APrintedReceiptIsAJobOnTheTillsReceiptPrinter) {
  brenlo::printing::Install();
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  EXPECT_EQ("00RECEIPT", CTransaction::CReceipt::ReceiptPrinter());
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddPayment(1, 700, 0, 0));
  EXPECT_EQ(1, t->PrintReceiptByMode(0));
  EXPECT_NE(0, t->head.StateFlags2 & trnflags::kReceipted);
  const std::string job = root_->Read("SPOOL/003/RECEIPT/030001.SP1");
  EXPECT_EQ(0u, job.find("\x1b!init\r\n"));
  EXPECT_NE(std::string::npos, job.find("Ale"));
  EXPECT_NE(std::string::npos, job.find("\x1b!cut\r\n\x1b!reset\r\n"));
}

}  // namespace
