// Key-value rows of the configuration (SysValues) through handles 0 to 3, the colours file and the
// customer table mode (C linkage, loadable by name).
#pragma once

extern "C" {

// Adds or updates the row (name, index) with all three values: 0 written, 1 failed.
int SysValueAdd(int handle, const char* name, int index, const char* text, int value, double fvalue);
// Reads the row (name, index): 0 found, 1 not found (outputs untouched). Each non-null output gets its
// value; *text points to a caller buffer of at least 151 bytes and receives up to 150 characters.
int SysValueGet(int handle, const char* name, int index, char** text, int* value, double* fvalue);
int SysValueClose(int handle);

// The colour rows ("Colour", 1 to 64) as the colours file "%s\DATA\COLOURS.TXT": 1 written; 0 when
// there is no colour row or the file cannot be made.
int DBColoursToFile(const char* path);
// Reads a colours file back into the colour rows: 1 when the file was read, 0 when it cannot be opened.
int DBColoursFromFile(const char* path);

// Customer table of record objects made from now on: 0 Customers, 1 Customers2. Returns 0.
int CustomersSetMode(int mode);

}  // extern "C"
