/*
 * Holds the prompt box at the top for a dialog's lifetime, refuses a sale that already has
 * payments, and takes over what was typed on the pad.
 */
#include "till/interfaces/hotel/LinkDialog.h"

#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/transaction/Transaction.h"

namespace hotellink {

// kept_ is built before the body moves the panel, so it is set up while the box is still in its
// old place.
PromptAtTop::PromptAtTop() : kept_(PromptBox().Panel().c_str()) {
  KWTRect r{};
  const char* panel = PromptBox().Panel().c_str();
  if (TouchApi().KWTGetTrueRect(panel, &r)) TouchApi().KWTMoveToXY(panel, r.left, 0, 0);
}

PromptAtTop::~PromptAtTop() { kept_.Restore(); }

bool WholeBillCharge(const CTransaction& tran) {
  // Runs before the payment check, so the guide is gone even when the charge is refused.
  if (auto remove = brenlo::interfaces::Hooks().removePayGuide) remove();
  if (tran.PaymentCount() == 0) return true;
  GlobalMsgBox().MessageOk(hotelstd::kTitle, "%s", "Part payments not allowed for post to account payments");
  return false;
}

std::string TakePadEntry(size_t most) {
  CNumPad& pad = NumPad();
  if (pad.text.empty()) return std::string();
  // Copied before Clear; characters beyond the limit are lost with the pad's text.
  std::string entry = pad.text.substr(0, most);
  pad.Clear();
  return entry;
}

}  // namespace hotellink
