// Buzzer state of the device layer: enabled flag and pitch, settled once from the settings file
// unless the start-up set them from this till's configuration first.
#include "till/peripherals/DevBuzzer.h"

#include <atomic>

#include "devices/DevPanel5/DevPanel5.h"
#include "till/base/Settings.h"

namespace {
std::atomic<int> g_BuzzerEnabled{1};
std::atomic<int> g_BeepPitch{2000};
std::atomic<bool> g_PitchSettled{false};
}  // namespace

int DevBuzzerEnabled() { return g_BuzzerEnabled.load(); }

int DevBuzzerEnable(int on) { return g_BuzzerEnabled.exchange(on ? 1 : 0); }

void DevSetBeepPitch(int pitch) {
  g_BeepPitch = pitch;
  g_PitchSettled = true;
}

void DevLoadBeepPitch() {
  if (g_PitchSettled) return;
  int pitch = g_BeepPitch;
  IniGetInt(nullptr, "BEEPPITCH", &pitch);
  DevSetBeepPitch(pitch);
}

void DevBeep(int ms) {
  DevLoadBeepPitch();
  if (g_BeepPitch != 0 && ms != 0 && g_BuzzerEnabled) BuzzOneShot(ms, g_BeepPitch);
}

void DevBuzzOn() {
  DevLoadBeepPitch();
  if (g_BeepPitch != 0 && g_BuzzerEnabled) BuzzOn(g_BeepPitch);
}

void DevBuzzOff() {
  if (g_BeepPitch != 0) BuzzOff();
}
