#include "till/interfaces/Journal.h"

bool CJournal::IsEnabled() { return false; }

int CJournal::DoTransaction(const CTransaction&, const CTransaction&) { return IsEnabled() ? 1 : 0; }
