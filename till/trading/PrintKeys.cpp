#include "till/trading/PrintKeys.h"

#include <string>

#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/StatusManager.h"
#include "till/transaction/Transaction.h"

namespace printing = brenlo::printing;

namespace {

constexpr uint16_t kCodeReceipt = 262, kCodeBill = 263;

}  // namespace

printing::BillContext BillContextNow() {
  printing::BillContext context;
  context.open = TranIsOpen() ? &CurrentTran() : nullptr;
  context.table = CurrentTableNo();
  context.server = static_cast<int>(CurrentServerGet().number);
  context.receiptMode = PendingTran().receiptMode;
  context.autoReceipt = StatusManager().AutoReceipt();
  return context;
}

int RunBillProgram() {
  const printing::BillContext context = BillContextNow();
  if (context.table == 0 || !CfgTillInt("BillProg")) return printing::PrintBill(context, true);
  if (!printing::BillReprintAsk(context.open)) return 0;
  return printing::PrintBill(context, false);
}

int BarReceiptWanted(CTransaction& tran) {
  if (StatusManager().AutoReceipt()) {
    if (tran.head.TblNo) return 1;
    return IniOr("BARAUTORECEIPTOFF", 0) ? 0 : 1;
  }
  // A sale of a loyalty member: its card is in the member block.
  if (IniOr("LOYRCTALWAYS", 0) && !FixedGet(tran.member.loyaltyID).empty()) return 1;
  if (!IniOr("INTERVALRCTALWAYS", 0)) return 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!IsVoid(it) && (it.ItemFlags & itemflags::kPreOrder)) return 1;
  }
  return 0;
}

int ReprintReceiptKey() {
  const std::string text = NumPad().text;
  NumPad().Clear();
  return printing::ReprintReceiptCmd(BillContextNow(), text);
}

bool PrintKeyCommand(const InputEvent& e) {
  if (e.code == kCodeReceipt) {
    ReprintReceiptKey();
    return true;
  }
  if (e.code == kCodeBill) {
    RunBillProgram();
    return true;
  }
  return false;
}
