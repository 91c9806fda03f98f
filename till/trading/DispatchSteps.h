// The key dispatcher's own steps around its commands: what it reads when trading opens, what it
// looks after before each input, the values it clears before the codes that leave the sale in hand,
// and what it lets go of when trading leaves states 1 and 2.
#pragma once
#include <cstdint>

// Entry: the numeric pad hidden for logged-on style 4, the VAT letters per payment method, the
// dispatcher's options, this till's gate set with the time plan's gates, the open-price product
// when "OPENPRICEKEEP" keeps open prices, the promotion options, and the customer cells emptied.
void DispatchEntryRead();
// The empty product record that carries kept open prices (PLU 100000000070000); false when it could
// not be written.
bool OpenPriceProductEnsure();
// Before each input: attendance of a newly seen server, a bar transaction reserved for a server
// without one, the waiting authorisation events dropped, the kitchen-suspended warning shown once per
// transaction, and the entry's maximum length.
void DispatchBeforeInput();
// Before each input: the open transaction's table limit, price band and receipt mode copied into the
// information line's values (the override preset forgotten once a transaction took it), cleared when
// the transaction is gone.
void InfoLineValuesStep();
// Queued user messages pop up while the dispatcher waits unless reverse mode is on; the sale is saved
// first when the till saves transactions as they change.
bool UserMessagesHeld();
void UserMessagesBeforeInput();
// The codes before which the sale's one-shot values go (price-band override, PLU modifier, receipt
// mode, analysis shift, one-shot VIP).
bool ResetsBeforeCommand(uint16_t code);
void PreCommandResets(uint16_t code);
// Leaving: the analysis shift off, the sale saved, a reserved but unstarted registry entry removed,
// the waiting authorisation events dropped, the table unlocked unless the sale goes to payment,
// reverse mode and the PLU shift ended, and the connection to another till's data master closed.
void DispatchExitRelease();
// The last server the dispatcher saw (attendance); 0 before the first input.
int DispatchLastServer();
void DispatchStepsReset();
