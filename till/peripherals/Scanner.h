// The serial barcode scanner: codes read from this till's scanner port (a serial port of the device
// layer), ended by a CR or LF.
#pragma once

// Reads what the port holds; true when a code that starts with a digit is complete. Its digits (at
// most 19) are then in the scanned-code buffer (ScannedCode) and the code 308 is due.
bool ScannerPoll(int port);
const char* ScannedCode();
void ScannerReset();
