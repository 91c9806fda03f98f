// The card-to-table assignments of the master: "DATA\CCTAB.DAT", kept through the card table's locked
// wrappers (CardTable.h), records of 14 bytes (a status u16, the card's key in bytes 2 to 11, the table
// number u16 last). The key stored is the card's token (CardToken.h), never its number: a record asked
// with a packed number (digits two a byte, 0xF after the last) has it replaced by the token first, and
// one asked with a token is taken as it stands. Records that still hold packed numbers (a file of an
// older till) have them replaced by their tokens when the file is opened. 0 is success.
#pragma once
#include <cstdint>

inline constexpr int kCardTabRecordSize = 14;
inline constexpr uint16_t kCardTabStoredMark = 0x4131;

// The record with the card of `record` (bytes 2 to 11): copied into it; 0 found, 1 not (or no key).
int CardTabFind(uint8_t* record);
// Stores the record (its first u16 becomes 0x4131, its key the token), replacing one with the same key;
// 0 stored.
int CardTabAdd(uint8_t* record);
// Deletes the record with the key of `record`; 0 deleted, 1 not found.
int CardTabDelete(const uint8_t* record);
// The first record of a table (the u16 at +12): copied into `record`; 0 found, 1 not.
int CardTabFindTable(int table, uint8_t* record);
