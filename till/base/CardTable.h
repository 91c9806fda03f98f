// The card table "DATA\CCTAB.DAT" (the card-link records of oldload/RecFile.h: status, the card number
// packed in bytes 2 to 11, a table number at 12): wrappers, each holding the card-table lock around one
// call of the record-file library. No other code touches the table. Results are the library's: nonzero
// for success, 0 for failure.
#pragma once

class CKWOwnerLock;

CKWOwnerLock& CardTableLock();   // owner-tracked, id 4

// The kind word of a live card record ("1A"), set before the first record of that kind is read.
inline constexpr unsigned short kCardRecordKind = 16689;

int CardTableOpen(const char* root);                    // load "DATA\CCTAB.DAT" below root (null: "C:\Tpro")
int CardTableClose();                                   // free
bool CardTableIsOpen();
int CardTableFindAdd(void* record, int size);
int CardTableFindCard(void* record, int size);          // by card number, nothing added
int CardTableFind(int number, void* record, int size);  // in memory, by number
int CardTableFirst(void* record, int size);             // first card definition record
int CardTableWrite(const void* record, int size);
int CardTableDelete(const void* record, int size);     // by card number
