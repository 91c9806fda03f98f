// Card-reader routes by platform and reader type: the terminal library's reader, the keyboard wedge,
// the OPOS device.
#include "till/peripherals/DevMcr.h"

#include <cstring>
#include <mutex>
#include <string>

#include "devices/DevPanel5/DevPanel5.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/TerminalSim.h"

namespace {

struct McrTracks {
  std::string track1, track2;
  bool present = false;
};

std::mutex g_McrLock;
McrTracks g_Wedge;
int g_McrType = 1;

void McrCopy(const std::string& text, char* out, int* length) {
  if (!out || !length) return;
  int room = *length > 0 ? *length - 1 : 0;
  int n = static_cast<int>(text.size()) < room ? static_cast<int>(text.size()) : room;
  std::memcpy(out, text.data(), static_cast<size_t>(n));
  out[n] = 0;
  *length = n;
}

void McrNone(int* length1, int* length2) {
  if (length1) *length1 = 0;
  if (length2) *length2 = 0;
}

int McrTake(McrTracks& tracks, char* track1, int* length1, char* track2, int* length2) {
  if (!track1 && !length1 && !track2 && !length2) {
    tracks.present = false;
    return 1;
  }
  if (!tracks.present) {
    McrNone(length1, length2);
    return 1;
  }
  McrCopy(tracks.track1, track1, length1);
  McrCopy(tracks.track2, track2, length2);
  tracks.present = false;
  return 1;
}

}  // namespace

int DevMcrType() {
  int type = 1;
  CfgTillGetInt("MSRType", &type);
  std::lock_guard<std::mutex> hold(g_McrLock);
  g_McrType = type;
  return type;
}

void DevMcrTypeSet(int type) {
  std::lock_guard<std::mutex> hold(g_McrLock);
  g_McrType = type;
}

int DevMcrTypeKept() {
  std::lock_guard<std::mutex> hold(g_McrLock);
  return g_McrType;
}

void DevWedgeMcrSet(const char* track1, const char* track2) {
  std::lock_guard<std::mutex> hold(g_McrLock);
  g_Wedge.track1 = track1 ? track1 : "";
  g_Wedge.track2 = track2 ? track2 : "";
  g_Wedge.present = true;
}

int DevWedgeMcrRead(char* track2, char* track1, int* length1, int* length2) {
  std::lock_guard<std::mutex> hold(g_McrLock);
  return McrTake(g_Wedge, track1, length1, track2, length2);
}

void DevMcrSimSwipe(const char* track1, const char* track2) {
  // The reader gives track 2 as 4-bit values: "123" is read as 1, 2, 3.
  std::string digits = track2 ? track2 : "";
  for (char& c : digits) c = static_cast<char>(c & 0x0F);
  TerminalSim().QueueSwipe(track1 ? track1 : "", digits);
}

namespace {

// The terminal library's reader: lengths out only; track 2's 4-bit digits become "0" to "?".
int TerminalMcrRead(char* track1, int* length1, char* track2, int* length2) {
  char t1[80] = {}, t2[40] = {};
  int l1 = 0, l2 = 0;
  McrReadx(track1 ? t1 : nullptr, &l1, track2 ? t2 : nullptr, &l2);
  if (track1) std::memcpy(track1, t1, static_cast<size_t>(l1));
  if (length1) *length1 = l1;
  if (track2) {
    for (int i = 0; i < l2; ++i) track2[i] = static_cast<char>(t2[i] | 0x30);
    track2[l2] = 0;
  }
  if (length2) *length2 = l2;
  return 1;
}

// The OPOS device's reader: tracks 1 and 2, lengths in and out; lengths 0 without a device.
int OposMcrRead(char* track1, int* length1, char* track2, int* length2) {
  if (CDeviceOPOS* device = OposDevice()) {
    device->McrRead(track1, length1, track2, length2, nullptr, nullptr);
    return 1;
  }
  McrNone(length1, length2);
  return 1;
}

}  // namespace

int DevMcrRead(char* track1, int* length1, char* track2, int* length2) {
  const int platform = g_Platform;
  int type;
  {
    std::lock_guard<std::mutex> hold(g_McrLock);
    type = g_McrType;
  }
  auto wedge = [&] {
    std::lock_guard<std::mutex> hold(g_McrLock);
    return McrTake(g_Wedge, track1, length1, track2, length2);
  };
  if (platform == 2 || platform == 3 || type == 2) return wedge();
  if (type != 1) {
    McrNone(length1, length2);
    return 1;
  }
  if (platform <= 1 || platform >= 14) return TerminalMcrRead(track1, length1, track2, length2);
  if (platform >= 4 && platform <= 10) return OposMcrRead(track1, length1, track2, length2);
  if (platform == 11) {
    int throughReader = 0;
    IniGetInt(nullptr, "Dunlin_IBUT_OPOS", &throughReader);
    return throughReader ? OposMcrRead(track1, length1, track2, length2) : wedge();
  }
  if (platform == 13) return OposMcrRead(track1, length1, track2, length2);
  return wedge();   // 12
}
