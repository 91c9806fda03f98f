// While a banner runs, the application thread that made it gives way to the screen's thread: it runs
// below normal priority from the banner's start to its end. Restoring needs the right to raise a
// thread's priority again; without it the thread stays lowered (logged once) and later banners do not
// lower it further.
#pragma once

namespace brenlo::windows {

// On the application thread, as a banner starts: saves its priority and lowers it.
void BannerPriorityLower();
// On the same thread, as the banner goes: the saved priority back.
void BannerPriorityRestore();

}  // namespace brenlo::windows
