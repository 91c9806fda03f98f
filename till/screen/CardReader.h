// The card reader, the iButton through the reader and the barcode scanner between the input
// multiplexer and the device layer: swipes become the card event, screens arm and disarm the reader,
// dialogs switch the scanner off.
#pragma once

// Track data of the last card (at most 60 characters), read by the swipe handlers after 2400.
extern char g_CardBuffer[61];
extern int g_CardLength;
// Set when the till placed card data in the buffer itself: the next poll gives 2400 at once.
extern bool g_CardPending;
extern bool g_McrTestMode;

int McrPoll();          // 2400 when card data is available, else -1
int McrFlush();         // arms the reader and discards what it holds
int McrDisarm();        // 0
bool McrArmed();
void McrSetIButtonThroughReader(bool on);

int ScannerEnable();    // the scanner port
int ScannerDisable();
int ScannerPort();      // remembered at the last enable
bool ScannerPortOpen();

// -1 shorter than minLength or longer than 20 characters, else the Luhn sum modulo 10 (0 valid).
int LuhnCheck(int minLength, const char* digits);
// The global message box's current text with one "OK", waited for with the scanner off.
void WaitOkScannerPaused();

// Holds the card reader armed (or disarmed) for its lifetime: the state found is put back at the end,
// the same way, when the guard changed it.
class CMcrArmGuard {
 public:
  explicit CMcrArmGuard(bool wanted);
  ~CMcrArmGuard();
  CMcrArmGuard(const CMcrArmGuard&) = delete;
  CMcrArmGuard& operator=(const CMcrArmGuard&) = delete;

 private:
  bool found_;
  bool changed_;
};

// Keeps the scanner on for its lifetime (off again at the end when it was off).
class CScannerEnable {
 public:
  CScannerEnable();
  ~CScannerEnable();
  CScannerEnable(const CScannerEnable&) = delete;
  CScannerEnable& operator=(const CScannerEnable&) = delete;

 private:
  bool wasOpen_;
};

// Keeps the scanner off for its lifetime (on again at the end when it was on).
class CScannerSuspend {
 public:
  CScannerSuspend();
  ~CScannerSuspend();
  CScannerSuspend(const CScannerSuspend&) = delete;
  CScannerSuspend& operator=(const CScannerSuspend&) = delete;

 private:
  bool wasOpen_;
};
