// The splash of the till's start: the window (through the shell's hooks, made by the till's own
// windows) shown only with a display, and the start delay counted down on it and in the log.
#pragma once

// Shows the splash when a display is there, then waits out the start delay second by second with the
// status "<product> delaying <n>..." (logged in every case), then the default status. Answers the
// splash window (null without one); the delay is 0 afterwards.
void* SplashStart(int& startDelay, bool display);
void SplashEnd(void* splash);
