// The commands between ringing up and paying: the subtotal that takes the sale to the payment screen,
// the refund-mode toggle, the deposit prepayment, the covers command and the user programs.
#pragma once

class CTransaction;

// The next trading state: 3 to the payment screen, 0 after a sale of no value was closed, otherwise
// the current state.
int SubtotalToPayment();
// A table in a group goes to payment alone: the lead of a group with other tables is refused, any
// other table of a group only when the operator confirms. True to go on.
bool TableGroupSubtotalCheck(const CTransaction& tran);
void ToggleRefundMode();
int DepositPrepayment();
// 1 when the covers were set, 0 when cancelled.
int CoversCommand();
// The covers typed on the pad ("Enter no. of covers"); -1 when cancelled. The till's "CoversCompulsory"
// keeps asking until a number is typed, unless notForced.
int CoversEnter(bool notForced);
// Non-zero when the user program was started.
int RunUserProgram(int number);
