// OposBridge: the OPOS device object of the platform-4 terminals. It hosts the vendor's controls for
// the card reader ("MCRRMS"), the two-line display ("LIUST51"), drawers 1 and 2 ("DRWST", "DRWEX") and
// the keylock ("STA10EKEY") in a hidden host made by the first open that is given a window, and keeps
// every operation of CDeviceOPOS but the iButton reports. Every operation may be called from any
// thread; one lock of the host guards the devices.
#pragma once
#include <cstdint>
#include <string>

#include "devices/OposBridge/DeviceOPOS.h"
#include "platform/opos/Opos.h"

#define OPOSBRIDGE_API __attribute__((visibility("default")))

class CDialogMain;

class OPOSBRIDGE_API CDeviceTECOPOS : public CDeviceOPOS {
 public:
  CDeviceTECOPOS() = default;
  ~CDeviceTECOPOS() override;

  int GetReturnCodes(int32_t* result, int32_t* extended) override;
  int McrOpen(void* parent) override;
  int McrClose() override;
  int McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) override;
  void McrClear() override;
  int DispOpen(void* parent) override;
  void DisplayText(int row, int column, const char* text) override;
  void DisplayClear() override;
  void DisplayMarquee(int row, const char* text) override;
  int DispClose() override;
  void DispSetDirection(int direction) override;
  void DispSetUnitWait(int ms) override;
  void DispSetRepeatWait(int ms) override;
  int DrawerOpenDrawer(int drawer) override;
  int DrawerIsOpen(int drawer) override;
  int DrawerOpen(void* parent, int drawer) override;
  int DrawersClose() override;
  int KeyLockOpen(void* parent) override;
  int KeyLockClose() override;
  int KeyLockEStatus(uint8_t* value, int& length) override;
  void Finish() override;
};

extern "C" {
// What the host program gives the library: the maker of its controls (the system's control objects)
// and where the library's messages go ("Create error %d"); without a callback they go to stderr.
OPOSBRIDGE_API void OposBridgeSetHost(brenlo::opos::ControlFactory factory, void (*message)(const char* text));
// The diagnostic test dialog: made on the first call; how often its "Test" button has been pressed.
OPOSBRIDGE_API int GetTestCnt();
// A press of the test dialog's button (nothing while the dialog does not exist).
OPOSBRIDGE_API void OposBridgeTestPress();
}

// The coded key of a keylock text: hexadecimal pairs taken from the end, so the last pair is the first
// byte; an odd first digit is not used. 0 bytes (no key) for an empty text, one of "0" only, one longer
// than 40 or one with a character that is not a hexadecimal digit (bad then true).
OPOSBRIDGE_API int OposBridgeDecodeKey(const std::string& text, uint8_t out[20], bool* bad = nullptr);
