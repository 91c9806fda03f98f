// The card-to-table assignments of the master: "DATA\CCTAB.DAT", records of 14 bytes (a status u16,
// the card number in bytes 2 to 11, the table number u16 last) kept sorted on the card number. Each
// operation reads the file, changes it and writes it whole, under one lock; 0 is success.
#pragma once
#include <cstdint>

inline constexpr int kCardTabRecordSize = 14;
inline constexpr uint16_t kCardTabStoredMark = 0x4131;

// The record with the card number of `record` (bytes 2 to 11): copied into it; 0 found, 1 not.
int CardTabFind(uint8_t* record);
// Stores the record (its first u16 becomes 0x4131), replacing one with the same key; 0 stored.
int CardTabAdd(uint8_t* record);
// Deletes the record with the key of `record`; 0 deleted, 1 not found.
int CardTabDelete(const uint8_t* record);
// The first record of a table (the u16 at +12): copied into `record`; 0 found, 1 not.
int CardTabFindTable(int table, uint8_t* record);
