// The card table (the keyed record file of the till's card definitions): six wrappers, each holding
// the card-table lock around one call of the record-file library. No other code touches the table.
// Results are the library's: nonzero for success, 0 for failure or when the table is not available.
#pragma once

class CKWOwnerLock;

CKWOwnerLock& CardTableLock();   // owner-tracked, id 4

// The kind word of a card definition record, set before the first record of that kind is read.
inline constexpr unsigned short kCardRecordKind = 16689;

int CardTableOpen(const char* path);                    // load into memory
int CardTableClose();                                   // free
int CardTableFindAdd(void* record, int size);
int CardTableFind(int number, void* record, int size);  // in memory, by number
int CardTableFirst(void* record, int size);             // first card definition record
int CardTableWrite(const void* record, int size);
