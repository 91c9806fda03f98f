// XML update records of saved transactions for the back office, as the data exchange writes them.
#pragma once

class CTransaction;

// Writes the update records of a saved transaction against its stored copy; true when one was written.
bool XmlTransfer(const CTransaction& tran, const CTransaction& stored, bool full, bool noUpdate);
