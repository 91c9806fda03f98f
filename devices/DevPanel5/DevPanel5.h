// Exports of the terminal peripheral library DevPanel5 (C linkage, loadable by name).
#pragma once
#include <cstdint>

extern "C" {
// Sounds the terminal buzzer once for the duration at the pitch (the device takes pitch / 100).
void BuzzOneShot(int32_t durationMs, int32_t pitchHz);
// Switches the buzzer on at the pitch, or off.
void BuzzOn(int32_t pitchHz);
void BuzzOff();
// The terminal key code now down, 0 when none (0xFFFF: no reading). This machine has no terminal key
// matrix: the code is whatever a test or driver fed in with FeedKeyCode, else 0.
uint16_t KeyCode();
}
