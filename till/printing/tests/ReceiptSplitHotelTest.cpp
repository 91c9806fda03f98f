// The note of a split share on a split bill, and the VAT lines of a bill paid to a hotel room.
#include <string>
#include <vector>

#include "till/printing/Receipt.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class ReceiptSplitHotelTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  }
  static item5_def Share(int n, int d) {
    item5_def it;
    it.PluID = 2002;
    it.Quantity = it.QuantityOriginal = 1.0f / static_cast<float>(d);
    it.Amount = it.Price = 100;
    it.SplitByN = n;
    it.SplitByD = d;
    return it;
  }
  static std::string Notes(CTransaction& t) {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    std::string out;
    for (int i = 0; i < t.ItemCount(); ++i) {
      const int written = t.PrintSplitText(i, job);
      out += std::to_string(written);
    }
    out += "|" + brenlo::spooler::SpoolJobText(job);
    brenlo::spooler::spoolw_cancel(job);
    return out;
  }
};

TEST_F(ReceiptSplitHotelTest, EachShareOfASplitBillGetsItsNote) {
  const struct {
    std::vector<std::pair<int, int>> shares;
    const char* notes;
  } cases[] = {
      {{{1, 3}, {2, 3}, {3, 3}}, "111|    Split by 1/3\n    Split by 2/3\n    Split by 3/3\n"},
      {{{2, 3}, {2, 3}}, "01|    Split by 2/3\n"},   // two lines of one share: the note after the second
      {{{1, 1}, {1, 1}}, "00|"},                      // not split
  };
  for (const auto& c : cases) {
    auto t = Begun();
    for (const auto& s : c.shares) ASSERT_TRUE(t->AppendItem(Share(s.first, s.second)));
    EXPECT_EQ(Notes(*t), c.notes);
  }
}

TEST_F(ReceiptSplitHotelTest, HotelVatLinesFollowTheTemplate) {
  auto t = Begun();
  t->ext.VatStored |= 1;
  t->ext.VatRates = {20.0f, 5.0f, 0, 0, 0, 0};
  CTransaction::CReceipt receipt(*t);
  const int32_t band0[6] = {1200, 0, 0, 0, 0, 0};
  const int32_t two[6] = {1200, 2100, 0, 0, 0, 0};
  // "$v" and "$V" are "%6.2f" with the currency symbol before the first digit.
  const struct {
    const char* templ;
    const int32_t* gross;
    std::vector<std::string> lines;
  } cases[] = {
      {"$a $r $t $v", band0, {"", "A 20.00% 12.00   \xA3" "2.00"}},
      {"$a $r $t $v $V", band0, {"", "A 20.00% 12.00   \xA3" "2.00 $V", "$a $r $t $v   \xA3" "2.00"}},
      {"VAT $a $v", two, {"", "VAT A   \xA3" "2.00", "VAT B   \xA3" "1.00"}},
      {"Total VAT $V", two, {"Total VAT   \xA3" "3.00"}},
      {"%s%n $a", band0, {"", "%s%n A"}},   // a settings text is never a format
      {"", band0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(receipt.HotelVatLines(c.templ, c.gross), c.lines) << c.templ;
}

TEST_F(ReceiptSplitHotelTest, ABillPaidToARoomPrintsItsVatLines) {
  WriteSettings("HTLVAT=Band $a $r VAT$v\r\n");
  Product(2002, "Ale", {350}, 2);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  const int32_t gross[6] = {700, 0, 0, 0, 0, 0};
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  CTransaction::CReceipt receipt(*t);
  EXPECT_EQ(receipt.PrintHotelVat(job, gross), 2);
  const std::string text = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  EXPECT_NE(text.find("\nBand A "), std::string::npos) << text;
  EXPECT_EQ(text.rfind("\n", 0), 0u) << text;   // the empty line first

  // The receipt of the sale paid to a room carries them after its VAT analysis.
  payment3_def room;
  room.PayMeth = 0;
  room.pymtype = payflags::kTypeRoom;
  room.Amount = room.Tender = 700;
  ASSERT_TRUE(t->AppendPayment(room));
  brenlo::spooler::SpoolJob* receiptJob = brenlo::spooler::SpoolTextJob();
  CTransaction::CReceipt(*t).PrintReceiptTo(receiptJob, 40, true);
  const std::string printed = brenlo::spooler::SpoolJobText(receiptJob);
  brenlo::spooler::spoolw_cancel(receiptJob);
  EXPECT_NE(printed.find("\nBand A "), std::string::npos) << printed;
}

}  // namespace
