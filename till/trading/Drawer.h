// Cash drawer opening and the close waits for the tender, the no-sale, banking, paid in and out and
// the session: drawers are numbered from 0 (two at most) and any other number is never driven. Every
// wait gives the system lock up while it waits and ends by this till's times, never unbounded.
#pragma once

namespace brenlo::trading {

// With "DRAWER2FOR1" set (read at every use) drawer 0 is driven as drawer 1.
int DrawerTwoForOne(int drawer);
// Opens the drawer after DrawerTwoForOne; a number other than 0 and 1 is logged and not driven.
void OpenDrawer(int drawer);
// 1 while the drawer is open (always 1 without a sensor), remembering the reading for the till.
int DrawerPoll(int drawer);
// The last reading DrawerPoll took of a drawer (0 for other numbers).
int DrawerLastState(int drawer);
// Opens the drawer with " Close the drawer" on the prompt line, waits 2 s, watches it closed.
void WaitDrawerClosed(int drawer);
// The wait for a drawer just opened by other means: nothing when this till's row has both times
// ("DrawerWarnTime", "DrawerWaitCloseTime") 0, for a drawer on the printer, or for numbers other
// than 0 and 1; else up to "DRAWEROPENWAIT" half-second polls for it to read open, then the close
// watch (with the prompt line when `prompt`).
void OpenDrawerAndWait(int drawer, int prompt = 1);
// Waits while a drawer with a sensor stays open: beeps past the warning time, gives up at the close
// time. A drawer without sensor asks for OK instead (DrawerCloseConfirm).
void DrawerCloseWatch(int drawer, int prompt);
// The box "Press OK when finished" for a drawer without sensor: it ends by OK or at the close time
// (when not 0), beeping past the warning time (when not 0).
void DrawerCloseConfirm();
// Three or two beeps of 100 ms with 100 ms pauses.
void BeepThree();
void BeepTwo();

}  // namespace brenlo::trading
