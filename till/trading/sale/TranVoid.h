// The void of the whole open transaction: after the operator confirms, every line goes to the sales
// log with "X", the void is audited, the transaction is marked void, posted to the back-office export,
// its stock given back and its void receipt printed; it is closed and the server's bar transaction
// opened.
#pragma once

// 1 when the transaction was voided, else 0 (refusals shown; ask: the operator confirms first).
int VoidTransaction(bool ask);
// The VOID TRN key: the void, and the item list redrawn.
bool VoidTransactionCommand(bool ask);
