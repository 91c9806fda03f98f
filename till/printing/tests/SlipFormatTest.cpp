// The slip printer's formatting routines on narrow and wide printers, and the printer a till picks or
// a setting names for a receipt.
#include <gtest/gtest.h>

#include "till/printing/MoneyFormat.h"
#include "till/printing/PrinterChoose.h"
#include "till/printing/SlipFormat.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace brenlo::printing;
using saletest::SaleTest;

namespace {

struct WidthGuard {
  int kept = g_PrintWidth;
  explicit WidthGuard(int width) { g_PrintWidth = width; }
  ~WidthGuard() { g_PrintWidth = kept; }
};

TEST(SlipFormatTest, QuantityColumnOnNarrowAndWidePrinters) {
  const struct {
    int width;
    double qty;
    const char* text;
  } cases[] = {
      {40, 2, "  2     "},     {40, 1.5, "  1.5   "},  {40, 12.25, " 12.25  "}, {40, 0.125, "  0.125 "},
      {40, 1.99999, "  2     "}, {40, -3, " -3     "},  {40, 1234.5, "1234.5   "},
      {34, 2, "  2  "},       {34, 1.5, "1.5  "},       {34, 12.25, "12.25  "},
  };
  for (const auto& c : cases) {
    WidthGuard width(c.width);
    EXPECT_EQ(c.text, QtyText(c.qty)) << c.width << " " << c.qty;
  }
}

TEST(SlipFormatTest, MoneyTextsAndRulesOnNarrowAndWidePrinters) {
  const struct {
    int32_t pence;
    const char* pad;
    const char* text;
  } cases[] = {
      {150, "  1.50", "  \xa3" "1.50"}, {123456, "1234.56", "\xa3" "1234.56"}, {-250, " -2.50", " \xa3-2.50"},
      {0, "  0.00", "  \xa3" "0.00"},
  };
  for (int width : {34, 40}) {
    WidthGuard guard(width);
    for (const auto& c : cases) {
      EXPECT_EQ(c.pad, MoneyPad(c.pence)) << width << " " << c.pence;
      EXPECT_EQ(c.text, MoneyText(c.pence)) << width << " " << c.pence;
    }
  }
  WidthGuard wide(40);
  EXPECT_EQ(std::string(33, '-'), FillText('-', 33));
  EXPECT_EQ(std::string(10, ' '), SpacesText(10));
  g_PrintWidth = 34;
  EXPECT_EQ(std::string(30, '-'), FillText('-', 33));
  EXPECT_EQ("", SpacesText(2)) << "never fewer than none";
}

TEST(SlipFormatTest, ReplaceAllCountsEveryOccurrence) {
  std::string text = "$a and $a, $b";
  EXPECT_EQ(2, ReplaceAll(text, "$a", "$a$a"));
  EXPECT_EQ("$a$a and $a$a, $b", text) << "a value holding the pattern is not replaced again";
  EXPECT_EQ(0, ReplaceAll(text, "", "x"));
}

TEST(SlipFormatTest, PrintTillListFromTheSetting) {
  const struct {
    const char* setting;
    int rows;
    std::vector<int> tills;
  } cases[] = {
      {"3, 7 12", 10, {3, 7, 12}},
      {"1 2 3 4 5 6 7 8 9 10 11", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"1 2 3 4 5", 3, {1, 2, 3}},
      {"", 10, {}},
      {"4,abc,0,300,5", 10, {4, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.tills, PrinterChooseTills(c.setting, c.rows)) << c.setting;
}

class PrinterSettingTest : public SaleTest {
 protected:
  void TearDown() override {
    PrinterChooseReset();
    SaleTest::TearDown();
  }
};

TEST_F(PrinterSettingTest, ATextSettingNamesAnotherTillsPrinter) {
  WriteSettings("RECEIPT1=3,KITCHEN2\r\nRECEIPT2=SLIP\r\nRECEIPT3=999,BAR\r\nRECEIPT4=0,BAR\r\nRECEIPT5=2,TOOLONGNAME\r\n"
                "RECEIPT6=x,BAR\r\n");
  const struct {
    const char* setting;
    int named;
    const char* reference;
  } cases[] = {
      {"RECEIPT1", 1, "03KITCHEN2"}, {"RECEIPT2", 1, "00SLIP"},     {"RECEIPT3", 1, "FFBAR"},
      {"RECEIPT4", 0, "00RECEIPT"},  {"RECEIPT5", 0, "00RECEIPT"}, {"RECEIPT6", 0, "00RECEIPT"},
      {"RECEIPT7", 0, "00RECEIPT"},
  };
  for (const auto& c : cases) {
    std::string reference = "00RECEIPT";
    EXPECT_EQ(c.named, PrinterFromSetting(reference, c.setting)) << c.setting;
    EXPECT_EQ(c.reference, reference) << c.setting;
  }
  EXPECT_EQ(1, LogCount("RECEIPT4: till \"0\" refused"));
  EXPECT_EQ(1, LogCount("RECEIPT5: printer name \"TOOLONGNAME\" refused"));
}

TEST_F(PrinterSettingTest, APreselectedTillWinsAndTheChoiceIsKeptUntilCleared) {
  CTransaction::PrinterChoice block;
  block.presetTill = 12;
  CPrinterChoose chosen = CPrinterChoose::Load(block, "RECEIPT");
  EXPECT_EQ("0CRECEIPT", block.printer);
  EXPECT_EQ(12, chosen.till);
  EXPECT_EQ(0, block.presetTill) << "the preselection is used up";
  CPrinterChoose::Load(block, "BILL");
  EXPECT_EQ("0CRECEIPT", block.printer) << "a chosen printer stays until the block is cleared";
  CPrinterChoose::Clear(block);
  EXPECT_EQ("", block.printer);
  // Without a screen there is no list: nothing is offered, and the block counts as asked.
  CPrinterChoose::Load(block, "RECEIPT");
  EXPECT_EQ("", block.printer);
  EXPECT_TRUE(block.asked);
}

TEST_F(PrinterSettingTest, TransactionNumberTextsFollowTheirSwitches) {
  auto t = Begun(4);
  const std::string number = CTransaction::FormatTrnNo(t->head.TrnNo);
  EXPECT_EQ(number, TranNoReceiptText(t->head.TrnNo));
  EXPECT_EQ(number, TranNoBillText(t->head.TrnNo));
  WriteSettings("TRANNO_BILL=0\r\n");
  EXPECT_EQ(number, TranNoReceiptText(t->head.TrnNo));
  EXPECT_EQ("", TranNoBillText(t->head.TrnNo));
  EXPECT_EQ("4     ", TableText(*t));
  t->head.Split = 2;
  EXPECT_EQ("4/2   ", TableText(*t));
}

}  // namespace
