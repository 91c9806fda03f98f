// The till's buzzer: key clicks and warnings through the terminal library's buzzer.
#pragma once

int DevBuzzerEnabled();
int DevBuzzerEnable(int on);          // previous value
void DevSetBeepPitch(int pitch);      // and marks the pitch settled
void DevLoadBeepPitch();              // "BEEPPITCH" of the settings file, once, when not settled
void DevBeep(int ms);
void DevBuzzOn();
void DevBuzzOff();
