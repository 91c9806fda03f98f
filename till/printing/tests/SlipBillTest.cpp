// Bills on the slip printer (the head, the items added by each bill, the carry forward of a full page,
// voided items), the customer receipt on the slip, and the printer a payment method names for receipts.
#include <filesystem>
#include <string>

#include "till/base/Config.h"
#include "till/printing/Install.h"
#include "till/printing/LoyaltyReceipt.h"
#include "till/printing/SlipBill.h"
#include "till/printing/SlipFormat.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace brenlo::printing;
using saletest::SaleTest;

namespace {

class SlipBillTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::spooler::SpoolWriterReset();
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("UPDATE CfgTills SET BillProg=1, PrSlp='00SLIP', PrRct='00RECEIPT' WHERE TillNo=3");
    for (int c = 0; c < 10; ++c)
      Sql(brenlo::text::Format("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', %d, 2, 0, '')", c + 1));
    Product(2002, "Ale", {350}, 2);
    Product(2003, "Crisps", {120}, 2);
  }
  void TearDown() override {
    brenlo::spooler::SpoolWriterReset();
    g_PrintWidth = 40;
    SaleTest::TearDown();
  }
  BillContext Context(CTransaction& t) {
    BillContext c;
    c.open = &t;
    c.table = t.head.TblNo;
    c.server = t.head.SrvNo;
    return c;
  }
  // The slip job with a number, and the slip taken out (the spooler's part once it has printed).
  std::string SlipJob(int number) {
    const std::string folder = "SPOOL/003/SLIP/";
    const std::string job = root_->Read(folder + brenlo::text::Format("03%04x.SP1", number));
    std::error_code ec;
    std::filesystem::rename(root_->Path(folder + "SLIP.GO"), root_->Path(folder + "SLIP.WT"), ec);
    return job;
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(SlipBillTest, TheFirstBillPrintsTheHeadAndTheNextOnlyTheNewItems) {
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  const std::string first = SlipJob(1);
  EXPECT_NE(std::string::npos, first.find("CUSTOMER BILL"));
  EXPECT_NE(std::string::npos, first.find("SERVER 7\r\n"));
  EXPECT_NE(std::string::npos, first.find("TABLE 4      \r\n"));
  EXPECT_NE(std::string::npos, first.find("  2  Ale                 7.00\r\n"));
  EXPECT_NE(std::string::npos, first.find(" BALANCE   \xa3" "7.00\r\n"));
  EXPECT_EQ(std::string::npos, first.find("skip"));
  EXPECT_EQ(1, t->head.SlipPage);
  const int afterFirst = t->head.SlipLineCount;
  EXPECT_EQ(4 + 2 + 1 + 2 + 1, afterFirst) << "head, table lines, the item, the balance and one empty line";

  ASSERT_TRUE(t->AddProductItem(2003, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  const std::string second = SlipJob(2);
  EXPECT_NE(std::string::npos, second.find(brenlo::text::Format("\x1b!skip %d\r\n", afterFirst)));
  EXPECT_EQ(std::string::npos, second.find("CUSTOMER BILL"));
  EXPECT_EQ(std::string::npos, second.find("Ale")) << "already on the sheet";
  EXPECT_NE(std::string::npos, second.find("  1  Crisps              1.20\r\n"));
  EXPECT_NE(std::string::npos, second.find(" BALANCE   \xa3" "8.20\r\n"));
  EXPECT_EQ(820, t->head.SlipBalance);
}

TEST_F(SlipBillTest, AFullPageIsCarriedForwardOntoANewSheet) {
  auto t = Begun(4);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(t->AddProductItem(i % 2 ? 2002 : 2003, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  const std::string job = SlipJob(1);
  EXPECT_EQ(1, Count(job, "       CARRY FORWARD  \xa3" "75.20\r\n")) << "after 32 of the 40 items";
  EXPECT_NE(std::string::npos, job.find("TABLE 4          TERM   3  PAGE 2\r\n\r\n     CARRIED FORWARD  \xa3" "75.20\r\n"));
  EXPECT_EQ(40, Count(job, "  1  "));
  EXPECT_EQ(2, t->head.SlipPage);
  // The lines of the first sheet are 40: the page ends exactly at its length.
  const size_t carried = job.find("TABLE 4          TERM");
  const size_t start = job.find("CUSTOMER BILL");
  EXPECT_EQ(40, Count(job.substr(start, carried - start), "\r\n"));
  EXPECT_EQ(20 * 350 + 20 * 120, t->head.SlipBalance);
}

TEST_F(SlipBillTest, AVoidedItemIsMarkedOnceAndNeverPrintedAgain) {
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2003, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  SlipJob(1);
  t->SetItemVoid(0, true);   // on the sheet already
  ASSERT_TRUE(t->AddProductItem(2003, 2, 0, 0, 1, 0, 0, 0));
  t->SetItemVoid(2, true);   // not yet on the sheet
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  const std::string second = SlipJob(2);
  EXPECT_EQ(std::string::npos, second.find("Ale"));
  EXPECT_NE(std::string::npos, second.find("V 2  Crisps"));
  EXPECT_NE(std::string::npos, second.find(" BALANCE   \xa3" "1.20\r\n")) << "voided items leave the balance";
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  EXPECT_EQ(std::string::npos, SlipJob(3).find("Crisps")) << "nothing new: nothing printed again";
}

TEST_F(SlipBillTest, WithoutBillProgOrAPrinterNothingIsPrinted) {
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  Sql("UPDATE CfgTills SET BillProg=0 WHERE TillNo=3");
  EXPECT_EQ(0, SlipBill(Context(*t), false));
  Sql("UPDATE CfgTills SET BillProg=1, PrSlp='FF' WHERE TillNo=3");
  EXPECT_EQ(0, SlipBill(Context(*t), false)) << "no slip printer";
  // A slip still in the printer: the operator is asked to retry, and No prints nothing.
  Sql("UPDATE CfgTills SET PrSlp='00SLIP' WHERE TillNo=3");
  root_->Write("SPOOL/003/SLIP/SLIP.GO", "");
  MsgBoxAnswerUnattended("printing_tests");
  EXPECT_EQ(0, SlipBill(Context(*t), false));
  MsgBoxAnswerUnattended(nullptr);
  EXPECT_EQ(1, LogCount("Printer busy. Retry?"));
  EXPECT_EQ(0, t->head.SlipPage);
  EXPECT_EQ(0u, t->GetItem(0)->DspDone & (1u << 10)) << "the item stays off the sheet";
}

TEST_F(SlipBillTest, AFullBillPrintsTheTotalsAndTheBillMessages) {
  Sql("UPDATE CfgTills SET BMess1='Thank you' WHERE TillNo=3");
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(1, SlipBill(Context(*t), true));
  const std::string job = SlipJob(1);
  EXPECT_NE(std::string::npos, job.find("       TOTAL DRINK     \xa3" "7.00\r\n"));
  EXPECT_NE(std::string::npos, job.find("       TOTAL           \xa3" "7.00\r\n"));
  EXPECT_NE(std::string::npos, job.find("\n            Thank you\r\n"));
  EXPECT_EQ(std::string::npos, job.find("BALANCE"));
}

TEST_F(SlipBillTest, APaymentMethodsSettingSendsItsReceiptsToAnotherPrinter) {
  brenlo::printing::Install();
  WriteSettings("RECEIPT1=3,KITCHEN2\r\n");
  auto t = Begun(0);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddPayment(1, 350, 0, 0));
  EXPECT_EQ("03KITCHEN2", ReceiptPrinterFor(*t));
  EXPECT_EQ(1, t->PrintReceiptByMode(0));
  EXPECT_NE(std::string::npos, root_->Read("SPOOL/003/KITCHEN2/030001.SP1").find("Ale"));
  EXPECT_FALSE(std::filesystem::exists(root_->Path("SPOOL/003/RECEIPT")));
  // A printer chosen for the sale wins.
  t->printerChoice.printer = "03RECEIPT";
  EXPECT_EQ(1, t->PrintReceiptByMode(0));
  EXPECT_NE(std::string::npos, root_->Read("SPOOL/003/RECEIPT/030002.SP1").find("COPY RECEIPT"));
}

TEST_F(SlipBillTest, AReceiptOnTheSlipFollowsTheBillOrStartsASheet) {
  brenlo::printing::Install();
  Sql("UPDATE CfgTills SET PrRct='00SLIP' WHERE TillNo=3");
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(1, SlipBill(Context(*t), false));
  SlipJob(1);
  const int lines = t->head.SlipLineCount;
  EXPECT_EQ(1, SlipReceipt(*t, "00SLIP", false, false));
  const std::string below = SlipJob(2);
  EXPECT_EQ(0u, below.find(brenlo::text::Format("\x1b!init\r\n\x1b!skip %d\r\n", lines)));
  EXPECT_NE(std::string::npos, below.find("Ale"));
  EXPECT_NE(0, t->head.StateFlags2 & trnflags::kReceipted);
  EXPECT_EQ(1, SlipReceipt(*t, "00SLIP", true, false));
  const std::string fresh = SlipJob(3);
  EXPECT_NE(std::string::npos, fresh.find("CUSTOMER RECEIPT"));
  EXPECT_NE(std::string::npos, fresh.find(" ********** COPY RECEIPT **********\r\n"));
  EXPECT_EQ(std::string::npos, fresh.find("skip"));
}

// The slip's receipt body carries the sale's loyalty section before its tender analysis, and the
// receipt's estimate of its lines counts the section.
TEST_F(SlipBillTest, TheSlipReceiptBodyCarriesTheLoyaltySection) {
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, Points) VALUES (2, 'Rewards', '', '6000', '6999', 50)");
  auto t = Begun(0);
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddPayment(1, 700, 0, 0));
  const int without = ReceiptLineCount(*t);
  FixedSet(t->member.Card, "6001");
  t->member.SchemeNo = 2;
  t->member.Flags = loycardflags::kAccepted;
  EXPECT_EQ(without + LoyaltyReceiptLineCount(*t), ReceiptLineCount(*t));
  EXPECT_LT(0, LoyaltyReceiptLineCount(*t));
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  ReceiptBody(*t, job, 34, true);
  const std::string text = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  const size_t points = text.find("    14 points awarded\n");
  EXPECT_NE(std::string::npos, points) << text;
  EXPECT_NE(std::string::npos, text.find("    LOYALTY CARD 6001\n\n", points)) << text;
  EXPECT_LT(points, text.find("TENDER ANALYSIS")) << text;
}

}  // namespace
