/*
 * Prints several sales as one receipt: RoomBillPrint is given a renderer that writes each sale's
 * lines with a receipt of that sale, and the heads, totals and tail with the receipt of the
 * combined bill. The VAT totals gathered on the bill link the two, so Head has to run before the
 * first SaleLines.
 */
#include "till/printing/RoomBillReceipt.h"

#include "till/accounts/RoomBill.h"
#include "till/printing/Receipt.h"

namespace brenlo::printing {

namespace {

// The receipt renderer of the combined bill as the accounts' room bill asks for it.
class RoomBillReceipt : public RoomBillRenderer {
 public:
  explicit RoomBillReceipt(CTransaction& bill) : bill_(bill), receipt_(bill) { receipt_.width = 40; }
  CTransaction& Bill() override { return bill_; }
  void Head(spooler::SpoolJob* job) override {
    // SaleLines appends to these lists, so totals left from an earlier print would be counted
    // twice if they stayed.
    for (int rate = 0; rate < 6; ++rate) bill_.VatTotals(rate).clear();
    receipt_.PrintHeadLines(job);
    receipt_.PrintHeader(job);
  }
  void SaleLines(spooler::SpoolJob* job, CTransaction& sale) override {
    CTransaction::CReceipt lines(sale);
    lines.width = 40;
    lines.PrintItemLines(job);
    for (int rate = 0; rate < 6; ++rate)
      for (const CTransaction::VATtotal& v : sale.VatTotals(rate)) bill_.VatTotals(rate).push_back(v);
  }
  int32_t Totals() override {
    bill_.RecalcTotals();
    receipt_.Breakdown();
    return receipt_.itemsTotal;
  }
  void Tail(spooler::SpoolJob* job) override {
    if (bill_.PaymentCount() > 0) {
      spooler::SpoolAttr(job, "bold");
      receipt_.PrintTenderAnalysis(job);
    }
    receipt_.PrintVatAndFooter(job, 40);
  }

 private:
  CTransaction& bill_;
  CTransaction::CReceipt receipt_;
};

}  // namespace

int PrintRoomBill(CTransaction& bill, const std::string& printer) {
  RoomBillReceipt renderer(bill);
  return RoomBillPrint(printer, renderer) ? 1 : 0;
}

}  // namespace brenlo::printing
