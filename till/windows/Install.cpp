#include "till/windows/Install.h"

#include "till/base/ShellHooks.h"
#include "till/dialogs/DialogHooks.h"
#include "till/printing/ImagePrint.h"
#include "till/screen/ScreenHooks.h"
#include "till/windows/Cursor.h"
#include "till/windows/Marquis.h"
#include "till/windows/NoticeBoardWnd.h"
#include "till/windows/PictureDecoder.h"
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
  // The notice board: opened and closed by message 1835, hidden under the message boxes.
  Hooks().noticeBoardMessage = &NoticeBoardMessage;
  ScreenHooksGet().noticeBoardHideTemp = &NoticeBoardHideTemp;
  ScreenHooksGet().noticeBoardRestore = &NoticeBoardRestore;
  printing::SetImageDecoder(&DecodePicture);   // pictures on tickets in every format the library reads
}

}  // namespace brenlo::windows
