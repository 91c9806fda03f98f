// The canteen receipt: the user's balances before and after the payment below the VAT lines, and the
// canteen user in place of the server block.
#include <cstring>
#include <memory>
#include <string>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenReceipt.h"
#include "till/canteen/CanteenRun.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/printing/Receipt.h"
#include "till/screen/ScreenState.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/CurrentTran.h"

using brenlo::spooler::SpoolPrintf;

namespace {

// Built on the standard receipt: it adds the balance lines and replaces the server block, and
// leaves the rest to CReceipt.
class CCanteenReceiptNew : public CTransaction::CReceipt {
 public:
  explicit CCanteenReceiptNew(CTransaction& sale) : CReceipt(sale) {}

  int Print() override {
    CanteenRunState& run = CanteenRun();
    // While the receipt is held nothing is printed; receiptHeld records that one was asked for, so
    // that it can be printed later.
    if (run.holdReceipt) {
      run.receiptHeld = true;
      return 0;
    }
    // Set before the base class prints, since CReceipt::Print runs the whole receipt.
    afterVatText = CCanteenTradingNew::BalanceLines(CCanteenControl::UserBefore(), CCanteenControl::UserAfter(),
                                                    CanteenRevaluationTotal(*trn));
    return CReceipt::Print();
  }

  void PrintServerBlock(SpoolJob* job) override {
    const trnhead_def& h = trn->head;
    if (CanteenSetting("RCTWITHSERVER", 0)) {
      // A sale without a server number of its own takes the server now logged on.
      const int number = h.SrvNo ? h.SrvNo : static_cast<int>(CurrentServerGet().number);
      CServer server;
      std::string name;
      // strnlen stops at the field's size, as a name that fills the field has no terminating zero.
      if (server.Equ(number)) name = brenlo::text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)));
      if (name.empty()) name = brenlo::text::Format("Server %d", number);
      SpoolPrintf(job, "SERVER %d : %s\n", number, name.c_str());
    }
    int noPrint = 0;
    IniGetInt(nullptr, "LOYNOPRINT", &noPrint);
    // LOYNOPRINT drops the user lines but not the server line above. A sale without an account
    // payment shows its user only with RECEIPTHDRCASH.
    if (noPrint || (!CanteenHasAccountPayment(*trn) && !CanteenSetting("RECEIPTHDRCASH", 0))) return;
    const CanteenModeFlags& modes = CanteenModes();
    const CCanteenUserRec& user = CCanteenControl::CurrentUser();
    // With nobody identified any more, the member record stored in the sale stands in. The
    // off-line default user (0x80) prints nothing; an off-line user (0x40) has a number but no
    // name line.
    if (!user.Valid) {
      const memberblk_def& m = trn->member;
      if (!(m.Flags & 1) || (m.Flags & 0x80)) return;
      SpoolPrintf(job, "\n");
      if (!(m.Flags & 0x40))
        SpoolPrintf(job, "%.16s %s\n", FixedGet(m.Lines[1]).c_str(), FixedGet(m.Lines[0]).c_str());
      if (modes.cardMode) SpoolPrintf(job, "%-26s %010u\n", "Admin No:", static_cast<uint32_t>(m.Points));
      else if (modes.biometrics) SpoolPrintf(job, "%-32s %06d\n", "Admin No:", m.Points);
      return;
    }
    if (user.OfflineDummy) return;
    SpoolPrintf(job, "\n");
    if (!user.OfflineUser) SpoolPrintf(job, "%.16s %s\n", user.Name2.c_str(), user.Name1.c_str());
    if (modes.biometrics) SpoolPrintf(job, "%-32s %06d\n", "Admin No:", static_cast<int>(user.Id));
    else if (modes.cardMode) SpoolPrintf(job, "%-28s %010u\n", "Admin No:", user.CardId);
  }
};

}  // namespace

std::unique_ptr<CTransaction::CReceipt> CanteenReceiptMake(CTransaction& sale) {
  return std::make_unique<CCanteenReceiptNew>(sale);
}
