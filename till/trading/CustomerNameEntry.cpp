#include "till/trading/CustomerNameEntry.h"

#include "till/dialogs/AlphaKeyboard.h"
#include "till/registry/CustomerNames.h"
#include "till/screen/CellUtil.h"
#include "till/trading/CurrentTran.h"
#include "till/transaction/Transaction.h"

namespace {
constexpr int kNameMax = 21;
}

bool CustomerNameAsk(std::string& name) {
  if (!brenlo::registry::CNInUse()) return false;
  char text[kNameMax + 1] = "";
  ShowStatusPrompt("Enter Name or Cancel with Esc", 15);
  const int result = AlphaInput(text, kNameMax, 1, 0);
  ShowStatusPrompt("", 15);
  if (result != 0 || !*text) return false;
  name = text;
  return true;
}

void CustomerNameTake(CTransaction& t) {
  const std::string& name = PendingTran().customerName;
  if (!brenlo::registry::CNInUse() || !t.head.TblNo || name.empty()) return;
  FixedSet(t.head.CustName, name, 20);
}

void CustomerNameSave(CTransaction& t) {
  std::string& name = PendingTran().customerName;
  if (!brenlo::registry::CNInUse() || !t.head.TblNo || name.empty()) return;
  brenlo::registry::CNSave(t.head.TblNo, t.head.Split, FixedGet(t.head.CustName).c_str());
  name.clear();
}
