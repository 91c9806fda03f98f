/*
 * Applies input events to a line of text, a whole number or a money amount, and runs the modal
 * text entry around the on-screen keyboard. AlphaInput opens the keyboard, feeds keys and scanned
 * characters through AlphaKeyText into a working copy, and writes that copy to the caller's buffer
 * after each change. Touches and time-outs go to the callback instead of the editor. The key
 * editors hold no state of their own: text and caret belong to the caller. Scanner settings are
 * saved before the input loop and put back after it.
 */
#include "till/dialogs/AlphaKeyboard.h"

#include <cmath>
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

int g_AlphaKbOpen = 0;
std::atomic<bool> ModalEntryActive{false};
AlphaEntryCallback g_AlphaEntryCallback = nullptr;

namespace {
constexpr const char* kKeyboard = "ALPHAKB";
constexpr const char* kInput = "ALPHAIN";
constexpr const char* kLine = "ALPHAIN.LINE";
constexpr int kLineCaretBitmap = 176;
constexpr size_t kLineShown = 57;

int g_ScreenMode = 2;

bool Printable(int c) { return (c >= 32 && c < 127) || c == 163; }

// The text read as pence, as the cash register reads it.
long AmountPence(const std::string& text) {
  if (text.empty()) return 0;
  double v = 0;
  brenlo::text::ParseDouble(text, v);
  // The small addend lifts values that binary floating point holds just below a whole penny: 0.29
  // * 100 comes out a little under 29 and would be cut to 28, but with the addend it gives 29.
  return static_cast<long>((v + 0.00000001) * 100);
}

void SetAmount(std::string* text, long pence) { *text = Format("%.2f", static_cast<double>(pence) / 100); }
}  // namespace

int AlphaKbOpen() {
  if (g_AlphaKbOpen) return -1;
  int handle = TouchApi().KWTKBCreate(kKeyboard);
  TouchShowPanel(kKeyboard, 0);
  // The handle doubles as the open flag, so a failed creation leaves 0 here and a later call can
  // try again.
  g_AlphaKbOpen = handle;
  return handle ? 0 : 1;
}

int AlphaKbClose() {
  TouchApi().KWTKBClose(kKeyboard);
  TouchRemovePanel(kKeyboard, 1);
  InputSleepMs(200);
  g_AlphaKbOpen = 0;
  return 0;
}

void AlphaLineShow(const char* text) {
  std::string s = text ? text : "";
  if (s.size() > kLineShown) s = s.substr(s.size() - kLineShown);
  TouchCellWrt(kLine, 0, 0, s.c_str(), 0, 0, 0);
}

// AlphaInput multiplies the caret index by this factor to place the caret: in mode 2, the starting
// mode, caret 10 stands at 18.44 per cent of the line.
double AlphaCharWidthFactor(int screenMode) {
  switch (screenMode) {
    case 3: return 1.3823250366032211;
    case 4: return 0.9834666666666667;
    case 5: return 1.4752;
    default: return 1.844;
  }
}

void AlphaSetScreenMode(int mode) { g_ScreenMode = mode; }

int AlphaKeyText(const InputEvent* e, std::string* text, int* caret, int maxLength) {
  const int cls = EventClass(e->code);
  const int c = EventLow(e->code);
  const int length = static_cast<int>(text->size());
  // A caret past the end, left over from a longer text, is pulled back first, because
  // std::string::insert and erase throw for a position beyond the end.
  if (*caret > length) *caret = length;
  if (cls == kClassChar) {
    if (Printable(c)) {
      if (length >= maxLength) {
        DevBeep(50);
        return 0;
      }
      text->insert(static_cast<size_t>(*caret), 1, static_cast<char>(c));
      ++*caret;
      return 1;
    }
    if (c == 8) {
      if (*caret <= 0 || *caret > length) return 0;
      text->erase(static_cast<size_t>(*caret - 1), 1);
      --*caret;
      return 1;
    }
    if (c == 27 || c == 127) {
      text->clear();
      *caret = 0;
      return 1;
    }
    return 0;
  }
  // Moving the caret answers 0 because the text stays the same; AlphaInput sees the new position
  // by itself at the top of its loop.
  if (cls == kClassNavigation) {
    switch (c) {
      case 35: *caret = length; return 0;
      case 36: *caret = 0; return 0;
      case 37: if (*caret > 0) --*caret; return 0;
      case 39: if (*caret < length) ++*caret; return 0;
      case 46:
        if (*caret >= length) return 0;
        text->erase(static_cast<size_t>(*caret), 1);
        return 1;
      default: return 0;
    }
  }
  return 0;
}

// There is no caret here, so backspace and Delete both take off the last digit. Leading zeros are
// kept as typed.
int AlphaKeyNumeric(const InputEvent* e, std::string* text, int maxLength) {
  const int cls = EventClass(e->code);
  const int c = EventLow(e->code);
  if (cls == kClassChar) {
    if (c >= '0' && c <= '9') {
      if (static_cast<int>(text->size()) >= maxLength) {
        DevBeep(50);
        return 0;
      }
      text->push_back(static_cast<char>(c));
      return 1;
    }
    if (c == 8) {
      if (text->empty()) return 0;
      text->pop_back();
      return 1;
    }
    if (c == 27 || c == 127) {
      text->clear();
      return 1;
    }
    return 0;
  }
  if (cls == kClassNavigation && c == 46 && !text->empty()) {
    text->pop_back();
    return 1;
  }
  return 0;
}

// Digits enter from the right: "1.23" is read as 123 pence, the key 4 makes it 123 * 10 + 4 = 1234
// and the text becomes "12.34"; backspace divides by 10 and gives "1.23" again. Empty text counts
// as 0, and Escape leaves "0.00" rather than an empty text.
int AlphaKeyAmount(const InputEvent* e, std::string* text, int maxLength) {
  const int cls = EventClass(e->code);
  const int c = EventLow(e->code);
  const long p = AmountPence(*text);
  if (cls == kClassChar) {
    if (c >= '0' && c <= '9') {
      if (static_cast<int>(text->size()) >= maxLength) {
        DevBeep(50);
        return 0;
      }
      SetAmount(text, p * 10 + (c - '0'));
      return 1;
    }
    if (c == 8) {
      if (text->empty()) return 0;
      SetAmount(text, p / 10);
      return 1;
    }
    if (c == 27 || c == 127) {
      SetAmount(text, 0);
      return 1;
    }
    return 0;
  }
  if (cls == kClassNavigation && c == 46 && !text->empty()) {
    SetAmount(text, p / 10);
    return 1;
  }
  return 0;
}

namespace {
void PlaceCaret(double x) { TouchZonePlace(kLine, 0, 2, x, 70.0, 1.0, 30.0); }
}  // namespace

int AlphaInput(char* text, int maxLength, int lockKeyboard, int scanner) {
  ScreenTouch& t = TouchApi();
  TouchCellWrt(kLine, 0, 0, "", 0, 0, 0);
  t.KWTSetZones(kLine, 0, 4);
  t.KWTSetImageFromResource(kLine, 0, 2, t.KWTGethInstance(), kLineCaretBitmap);
  PlaceCaret(0.0);

  const bool scannerWasOn = ScannerPortOpen();
  int opened = AlphaKbOpen();
  // The scanner, the input panel and the entry flag are changed only after this point, so this
  // return has none of them to restore.
  if (opened != 0) return opened;

  TouchShowPanel(kInput, 0);
  if (lockKeyboard) t.KWTKBLock(kKeyboard);
  if (scanner) ScannerEnable();
  else ScannerDisable();
  const bool wedgeWasOn = KWTouch().ScannerWedgeEnabled();
  KWTouch().SetScannerWedgeEnabled(false);

  // The part of the line beyond maxLength characters is shaded.
  const double factor = AlphaCharWidthFactor(g_ScreenMode);
  // The shading starts half a character before the limit: in mode 2 with maxLength 20 that is
  // 36.88 - 0.922 = 35.958 per cent, leaving 64.042 per cent shaded.
  const double dead = factor * maxLength - factor * 0.5;
  TouchZonePlace(kLine, 0, 3, dead, 0.0, 100 - dead, 100.0);
  int deadColour = 0;
  // The setting is one higher than the colour it selects, so a stored 15 gives 14, the same as the
  // fallback.
  t.KWTZoneBackColor(kLine, 0, 3, IniGetInt("KWNET", "KB_DEADAREA_COL", &deadColour) == 0 ? deadColour - 1 : 14);

  AlphaLineShow(text);
  std::string work = text;
  int caret = static_cast<int>(work.size());
  // The caret never has this position, so the first pass through the loop places it.
  int drawnCaret = -1;
  ModalEntryActive = true;
  if (g_AlphaEntryCallback) g_AlphaEntryCallback(0, nullptr);

  int result = 0;
  for (;;) {
    if (caret != drawnCaret) {
      PlaceCaret(caret * factor);
      drawnCaret = caret;
    }
    InputEvent e = DialogWaitEvent();
    bool changed = false;
    if (e.code == kCodeScanned) {
      std::string pad = NumPad().text;
      for (char ch : pad) {
        InputEvent key;
        // Scanned characters take the same route as keys, so they land at the caret and obey the
        // length limit. The cast keeps bytes above 127, such as 163, from turning negative and
        // failing the printable test.
        key.code = static_cast<uint8_t>(ch);
        AlphaKeyText(&key, &work, &caret, maxLength - 1);
      }
      NumPad().Clear();
      changed = !pad.empty();
    } else if (e.code == kCodeCancel) {
      break;
    } else if (EventClass(e.code) == kClassTimeout) {
      if (g_AlphaEntryCallback) g_AlphaEntryCallback(2, work.c_str());
      continue;
    } else if (DialogIsTouch()) {
      if (g_AlphaEntryCallback && g_AlphaEntryCallback(1, work.c_str()) < 0) break;
      continue;
    } else if (e.code == 13 || e.code == 10) {
      break;
    } else if (e.code == 27) {
      // Escape ends the entry before AlphaKeyText could clear the text. Edits already copied to
      // the caller's buffer stay there, so a caller that wants the old text back must keep its own
      // copy.
      result = 1;
      break;
    }
    if (e.code != kCodeScanned) changed = AlphaKeyText(&e, &work, &caret, maxLength - 1) != 0;
    if (!changed) continue;
    std::snprintf(text, static_cast<size_t>(maxLength) + 1, "%s", work.c_str());
    AlphaLineShow(text);
    TickSetWait(200);
  }
  if (g_AlphaEntryCallback) g_AlphaEntryCallback(3, work.c_str());
  g_AlphaEntryCallback = nullptr;

  // Wait until the screen is no longer pressed, so that the touch that ended the entry does not reach
  // the screen under it. The engine is asked whether it is pressed rather than polled, so that no
  // queued event is taken away from the next reader.
  const bool released = SysReleaseIfOwner() != 0;
  // The wait is limited to 1000 rounds of 10 ms, about ten seconds, so a screen that keeps
  // reporting a press cannot hold the entry open for good.
  for (int guard = 0; TouchApi().KWTIsTouched() && guard < 1000; ++guard) {
    BackgroundTick();
    InputSleepMs(10);
  }
  if (released) SysReserve();

  AlphaKbClose();
  TouchRemovePanel(kInput, 1);
  ModalEntryActive = false;
  // Only the two cases in which the entry switched the scanner are undone; where the caller's wish
  // matched the earlier state there is nothing to put back.
  if (scannerWasOn && !scanner) ScannerEnable();
  else if (!scannerWasOn && scanner) ScannerDisable();
  KWTouch().SetScannerWedgeEnabled(wedgeWasOn);
  return result;
}
