// The user messages at the till: the viewer "USRMESSAGE" that shows and confirms the oldest message of
// this till (or of its server), the entry panel "USERMESS" that writes one for tills, hand-held
// devices, a server or the notice board, and the blinking indicator on the function bar.
#include <cstdio>
#include <ctime>
#include <string>

#include "db/records/SiteRecords.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/TillLookups.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/network/MasterState.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/registry/MessageControl.h"
#include "till/registry/SrvrWhere.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/KeyList.h"
#include "till/trading/SettingReads.h"

namespace brenlo::registry {

namespace {

constexpr char kViewer[] = "USRMESSAGE";
constexpr char kEntry[] = "USERMESS";
constexpr char kProduct[] = "PexonPOS";
constexpr char kEntryTitle[] = "${N} Manual Message Entry";
constexpr int kLineMax = 60;
constexpr int kPenPicture = 176;
constexpr char kIndicatorCell[] = "FUNCBOT.K";
constexpr int kIndicatorIndex = 6;

// One choice of the EXPIRY cell. The unit is also the index into "XMHD" when the message is sent,
// so value 10 with unit 1 goes out as "10M".
struct ExpiryOption {
  const char* label;
  int value;
  int unit;   // 1 M, 2 H, 3 D, 0 none
};
// Touching EXPIRY steps through this table in order and wraps after the last entry. The step in
// EnterMessage uses the same count of 8, so both must change together.
constexpr ExpiryOption kExpiry[8] = {{"%d mins", 10, 1}, {"%d mins", 30, 1}, {"%d hour", 1, 2},  {"%d hours", 4, 2},
                                     {"%d hours", 12, 2}, {"%d day", 1, 3},  {"%d days", 7, 3}, {"none", 0, 0}};

std::string ExpiryLabel(int index) {
  char label[32];
  std::snprintf(label, sizeof label, kExpiry[index].label, kExpiry[index].value);
  return label;
}

// Touches arrive as events with code 0, and the place touched is held in KWTouch rather than in
// the event. It must therefore be tested before the next wait for input.
bool IsPanelTouch(const InputEvent& e, const char* panel) {
  CKWTouch& t = KWTouch();
  return e.code == 0 && t.source == kSrcCell && t.GetTouchedPanel() == panel;
}

std::string Group(const char* panel, const char* group) { return std::string(panel) + "." + group; }

void Write(const char* panel, const char* group, int cell, const std::string& text) {
  TouchApi().KWTCellWrt(Group(panel, group).c_str(), cell, 0, text.c_str(), 0, 0, 0);
}

// The server logged on at this till: the one this run logged on, else the master's record of it.
int ServerHere(int till) {
  if (const int server = CurrentServerGet().number) return server;
  if (const int server = ServerLoggedOnHere()) return server;
  return CSrvrWhere::ServerAtTill(till);
}

// The entry panel's number cells: group and cell.
struct NumberCell {
  const char* group;
  int cell;
};
// The position in this table is also the value of activeNumber and the index into the typed digits
// in EnterMessage, so the order and the count must match there.
constexpr NumberCell kNumbers[5] = {{"TILLRANGE", 0}, {"TILLRANGE", 1}, {"HHRANGE", 0}, {"HHRANGE", 1}, {"SRVRANGE", 0}};

// The key-list key for messages (function 93 of the function bar), when its page is on the screen:
// the indicator's look while on, the key as the list draws it after.
void MessageKeyBlink(bool on) {
  const MessagesKey key = PublishedMessagesKey();
  if (!key.list) return;
  CYQList2* list = CYQList2::Cached(key.list);
  // The published page counts from 1 and Page() from 0: published page 2 is on the screen when
  // Page() gives 1. Nothing is drawn for a key whose page is not showing.
  if (!list || !list->IsShown() || list->Page() != key.page - 1) return;
  if (!on) {
    CYQList2::RefreshCell(key.list, key.page, key.cell + 1);
    return;
  }
  const std::string panel = list->PagePanel() + ".K";
  TouchApi().KWTZoneBackColor(panel.c_str(), key.cell, 0, 53);
  TouchApi().KWTCellWrt(panel.c_str(), key.cell, 2, "Message", 0, 0, 0);
}

}  // namespace

// Looks for a message to the till first and only then for one to its server; without either it
// returns false before drawing anything. Otherwise it blocks until the button is touched or the
// screen closes, and returns true.
bool CYQMessageControl::ShowViewer() {
  const int till = Till();
  CmsgCommon header;
  std::string text;
  char kind = 'T';
  int number = till;
  if (!ReadMessage('T', till, header, text, 4096)) {
    // From here kind and number name the server instead of the till, so that Confirm below
    // addresses the recipient under which the message was found.
    number = ServerHere(till);
    kind = 'S';
    if (number <= 0 || !ReadMessage('S', number, header, text, 4096)) return false;
  }
  ScreenTouch& t = TouchApi();
  char title[64];
  std::snprintf(title, sizeof title, "%s Message Viewer", kProduct);
  Write(kViewer, "TITLE", 0, title);
  char when[32] = "";
  const std::time_t start = static_cast<std::time_t>(header.start);
  struct tm parts {};
  localtime_r(&start, &parts);
  std::strftime(when, sizeof when, "%H:%M:%S %d.%m.%Y", &parts);
  Write(kViewer, "WHEN", 0, when);
  Write(kViewer, "SOURCE", 0, header.source);
  // A message without a source hides the cell instead of showing an empty box.
  t.KWTSetCellVisible(Group(kViewer, "SOURCE").c_str(), 0, header.source.empty() ? 0 : 1);
  Write(kViewer, "MSG", 0, text);
  ShowPanel(kViewer);
  CKWTouch& input = KWTouch();
  while (!input.closing) {
    const InputEvent e = WaitInputEvent();
    if (input.closing) break;
    if (IsPanelTouch(e, kViewer) && input.GetTouchedCell() == "BUTS") break;
  }
  Confirm(kind, number, header.name);
  RemovePanel(kViewer);
  ClearMessageWaiting();
  return true;
}

// Reads what the entry panel shows, not the digits kept by EnterMessage. An empty cell gives 0,
// which the checks in SendFromPanel treat as a missing number.
int CYQMessageControl::CellInt(const char* group, int cell) {
  const std::string text = TouchApi().CellGetText(Group(kEntry, group).c_str(), cell, 0);
  return text.empty() ? 0 : std::atoi(text.c_str());
}

// Turns the panel's state into a target line, a source, an expiry and a text, and hands them to
// WriteMessage. The mode holds the recipient group in its high byte (1 tills, 2 hand-held devices,
// 3 servers, 4 notice board) and the selector cell in its low byte, so 258 = 1 * 256 + 2 is a
// range of tills. The first failed check shows its message and returns false with nothing written.
bool CYQMessageControl::SendFromPanel() {
  const int mode = entry.mode;
  std::string target;
  // Returns false in every case, so a check can show its message and leave with one return
  // statement.
  auto refuse = [](const char* format, int a = 0, int b = 0) {
    GlobalMsgBox().MessageOk(kEntryTitle, format, a, b);
    return false;
  };
  // A till number of the system's range, not a proxy till (single only).
  auto tillCheck = [&](int n, bool single) {
    if (n == 0) return refuse("Invalid till number");
    if (n < TillLow || n > TillHigh) return refuse("Till number out of range %d-%d", TillLow, TillHigh);
    if (single && GetProxyTill(n)) return refuse("Proxy tills are not permitted");
    return true;
  };
  auto deviceCheck = [&](int n) {
    if (n == 0) return refuse("Invalid HH number");
    if (n > 999) return refuse("Device number out of range 1 - 999");
    return true;
  };
  char line[64] = "";
  if (mode == 256) {
    target = "$TARGET *\n";
  } else if (mode == 257 || mode == 258) {
    const int from = CellInt("TILLRANGE", 0);
    // Only a single till is tested for being a proxy; the ends of a range need only lie within the
    // system's till numbers.
    if (!tillCheck(from, mode == 257)) return false;
    if (mode == 257) {
      std::snprintf(line, sizeof line, "$TARGET %d\n", from);
    } else {
      const int to = CellInt("TILLRANGE", 1);
      if (!tillCheck(to, false)) return false;
      // Equal ends pass, so 5 to 5 is accepted as a range of one till.
      if (to < from) return refuse("Invalid range ('from' less than 'to')");
      std::snprintf(line, sizeof line, "$TARGET %d-%d\n", from, to);
    }
    target = line;
  } else if (mode == 513 || mode == 514) {
    const int from = CellInt("HHRANGE", 0);
    if (!deviceCheck(from)) return false;
    if (mode == 513) {
      std::snprintf(line, sizeof line, "$TARGETX %d\n", from);
    } else {
      const int to = CellInt("HHRANGE", 1);
      if (!deviceCheck(to)) return false;
      if (to < from) return refuse("Invalid range ('from' less than 'to')");
      std::snprintf(line, sizeof line, "$TARGETX %d-%d\n", from, to);
    }
    target = line;
  } else if (mode == 769) {
    const int server = CellInt("SRVRANGE", 0);
    if (server == 0) return refuse("Invalid server number");
    CServer record;
    // The server must have a record, so a mistyped number is refused here instead of being sent to
    // nobody.
    if (!record.Equ(server)) return refuse("Server %d does not exist!", server);
    std::snprintf(line, sizeof line, "$TARGETS %d\n", server);
    target = line;
  } else if (mode == 1024) {
    target = "$TARGETN 0\n";
  }
  const CurrentServer server = CurrentServerGet();
  char source[96];
  std::snprintf(source, sizeof source, "From: %d %s (till %d)", server.number, server.name.c_str(), Till());
  const ExpiryOption& o = kExpiry[entry.expiry];
  char expiry[16] = "";
  // With "none" the unit is 0 and the expiry text stays empty, so the X at index 0 is only a
  // filler. Four hours become "4H".
  if (o.unit) std::snprintf(expiry, sizeof expiry, "%d%c", o.value, "XMHD"[o.unit]);
  std::string text = entry.lines[0];
  if (!entry.lines[1].empty()) text += "\n" + entry.lines[1];
  if (WriteMessage(text, source, target, expiry)) return true;
  // A slave without its master: the message cannot go (none is kept to send later).
  if (!IsMaster()) GlobalMsgBox().MessageOk(kEntryTitle, "%s", "Message not sent: master till not reachable");
  return false;
}

// Runs the entry panel until it is closed, and may send several messages on the way. Each pass
// first brings the panel into line with entry and then waits for one event, so the handlers mostly
// change state and leave the drawing to the next pass. False means that the keyboard could not be
// opened; true does not tell whether anything was sent.
bool CYQMessageControl::EnterMessage() {
  ScreenTouch& t = TouchApi();
  // Every opening starts from a fresh entry, so nothing of an earlier message remains.
  entry = EntryState();
  char title[64];
  std::snprintf(title, sizeof title, "%s User Message Entry", kProduct);
  Write(kEntry, "TITLE", 0, title);
  t.KWTCellEnable(Group(kEntry, "NBSEL").c_str(), 0, CfgSysOr("NoticeBoardEnable", 0) ? 1 : 0);
  // An empty text marks a choice that does not exist, such as all servers, and its cell is hidden
  // below. The column is the low byte of the mode and the row plus 1 its high byte.
  const char* const selectorTexts[3][3] = {{"All", "Single", "Range"}, {"", "Single", "Range"}, {"", "Single", ""}};
  const char* const selectors[3] = {"TILLSEL", "HHSEL", "SRVSEL"};
  for (int s = 0; s < 3; ++s)
    for (int c = 0; c < 3; ++c) {
      const std::string group = Group(kEntry, selectors[s]);
      Write(kEntry, selectors[s], c, selectorTexts[s][c]);
      t.KWTSetCellVisible(group.c_str(), c, *selectorTexts[s][c] ? 1 : 0);
      t.KWTCellPush(group.c_str(), c, 0);
    }
  Write(kEntry, "NBSEL", 0, "No");
  const std::string msg = Group(kEntry, "MSG");
  for (int line = 0; line < 2; ++line) {
    Write(kEntry, "MSG", line, "");
    t.KWTCellBackColor(msg.c_str(), line, 14);
    t.KWTSetZones(msg.c_str(), line, 3);
    t.KWTSetImageFromResource(msg.c_str(), line, 2, t.KWTGethInstance(), kPenPicture);
  }
  for (const NumberCell& n : kNumbers) {
    Write(kEntry, n.group, n.cell, "");
    t.KWTCellBackColor(Group(kEntry, n.group).c_str(), n.cell, 14);
  }
  ShowPanel(kEntry);
  // Here 1 means failure. The panel is already on the screen and has to be removed before leaving.
  if (AlphaKbOpen() == 1) {
    RemovePanel(kEntry);
    GlobalMsgBox().MessageOk("Message Control", "%s", "Error in KWTKBCreate");
    return false;
  }
  t.KWTKBLock("ALPHAKB");
  CKWTouch& input = KWTouch();
  // The value -1 matches no real state, so the first pass draws everything. It also marks that no
  // line or number cell is taking keys yet.
  int shownMode = -1, shownExpiry = -1, activeLine = -1, activeNumber = -1, shownLength = -1;
  int caret[2] = {0, 0};
  std::string digits[5];
  bool done = false;
  while (!done && !input.closing) {
    if (entry.mode != shownMode) {
      const int m = entry.mode;
      t.KWTSetCellVisible(Group(kEntry, "TILLRANGE").c_str(), 0, m == 257 || m == 258);
      t.KWTSetCellVisible(Group(kEntry, "TILLRANGE").c_str(), 1, m == 258);
      t.KWTSetCellVisible(Group(kEntry, "TILLTO").c_str(), 0, m == 258);
      t.KWTSetCellVisible(Group(kEntry, "HHRANGE").c_str(), 0, m == 513 || m == 514);
      t.KWTSetCellVisible(Group(kEntry, "HHRANGE").c_str(), 1, m == 514);
      t.KWTSetCellVisible(Group(kEntry, "HHTO").c_str(), 0, m == 514);
      t.KWTSetCellVisible(Group(kEntry, "SRVRANGE").c_str(), 0, m == 769);
      // Releases the old selector cell before the new one is pressed. Mode 258 gives selector 0
      // and cell 2; the notice board's 1024 would give index 3, past the end of selectors, and is
      // therefore kept out.
      if (shownMode > 0 && shownMode < 1024)
        t.KWTCellPush(Group(kEntry, selectors[(shownMode >> 8) - 1]).c_str(), shownMode & 0xFF, 0);
      if (m > 0 && m < 1024) t.KWTCellPush(Group(kEntry, selectors[(m >> 8) - 1]).c_str(), m & 0xFF, 1);
      Write(kEntry, "NBSEL", 0, m == 1024 ? "Yes" : "No");
      // The first drawing is not a change by the user, so it does not enable SEND.
      if (shownMode >= 0) entry.changed = true;
      shownMode = m;
    }
    if (entry.expiry != shownExpiry) {
      Write(kEntry, "EXPIRY", 0, ExpiryLabel(entry.expiry));
      if (shownExpiry >= 0) entry.changed = true;
      shownExpiry = entry.expiry;
    }
    // SEND is open only while something has changed since the last successful send, so a second
    // touch does not repeat the same message.
    t.KWTCellEnable(Group(kEntry, "SEND").c_str(), 0, entry.changed ? 1 : 0);
    if (activeLine >= 0 && static_cast<int>(entry.lines[activeLine].size()) != shownLength) {
      shownLength = static_cast<int>(entry.lines[activeLine].size());
      // The zone's measure follows the length of the text: 40 characters give 59.8, and the full
      // 60 give 89.7.
      t.KWTZoneSize2(msg.c_str(), activeLine, 2, static_cast<float>(shownLength * 1.495), 70, 1, 30);
    }
    const InputEvent e = WaitInputEvent();
    if (input.closing) break;
    if (e.code == 1546) break;
    if (IsPanelTouch(e, kEntry)) {
      const std::string group = input.GetTouchedCell();
      const int cell = input.TouchedCellNo();
      if (group == "CLOSE") {
        done = true;
      } else if (group == "TILLSEL" || group == "HHSEL" || group == "SRVSEL") {
        // The touched cell becomes the low byte: cell 1 of HHSEL gives 2 * 256 + 1 = 513, a single
        // device.
        entry.mode = (group == "TILLSEL" ? 1 : group == "HHSEL" ? 2 : 3) * 256 + cell;
      } else if (group == "NBSEL") {
        entry.mode = 1024;
      } else if (group == "TILLRANGE" || group == "HHRANGE" || group == "SRVRANGE") {
        for (int n = 0; n < 5; ++n)
          if (group == kNumbers[n].group && cell == kNumbers[n].cell) activeNumber = n;
        // Keys go to the active line before the active number is looked at, so the line must be
        // released or the digits would land in the message text.
        activeLine = -1;
      } else if (group == "MSG" && cell >= 0 && cell < 2) {
        if (activeLine >= 0) t.KWTCellBackColor(msg.c_str(), activeLine, 14);
        activeLine = cell;
        activeNumber = -1;
        // Forces the zone to be measured again, as the newly chosen line may have the same length
        // as the one before and would otherwise be skipped.
        shownLength = -1;
        t.KWTCellBackColor(msg.c_str(), activeLine, 15);
      } else if (group == "EXPIRY") {
        entry.expiry = (entry.expiry + 1) % 8;
      } else if (group == "SEND") {
        // After a refusal or a failed write the changed mark stays, so the user can correct the
        // entry and touch SEND again.
        if (SendFromPanel()) entry.changed = false;
      }
      continue;
    }
    // A code of 0 that was not a touch on this panel carries no key.
    if (e.code == 0) continue;
    const int low = EventLow(e.code);
    const bool enter = EventClass(e.code) == kClassChar && (low == 13 || low == 10);
    if (activeLine >= 0) {
      if (enter) {
        t.KWTCellBackColor(msg.c_str(), activeLine, 14);
        activeLine = 1 - activeLine;
        shownLength = -1;
        t.KWTCellBackColor(msg.c_str(), activeLine, 15);
      } else if (AlphaKeyText(&e, &entry.lines[activeLine], &caret[activeLine], kLineMax)) {
        Write(kEntry, "MSG", activeLine, entry.lines[activeLine]);
        entry.changed = true;
      }
    } else if (activeNumber >= 0 && EventClass(e.code) == kClassChar) {
      // Each number cell keeps its own digits, so touching it again continues the number typed
      // there before.
      std::string& d = digits[activeNumber];
      const NumberCell& n = kNumbers[activeNumber];
      if (low >= '0' && low <= '9') {
        // A fourth digit is refused with a beep, which keeps numbers at 999 or below.
        if (d.size() >= 3) {
          DevBeep(50);
          continue;
        }
        d += static_cast<char>(low);
      } else if (low == 8) {
        if (!d.empty()) d.pop_back();
      } else if (enter) {
        activeNumber = -1;
        continue;
      } else if (low == 27 || low == 127) {
        d.clear();
      } else {
        continue;
      }
      // The cell has to be written after each key because SendFromPanel reads the number back from
      // the panel.
      Write(kEntry, n.group, n.cell, d);
      entry.changed = true;
    }
  }
  RemovePanel(kEntry);
  AlphaKbClose();
  return true;
}

// Advances the blinking by the milliseconds since the last call, so it has to be called regularly.
// While a message waits, the sign is off for 400 ms and on for 600 ms: with calls every 100 ms it
// appears on the fourth and goes out six calls later. The function bar cell and the message key
// change together.
void CYQMessageControl::Indicator(int elapsed) {
  ScreenTouch& t = TouchApi();
  IndicatorState& s = indicator;
  // While table grouping holds the cell, only the key-list key for messages blinks.
  auto ownsCell = [&] { return t.TagGet(kIndicatorCell, kIndicatorIndex) == "MSGVIEW"; };
  // The cell's own colour is read once, before the first blink can overwrite it, and serves for
  // each later restore. The tag is claimed only when nobody else has set one.
  if (!s.started) {
    s.started = true;
    int values[3] = {};
    t.KWTCellGetCPams(kIndicatorCell, kIndicatorIndex, values);
    s.colour = values[0];
    if (t.TagGet(kIndicatorCell, kIndicatorIndex).empty()) t.KWTSetTag(kIndicatorCell, kIndicatorIndex, "MSGVIEW");
  }
  if (!MessageWaiting()) {
    // Restores the normal look once when the last message has gone; later calls without a message
    // only reset the time.
    if (s.blinking) {
      if (ownsCell()) {
        t.KWTCellBackColor(kIndicatorCell, kIndicatorIndex, s.colour);
        t.KWTCellWrt(kIndicatorCell, kIndicatorIndex, 0, "", 0, 0, 0);
      }
      MessageKeyBlink(false);
      s.blinking = s.shown = false;
    }
    // The next message thus starts with a full dark interval.
    s.ms = 0;
    return;
  }
  s.blinking = true;
  s.ms += elapsed;
  if (!s.shown && s.ms >= 400) {
    if (ownsCell()) {
      t.KWTCellBackColor(kIndicatorCell, kIndicatorIndex, 53);
      t.KWTCellWrt(kIndicatorCell, kIndicatorIndex, 0, "Message", 0, 0, 0);
    }
    MessageKeyBlink(true);
    s.shown = true;
    s.ms = 0;
  } else if (s.shown && s.ms >= 600) {
    if (ownsCell()) {
      t.KWTCellBackColor(kIndicatorCell, kIndicatorIndex, s.colour);
      t.KWTCellWrt(kIndicatorCell, kIndicatorIndex, 0, "", 0, 0, 0);
    }
    MessageKeyBlink(false);
    s.shown = false;
    s.ms = 0;
  }
}

}  // namespace brenlo::registry
