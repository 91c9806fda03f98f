// The till's idle gate set: gates operated by hand while no transaction is open. A new transaction
// starts from a copy of it; start of trading and every reset of the current transaction refill it
// from the scheduler.
#pragma once
#include "till/transaction/GateSet.h"

class CTransaction;

CGateSet& IdleGateSet();
// Clears the idle gate set and merges the scheduler's gates of this till into it.
void IdleGatesReset();
// The "Operate Gate" function (140) with the gate number of its key: operates the gate in the open
// transaction's set, else in the idle set. 0 for a number outside 1..200, else 1.
int OperateGateByHand(int number, CTransaction* openTran);
