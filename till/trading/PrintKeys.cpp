/*
 * Handles the receipt and bill keys and decides whether a bar sale gets a receipt. PrintKeyCommand
 * passes the two keys on, and both paths gather the till's current state in a BillContext for the
 * printing code. It returns false for other events, so the caller can handle them.
 */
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

// A setting of the settings file read the first time it is asked for, and again when asked to.
int SettingOnce(const char* key, int& value, bool& read, bool reload) {
  // The value and its read mark belong to the caller, one pair for each key; a changed setting is
  // seen only after a call with reload.
  if (!read || reload) value = IniOr(key, 0);
  read = true;
  return value;
}

}  // namespace

int LoyaltyReceiptAlways(bool reload) {
  static int value = 0;
  static bool read = false;
  return SettingOnce("LOYRCTALWAYS", value, read, reload);
}

int IntervalReceiptAlways(bool reload) {
  static int value = 0;
  static bool read = false;
  return SettingOnce("INTERVALRCTALWAYS", value, read, reload);
}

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
  // Without a table or without BillProg the bill is printed directly. Otherwise the reprint
  // question comes first, and a refusal returns 0 with nothing printed.
  if (context.table == 0 || !CfgTillInt("BillProg")) return printing::PrintBill(context, true);
  if (!printing::BillReprintAsk(context.open)) return 0;
  return printing::PrintBill(context, false);
}

int BarReceiptWanted(CTransaction& tran) {
  if (StatusManager().AutoReceipt()) {
    if (tran.head.TblNo) return 1;
    // With automatic receipts on, this setting can silence sales without a table only.
    return IniOr("BARAUTORECEIPTOFF", 0) ? 0 : 1;
  }
  // A sale of a loyalty member: its card is in the member block.
  if (LoyaltyReceiptAlways(false) && !FixedGet(tran.member.Card).empty()) return 1;
  if (!IntervalReceiptAlways(false)) return 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    // One pre-order item that is not void is enough.
    if (!IsVoid(it) && (it.ItemFlags & itemflags::kPreOrder)) return 1;
  }
  return 0;
}

int ReprintReceiptKey() {
  // The entry is copied before Clear empties it.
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
