#include "till/dialogs/tools/DialogEngine.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "devices/fpsim/SimFinger.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "touch/KWTouchPlusBind.h"

namespace brenlo::dialogs {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStepWaitMs = 10000;   // for a panel, a text, the dialog to take a step
constexpr int kEndWaitMs = 1000;     // for a dialog to end by itself once every step is taken

const touch::KWTouchPlusApi& Engine() { return touch::KWTouchPlusBind(); }

QWidget* ScreenWindow() { return static_cast<QWidget*>(Engine().KWTScreenHandle()); }

// Runs fn on the thread of the engine's windows and waits for it.
void OnScreenThread(const std::function<void()>& fn) {
  QWidget* w = ScreenWindow();
  if (w->thread() == QThread::currentThread()) fn();
  else QMetaObject::invokeMethod(w, fn, Qt::BlockingQueuedConnection);
}

bool WaitFor(const std::function<bool()>& condition, int ms = kStepWaitMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct Step {
  std::string word;      // touch, keys, answer, post, until
  std::string address;   // PANEL.GROUP
  int cell = 0;
  std::string text;      // keys, caption, awaited text
  int code = 0, value = 0;
  std::function<void()> call;   // call: the driver's own step
};

std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

bool g_Opened = false;

// What the dialog's polls of the engine tell the player: how many times a poll found the queue empty
// while waiting for input, and how much of the input injected so far had been taken at that moment.
std::atomic<uint64_t> g_Injected{0};
std::atomic<uint64_t> g_TakenUpTo{0};
std::atomic<uint64_t> g_IdlePolls{0};
std::atomic<bool> g_DialogDone{false};
std::atomic<bool> g_Playing{false};   // a DialogEngineRun plays its steps
std::atomic<const char*> g_Unanswered{nullptr};
decltype(ScreenTouch::KWTPollTouch) g_EnginePoll = nullptr;

// A row touch of an item list waiting to be handed to the next poll, as the list control queues it.
std::mutex g_RowLock;
std::string g_RowPanel;
int g_Row = -1;

bool TakeRowTouch(int flags, char* panel, int* cell, int* kind, int* value) {
  std::lock_guard<std::mutex> hold(g_RowLock);
  if (g_Row < 0 || flags != 0) return false;
  std::snprintf(panel, KWT_NAME_MAX, "%s", g_RowPanel.c_str());
  if (cell) *cell = g_Row;
  if (kind) *kind = 11;   // an item-list row
  if (value) *value = 0;
  g_Row = -1;
  return true;
}

// A wait for input while no run plays its steps (a key of the driver's own, carried out at once): no
// touch, key or answer can reach it. A question (a box, the picker, a number pad only keys end) ends the
// driver at once; any other wait (an entry a fingerprint may end) ends as a closing till ends it once it
// has waited this long, as the driver's run limit ends it on the in-memory screen.
constexpr int64_t kUnplayedWaitMs = 10000;
std::atomic<int64_t> g_UnplayedSince{0};

void UnplayedWait(const char* program) {
  brenlo::screen::testing::ScriptPause(program);
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  if (g_UnplayedSince == 0) g_UnplayedSince = now;
  if (now - g_UnplayedSince > kUnplayedWaitMs) {
    KWTouch().closing = true;
    g_UnplayedSince = 0;
  }
}

int RecordedPoll(int flags, char* panel, int* cell, int* kind, int* value) {
  if (TakeRowTouch(flags, panel, cell, kind, value)) return 1;
  const uint64_t injected = g_Injected.load();
  const int popped = g_EnginePoll(flags, panel, cell, kind, value);
  if (!popped) {
    g_TakenUpTo = injected;
    if (flags == 0) {
      ++g_IdlePolls;
      if (const char* program = g_Unanswered.load(); program && !g_Playing) UnplayedWait(program);
    }
  } else {
    g_UnplayedSince = 0;
  }
  return popped;
}

// The dialog is waiting for input (a poll found nothing after this call began).
bool WaitForIdleDialog() {
  const uint64_t seen = g_IdlePolls.load();
  InputWake();   // its next poll comes now, not after its pause
  return WaitFor([&] { return g_DialogDone || g_IdlePolls.load() > seen; });
}

// Every injected event has been taken by the dialog.
bool WaitTaken() {
  return WaitFor([] { return g_DialogDone || g_TakenUpTo.load() >= g_Injected.load(); });
}

bool Shown(const std::string& panel) { return (Engine().KWTIsVisible(panel.c_str()) & 0xFF) != 0; }

std::string CellText(const std::string& address, int cell) {
  char text[KWT_TEXT_MAX] = {};
  Engine().KWTCellGetN(address.c_str(), cell, 0, text, sizeof text);
  return text;
}

}  // namespace

bool DialogEnginePress(const std::string& address, int cell) {
  KWTRect r{};
  if (!Engine().KWTGetCellRectangle(address.c_str(), cell, &r)) return false;
  OnScreenThread([&] {
    QWidget* screen = ScreenWindow();
    const QPoint origin = screen->mapToGlobal(QPoint(0, 0));
    const QPoint at((r.left + r.right) / 2 - origin.x(), (r.top + r.bottom) / 2 - origin.y());
    QWidget* target = screen->childAt(at);
    if (!target) target = screen;
    const QPointF local = target->mapFrom(screen, QPointF(at));
    const QPointF global = screen->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  });
  ++g_Injected;
  InputWake();   // the till takes it now, not after its pause between polls
  return true;
}

namespace {

// One key of the physical keyboard, pressed and released on the screen window (the engine's keyboard
// hook makes it a key event of its queue).
void Type(char c) {
  int key = 0;
  switch (c) {
    case '\r': key = Qt::Key_Return; break;
    case '\b': key = Qt::Key_Backspace; break;
    case 27: key = Qt::Key_Escape; break;
    default: key = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : static_cast<unsigned char>(c); break;
  }
  const QString text = QString::fromLatin1(&c, 1);
  OnScreenThread([&] {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : ScreenWindow();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
  });
  ++g_Injected;
  InputWake();   // the till takes it now, not after its pause between polls
}

}  // namespace

bool DialogEngineKey(char c) {
  if (!Engine().KWTScreenHandle || !ScreenWindow()) return false;
  Type(c);
  return true;
}

namespace {

std::string Unescape(const std::string& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\\' && i + 1 < keys.size()) {
      const char n = keys[++i];
      out.push_back(n == 'r' ? '\r' : n == 'b' ? '\b' : n == 'e' ? '\x1b' : n);
    } else {
      out.push_back(keys[i]);
    }
  }
  return out;
}

// The cell that shows the caption: a button of a shown box, or a choice of the shown picker.
bool FindAnswer(const std::string& caption, std::string& address, int& cell) {
  for (const char* box : {"MSGBOX", "PROMPTBOX", "PROMPT2"}) {
    if (!Shown(box)) continue;
    for (int i = 0; i < 3; ++i)
      if (text::EqualNoCase(CellText(std::string(box) + ".BUTS", i), caption)) {
        address = std::string(box) + ".BUTS";
        cell = i;
        return true;
      }
  }
  if (Shown("PICKER")) {
    for (int i = 0; i < Engine().KWTGetCells("PICKER.SEL"); ++i)
      if (text::EqualNoCase(CellText("PICKER.SEL", i), caption)) {
        address = "PICKER.SEL";
        cell = i;
        return true;
      }
    if (text::EqualNoCase(CellText("PICKER.X", 0), caption)) {
      address = "PICKER.X";
      cell = 0;
      return true;
    }
  }
  return false;
}

// A step that finds the dialog ended is not played.
bool Ended(const Step& s, std::ostream& out) {
  if (!g_DialogDone) return false;
  out << s.word << " " << (s.address == "-" ? s.text : s.address) << ": the dialog has ended\n";
  return true;
}

// Plays one step; false (with the reason on out) when it cannot be played.
bool Play(const Step& s, std::ostream& out) {
  if (s.word == "call") {
    WaitForIdleDialog();
    s.call();
    return true;
  }
  if (s.word == "touch") {
    const std::string panel = s.address.substr(0, s.address.find('.'));
    if (!WaitFor([&] { return g_DialogDone || Shown(panel); })) {
      out << "touch " << s.address << " " << s.cell << ": " << panel << " is not shown\n";
      return false;
    }
    WaitForIdleDialog();
    if (Ended(s, out)) return false;
    if (!DialogEnginePress(s.address, s.cell)) {
      out << "touch " << s.address << " " << s.cell << ": no such cell\n";
      return false;
    }
    return WaitTaken();
  }
  if (s.word == "pause") {
    std::this_thread::sleep_for(std::chrono::milliseconds(s.cell));
    return true;
  }
  if (s.word == "listtouch") {
    if (!WaitFor([&] { return g_DialogDone || Shown(s.address); })) {
      out << "listtouch " << s.address << " " << s.cell << ": the list is not shown\n";
      return false;
    }
    WaitForIdleDialog();
    if (Ended(s, out)) return false;
    {
      std::lock_guard<std::mutex> hold(g_RowLock);
      g_RowPanel = s.address;
      g_Row = s.cell;
    }
    ++g_Injected;
    return WaitTaken();
  }
  if (s.word == "keys") {
    for (char c : s.text) {
      WaitForIdleDialog();
      if (Ended(s, out)) return false;
      Type(c);
      WaitTaken();
    }
    return true;
  }
  if (s.word == "answer") {
    std::string address;
    int cell = 0;
    if (!WaitFor([&] { return g_DialogDone || FindAnswer(s.text, address, cell); })) {
      out << "answer " << s.text << ": no box or picker shows it\n";
      return false;
    }
    WaitForIdleDialog();
    if (Ended(s, out)) return false;
    DialogEnginePress(address, cell);
    return WaitTaken();
  }
  if (s.word == "post") {
    WaitForIdleDialog();
    if (Ended(s, out)) return false;
    KWTouch().Queue(InputEvent{static_cast<uint16_t>(s.code), s.value, 0, 0});
    return WaitFor([&] { return g_DialogDone || !KWTouch().QueuedIs(static_cast<uint16_t>(s.code)); });
  }
  if (s.word == "fingerscan") {
    // A finger laid on simulated scanner s.address: the scan file dropped where the fingerprint
    // library's simulated scanners take it, once the dialog waits for input.
    WaitForIdleDialog();
    if (Ended(s, out)) return false;
    fpsim::Scan scan;
    const std::string dropped = fpsim::ParseScan(s.text, scan) ? fpsim::DropScan(paths::InstallRoot(), s.address, scan) : "";
    if (dropped.empty() || !WaitFor([&] { return g_DialogDone || !paths::FileExists(dropped); })) {
      out << "fingerscan " << s.address << ": the scanner took no scan\n";
      return false;
    }
    WaitForIdleDialog();
    return true;
  }
  if (s.word == "text") {
    std::string shown = CellText(s.address, s.cell);
    for (size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 2)) shown.replace(at, 1, "\\n");
    out << "text " << s.address << "[" << s.cell << "] " << shown << "\n";
    return true;
  }
  // until: the text as it stands, or without the blanks that align it
  if (!WaitFor([&] {
        const std::string shown = CellText(s.address, s.cell);
        return shown == s.text || text::TrimBlanks(shown) == text::TrimBlanks(s.text);
      })) {
    out << "until " << s.address << " " << s.cell << ": shows [" << CellText(s.address, s.cell) << "]\n";
    return false;
  }
  return true;
}

}  // namespace

bool DialogEngineOpen(const std::string& screenFile, std::string& error) {
  if (!Engine().KWTouchOpen) {
    error = "no touch engine (libKWTouchPlus.so)";
    return false;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Engine().KWTSetScrMode(1);
  if (Engine().KWTouchOpen(screenFile.c_str(), nullptr, 0, 0) != 1 || !Engine().KWTScreenHandle()) {
    error = "the screen file " + screenFile + " does not open";
    return false;
  }
  Engine().KWTHookKB();
  TouchApiReset();
  TouchApiBind(Engine());
  g_EnginePoll = TouchApi().KWTPollTouch;
  TouchApi().KWTPollTouch = &RecordedPoll;
  // The dialogs wait on the real clock, as the engine's events arrive in real time.
  InputClockSet(nullptr, nullptr);
  TickSetClock(nullptr);
  g_Opened = true;
  return true;
}

void DialogEngineClose() {
  if (!g_Opened) return;
  g_Opened = false;
  TouchApiReset();
  Engine().KWTouchClose();
}

bool DialogEngineOpened() { return g_Opened; }

void DialogEngineUnansweredEnds(const char* program) { g_Unanswered = program; }

int DialogEngineQueue(const std::string& line, std::ostream& out) {
  std::istringstream in(line);
  Step s;
  if (!(in >> s.word)) return 0;
  if (s.word == "touch" || s.word == "text") {
    if (!(in >> s.address >> s.cell)) s.address.clear();
  } else if (s.word == "pause") {
    if (in >> s.cell && s.cell >= 0 && s.cell <= 60000) s.address = "-";
  } else if (s.word == "listtouch") {
    int list = 0;
    if (in >> list >> s.cell && list >= 1 && list <= 9 && s.cell >= 0) s.address = text::Format("ITEMLIST%d", list);
  } else if (s.word == "until") {
    if (in >> s.address >> s.cell) {
      std::getline(in, s.text);
      if (!s.text.empty() && s.text[0] == ' ') s.text.erase(0, 1);
    } else {
      s.address.clear();
    }
  } else if (s.word == "keys" || s.word == "answer") {
    std::getline(in, s.text);
    if (!s.text.empty() && s.text[0] == ' ') s.text.erase(0, 1);
    if (s.word == "keys") s.text = Unescape(s.text);
    s.address = s.text.empty() ? "" : "-";
  } else if (s.word == "post") {
    in >> s.code >> s.value;
    s.address = s.code ? "-" : "";
  } else if (s.word == "fingerscan") {
    std::string identity, quality = "80";
    if (in >> s.address >> identity) {
      in >> quality;
      s.text = identity + " " + quality;
    } else {
      s.address.clear();
    }
  } else {
    return 0;
  }
  if (s.address.empty()) {
    out << "malformed: " << line << "\n";
    return -1;
  }
  Steps().push_back(s);
  return 1;
}

void DialogEngineQueueCall(const std::function<void()>& call) {
  Step s;
  s.word = "call";
  s.call = call;
  Steps().push_back(s);
}

bool DialogEngineRun(const std::function<void()>& dialog, std::ostream& out) {
  const std::vector<Step> steps = std::move(Steps());
  Steps().clear();
  g_DialogDone = false;
  KWTouch().closing = false;
  g_Playing = true;
  g_UnplayedSince = 0;
  std::thread worker([&] {
    dialog();
    g_DialogDone = true;
  });
  bool played = true;
  for (const Step& s : steps)
    if (!(played = Play(s, out))) break;
  // A dialog that waits for more input is ended as a closing till ends it.
  if (!WaitFor([] { return g_DialogDone.load(); }, kEndWaitMs)) KWTouch().closing = true;
  worker.join();
  g_Playing = false;
  KWTouch().closing = false;
  return played;
}

}  // namespace brenlo::dialogs
