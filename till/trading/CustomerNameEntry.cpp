#include "till/trading/CustomerNameEntry.h"

#include "till/dialogs/AlphaKeyboard.h"
#include "till/registry/CustomerNames.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kNameMax = 21;
constexpr int kFieldMax = 20;

bool On() { return brenlo::registry::CNInUse(); }

// The sale whose name changed and is not yet stored (0 none): its table and split.
struct Changed {
  int table = 0, split = 0;
};
Changed g_Changed;

void Mark(const CTransaction& t) { g_Changed = {t.head.TblNo, t.head.Split}; }

}  // namespace

bool CNAskName() {
  if (!On()) return false;
  std::string& name = PendingTran().customerName;
  name.clear();
  char text[kNameMax + 1] = "";
  ShowStatusPrompt("Enter Name or Cancel with Esc", 15);
  const int result = AlphaInput(text, kNameMax, 1, 0);
  ShowStatusPrompt("", 15);
  if (result != 0 || !*text) return false;
  name = text;
  return true;
}

bool CNSetNameFrom(CTransaction& t, const std::string& name) {
  if (!On() || !t.head.TblNo) return false;
  const std::string kept = name.substr(0, kFieldMax);
  if (FixedGet(t.head.CustName) == kept) return false;
  FixedSet(t.head.CustName, kept, kFieldMax);
  Mark(t);
  return true;
}

bool CNSetName(CTransaction& t) { return CNSetNameFrom(t, PendingTran().customerName); }

void CNTakeName(CTransaction& t) {
  const std::string& name = PendingTran().customerName;
  if (!On() || !t.head.TblNo || name.empty()) return;
  FixedSet(t.head.CustName, name, kFieldMax);
  Mark(t);
}

void CNClearName(CTransaction& t) {
  if (!On() || !t.head.TblNo) return;
  t.head.CustName = {};
  Mark(t);
  CNSave(t);
}

int CNSave(CTransaction& t) {
  if (!On() || !t.head.TblNo || g_Changed.table != t.head.TblNo || g_Changed.split != t.head.Split) return 0;
  const int result = brenlo::registry::CNSave(t.head.TblNo, t.head.Split, FixedGet(t.head.CustName).c_str());
  if (result == 0) g_Changed = {};
  PendingTran().customerName.clear();
  return result;
}

void CNNameAndSave() {
  if (!CNAskName()) return;
  CTransaction& t = CurrentTran();
  if (TranIsOpen() && t.head.TblNo && CNSetName(t)) {
    t.Save(0);
    CNSave(t);
  }
  PendingTran().customerName.clear();
}

void CNShowCurrent() {
  if (!On()) return;
  const CTransaction& t = CurrentTran();
  const std::string name = TranIsOpen() ? FixedGet(t.head.CustName) : PendingTran().customerName;
  GlobalMsgBox().MessageOk(kCustomerNamesTitle, "Current customer is\n%s", name.c_str());
}
