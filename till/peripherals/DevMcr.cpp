// Card-reader routes by platform and reader type. The terminal reader of this machine is a
// simulator: a swipe placed by DevMcrSimSwipe is returned by the next read.
#include "till/peripherals/DevMcr.h"

#include <cstring>
#include <mutex>
#include <string>

#include "till/base/Config.h"
#include "till/base/Globals.h"

namespace {

struct McrTracks {
  std::string track1, track2;
  bool present = false;
};

std::mutex g_McrLock;
McrTracks g_Wedge;
McrTracks g_Terminal;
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
  std::lock_guard<std::mutex> hold(g_McrLock);
  g_Terminal.track1 = track1 ? track1 : "";
  g_Terminal.track2 = track2 ? track2 : "";
  g_Terminal.present = true;
}

int DevMcrRead(char* track1, int* length1, char* track2, int* length2) {
  int platform = g_Platform;
  std::lock_guard<std::mutex> hold(g_McrLock);
  bool wedge = g_McrType == 2 || platform == 2 || platform == 3 ||
               (g_McrType == 1 && (platform == 11 || platform == 12));
  if (wedge) return McrTake(g_Wedge, track1, length1, track2, length2);
  bool terminal = g_McrType == 1 && (platform <= 1 || platform >= 14);
  if (terminal) return McrTake(g_Terminal, track1, length1, track2, length2);
  // OPOS readers of platforms 4 to 10 and 13: no OPOS device on this machine.
  McrNone(length1, length2);
  return 1;
}
