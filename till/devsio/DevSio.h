// The till's serial-port functions: ports 1 to 9 by number through the terminal library's serial
// ports (Sio*). Port n is the device named by the settings-file key "COMPORT<n>" (default section),
// else the platform's COM map (/dev/ttyS<n-1> by default). Time-outs are in units of 50 ms, as every
// caller of the device layer gives them.
#pragma once

// Opens the port and sets speed, framing (mode: bits 0-2 parity 0 none, 1 odd, 3 even; bit 7 or mode
// 0 eight data bits) and the lines (line control bit 0 holds DTR and RTS on). 0 when the port opened,
// 1 when it did not (the result of the speed setting is not used).
int DevSioOpenInit(int port, int baud, int mode, int lineControl);
// DevSioOpenInit with line control 0; callers then set the modem lines themselves.
int DevSioOpenMode(int port, int baud, int mode);
int DevSioClose(int port);                 // 1 closed, 0 was not open
int DevSioCloseError(int port);            // closes, then the library's last error
int DevSioReopen(int port);                // reopens a closed port with its last settings
int DevSioReadw(int port, char* buffer, int length, int timeout);   // bytes read
int DevSioReadx(int port, char* buffer, int length);                // bytes waiting now
int DevSioWrite(int port, const char* data, int length, int timeout);   // bytes written, never negative
int DevSioClear(int port);                 // nonzero on success
int DevSioModout(int port, int bits);      // bit 0 DTR, bit 1 RTS; 1
int DevSioModin(int port);                 // 0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier
int DevSioSetBreak(int port, int on);      // 1 when the port exists
void DevSioNoOp(int port);
// The library's last error: 100 port number not allowed, 101 port not open, else the system's.
int DevSioLastError();
// Closes every port (till shutdown).
void DevSioCloseAll();
