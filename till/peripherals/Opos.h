// The till's OPOS device object (none until the platform's OPOS hosts exist) and what the device layer
// does with it: the router of platforms 5 to 11 and 13, the drawer message 1810, the platform-4 key.
#pragma once
#include <cstdint>

#include "devices/OposBridge/DeviceOPOS.h"

// The application's device object, null when the platform has none (the owner deletes it).
CDeviceOPOS* OposDevice();
void OposSetDevice(CDeviceOPOS* device);

// The router of platforms 5 to 11 and 13: card reader and drawers to the first host, the display to
// the second; the display's close and the keylock answer 0 here; Finish finishes the second host,
// then the first. Every pass-through answers its default while its target is missing.
class COPOSQ9Helper : public CDeviceOPOS {
 public:
  void SetTargets(CDeviceOPOS* readerAndDrawers, CDeviceOPOS* display) {
    first_ = readerAndDrawers;
    second_ = display;
  }
  void SetDisplay(CDeviceOPOS* display) { second_ = display; }

  int GetReturnCodes(int32_t* result, int32_t* extended) override;
  int McrOpen(void* parent) override { return first_ ? first_->McrOpen(parent) : 0; }
  int McrClose() override { return first_ ? first_->McrClose() : 0; }
  int McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) override;
  void McrClear() override {
    if (first_) first_->McrClear();
  }
  int McrIButtonStatus(std::string& key, int& present) override {
    return first_ ? first_->McrIButtonStatus(key, present) : 0;
  }
  int McrIButtonSeen() override { return first_ ? first_->McrIButtonSeen() : 0; }
  int DispOpen(void* parent) override { return second_ ? second_->DispOpen(parent) : 0; }
  void DisplayText(int row, int column, const char* text) override {
    if (second_) second_->DisplayText(row, column, text);
  }
  void DisplayClear() override {
    if (second_) second_->DisplayClear();
  }
  void DisplayMarquee(int row, const char* text) override {
    if (second_) second_->DisplayMarquee(row, text);
  }
  int DispClose() override { return 0; }   // the display closes only with Finish
  void DispSetDirection(int direction) override {
    if (second_) second_->DispSetDirection(direction);
  }
  void DispSetUnitWait(int ms) override {
    if (second_) second_->DispSetUnitWait(ms);
  }
  void DispSetRepeatWait(int ms) override {
    if (second_) second_->DispSetRepeatWait(ms);
  }
  int DrawerOpenDrawer(int drawer) override { return first_ ? first_->DrawerOpenDrawer(drawer) : 0; }
  int DrawerIsOpen(int drawer) override { return first_ ? first_->DrawerIsOpen(drawer) : 0; }
  int DrawerOpen(void* parent, int drawer) override { return first_ ? first_->DrawerOpen(parent, drawer) : 0; }
  int DrawersClose() override { return first_ ? first_->DrawersClose() : 0; }
  int KeyLockOpen(void*) override { return 0; }
  int KeyLockClose() override { return 0; }
  int KeyLockEStatus(uint8_t*, int&) override { return 0; }
  void Finish() override;

 private:
  CDeviceOPOS* first_ = nullptr;
  CDeviceOPOS* second_ = nullptr;
};

// The application thread's message 1810: first parameter 1 opens drawer `second` (1 or 2) through the
// device object; any other first parameter does nothing (logged).
void oposDrawerOpen(int first, int second);

// "MSR_LOG" as the input multiplexer reads it: the OPOS card reader's event lines are written only
// while it is on (off until it has been read, so that no card goes into the log by default).
void OposMsrLogSet(int on);

// The clerk key of platform 4: the keylock's coded key (capacity 8); eight 0xFF without a key, the
// bytes past a short key 0. 1 when a key was read.
int OposClerkKey(uint8_t id[8]);
