/*
 * Shows the management picker again after each action until the till closes or the menu is left.
 * Close till sets the shared closing flag, which also ends the loop when it is set elsewhere.
 */
#include "till/payments/ManagementMenu.h"

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/payments/Payments.h"
#include "till/payments/PaymentHooks.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

int ManagementMenu(int loggedOn) {
  // The order of captions fixes the case numbers below, so both must change together; the null
  // pointer ends the list.
  static const char* const kCaptions[] = {"Trading", "Start of day", "Open session", "Close till", nullptr};
  CKWTouch& touch = KWTouch();
  while (loggedOn && !touch.closing) {
    PickerRequest request;
    request.captions = kCaptions;
    request.title = "${N} Management";
    switch (PickerChoose(request)) {
      case 1:
        if (PaymentHooksGet().doTrading) PaymentHooksGet().doTrading();
        break;
      case 2:
        if (StartOfDay() != 0) GlobalMsgBox().MessageOk("${N} Control", "%s", "Start of day failed");
        break;
      case 3:
        if (CVirtualTill(g_TillNo).OpenSession() == 0)
          GlobalMsgBox().MessageOk("${N} Control", "%s", "Open session failed");
        break;
      case 4:
        LogPrintf("Close till from the management menu");
        touch.closing = true;
        return 0;
      default:
        return 0;
    }
  }
  // Reached when nobody was logged on or closing was set during an action.
  return loggedOn;
}
