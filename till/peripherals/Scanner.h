// The serial barcode scanner: codes read from this till's scanner port (a serial port of the device
// layer, 9600 baud, 8 data bits, no parity, DTR and RTS raised), each ended by ETX, EOT, LF, CR or a
// zero byte. A code starts with its first decimal digit (bytes before it are dropped) and holds at most
// 19 characters: a longer one keeps its first 18 and the last before the terminator.
#pragma once

// Reads what the port holds, one byte at a time; true when a code is complete (ScannedCode and
// ScannedValue then hold it: the scanner event 308 is due). The port is set up on the first poll and
// again when the port changes; a port that does not open is tried again on the next poll. A partial
// code waits in the buffer for the next poll.
bool ScannerPoll(int port);
const char* ScannedCode();
double ScannedValue();     // the code as a decimal number
// Closes the scanner's port (the till's devices closing down); the poll state is kept.
void ScannerClose();
// Forgets the poll state and the last code (the next poll sets the port up again).
void ScannerReset();
