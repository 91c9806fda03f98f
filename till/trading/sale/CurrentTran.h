// The till's one current transaction, on which every trading command works, and the questions the
// trading code asks of it. Until table and bar-tab opening go through the registry here, a sale that
// finds no open transaction begins a bar transaction of the current server (table 0, split = server).
#pragma once

class CTransaction;

CTransaction& CurrentTran();
// True when the current transaction is started, not closed, and belongs to the current server and
// to the current table (0 at the bar).
bool TranIsOpen();
// Starts the current transaction; false (with the message shown) when it could not be begun.
bool CreateTran();
// The current table number (0 at the bar).
int CurrentTableNo();
// Forgets the current transaction (a new, unstarted one takes its place).
void CurrentTranReset();
