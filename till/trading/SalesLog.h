// The sales line log: one line per sold, voided or corrected item in "%s\PLUSALES.%03d" of the folder
// "PLSAL1" (or "PLSAL2" when the first cannot be opened), which the till only writes. Closed when
// the server logs off.
#pragma once

struct item5_def;

// Writes the line of an item of a server's transaction with an action character (0 none, 'E' error
// correction, 'X' transaction void): -1 no file could be opened, 0 written (or the log is off), 1 the
// write failed.
int SalesLogWrite(const item5_def& item, int server, char action);
void SalesLogClose();
// Forgets the decision and the folder (tests).
void SalesLogReset();
