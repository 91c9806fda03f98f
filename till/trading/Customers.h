// The sale's customer and room at the trading screen: the "CUSTSHOW" panel with the customer's name and
// the credit still open, the customer assigned by number, card or list, the customer keys (Customers,
// Received on Account, Account) and the room assigned to the sale (Room).
#pragma once
#include <cstdint>

#include "till/base/SaleStamp.h"

struct InputEvent;

namespace customerpanel {
// What the panel was last worked out from: the sale stamp then (kNotWorkedOut: not since the entry, or
// while the reservation link owns the panel), from the sale's values or the current ones, and the pair
// it gave.
struct Shown {
  uint64_t stamp;
  bool fromTransaction;
  uint64_t packed;
};
constexpr uint64_t kNotWorkedOut = ~uint64_t{0};
extern Shown g_shown;
// The panel worked out from its values, drawn when they changed or with force.
uint64_t Refresh(bool force, bool fromTransaction);
}  // namespace customerpanel

// "CUSTSHOW.NAME" and "CUSTSHOW.LIMIT" for the open transaction's customer and room (fromTransaction
// with a transaction open), else the current ones; drawn only when they changed since the last show,
// or with force. The shown room in the high half of the result, the customer in the low half. Asked
// before every input: with the same sale stamp as when it was last worked out nothing it is drawn from
// was written since, and the check is made where it is called.
[[gnu::always_inline]] inline uint64_t CustomerShow(bool force, bool fromTransaction) {
  const customerpanel::Shown& s = customerpanel::g_shown;
  if (!force && s.stamp == SaleStampNow() && s.fromTransaction == fromTransaction) return s.packed;
  return customerpanel::Refresh(force, fromTransaction);
}
// The panel forgets what it showed (the dispatcher's entry empties the cells).
void CustomerShowForget();

// The customer number becomes the current customer and the open transaction's; 0 lets the server pick
// from the customer list. A transaction that has a customer asks before it is replaced. True when the
// customer was assigned.
bool CustomerAssign(int customer);
// Customers (code 387): the entry "customer[.option]": options 1, 2, 3 and 6 open the customer screen in
// its modes 1, 3, 5 and 7 for the number, 5 prints the customer balance report, 7 shows the current
// customer's details; no option assigns the customer.
void CustomersCommand();
// Room (code 390): the room typed (none: asked) becomes the sale's room and the current room.
void RoomAccountAssign();

// "LOYSHOWASPROMPT" (with its colour "LOYSHOWASPROMPTBG", the prompt colour plus 1), read once and
// again with reload (the key dispatcher's entry).
int LoyaltyPromptMode(bool reload);
// With "LOYSHOWASPROMPT": the loyalty member of the open sale on the prompt line (its card, then the
// scheme's name in brackets when the scheme exists); 1 when shown. A member block whose closing
// exchange is done (both its closing flags) or whose card is empty shows nothing.
int LoyaltyPrompt();

// The customer keys of the key dispatcher (387 Customers, 388 Received on Account, 389 Account, 390
// Room); true when the code was one of them.
bool CustomerKeyCommand(const InputEvent& e);
// A swiped customer card at the trading and payment screens: the customer assigned; false when the
// card is not a customer's.
bool CustomerCardSwipe();
