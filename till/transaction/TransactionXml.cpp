// XML update records of a saved transaction for the back office.
#include "till/transaction/Transaction.h"

// The record writer comes with the back-office transfer; until then no record is due, and a
// transaction that was never started has none to give.
bool CTransaction::XmlTransfer(const CTransaction& stored, bool full, bool noUpdate) { return started_ != 0; }
