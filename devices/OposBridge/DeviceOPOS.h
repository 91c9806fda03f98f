// The OPOS device interface of the till: card reader (with iButton reports), two-line display, two
// drawers (1 and 2), keylock. One object per till, or none. The operations below, in this order, are
// the defaults that every implementation keeps for what it does not support: nothing happens, 0, and
// 999 from GetReturnCodes. The bridge library derives from it, as do the till's own OPOS hosts.
#pragma once
#include <cstdint>
#include <string>

class CDeviceOPOS {
 public:
  virtual ~CDeviceOPOS() = default;
  virtual int GetReturnCodes(int32_t* result, int32_t* extended) {
    if (result) *result = 999;
    return 0;
  }
  virtual int McrOpen(void* parent) { return 0; }
  virtual int McrClose() { return 0; }
  // Tracks 1 to 3 (buffer, capacity in / length out); a null buffer or length skips the track.
  virtual int McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) {
    for (int* l : {l1, l2, l3})
      if (l) *l = 0;
    return 0;
  }
  virtual void McrClear() {}
  virtual int McrIButtonStatus(std::string& key, int& present) { return 0; }
  virtual int McrIButtonSeen() { return 0; }
  virtual int DispOpen(void* parent) { return 0; }
  virtual void DisplayText(int row, int column, const char* text) {}
  virtual void DisplayClear() {}
  virtual void DisplayMarquee(int row, const char* text) {}
  virtual int DispClose() { return 0; }
  virtual void DispSetDirection(int direction) {}
  virtual void DispSetUnitWait(int ms) {}
  virtual void DispSetRepeatWait(int ms) {}
  virtual int DrawerOpenDrawer(int drawer) { return 0; }
  virtual int DrawerIsOpen(int drawer) { return 0; }
  virtual int DrawerOpen(void* parent, int drawer) { return 0; }
  virtual int DrawersClose() { return 0; }
  virtual int KeyLockOpen(void* parent) { return 0; }
  virtual int KeyLockClose() { return 0; }
  virtual int KeyLockEStatus(uint8_t* value, int& length) { return 0; }
  virtual void Finish() {}
};
