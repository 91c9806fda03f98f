// The idle screen saver: started by the background tick after the till's idle time, ended by any
// touch or key, which must not act on the screen underneath.
#pragma once

void ScreenSaverTick(int elapsedMs);
void ScreenSaver(bool on);
bool ScreenSaverOn();
void ScreenSaverIdleReset();
// Waits for a wake-up touch or key (or a remote command, or a stop), then for the touch's release.
void ScreenSaverWait();
// This till's "SSEnable", "SSTimer" and "SSText".
void ScreenSaverSettingsLoad();
int ScreenSaverTimerSeconds();
const char* ScreenSaverText();
