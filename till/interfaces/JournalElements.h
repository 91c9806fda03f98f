// Journal elements of till events that are not transactions.
#pragma once
#include <cstdint>

// The element "pluedit": a server saved a product (new when it was learnt). 1 written, 0 not.
int JournalPluEdit(int server, uint64_t plu, int isNew);
