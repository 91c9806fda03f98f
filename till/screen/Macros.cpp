// Key macros: the item grammar of a macro text, the queue of at most 99 events played one per poll,
// and the synthetic touches of named cells.
#include "till/screen/Macros.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "db/records/ListRecords.h"
#include "till/base/Log.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/Touch.h"

namespace {

// Holds for all three ways into the queue: a parsed text, the terminating event of MacroStart and
// MacroQueueAdd.
constexpr int kMacroQueueMax = 99;

// Played items stay in queue while position moves on, and the whole queue is emptied at the end.
// savedText is the pad's text from the moment the macro was started, for the items that play it
// back.
struct MacroState {
  std::vector<InputEvent> queue;
  size_t position = 0;
  std::vector<std::string> strings;
  std::string savedText;
  size_t typedIndex = 0;
  int savedBuzzer = 1;
  bool suspended = false;
  bool originSet = false;
  std::string originPanel;
  int originCell = 0;
};

MacroState& Macro() {
  static MacroState* state = new MacroState;
  return *state;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r'; }

// The number after an item letter; the text position moves past it.
int64_t ReadNumber(const char*& p) {
  // Leaves p on the first character that is not a digit. Without digits the result is 0.
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  int64_t n = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) n = n * 10 + (*p++ - '0');
  return negative ? -n : n;
}

// The code has room for the low byte only, so the full number travels separately: 300 gives low
// byte 44 and number 300.
InputEvent Lettered(int eventClass, int64_t n, bool withValue) {
  InputEvent e;
  e.code = EventCode(eventClass, static_cast<int>(n & 0xFF));
  if (withValue) EventSetNumber(e, n);
  return e;
}

// One item of a macro text at p; p moves past it. False at the end of the text.
bool ParseItem(const char*& p, InputEvent& e) {
  while (*p && IsSeparator(*p)) ++p;
  if (!*p) return false;
  e = InputEvent{};
  const char c = *p;
  const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Tested ahead of the switch, which has no case for S. Only the capitals "SW" match.
  if (c == 'S' && p[1] == 'W') {
    p += 2;
    e.code = kCodeCardSwipe;
    // Runs while the text is being parsed, not when the swipe is played: the pad's text goes into
    // the card buffer and the pad is cleared at once. MacroStart has saved the text before that if
    // it was called with reset.
    std::string text = NumPad().text.substr(0, 60);
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, "%s", text.c_str());
    g_CardLength = static_cast<int>(text.size());
    NumPad().Clear();
    return true;
  }
  // One character is one item, so "12" gives two events.
  if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == '*') {
    ++p;
    e.code = static_cast<uint8_t>(c);
    return true;
  }
  ++p;
  switch (u) {
    case 'Q':
      e.code = 24;
      return true;
    // A synthetic item: the high byte is the letter with its top bit set. "XF3" gives 0xC603,
    // since 'F' is 0x46; the top bit sends it to MacroTouch, which takes out 'F' and 3 again.
    case 'X': {
      if (!*p || IsSeparator(*p)) {
        e.code = 0;   // an "X" without a letter gives nothing
        return true;
      }
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
      if (letter == 'X') {
        std::string name;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != ';' && name.size() < 100) name += *p++;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != ';') ++p;   // cut beyond 100
        int64_t n = 0;
        if (*p == ';') {
          ++p;
          n = ReadNumber(p);
        }
        // The event has no room for a name, so it carries the index into this list, in its low
        // byte.
        Macro().strings.push_back(name);
        e.code = static_cast<uint16_t>(((0x80 | 'X') << 8) | ((Macro().strings.size() - 1) & 0xFF));
        // Cells count from 1 in the text and from 0 in the event: "XXPANEL.GROUP;3" touches cell
        // 2. Without a number it is cell 0.
        e.value = static_cast<int32_t>(n > 0 ? n - 1 : n);
        return true;
      }
      int64_t n = ReadNumber(p);
      e.code = static_cast<uint16_t>(((0x80 | letter) << 8) | (n & 0xFF));
      EventSetNumber(e, n);
      return true;
    }
    case 'D': {
      int64_t n = ReadNumber(p);
      e.code = static_cast<uint16_t>(n & 0xFF);
      EventSetNumber(e, n);
      return true;
    }
    case 'F': {
      int64_t n = ReadNumber(p);
      e.code = static_cast<uint16_t>(256 + (n & 0xFF));
      return true;
    }
    case 'Y': e = Lettered(kClassPayment, ReadNumber(p), true); return true;
    case 'Z': e = Lettered(kClassModifier, ReadNumber(p), true); return true;
    case 'P': e = Lettered(kClassPreset, ReadNumber(p), true); return true;
    case 'L': e = Lettered(kClassList, ReadNumber(p), true); return true;
    case 'W': e = Lettered(kClassPresetServer, ReadNumber(p), true); return true;
    case 'M': e = Lettered(kClassMacro, ReadNumber(p), true); return true;
    case 'C': e = Lettered(kClassControl, ReadNumber(p), true); return true;
    default:
      e.code = 0;   // any other character: an empty event
      return true;
  }
}

}  // namespace

// Null counts as empty text. The limit is tested before the next item is parsed, so an item beyond
// it has no side effects, such as the pad being cleared by "SW".
void MacroQueueText(const char* text) {
  MacroState& m = Macro();
  const char* p = text ? text : "";
  InputEvent e;
  while (m.queue.size() < kMacroQueueMax && ParseItem(p, e)) m.queue.push_back(e);
}

int MacroStart(int number, int reset) {
  MacroState& m = Macro();
  CNumPad& pad = NumPad();
  // Taken out of the pad before any early return, so an event left over from a failed start cannot
  // follow a later macro. On success it is played after the macro's own items.
  InputEvent terminating = pad.terminating;
  pad.terminating = InputEvent{};
  if (reset) {
    // Happens before the look-up, so even number 0 or an unknown number ends the macro that was
    // playing.
    m.queue.clear();
    m.position = 0;
    m.savedText = pad.text;
    m.typedIndex = 0;
  }
  if (number == 0) return -2;
  CMacro macro;
  if (!macro.Equ(number)) return 33;
  MacroQueueText(macro.m_Rec.MacText.c_str());
  if (terminating.code != 0 && m.queue.size() < kMacroQueueMax) m.queue.push_back(terminating);
  CKWTouch& t = KWTouch();
  // The origin is noted only when the last event came from a touched cell, not from a key or
  // another macro.
  if (t.source == kSrcCell) {
    m.originSet = true;
    m.originPanel = t.GetTouchedPanel();
    m.originCell = t.TouchedCellNo();
  }
  return 0;
}

bool MacroQueueAdd(const InputEvent& event, int reset) {
  MacroState& m = Macro();
  if (reset) {
    m.queue.clear();
    m.position = 0;
  }
  if (m.queue.size() >= kMacroQueueMax) return false;
  m.queue.push_back(event);
  return true;
}

// False as soon as the last item has been handed out, so InputKeyBeep treats that item like a key
// press.
bool MacroQueueBusy() { return Macro().position < Macro().queue.size(); }
// Counts the items already played as well, until the queue is emptied.
int MacroQueueCount() { return static_cast<int>(Macro().queue.size()); }

bool MacroNext(InputEvent& event) {
  MacroState& m = Macro();
  // The queue and its position are kept, and play goes on where it stopped.
  if (m.suspended) return false;
  // Strings and origin are dropped one call after the queue was emptied, so the handler of the
  // last item can still ask for them.
  if (m.queue.empty()) {
    m.strings.clear();
    m.originSet = false;
    return false;
  }
  // Noted before the first item is passed, so that a buzzer switched off by the macro can be put
  // back at its end.
  if (m.position == 0) m.savedBuzzer = DevBuzzerEnabled();
  while (m.position < m.queue.size()) {
    const InputEvent& e = m.queue[m.position];
    // Buzzer, beep and pad items are carried out on the way and the loop goes on, so they do not
    // cost a poll. Only typed characters and ordinary events end the call.
    switch (e.code) {
      case kCodeMacroTextTyped:
        // Gives one character per call while position stays put: a saved "12" takes two calls, and
        // the third moves on to the next item.
        if (m.typedIndex < m.savedText.size()) {
          event = InputEvent{};
          event.code = static_cast<uint8_t>(m.savedText[m.typedIndex++]);
          return true;
        }
        ++m.position;
        continue;
      case kCodeBuzzerOff:
        DevBuzzerEnable(0);
        ++m.position;
        continue;
      case kCodeBuzzerOn:
        DevBuzzerEnable(1);
        ++m.position;
        continue;
      case kCodeBeep: {
        // Sounds even while the buzzer is off, then restores the earlier setting.
        int was = DevBuzzerEnable(1);
        DevBeep(50);
        DevBuzzerEnable(was);
        ++m.position;
        continue;
      }
      case kCodeMacroTextPad:
        NumPad().SetText(m.savedText.c_str());
        // Rewinds the saved text, so a later typed-text item plays it from the start again.
        m.typedIndex = 0;
        ++m.position;
        continue;
      default:
        event = e;
        ++m.position;
        return true;
    }
  }
  DevBuzzerEnable(m.savedBuzzer);
  m.queue.clear();
  m.position = 0;
  return false;
}

void MacroReset() { Macro() = MacroState{}; }

int64_t MacroValuePop() { return KWTouch().ValuePop(); }

// An index outside the list gives an empty string, never null. The pointer holds only until the
// list of strings changes.
const char* MacroStringAt(int n) {
  MacroState& m = Macro();
  return n >= 0 && n < static_cast<int>(m.strings.size()) ? m.strings[static_cast<size_t>(n)].c_str() : "";
}

void MacroSuspend(bool on) { Macro().suspended = on; }
bool MacroSuspended() { return Macro().suspended; }

// Either pointer may be null. The panel name points into the macro state and is not a copy for the
// caller.
bool MacroOrigin(const char** panel, int* cell) {
  MacroState& m = Macro();
  if (!m.originSet) return false;
  if (panel) *panel = m.originPanel.c_str();
  if (cell) *cell = m.originCell;
  return true;
}

// A synthetic macro item as a touch: true when it names a cell to touch.
bool CKWTouch::MacroTouch(const InputEvent& item) {
  const char letter = static_cast<char>((item.code >> 8) & 0x7F);
  const int n = EventLow(item.code);
  switch (letter) {
    case '$': {
      CNumPad& pad = NumPad();
      // An empty pad counts as 0. The pair goes on the value stack for MacroValuePop and the pad
      // is cleared; no cell is touched.
      double d = pad.text.empty() ? 0 : pad.number;
      int64_t v = pad.text.empty() ? 0 : pad.value64;
      if (!ValuePush(v, d)) LogPrintf("Macro value dropped: more than 20 values");
      pad.Clear();
      return false;
    }
    case 'C': return SetTouchedCell("NUMERIC.CLR", 0);
    case 'E': return SetTouchedCell("NUMERIC.ENTER", 0);
    case 'F': return SetTouchedCell("FUNCIS", n);
    case 'L': return SetTouchedCell("LISTIS", n);
    case 'M': {
      ScreenHooks& h = ScreenHooksGet();
      const char* menu = h.commandMenuPanel ? h.commandMenuPanel() : "";
      if (!menu || !*menu) return false;
      std::string panel = menu;
      // "XM0" touches BACK, and "XM3" touches cell 2 of the buttons. Without a menu there is
      // nothing to touch.
      return n == 0 ? SetTouchedCell(panel + ".BACK", 0) : SetTouchedCell(panel + ".BUT", n - 1);
    }
    case 'Y':
    case 'O':
    case 'N': {
      const char* tag = letter == 'Y' ? "BUT1" : letter == 'O' ? "BUT2" : "BUT3";
      // "Any" names no panel, so the tag set next decides alone: Y, O and N become kCodeBut1,
      // kCodeBut2 and kCodeBut3 in TouchToEvent, whichever box is waiting.
      SetTouchedCell("Any", letter == 'Y' ? 0 : letter == 'O' ? 1 : 2);
      cellTag_ = tag;
      return true;
    }
    case 'P': return SetTouchedCell("PROCEED_OK", 0);
    case 'X': return SetTouchedCell(MacroStringAt(n), item.value);
    default: return false;
  }
}
