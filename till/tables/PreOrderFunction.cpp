// Trading's "Extended" entries 1 to 5: pre-order mode on for a floor and off, the release of a floor's
// held slips, the reset of its numbers and the next number shown.
#include <cctype>

#include "till/base/Log.h"
#include "till/payments/Messages.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/PrtNotify.h"
#include "till/tables/PreOrder.h"
#include "till/tables/PreOrderPrinters.h"
#include "till/tables/TablesHooks.h"
#include "till/transaction/Transaction.h"

namespace brenlo::tables {

namespace {

constexpr const char* kPreOrderTitle = "${N} Pre-Orders";

// Sub-function 1: the mode on for a floor, after the refusals and the question about the order's
// items already assigned to another floor.
int PreOrderModeOn(int floor) {
  const TablesHooks& h = TabHooks();
  if (!h.preOrderSet) {
    LogPrintf("PreOrder: trading is not linked, pre-order mode not available");
    MessageBoxF("%s", "Function not available");
    return 0;
  }
  switch (h.preOrderRefusal ? h.preOrderRefusal() : 0) {
    case 1: MessageBoxF("%s", "No pre-ordering for refunds!"); return 0;
    case 2: MessageBoxF("%s", "No pre-ordering for Reverses!"); return 0;
    case 3: MessageBoxF("%s", "No pre-ordering on split transactions"); return 0;
    default: break;
  }
  bool on = false;
  int current = 0;
  if (h.preOrderGet) h.preOrderGet(on, current);
  CTransaction* tran = h.openTran ? h.openTran() : nullptr;
  if (tran && TranHasPreOrderedItems(*tran) && current != 0 && current != floor) {
    const PreOrderFloorDef* was = PreOrderConfig().Floor(current);
    const int choice = GlobalMsgBox().AskChoice(kPreOrderTitle, "Whole", "After", "Cancel",
                                                "This order is assigned to\n%s\nChange Whole order or\nonly items coming After?",
                                                was ? was->name.c_str() : "");
    if (choice != 0 && choice != 1) return 0;
    if (choice == 0) {
      for (int i = 0; i < tran->ItemCount(); ++i) {
        item5_def& it = *tran->GetItem(i);
        if (!(it.ItemFlags & kItemPreOrdered) || ItemPreOrderFloor(it) == 0) continue;
        ItemSetPreOrderFloor(it, static_cast<uint16_t>(floor));
        it.ItemFlags |= kItemPreOrderMoved;
      }
    }
  }
  h.preOrderSet(true, floor);
  return 1;
}

int PreOrderAskReset(int floor) {
  const PreOrderSettings& s = PreOrderConfig();
  const PreOrderFloorDef* f = s.Floor(floor);
  MMess("This will reset the %s number for\n%s\nto ONE. Do you want to proceed?", s.trayText.c_str(),
        f ? f->name.c_str() : "all floors");
  const int choice = MMessAsk("YES", "CANCEL");
  MMessClear();
  if (choice != 0) return 0;
  PreOrderReset(floor);
  return 1;
}

int PreOrderShowNext(int floor) {
  const PreOrderSettings& s = PreOrderConfig();
  const PreOrderFloorDef* f = s.Floor(floor);
  int number = 0;
  if (const int error = PreOrderNext(floor, number)) {
    LogPrintf("PreOrder: Floor %d Could not obtain %s number(%d)", floor, s.trayText.c_str(), error);
    MessageBoxF("Could not obtain %s number(%d)", s.trayText.c_str(), error);
    return 0;
  }
  MessageBoxF("Next %s number for\n%s\nis %d", s.trayText.c_str(), f ? f->name.c_str() : "", number);
  return 1;
}

}  // namespace

int PreOrderFunction(const std::string& text) {
  const PreOrderSettings& s = PreOrderConfig();
  if (!s.enabled) {
    MessageBoxF("%s", "Pre-ordering not correctly configured");
    return 0;
  }
  const int sub = text.empty() ? 0 : text[0] - '0';
  // The floor after the point: -1 none given.
  int floor = -1;
  const size_t point = text.find('.');
  if (point != std::string::npos) {
    const std::string part = text.substr(point + 1);
    bool digits = !part.empty();
    for (char c : part) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    floor = digits && part.size() < 4 ? std::atoi(part.c_str()) : -2;
    if (floor == -2 || floor > static_cast<int>(s.floors.size())) {
      MessageBoxF("%s", "PreOrder: Invalid floor number");
      return 0;
    }
  }
  // Sub-function 4 with floor 0 resets every floor; elsewhere none or 0 is this till's floor.
  const int f = sub == 4 ? (floor < 0 ? s.defaultFloor : floor) : (floor <= 0 ? s.defaultFloor : floor);
  if (sub >= 1 && sub <= 5 && sub != 2 && !(sub == 4 && f == 0) && !s.Floor(f)) {
    MessageBoxF("%s", "PreOrder: Invalid floor number");
    return 0;
  }
  switch (sub) {
    case 1:
      return PreOrderModeOn(f);
    case 2:
      if (TabHooks().preOrderSet) TabHooks().preOrderSet(false, 0);
      return 1;
    case 3:
      PreOrderReleaseSlips(f);
      return 1;
    case 4:
      return PreOrderAskReset(f);
    case 5:
      return PreOrderShowNext(f);
    default:
      MessageBoxF("%s", "Invalid extended function");
      return 0;
  }
}

}  // namespace brenlo::tables
