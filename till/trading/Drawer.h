// Cash drawer opening for the tender, the no-sale, banking and the session: drawers are numbered from
// 0 (two at most) and any other number is never driven.
#pragma once

namespace brenlo::trading {

// With "DRAWER2FOR1" set (read at every use) drawer 0 is driven as drawer 1.
int DrawerTwoForOne(int drawer);
// Opens the drawer after DrawerTwoForOne; nothing for numbers other than 0 and 1.
void OpenDrawer(int drawer);
// 1 while the drawer is open (always 1 without a sensor), remembering the reading for the till.
int DrawerPoll(int drawer);
// The last reading DrawerPoll took of a drawer (0 for other numbers).
int DrawerLastState(int drawer);
// The wait for a drawer just opened: nothing when both of this till's times ("DrawerWarnTime",
// "DrawerWaitCloseTime") are 0, for a drawer on the printer, or for numbers other than 0 and 1. The
// close wait itself is not built yet: it is logged once as not available and returns at once.
void OpenDrawerAndWait(int drawer);

}  // namespace brenlo::trading
