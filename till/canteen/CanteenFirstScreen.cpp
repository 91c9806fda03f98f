// The first-generation canteen's screen: the canteen panel below the item list, the function bar's
// canteen keys, the finger lamp, the user and his balance, and the status key's off-line blinking.
#include <array>
#include <cstring>
#include <string>

#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenFirstRun.h"
#include "till/canteen/CanteenTrading.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/CellUtil.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/MenuLists.h"
#include "till/transaction/Transaction.h"

namespace {

// Draws the first-generation canteen panel and keeps its cells in step with the current user and
// the open sale. ScreenInit prepares the panel once and remembers its place, after which PanelShow
// and PanelHide shorten and restore the item list around it. FunctionKeys turns settings into tags
// and captions and remembers where the special keys lie, which the loops and the off-line
// indicator then use. ShowBalance compares the current user with the user last drawn and calls
// ShowUser when they differ. The status key's position and blink state are shared with the
// indicator under the key lists' lock.
constexpr const char kFirstPanel[] = "CANTEENTRADE";

std::string FirstCell(const char* name) { return std::string(kFirstPanel) + "." + name; }

void FirstText(const char* cell, const std::string& text) { CellPrintf(FirstCell(cell).c_str(), 0, "%s", text.c_str()); }

// Amounts are in hundredths: 1234 is written as the currency symbol, 12.34 and a trailing blank.
void FirstAmount(const char* cell, int32_t amount) {
  CellPrintf(FirstCell(cell).c_str(), 0, "%c%.2f ", TradingCurrencySymbol(), amount / 100.0);
}

// The off-line indicator's own state, touched only under the key lists' lock.
CanteenOfflineBlink& Blink() {
  static CanteenOfflineBlink blink;
  return blink;
}

}  // namespace

CanteenFirstRun& CanteenFirst() {
  static CanteenFirstRun run;
  return run;
}

// The copy is allocated on the first call and never deleted, so no destructor runs for it at
// program end.
CTransaction& CanteenFirstSaved() {
  static CTransaction* saved = new CTransaction();
  return *saved;
}

void CCanteenTrading::ResetAll() {
  // This also clears the prepared mark, so the next ScreenInit sets the panel up again.
  CanteenFirst() = CanteenFirstRun{};
  CanteenFirstSaved().Discard();
  CKWOwnerLocker hold(KeyListLock(), 1);
  Blink() = CanteenOfflineBlink{};
}

// Must run before the first PanelShow, because it measures the item list at its full height. Later
// calls return at once.
void CCanteenTrading::ScreenInit() {
  CanteenFirstRun& run = CanteenFirst();
  if (run.screenPrepared) return;
  // Marked before the work is done, so panels that could not be measured are not measured again on
  // the next call.
  run.screenPrepared = true;
  ScreenTouch& t = TouchApi();
  const std::string pic = FirstCell("PIC");
  t.KWTSetImageStyle(pic.c_str(), 0, 0, 1, 0);
  t.KWTCellBackColor(FirstCell("LAMPFINGER").c_str(), 0, 2);
  t.KWTSetImage(pic.c_str(), 0, 1, nullptr);
  CellPrintf(pic.c_str(), 0, "%s", "");
  // The tag makes a touch on the user's picture open manual entry.
  t.KWTSetTag(pic.c_str(), 0, "CANTEENMANUALENTRY");
  run.pictureFile = brenlo::text::Format("%s\\Work\\FPTMP.BMP", "C:\\Tpro");
  KWTRect list{}, panel{};
  // Both rectangles are needed. If one is missing, PanelShow and PanelHide leave the item list's
  // size alone and the identification settings are not loaded here.
  if (t.KWTGetTrueRect("ITEMLIST1", &list) && t.KWTGetTrueRect(kFirstPanel, &panel)) {
    run.rectsKept = true;
    run.itemList = list;
    run.panel = panel;
    CCanteenControl::LoadIdentifySettings();
  }
}

// Shortens the item list when the panel starts inside it: a list from 100 to 500 with the panel at
// 400 then ends at 400. A panel outside that range leaves the list as it is.
void CCanteenTrading::PanelShow() {
  const CanteenFirstRun& run = CanteenFirst();
  if (run.rectsKept && run.panel.top > run.itemList.top && run.panel.top < run.itemList.bottom)
    TouchApi().KWTResToExtents("ITEMLIST1", run.itemList.left, run.itemList.top, run.itemList.right, run.panel.top, 1);
  ShowPanel(kFirstPanel);
}

// Puts the list back to its remembered height, which does no harm if PanelShow had not shortened
// it.
void CCanteenTrading::PanelHide() {
  const CanteenFirstRun& run = CanteenFirst();
  RemovePanel(kFirstPanel);
  if (run.rectsKept)
    TouchApi().KWTResToExtents("ITEMLIST1", run.itemList.left, run.itemList.top, run.itemList.right,
                               run.itemList.bottom, 1);
}

std::array<std::string, 9> CCanteenTrading::FunctionKeyTags() {
  // These are the defaults of the nine keys; an empty tag means no canteen key there. Grab and Go
  // has no default place and appears only when a setting names it.
  std::array<std::string, 9> tags = {"", "CANTEENMANUALENTRY", "USERCLEAR", "BOSStatus", "CANTEENACCOUNT", "", "", "", "HOME"};
  for (int i = 0; i < 9; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "FUNCBOT_%d", i + 1);
    std::string value;
    // Settings count from 1, so FUNCBOT_1 is cell 0. A setting that cannot be read keeps the
    // default, while a blank one that was read clears the key.
    if (IniGetString("CANTEEN", key, value) != 0) continue;
    // The setting is read into a buffer of 100 characters: a longer value is cut there.
    tags[static_cast<size_t>(i)] = std::string(brenlo::text::TrimBlanks(value.substr(0, 100)));
  }
  return tags;
}

// Works out the bar without touching the screen. Tags are compared without regard to case and an
// unknown one leaves its cell empty. If two cells carry the same tag, both get the caption but the
// later index is the one remembered.
CanteenFunctionCells CCanteenTrading::FunctionKeyCells(const std::array<std::string, 9>& tags) {
  static const struct {
    const char* tag;
    const char* caption;
    int CanteenFunctionCells::*remembered;
  } kKeys[] = {{"USERCLEAR", "Clear\nUser", &CanteenFunctionCells::clearUser},
               {"CANTEENMANUALENTRY", "User\nEntry", nullptr},
               {"CANTEENACCOUNT", "Account", &CanteenFunctionCells::account},
               {"GrabNGo", "Grab\nand Go", &CanteenFunctionCells::grab},
               {"BOSStatus", "", &CanteenFunctionCells::status},
               {"HOME", "Home", nullptr}};
  CanteenFunctionCells cells;
  for (size_t i = 0; i < tags.size(); ++i) {
    for (const auto& k : kKeys) {
      if (!brenlo::text::EqualNoCase(tags[i], k.tag)) continue;
      cells.tags[i] = tags[i];
      cells.captions[i] = k.caption;
      // Keys without a remembered member act through their tag alone. The others are enabled,
      // pressed or blinked by index, which callers test for being at least 0.
      if (k.remembered) cells.*k.remembered = static_cast<int>(i);
      break;
    }
  }
  return cells;
}

void CCanteenTrading::FunctionKeys() {
  CanteenFunctionCells cells = FunctionKeyCells(FunctionKeyTags());
  ScreenTouch& t = TouchApi();
  for (int i = 0; i < 9; ++i) {
    t.KWTSetTag(kCanteenFuncBar, i, cells.tags[static_cast<size_t>(i)].c_str());
    CellPrintf(kCanteenFuncBar, i, "%s", cells.captions[static_cast<size_t>(i)].c_str());
  }
  // The off-line indicator reads the status key and the blink state under this lock, so both are
  // changed together.
  CKWOwnerLocker hold(KeyListLock(), 1);
  // Another status key: its own colour is read again.
  if (cells.status != CanteenFirst().keys.status) Blink() = CanteenOfflineBlink{};
  CanteenFirst().keys = cells;
}

const CanteenFunctionCells& CCanteenTrading::Keys() { return CanteenFirst().keys; }

// TradingLoop calls this before it restores the bar's cells; the other way round, the off-line
// indicator could still paint a cell that has returned to its earlier use.
void CCanteenTrading::ForgetKeys() {
  CKWOwnerLocker hold(KeyListLock(), 1);
  CanteenFirst().keys = CanteenFunctionCells{};
  Blink() = CanteenOfflineBlink{};
}

void CCanteenTrading::FingerLamp(bool on) { TouchApi().KWTCellBackColor(FirstCell("LAMPFINGER").c_str(), 0, on ? 3 : 2); }

// Draws name, balance and picture, then records the user as the one shown. An invalid user changes
// nothing; emptying the panel is ShowBalance's work.
void CCanteenTrading::ShowUser(const CCanteenUserRec& user) {
  if (!user.Valid) return;
  FirstAmount("TEXT1", user.AvailSpend);
  const std::string names = brenlo::text::Format("%s, %s", user.Name1.c_str(), user.Name2.c_str());
  FirstText("NAMES", names);
  ScreenTouch& t = TouchApi();
  const std::string pic = FirstCell("PIC");
  t.KWTSetImage(pic.c_str(), 0, 1, nullptr);
  // The old picture is gone and "Wait.." stands in the cell during the pause and while the new
  // file is found. A user without a picture file ends with an empty cell.
  CellPrintf(pic.c_str(), 0, "%s", "Wait..");
  InputSleepMs(100);
  const std::string file = CCanteenControl::PictureFile(user.Image);
  if (!file.empty()) t.KWTSetImage(pic.c_str(), 0, 1, file.c_str());
  CellPrintf(pic.c_str(), 0, "%s", "");
  FirstText("POINTS", "");
  CellPrintf("TDTopBar", 1, "%s", names.c_str());
  // ShowBalance tests this copy to avoid loading the picture again on every pass.
  CCanteenControl::PanelUser(1) = user;
}

// Called on each pass of the trading loop, so it redraws the user only on a change but writes the
// amounts each time.
void CCanteenTrading::ShowBalance() {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  CCanteenUserRec& shown = CCanteenControl::PanelUser(1);
  if (!user.Valid) {
    for (const char* cell : {"TEXT1", "TEXT2", "TEXT3", "LABTEXT3", "NAMES", "PIC"}) FirstText(cell, "");
    TouchApi().KWTSetImage(FirstCell("PIC").c_str(), 0, 1, nullptr);
    CellPrintf("TDTopBar", 1, "%s", "");
    // Without this, the same user identified again would be taken as already shown and the panel
    // would stay empty.
    shown.Valid = 0;
    return;
  }
  // Payment clears the shown user's Valid after a fetch, which forces a redraw here even though
  // the Id is unchanged.
  if (!shown.Valid || shown.Id != user.Id) ShowUser(user);
  // On sale 2 and during a revaluation the credit lines do not apply, and the trading loop has
  // blanked their labels.
  if (CanteenFirst().saleNo > 1 || RevaluationTotal() != 0) return;
  const int32_t total = TranIsOpen() ? CurrentTran().GetBalanceDue() : 0;
  const int32_t remaining = user.AvailSpend - total;
  FirstAmount("TEXT1", user.AvailSpend);
  ScreenTouch& t = TouchApi();
  // With 500 available and a sale of 620, remaining shows 0.00 and 1.20 is to be paid in cash.
  // With a sale of 300, remaining shows 2.00 and the cash line is emptied.
  if (remaining < 0) {
    CellPrintf(FirstCell("TEXT2").c_str(), 0, "%c0.00 ", TradingCurrencySymbol());
    t.KWTCellForeColor(FirstCell("TEXT3").c_str(), 0, 3);
    t.KWTCellForeColor(FirstCell("LABTEXT3").c_str(), 0, 3);
    FirstAmount("TEXT3", -remaining);
    FirstText("LABTEXT3", "To pay cash:");
  } else {
    FirstAmount("TEXT2", remaining);
    // The colours are set back because an earlier pass may have changed them for the cash line.
    t.KWTCellForeColor(FirstCell("TEXT3").c_str(), 0, 0);
    t.KWTCellForeColor(FirstCell("LABTEXT3").c_str(), 0, 0);
    FirstText("TEXT3", "");
    FirstText("LABTEXT3", "");
  }
}

void CCanteenTrading::WarningBeep() {
  const int ms = CanteenSetting("WARNINGBEEP", 0);
  if (ms > 0) DevBeep(ms);
}

// The caller passes the time since its last call; no clock is read here. While off-line, the
// status key changes between its own colour and the highlight, and its text stays in both phases.
void CCanteenTrading::OfflineIndicator(int elapsedMs) {
  if (CanteenModes().kind == 0) return;
  CKWOwnerLocker hold(KeyListLock(), 1);
  const int key = CanteenFirst().keys.status;
  if (key < 0) return;
  ScreenTouch& t = TouchApi();
  CanteenOfflineBlink& b = Blink();
  // The key's own colour is read once, before the first highlight; read later, the highlight could
  // be taken for the normal colour.
  if (!b.colourRead) {
    int params[3] = {};
    t.KWTCellGetCPams(kCanteenFuncBar, key, params);
    b.normalColour = params[0];
    b.colourRead = true;
  }
  if (!CCanteenControl::IsOffline()) {
    // Back on-line the key is written only if something is left to undo, so that a normal key is
    // not repainted on every call.
    if (b.phase != 0 || b.ms != 0 || t.CellGetText(kCanteenFuncBar, key, 0) != "") {
      t.KWTCellBackColor(kCanteenFuncBar, key, b.normalColour);
      CellPrintf(kCanteenFuncBar, key, "%s", "");
    }
    b.phase = 0;
    b.ms = 0;
    return;
  }
  // A phase ends once its time is exceeded, and the count starts again from 0 without carrying the
  // excess over. The text therefore first appears after one normal phase.
  b.ms += elapsedMs;
  if (b.phase == 0 && b.ms > kNormalPhaseMs) {
    t.KWTCellBackColor(kCanteenFuncBar, key, kOfflineColour);
    CellPrintf(kCanteenFuncBar, key, "%s", "Off-line");
    b.phase = 1;
    b.ms = 0;
  } else if (b.phase == 1 && b.ms > kHighlightPhaseMs) {
    t.KWTCellBackColor(kCanteenFuncBar, key, b.normalColour);
    CellPrintf(kCanteenFuncBar, key, "%s", "Off-line");
    b.phase = 0;
    b.ms = 0;
  }
}

// Returns a copy taken under the lock, so the caller can look at it without holding the lock.
CanteenOfflineBlink CCanteenTrading::OfflineBlinkState() {
  CKWOwnerLocker hold(KeyListLock(), 1);
  return Blink();
}
