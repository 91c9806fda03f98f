// Journal elements of till events that are not transactions.
#pragma once
#include <cstdint>

// The element "pluedit": a server saved a product (new when it was learnt). 1 written, 0 not.
int JournalPluEdit(int server, uint64_t plu, int isNew);
// The element "timeplan": an entry of this till's time plan changed state (plan number, entry number and
// name, type, first parameter, new state). 1 written, 0 not.
int JournalTimePlan(int plan, int entry, const char* name, int type, int ipam1, int state);
