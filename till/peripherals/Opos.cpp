#include "till/peripherals/Opos.h"

#include <atomic>
#include <cstring>

#include "till/base/Log.h"

namespace {
std::atomic<CDeviceOPOS*> g_Device{nullptr};
}  // namespace

CDeviceOPOS* OposDevice() { return g_Device.load(); }
void OposSetDevice(CDeviceOPOS* device) { g_Device = device; }

int COPOSQ9Helper::GetReturnCodes(int32_t* result, int32_t* extended) {
  if (first_) return first_->GetReturnCodes(result, extended);
  return CDeviceOPOS::GetReturnCodes(result, extended);
}

int COPOSQ9Helper::McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) {
  if (first_) return first_->McrRead(t1, l1, t2, l2, t3, l3);
  return CDeviceOPOS::McrRead(t1, l1, t2, l2, t3, l3);
}

void COPOSQ9Helper::Finish() {
  if (second_) second_->Finish();
  if (first_) first_->Finish();
}

void oposDrawerOpen(int first, int second) {
  if (first != 1) {
    LogPrintf("oposDrawerOpen: request %d %d ignored", first, second);
    return;
  }
  if (CDeviceOPOS* device = OposDevice()) device->DrawerOpenDrawer(second);
  else LogPrintf("oposDrawerOpen: no OPOS device for drawer %d", second);
}

int OposClerkKey(uint8_t id[8]) {
  CDeviceOPOS* device = OposDevice();
  uint8_t value[8];
  int length = 8;
  if (!device || !device->KeyLockEStatus(value, length)) {
    std::memset(id, 0xFF, 8);
    return 0;
  }
  if (length < 0) length = 0;
  if (length > 8) length = 8;
  std::memset(id, 0, 8);
  std::memcpy(id, value, static_cast<size_t>(length));
  return 1;
}
