/*
 * Splits a typed entry into offer and state, switches offers or applies a package, and runs the
 * offers again over an open sale so that its prices follow the change.
 */
#include "till/trading/sale/OfferKeys.h"

#include <cstdlib>

#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/Transaction.h"

void OfferKeyNumbers(const std::string& entry, int* first, int* second) {
  // "12.1" gives 12 and 1, "5" gives 0 and 5, and ".1" gives 0 and 1.
  const size_t point = entry.find('.');
  if (point == std::string::npos) {
    *first = 0;
    *second = std::atoi(entry.c_str());
  } else {
    *first = std::atoi(entry.substr(0, point).c_str());
    *second = std::atoi(entry.substr(point + 1).c_str());
  }
}

int MixMatchControlGlobal(int first, int second) {
  CMixMatchControl::SetManual(first, second);
  if (TranIsOpen()) RunMixMatch(CurrentTran(), 0);
  return 1;
}

int MixMatchControlSingle(int first, int second) {
  // A sale is created only to switch an offer on; switching one off never opens a sale.
  if (!TranIsOpen() && second != 0 && !CreateTran()) {
    GlobalMsgBox().MessageOk("${N} MM Control", "%s", "Create Transaction failed");
    return 0;
  }
  std::string message;
  if (!MMControlSingle(CurrentTran(), first, second, &message)) {
    GlobalMsgBox().MessageOk("${N} MM Control", "%s", message.c_str());
    return 0;
  }
  return 1;
}

int PromoPackageApply(const std::string& entry) {
  std::string message;
  if (!ApplyPromoPackage(std::atoi(entry.c_str()), &message)) {
    // A refusal without a message returns 0 with nothing shown.
    if (!message.empty()) GlobalMsgBox().MessageOk("${N} Trading", "%s", message.c_str());
    return 0;
  }
  if (TranIsOpen()) RunMixMatch(CurrentTran(), 0);
  return 1;
}
