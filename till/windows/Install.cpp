#include "till/windows/Install.h"

#include "till/base/ShellHooks.h"
#include "till/dialogs/DialogHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/peripherals/Billboard.h"
#include "till/printing/ImagePrint.h"
#include "till/screen/ScreenHooks.h"
#include "till/windows/BB13.h"
#include "till/windows/Cursor.h"
#include "till/windows/Marquis.h"
#include "till/windows/MirrorWnd.h"
#include "till/windows/NoticeBoardWnd.h"
#include "till/windows/PictureDecoder.h"
#include "till/windows/SplashWnd.h"
#include "till/windows/TextMeasure.h"
#include "till/windows/ViewerWnd.h"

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
  // The viewer of a product's information pages: message 1834.
  Hooks().viewerMessage = &ViewerMessage;
  ScreenHooksGet().noticeBoardHideTemp = &NoticeBoardHideTemp;
  ScreenHooksGet().noticeBoardRestore = &NoticeBoardRestore;
  InstallBillboard();
  printing::SetImageDecoder(&DecodePicture);   // pictures on tickets in every format the library reads
}

void InstallBillboard() {
  // The billboard on the second screen and its two customer lines.
  BillboardHooks& bb = BillboardHooksGet();
  bb.startUpFromIni = &BB13StartUpFromIni;
  bb.showLayout = &BB13ShowLayout;
  bb.shutDown = &BB13ShutDown;
  bb.setDisplayLine = &BB13SetDisplayLine;
  bb.updateDisplay = &BB13UpdateDisplay;
  bb.copyTransaction = &BB13CopyTransaction;
  bb.postItemLine = &BB13PostItemLine;
  bb.clearItemLines = &BB13ClearItemLines;
  // The mirror window of "BILLBOARD" 1 to 9.
  bb.mirrorCreate = &MirrorCreate;
  bb.mirrorShow = &MirrorShow;
  bb.mirrorPost = &MirrorPost;
  bb.describe = &BB13Describe;
  PaymentHooksGet().billboardRepaint = [] { CBillBoard::Repaint(); };
  PaymentHooksGet().billboardDisplayLine = [](int line, const char* text) { CBB13::SetDisplayLine(line, text); };
}

}  // namespace brenlo::windows
