// What the room-charge dialogs of the serial hotel links share: the prompt box kept at the top of the
// screen while the dialog runs, and a code typed on the numeric pad before a row is touched.
#pragma once
#include <string>

#include "till/screen/CellUtil.h"

class CTransaction;

namespace hotellink {

// Moves "PROMPTBOX" to the top of the screen and puts it back where it was when it goes out of scope.
class PromptAtTop {
 public:
  PromptAtTop();
  ~PromptAtTop();
  PromptAtTop(const PromptAtTop&) = delete;
  PromptAtTop& operator=(const PromptAtTop&) = delete;

 private:
  CPanelRectKeeper kept_;
};

// The start of a link's room-charge dialog: the payment guide removed; false, with its box, when the
// sale already holds a payment (the link charges the whole bill).
bool WholeBillCharge(const CTransaction& tran);

// The numeric pad's entry, cut to `most` characters, and the pad cleared; empty when nothing was typed.
std::string TakePadEntry(size_t most);

}  // namespace hotellink
