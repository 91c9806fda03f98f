// The till's card-link table "DATA\CCTAB.DAT" (14-byte records: status "1A" or "ZZ", the card number
// packed in bytes 2 to 11, a signed 16-bit table number at 12) kept as a sorted record file below the
// till's own root folder: open (load into memory), close, find or add a record, find a record in
// memory by its number, read the first record of a kind, write, delete. Callers hand over a buffer of
// at least one record. Results: nonzero for success, 0 for failure.
//
// One process-wide table; the till calls these only under its card-table lock.
#pragma once
#include <cstdint>

namespace brenlo::oldload {

// The kind word at the start of a record, read by RecFileFirst ("1A" for a live card link).
inline constexpr int kRecKindOffset = 0;
inline constexpr int kRecFileRecordSize = 14;

int RecFileOpen(const char* root);                      // root folder; null: "C:\Tpro" (the installation)
int RecFileClose();
int RecFileFindAdd(void* record, int size);             // by card number: the stored record, else added
int RecFileFindCard(void* record, int size);            // by card number: the stored record, else 0
int RecFileFind(int number, void* record, int size);    // in memory, by the record's table number
int RecFileFirst(void* record, int size);               // first record of the kind set in the record
int RecFileWrite(const void* record, int size);         // stored as live, updated in place or added
int RecFileDelete(const void* record, int size);        // by card number: marked deleted in the file
int RecFileCount();                                     // live records loaded
bool RecFileIsOpen();                                   // the file open (RecFileOpen succeeded, not closed)

}  // namespace brenlo::oldload
