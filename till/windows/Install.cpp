#include "till/windows/Install.h"

#include "till/base/ShellHooks.h"
#include "till/dialogs/DialogHooks.h"
#include "till/windows/Cursor.h"
#include "till/windows/Marquis.h"
#include "till/windows/SplashWnd.h"
#include "till/windows/TextMeasure.h"

namespace brenlo::windows {

void Install() {
  DialogHooksGet().textWidth = &DialogTextWidth;
  Hooks().bannerOpen = &BannerOpen;
  Hooks().bannerClose = &BannerClose;
  Hooks().splashOpen = &SplashOpen;
  Hooks().splashStatus = &SplashStatus;
  Hooks().splashClose = &SplashClose;
  Hooks().cursorShow = &CursorShow;
}

}  // namespace brenlo::windows
