// The idle screen saver: started by the background tick after the till's idle time, ended by the
// wake-up touch of its message, which must not act on the screen underneath.
#pragma once

void ScreenSaverTick(int elapsedMs);
void ScreenSaver(bool on);
bool ScreenSaverOn();
void ScreenSaverIdleReset();
// Waits for the wake-up touch of "SAVEMSG.MSG" (or the key-lock signal), then for its release.
void ScreenSaverWait();
// This till's "SSEnable", "SSTimer" and "SSText".
void ScreenSaverSettingsLoad();
int ScreenSaverTimerSeconds();
const char* ScreenSaverText();
