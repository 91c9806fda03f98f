/*
 * Runs a form of touch cells described by a table of items, each holding one or more text values.
 * Open takes the table from Items() and prepares the cells; Run then loops through refresh,
 * repaint, caret, waiting for an event and OnInput until that returns 0. Keys edit the strings in
 * the table, and ShowValue copies them to the cells. Select moves the current position and sets
 * redraw_, which leaves the full painting to the next pass of Run.
 */
#include "till/dialogs/KWDlg.h"

#include <cctype>
#include <cstdlib>

#include "platform/text/Text.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"

namespace {
constexpr int kValueCaretBitmap = 184;
constexpr int kCursorColour = 15;
const std::string kEmpty;
}  // namespace

CKWDlg::CKWDlg() = default;

// The keyboard is closed only if this dialog's own AlphaKbOpen returned 0, so one that it did not
// open stays up.
CKWDlg::~CKWDlg() {
  if (keyboardOwned_) AlphaKbClose();
  if (!panel_.empty()) RemovePanel(panel_);
}

std::string CKWDlg::CellName(int item) const { return panel_ + "." + items_[item].name; }

// Also guards against a null table before Open and against current_ being -1; CellName does no
// checking, so test the indexes before calling it.
bool CKWDlg::ValidValue(int item, int value) const {
  return items_ && item >= 0 && item < itemCount_ && value >= 0 && value < items_[item].count;
}

void CKWDlg::PaintCell(int item, int value, int back) {
  const std::string cell = CellName(item);
  TouchApi().KWTCellBackColor(cell.c_str(), value, back);
  TouchApi().KWTCellForeColor(cell.c_str(), value, 0);
}

int CKWDlg::Open(const std::string& panel, int keyboard, int keepValues) {
  ScreenTouch& t = TouchApi();
  items_ = Items();
  // The table has no stored length: an entry with page 0 or without a name ends it.
  itemCount_ = 0;
  while (items_ && items_[itemCount_].page != 0 && items_[itemCount_].name) ++itemCount_;
  panel_ = panel;
  for (int i = 0; i < itemCount_; ++i) {
    KWDlgItem& it = items_[i];
    const std::string cell = CellName(i);
    for (int j = 0; j < it.count; ++j) {
      t.KWTSetZones(cell.c_str(), j, 3);
      // Zone 2 holds the caret picture. Its zero size keeps it hidden until CaretOn places it.
      t.KWTZoneSize2(cell.c_str(), j, 2, 0, 0, 0, 0);
      t.KWTSetImageFromResource(cell.c_str(), j, 2, t.KWTGethInstance(), kValueCaretBitmap);
      if (!keepValues) it.values[j].clear();
      TouchCellWrt(cell.c_str(), j, 0, it.values[j].c_str(), 0, 0, 0);
    }
    // fresh marks a value not yet typed into, and only items with a single value get it.
    it.fresh = it.count == 1;
    if (!it.hasFont) it.hasFont = t.KWTGetFont(cell.c_str(), 0, 0, &it.font) != 0;
  }

  if (keyboardOwned_) {
    AlphaKbClose();
    keyboardOwned_ = 0;
  }
  if (keyboard) {
    keyboardOwned_ = AlphaKbOpen() == 0;
    KWTRect dialog{}, kb{};
    t.KWTGetRect(panel_.c_str(), &dialog);
    t.KWTGetRect("ALPHAKB", &kb);
    t.KWTKBLock("ALPHAKB");
    // The keyboard keeps its left edge and goes directly below the dialog, unless keyboardY_ gives
    // another height.
    TouchMoveToXY("ALPHAKB", kb.left, keyboardY_ == -1 ? dialog.bottom : keyboardY_, 0);
  }
  // With no previous position, the first CaretOff does nothing and the first CaretOn cannot
  // mistake its cell for one already drawn.
  previous_ = previousValue_ = previousPage_ = -1;
  current_ = -1;
  caret_ = 0;
  previousCaret_ = -1;
  int initial = InitialItem();
  if (initial >= 0) Select(initial, 0);
  return 1;
}

// An item of -1 is allowed and leaves nothing current. The old cell must get its normal colour
// back before current_ changes, or the cursor colour would stay on it.
void CKWDlg::Select(int item, int value) {
  if (item >= itemCount_) return;
  if (ValidValue(current_, currentValue_))
    PaintCell(current_, currentValue_, items_[current_].enabled ? EnabledColour() : DisabledColour());
  if (item >= 0 && ValidValue(item, value)) PaintCell(item, value, kCursorColour);
  currentValue_ = value;
  current_ = item;
  redraw_ = 1;
}

// Keeps the current item if it is enabled and on the shown page, else takes the first item that
// is. After a move to an item of another page, page_ must therefore be changed before the next
// repaint for the move to hold.
void CKWDlg::Repaint() {
  int picked = -1;
  if (current_ >= 0 && items_[current_].enabled && items_[current_].page == page_) {
    picked = current_;
  } else {
    for (int i = 0; i < itemCount_ && picked < 0; ++i)
      if (items_[i].enabled && items_[i].page == page_) picked = i;
  }
  for (int i = 0; i < itemCount_; ++i) {
    const KWDlgItem& it = items_[i];
    const std::string cell = CellName(i);
    for (int j = 0; j < it.count; ++j) {
      TouchApi().KWTSetCellVisible(cell.c_str(), j, it.visible && it.page == page_);
      int back = (i == current_ && j == currentValue_) ? kCursorColour : it.enabled ? EnabledColour() : DisabledColour();
      PaintCell(i, j, back);
    }
  }
  // The value number may come from an item with more values: 3 carried to an item with two values
  // becomes 0.
  int value = currentValue_;
  if (picked >= 0 && (value < 0 || value >= items_[picked].count)) value = 0;
  Select(picked, value);
  caret_ = ValidValue(current_, currentValue_) ? static_cast<int>(items_[current_].values[currentValue_].size()) : 0;
  // Cleared last because Select has just set it again; otherwise Run would repaint on every pass
  // and put the caret back at the end of the text.
  redraw_ = 0;
}

// Hides the caret of the cell just left. It has to run while previous_ still names that cell,
// before Run copies the new position.
void CKWDlg::CaretOff() {
  if (previous_ < 0) return;
  bool moved = (previousValue_ >= 0 && previousValue_ != currentValue_) || previous_ != current_ ||
               (previousPage_ > 0 && previousPage_ != page_);
  if (moved && ValidValue(previous_, previousValue_))
    TouchApi().KWTZoneSize2(CellName(previous_).c_str(), previousValue_, 2, 0, 0, 0, 0);
}

// Places the caret only if the cell, page or caret position changed since the last pass; items of
// a type other than A, N or M get none.
void CKWDlg::CaretOn() {
  if (!ValidValue(current_, currentValue_)) return;
  if (current_ == previous_ && currentValue_ == previousValue_ && caret_ == previousCaret_ && page_ == previousPage_)
    return;
  KWDlgItem& it = items_[current_];
  const std::string cell = CellName(current_);
  if (it.type == 'A' && it.hasFont) {
    const DialogHooks& h = DialogHooksGet();
    KWTRect r{};
    TouchApi().KWTGetCellRectangle(cell.c_str(), currentValue_, &r);
    const int width = r.right - r.left;
    const std::string& text = it.values[currentValue_];
    int measured = h.textWidth ? h.textWidth(it.font, text.c_str(), std::min<int>(caret_, static_cast<int>(text.size()))) : 0;
    // The caret's place is a percentage of the cell's width: 60 pixels of text in a 240 pixel cell
    // give 25.0. Without the textWidth hook it stays at 0, the left edge.
    if (width > 0) caretX_ = measured * 100.0 / width;
  }
  if (it.type != 'A' && it.type != 'N' && it.type != 'M') return;
  if (it.type == 'N' || it.type == 'M') caretX_ = 99.0;
  TouchApi().KWTZoneBackColor(cell.c_str(), currentValue_, 2, -1);
  TouchApi().KWTSetImageStyle(cell.c_str(), currentValue_, 2, 0, 1);
  TouchZonePlace(cell.c_str(), currentValue_, 2, caretX_, 70.0, 2.0, 30.0);
}

// The scanner wedge is off while the dialog runs and gets its earlier state back at the end, so a
// new way out of the loop must also pass that restoring call.
int CKWDlg::Run() {
  const bool wedgeWasOn = KWTouch().ScannerWedgeEnabled();
  KWTouch().SetScannerWedgeEnabled(false);
  TouchShowPanel(panel_.c_str(), 0);
  if (keyboardOwned_) TouchShowPanel("ALPHAKB", 0);
  redraw_ = 1;
  caretX_ = 0;
  for (;;) {
    OnRefresh();
    if (redraw_) Repaint();
    CaretOff();
    CaretOn();
    // The position is noted just before waiting, so the comparison after OnInput sees moves made
    // by that event. A move made in OnRefresh, Repaint or OnEnterItem is taken over here without
    // leave and enter calls.
    previousCaret_ = caret_;
    previousValue_ = currentValue_;
    previousPage_ = page_;
    previous_ = current_;
    InputEvent e = DialogWaitEvent();
    if (!OnInput(&e)) break;
    // forceEnter_ asks for the leave and enter calls even when the position is unchanged.
    if (forceEnter_ || current_ != previous_ || currentValue_ != previousValue_) {
      OnLeaveItem(previous_, previousValue_);
      if (current_ >= 0 && current_ < itemCount_) items_[current_].fresh = items_[current_].count == 1;
      OnEnterItem(current_, currentValue_);
    }
    forceEnter_ = 0;
    firstInput_ = 0;
  }
  // The last item is left on cancel too; its number is -1 if nothing was current.
  OnLeaveItem(previous_, previousValue_);
  KWTouch().SetScannerWedgeEnabled(wedgeWasOn);
  return 1;
}

// A next of -1 means the following enabled item in table order, wrapping round: after item 3 of 4
// the search starts at 0. If nothing suitable is found, the item itself is returned.
int CKWDlg::NextItemAfter(int item) const {
  int next = items_[item].next;
  if (next == -1) {
    for (int step = 1; step <= itemCount_; ++step) {
      int i = (item + step) % itemCount_;
      if (items_[i].enabled) return i;
    }
    return item;
  }
  // Follow the next fields through disabled items, at most once round the table.
  for (int step = 0; step < itemCount_ && next >= 0 && next < itemCount_ && !items_[next].enabled; ++step) {
    int after = items_[next].next;
    if (after == -1) return NextItemAfter(next);
    next = after;
  }
  return next >= 0 && next < itemCount_ ? next : item;
}

// Enter goes through an item's own values first: with three values it moves from 0 to 1 to 2, then
// to value 0 of the next item.
void CKWDlg::MoveByEnter() {
  if (current_ < 0) return;
  enteredByEnter_ = 1;
  if (currentValue_ < items_[current_].count - 1) Select(current_, currentValue_ + 1);
  else Select(NextItemAfter(current_), 0);
  caret_ = ValidValue(current_, currentValue_) ? static_cast<int>(items_[current_].values[currentValue_].size()) : 0;
}

void CKWDlg::TakeText(int item, const std::string& text) {
  // The item's own number chooses the value that receives the text (every dialog uses item 0).
  if (ValidValue(item, item)) {
    items_[item].values[item] = text;
    ShowValue(item, item);
  }
  // Emptied even when no value took the text, so the digits do not remain for the next entry.
  NumPad().Clear();
}

// Returning 0 ends Run, which the cancel code does before anything else is looked at. Touches on
// the dialog's own panel go to OnCellTouched; those on other panels, such as the keyboard, are
// handled as keys.
int CKWDlg::OnInput(const InputEvent* e) {
  enteredByEnter_ = 0;
  if (e->code == kCodeCancel) return 0;
  if (DialogIsTouch() && DialogTouchedPanel() == panel_) {
    int item = -1;
    return OnCellTouched(DialogTouchedCell(), DialogTouchedNumber(), &item) ? 1 : 0;
  }
  const int arrivedOn = current_;
  const bool currentEnabled = current_ >= 0 && current_ < itemCount_ && items_[current_].enabled;
  bool enter = e->code == 13 || e->code == 10;
  // A scan or card swipe fills its item only while that item is current and enabled, and then
  // moves on as if Enter had been pressed.
  if (e->code == kCodeScanned && current_ == padTextItem_ && currentEnabled) {
    TakeText(padTextItem_, NumPad().text);
    enter = true;
  } else if (e->code == kCodeCardSwipe && current_ == cardItem_ && currentEnabled) {
    std::string digits;
    CardDigits(digits);
    TakeText(cardItem_, digits);
    enter = true;
  }
  if (enter) {
    MoveByEnter();
  } else if (currentEnabled && ValidValue(current_, currentValue_)) {
    KWDlgItem& it = items_[current_];
    std::string& value = it.values[currentValue_];
    int changed = 0;
    if (it.type == 'A') {
      changed = AlphaKeyText(e, &value, &caret_, it.maxLength);
    } else if (it.type == 'N') {
      changed = AlphaKeyNumeric(e, &value, it.maxLength);
    } else if (it.type == 'M') {
      // The first character typed into a fresh amount is preceded by an escape key made here; only
      // the second call decides whether the value counts as changed.
      if (it.fresh && EventClass(e->code) == kClassChar) {
        InputEvent escape;
        escape.code = 27;
        AlphaKeyAmount(&escape, &value, it.maxLength);
      }
      changed = AlphaKeyAmount(e, &value, it.maxLength);
    }
    if (changed) {
      // Called before the cell is written, so a change it makes to the value is shown as well.
      OnValueChanged(current_);
      ShowValue(current_, currentValue_);
    }
  }
  // Clears the item the key arrived on, not the one Enter moved to, which Run marks fresh
  // afterwards.
  if (arrivedOn >= 0 && arrivedOn < itemCount_) items_[arrivedOn].fresh = 0;
  return 1;
}

// Takes the leading digits only: "123456=99" gives "123456". The cast is needed because isdigit is
// undefined for negative char values.
int CKWDlg::CardDigits(std::string& out) {
  out.clear();
  for (const char* p = g_CardBuffer; *p && std::isdigit(static_cast<unsigned char>(*p)); ++p) out.push_back(*p);
  NumPad().Clear();
  return 1;
}

// The item number is reported even for a disabled item, which is not selected, and is -1 for a
// cell outside the table. The 1 returned keeps Run going.
int CKWDlg::OnCellTouched(const std::string& cell, int number, int* item) {
  lastTouched_ = panel_ + "." + cell;
  *item = -1;
  for (int i = 0; i < itemCount_; ++i) {
    if (cell != items_[i].name) continue;
    *item = i;
    if (items_[i].enabled && number >= 0 && number < items_[i].count) {
      Select(i, number);
      caret_ = static_cast<int>(items_[i].values[number].size());
    }
    break;
  }
  return 1;
}

void CKWDlg::SetText(int item, const char* text, int value) {
  if (!ValidValue(item, value) || items_[item].type != 'A') return;
  items_[item].values[value] = text ? text : "";
  ShowValue(item, value);
}

// Zero is shown as an empty cell, which GetInt reads back as 0.
void CKWDlg::SetInt(int item, int n, int value) {
  if (!ValidValue(item, value) || items_[item].type != 'N') return;
  items_[item].values[value] = n == 0 ? std::string() : brenlo::text::Format("%d", n);
  ShowValue(item, value);
}

// Takes pence and stores pounds as text: 1250 becomes "12.50".
void CKWDlg::SetAmount(int item, long pence, int value) {
  if (!ValidValue(item, value) || items_[item].type != 'M') return;
  items_[item].values[value] = brenlo::text::Format("%.2f", static_cast<double>(pence) / 100);
  ShowValue(item, value);
}

// Returns a reference, so the fallback has to be kEmpty, which outlives the call, and not a
// temporary.
const std::string& CKWDlg::GetText(int item, int value) {
  return ValidValue(item, value) ? items_[item].values[value] : kEmpty;
}

int CKWDlg::GetInt(int item) {
  if (!ValidValue(item, 0)) return 0;
  return std::atoi(items_[item].values[0].c_str());
}

long CKWDlg::GetAmount(int item) {
  if (!ValidValue(item, 0) || items_[item].values[0].empty()) return 0;
  double v = 0;
  brenlo::text::ParseDouble(items_[item].values[0], v);
  // The 0.5 makes up for inexact doubles: 0.29 * 100 comes out just below 29 and would otherwise
  // be cut to 28.
  return static_cast<long>(v * 100 + 0.5);
}

int CKWDlg::IsItemEnabled(int item) { return items_ && item >= 0 && item < itemCount_ ? items_[item].enabled : 0; }

// Only a real change asks for a repaint, which also moves the cursor away if the current item was
// disabled.
void CKWDlg::EnableItem(int item, int flag) {
  if (!items_ || item < 0 || item >= itemCount_) return;
  if (items_[item].enabled != flag) redraw_ = 1;
  items_[item].enabled = flag;
}

void CKWDlg::ShowAll() {
  for (int i = 0; i < itemCount_; ++i)
    for (int j = 0; j < items_[i].count; ++j) ShowValue(i, j);
}

void CKWDlg::ShowValue(int item, int value) {
  if (!ValidValue(item, value)) return;
  TouchCellWrt(CellName(item).c_str(), value, 0, items_[item].values[value].c_str(), 0, 0, 0);
}
