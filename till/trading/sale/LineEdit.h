// Commands that change lines already rung up: void mode (touched lines voided or un-voided, normal
// or wastage), expanding a line of several units into single units, and moving lines within the
// order. Each change is saved and, with "TRANSAVEMODE" above 1, handed to the background save.
#pragma once

struct item5_def;

// The void keys: 267 normal void, 401 wastage void. Waits for touched lines until the cancel key or
// the same key (one line only without "StayDownVoid"). A promotion package line takes its package with
// it, a prepayment line its prepayments; either ends the mode. At its end the lines it voided are
// printed as this till asks ("PrintVoidBefore", "PrintVoidAfter") and voided deposit lines release
// their deposits. Always true.
bool VoidMode(int code);
// The void mode's kind while it runs (0 none, 1 normal, 2 wastage): the item list draws by it.
int VoidModeKind();
// Whether a line may be voided (or un-voided) by the key `code`; each refusal shown. `rerunMixMatch`
// is set when an offer that is no longer active must be worked out again.
// A line that took part in an offer no longer active asks first.
bool VoidCheck(const item5_def& item, int code, bool& rerunMixMatch);
// A split-share, item-promotion or deferred-promotion line on the kitchen's ticket needs function 399
// once per void mode (askOnce then cleared); the authoriser is put on the line. False when refused.
bool VoidAuthorise(item5_def& item, bool& askOnce);
// Voids a prepayment line (not yet voided) for good: its prepayments go (a gift card's by its text,
// otherwise after the operator confirms), the void is printed and the line removed. False when not a
// prepayment line or not confirmed.
bool PrepaymentLineVoid(int index);
// The expand key: a touched line of two or more units loses one (whole 0) or all but one (whole 1),
// the units becoming lines of one after it.
bool LineExpand(int whole);
// The move key: a touched line (the last with `last`), with its sub-items and qualifiers, is placed
// before a second touched line (or at the end).
bool LineMove(int last);
// The bill-lock override: "LOCKOVERRIDEMODE" lets a manager through at once, else an authorising
// server is asked for. 1 overridden (the transaction marked, its lock cleared), 0 refused.
int BillLockOverride();
// The dispatcher's gate: 1 passes, 0 refused while the bill is locked.
int BillLockGate(int code, bool lineTouchMode);
// Saves the current transaction and, with "TRANSAVEMODE" above 1, sends it to the master.
void LineEditSave();
// After a line of the current transaction changed: `mixMatchHit` is set when it is a mix-and-match line
// or takes part in an offer (the offers must run again), `loyaltyHit` when a bonus of the sale's loyalty
// card matches it (the card's bonuses must be applied again). Neither is cleared.
void MixMatchRecheck(const item5_def& item, bool& mixMatchHit, bool& loyaltyHit);
