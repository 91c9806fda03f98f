// The sale's customer and room at the trading screen: the "CUSTSHOW" panel with the customer's name and
// the credit still open, the customer assigned by number, card or list, the customer keys (Customers,
// Received on Account, Account) and the room assigned to the sale (Room).
#pragma once
#include <cstdint>

struct InputEvent;

// "CUSTSHOW.NAME" and "CUSTSHOW.LIMIT" for the open transaction's customer and room (fromTransaction
// with a transaction open), else the current ones; drawn only when they changed since the last show,
// or with force. The shown room in the high half of the result, the customer in the low half.
uint64_t CustomerShow(bool force, bool fromTransaction);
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
