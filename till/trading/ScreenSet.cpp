/*
 * Moves, resizes and flips the trading screen's panels by the style numbers of a screen mode
 * record and the current TradingState. The designed rectangles are read once and each layout is
 * worked out from copies of them, so repeated layouts do not add up. Apply finds the record and
 * picks the logged-off, logged-on or payment layout, leaving out the first two when neither state
 * nor style has changed. Flipping the screen stores the new side first and then forces a layout.
 */
#include "till/trading/ScreenSet.h"

#include <cstring>

#include "db/records/ListRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Settings.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/MenuLists.h"

namespace {

// Compares without regard to case. On a match rest receives what follows the prefix ("LIST5X6"
// with "LIST" gives "5X6"); otherwise it is left alone.
bool NameStarts(const std::string& name, const char* prefix, std::string* rest) {
  size_t n = std::strlen(prefix);
  if (name.size() < n || !brenlo::text::EqualNoCase(std::string_view(name).substr(0, n), prefix)) return false;
  if (rest) *rest = name.substr(n);
  return true;
}

bool RestStarts(const std::string& rest, const char* prefix) { return NameStarts(rest, prefix, nullptr); }

// The command-line value "y" (set by the shell at start): nonzero places the customer panel like
// the accounts option.
int g_CmdLineY = 0;

}  // namespace

CScreenSet& ScreenSet() {
  // Allocated once and not freed, so it stays usable while other static objects are destroyed at
  // exit.
  static CScreenSet* set = new CScreenSet;
  return *set;
}

CScreenSet::CScreenSet() = default;
CScreenSet::~CScreenSet() = default;

// Each layout calls this before its first move, and rectsRead_ stops a later call from replacing
// the designed places.
void CScreenSet::ReadRects() {
  if (rectsRead_) return;
  auto& t = TouchApi();
  t.KWTGetRect("ITEMLIST1", &itemList_);
  t.KWTGetRect("LIST5X6", &keyList_);
  t.KWTGetRect("FUNC5X3", &function_);
  t.KWTGetRect(NumPad().panel.c_str(), &numPad_);
  t.KWTGetRect("CUSTSHOW", &customer_);
  rectsRead_ = true;
}

// The panel goes back to side 0 before it is resized, so a caller that wants the current side has
// to flip it again afterwards.
void CScreenSet::MovePanel(const char* panel, const KWTRect& r) {
  TouchApi().KWTPanFlip(panel, 0);
  TouchApi().KWTResToExtents(panel, r.left, r.top, r.right, r.bottom, 2);
}

int CScreenSet::Apply(int screenMode, int force) {
  if (!mode_) mode_ = std::make_unique<CScreenMode>();
  // 0 keeps the screen mode in use, or takes mode 1 when none has been chosen yet.
  const int wanted = screenMode ? screenMode : (screenNo_ ? screenNo_ : 1);
  if (!mode_->Equ(wanted)) return 0;
  screenNo_ = wanted;
  const int state = TradingState;
  int style = 1;
  if (state == 0) {
    mode_->GetField("ScreenStyleLoggedOff", style);
    // force is for changes that state and style do not show, such as a new side.
    if (state != lastState_ || style != loggedOffStyle_ || force) ApplyLoggedOffStyle(style);
  } else if (state == 1 || state == 2) {
    mode_->GetField("ScreenStyle", style);
    if (state != lastState_ || style != loggedOnStyle_ || force) ApplyLoggedOnStyle(style);
  } else if (state == 3) {
    ApplyPaymentStyle();
  }
  lastState_ = state;
  return 1;
}

int CScreenSet::ApplyLoggedOnStyle(int style) {
  // An unknown style is refused before anything moves, and the remembered style stays.
  if (style < 0 || style > 4) return 0;
  ReadRects();
  KWTRect a = itemList_, b = keyList_, c = function_, d = numPad_, e = customer_;
  if (style == 2) {
    a.bottom = b.bottom;
    c.left = a.left;
  }
  if (style == 3) a.bottom = b.bottom;
  if (style == 3 || style == 4) {
    d.left = a.left;
    d.right = a.right;
    b.bottom = itemList_.bottom;
  }
  if (CfgSysInt("AccountsEnable") || g_CmdLineY) {
    int custBot = 0;
    IniGetInt(nullptr, "CUSTBOT", &custBot);
    const int height = e.bottom - e.top;
    if (custBot) {
      a.bottom -= height;
      e.top = itemList_.bottom;
    } else {
      // The customer panel takes the strip the list gives up: with a list starting at 100 and a
      // panel 80 high, the panel covers 100 to 180 and the list starts at 180.
      a.top += height;
      e.top = itemList_.top;
    }
    e.bottom = e.top + height;
    MovePanel("CUSTSHOW", e);
    TouchApi().KWTPanFlip("CUSTSHOW", side);
  }
  MovePanel("ITEMLIST1", a);
  TouchApi().KWTPanFlip("ITEMLIST1", side);
  if (style != 3 && style != 4) {
    char name[KWT_NAME_MAX];
    for (int i = 0; TouchApi().KWTGetPanAtN(i, name, sizeof name); ++i) {
      std::string panel = name, rest;
      const KWTRect* target = nullptr;
      // Prefixes match at the start of the name only, so "ITEMLIST1" is not taken for a "LIST"
      // panel. Names continuing with 12X10, BOT or 1X10 keep their own places.
      if (NameStarts(panel, "LIST", &rest) && !RestStarts(rest, "12X10")) target = &b;
      else if (NameStarts(panel, "FUNC", &rest) && !RestStarts(rest, "BOT") && !RestStarts(rest, "1X10")) target = &c;
      else if (NameStarts(panel, "F2$", nullptr)) target = &c;
      if (!target) continue;
      MovePanel(name, *target);
      TouchApi().KWTPanFlip(name, side);
    }
  }
  MovePanel(NumPad().panel.c_str(), d);
  TouchApi().KWTPanFlip(NumPad().panel.c_str(), side);
  loggedOnStyle_ = style;
  return 1;
}

int CScreenSet::ApplyLoggedOffStyle(int style) {
  if (style < 0 || style > 2) return 0;
  ReadRects();
  KWTRect d = numPad_;
  // Style 2 gives the pad the item list's width and keeps its own height; LogonList picks its list
  // by this same style.
  if (style == 2) {
    d.left = itemList_.left;
    d.right = itemList_.right;
  }
  MovePanel(NumPad().panel.c_str(), d);
  loggedOffStyle_ = style;
  return 1;
}

int CScreenSet::ApplyPaymentStyle() {
  ReadRects();
  MovePanel(NumPad().panel.c_str(), numPad_);
  TouchApi().KWTPanFlip(NumPad().panel.c_str(), side);
  return 1;
}

KWTRect CScreenSet::GetItemListRect() {
  ReadRects();
  return itemList_;
}

void CScreenSet::ResetNumPad() {
  ReadRects();
  MovePanel(NumPad().panel.c_str(), numPad_);
  // Style 0 differs from a style of 1 or more, so the next Apply lays the panels out again even in
  // an unchanged state.
  loggedOnStyle_ = 0;
  loggedOffStyle_ = 0;
}

int CScreenSet::LogonList() {
  if (!mode_ || !screenNo_) return 0;
  return loggedOffStyle_ == 2 ? mode_->GetListLoggedOff() : mode_->GetFListLoggedOff();
}

int CScreenSet::TradingList() { return mode_ && screenNo_ ? mode_->GetListTop() : 0; }
int CScreenSet::TradingFunctionList() { return mode_ && screenNo_ ? mode_->GetFListTrading() : 0; }
int CScreenSet::PaymentList() { return mode_ && screenNo_ ? mode_->GetFListPayment() : 0; }

void CScreenSet::Release() {
  mode_.reset();
  screenNo_ = 0;
}

void CScreenSet::Reset() {
  Release();
  side = 0;
  name_ = "Unknown";
  loggedOnStyle_ = loggedOffStyle_ = 1;
  // -1 matches no trading state that Apply handles, so the first Apply after a reset lays the
  // panels out.
  lastState_ = -1;
  rectsRead_ = false;
  itemList_ = keyList_ = function_ = numPad_ = customer_ = KWTRect{};
}

void TradingPanelsFlip(int side) {
  auto& t = TouchApi();
  for (const char* panel : {"NUMERIC", "PAYPAN", "FUNC5X3", "F2$5X6", "ITEMLIST1", "SPROMPT", "TABLESHOW", "PACTTAB",
                            "CUSTSHOW"})
    t.KWTPanFlip(panel, side);
  MenuLists().FlipAll(side);
  // The side must be stored before Apply, because the layouts flip their panels to it. Apply is
  // forced since state and style are usually the same as before.
  ScreenSet().side = side;
  ScreenSet().Apply(0, 1);
}
