// Exports of the terminal peripheral library DevPanel5 (C linkage, loadable by name). Results are 1 for
// success and 0 for failure (or a count or value); the library keeps one last error for DevError.
// Ports are numbered 1 to 9, drawers 0 and 1.
#pragma once
#include <cstdint>

extern "C" {
// Serial ports (a standard port "COM<n>", or on device types 0 and 1 the driver's serial channel on
// port 7 and printer channel on port 8). Time-outs in milliseconds.
int SioOpen(int port);
int SioClose(int port);
int SioReopen(int port);
int SioClear(int port);
int SioReadx(int port, char* buffer, int length);
int SioReadw(int port, char* buffer, int length, int timeoutMs);
int SioWrite(int port, const char* data, int length, int timeoutMs);
// mode: bits 0-2 parity (0 none, 1 odd, 3 even), bit 7 (or mode 0) eight data bits; line control bit
// 0 holds DTR and RTS on.
int SioInit(int port, int baud, int mode);
int SioInitEx(int port, int baud, int mode, int lineControl);
int SioModin(int port);               // 0x10 CTS, 0x20 DSR, 0x40 ring, 0x80 carrier
int SioModout(int port, int bits);    // bit 0 DTR, bit 1 RTS
int SioSetBreak(int port, int on);

// Magnetic card reader of the terminal.
int McrOpen(int mode);
int McrOpenEx(int mode, int t1start, int t1end, int t2start, int t2end, int t3start, int t3end);
// Tracks 1 and 2 of the last card (buffers of 76 and 37 bytes; lengths out).
int McrReadx(char* track1, int* length1, char* track2, int* length2);
// Three tracks: lengths hold the capacity on entry (0 no limit), the track's full length on return.
int McrReadEx(char* track1, int* length1, int* status1, char* track2, int* length2, int* status2, char* track3,
              int* length3, int* status3);
int McrRead3Raw(char* buffer, int* length);

// Buzzer: through the driver on device type 1, the PC speaker otherwise.
void BuzzOneShot(int32_t durationMs, int32_t pitchHz);
void BuzzOn(int32_t pitchHz);
void BuzzOff();

// Keylock and clerk keys.
uint16_t KeyCode();                   // the key now turned, 0 none
void KeyOpen(int on);
int GetClerkKey(uint8_t key[8]);      // 8 a clerk key's identity, 2 a keylock code (16-bit), 0 none
int CLCKeyAvailable();

// Cash drawer and its sensor (the terminal reports one sensor for both drawers).
void DrawerOpen(int drawer);
int DrawerIsOpen(int drawer);

// Matrix keyboard and back-light.
int MatrixOpen();
int MatrixEnable(int on);             // the enable state before the call
int LCDBrightness(int level);

// The library: port table and clerk-key reader for a device type (the till's platform code), closing
// down, and the last error.
int DevicesInit(int type);
void CloseAllDevices();
int DevError();
}
