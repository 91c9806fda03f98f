#include "till/windows/BB13.h"

#include <QApplication>
#include <QMetaObject>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/OposWindow.h"
#include "touch/KWTouchPlusBind.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/BBLayoutPlan.h"
#include "till/windows/BBReceipt.h"
#include "till/windows/MirrorWnd.h"
#include "till/peripherals/Billboard.h"
#include "platform/text/Text.h"

namespace brenlo::windows {

namespace {

constexpr int kIdleTickMs = 10000;

struct BB13State {
  std::mutex lock;   // the window table, the layout and what was sent to the areas
  bool running = false;
  std::array<CBB13_Wnd*, 4> windows{};
  BBRect rect;
  int layout = -1;
  BBAreas areas;
  std::array<int, 4> kinds{};
  std::array<std::string, 4> texts;
  BBColours colours;
  int idleTime = 240 * 60000;
  int fixed = 0;   // "BBFIXED": 2 once the trading layout is up
  bool shown = false;   // the last layout applied was valid
  // Layouts asked of the windows' thread and applied there, and the state last asked for.
  uint64_t asked = 0, applied = 0;
  int askedState = 0;
  std::mutex linesLock;
  BBLines lines;
};
BB13State& State() {
  static BB13State* s = new BB13State;
  return *s;
}
std::atomic<int> g_IdleLeft{0};
COposWindow& Thread() {
  static COposWindow* t = new COposWindow;
  return *t;
}

bool OnWindowThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs f on the windows' thread: at once there, else posted (nothing without an application).
template <typename F>
void OnWindows(F f) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (OnWindowThread()) f();
  else QMetaObject::invokeMethod(app, f, Qt::QueuedConnection);
}

// Posts a command to window index; the window is looked up when the command arrives.
void PostArea(int index, const BBAreaCommand& command) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [index, command] {
        if (CBB13_Wnd* w = BB13Window(index)) w->OnAreaCommand(command);
      },
      Qt::QueuedConnection);
}

bool AllWindows(BB13State& s) {
  std::lock_guard<std::mutex> hold(s.lock);
  for (CBB13_Wnd* w : s.windows)
    if (!w) return false;
  return true;
}

bool NoWindows(BB13State& s) {
  std::lock_guard<std::mutex> hold(s.lock);
  for (CBB13_Wnd* w : s.windows)
    if (w) return false;
  return true;
}

// On the windows' thread: the frame and its three areas, hidden.
void CreateWindows() {
  BB13State& s = State();
  BBColours colours;
  BBRect rect;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    colours = s.colours;
    rect = s.rect;
  }
  auto* frame = new CBB13_Wnd(0, nullptr, colours);
  frame->setGeometry(rect.left, rect.top, std::max(1, rect.Width()), std::max(1, rect.Height()));
  std::array<CBB13_Wnd*, 4> made{frame};
  for (int i = 1; i < 4; ++i) {
    made[i] = new CBB13_Wnd(i, frame, colours);
    made[i]->setGeometry(0, 0, 50, 50);
    made[i]->hide();
  }
  frame->hide();
  std::lock_guard<std::mutex> hold(s.lock);
  s.windows = made;
}

// The left edge of the till's touch screen and its right edge (the monitor to the right of it), read
// on the windows' thread, where the touch screen's window lives.
bool TouchScreenEdgesHere(int& left, int& right) {
  const auto& engine = touch::KWTouchPlusBind();
  KWTWindow handle = nullptr;
  if (engine.KWTGetScreenHandle && engine.KWTGetScreenHandle(&handle) && handle) {
    const QRect g = static_cast<QWidget*>(handle)->frameGeometry();
    left = g.left();
    right = g.left() + g.width();
    return true;
  }
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = gui->primaryScreen()) {
      left = screen->geometry().left();
      right = left + screen->geometry().width();
      return true;
    }
  }
  return false;
}

// From another thread the edges are asked of the windows' thread, waiting at most 2 s.
bool TouchScreenEdges(int& left, int& right) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || OnWindowThread()) return TouchScreenEdgesHere(left, right);
  struct Edges {
    std::mutex lock;
    std::condition_variable done;
    bool ready = false, found = false;
    int left = 0, right = 0;
  };
  auto edges = std::make_shared<Edges>();
  QMetaObject::invokeMethod(
      app,
      [edges] {
        int l = 0, r = 0;
        const bool found = TouchScreenEdgesHere(l, r);
        std::lock_guard<std::mutex> hold(edges->lock);
        edges->found = found;
        edges->left = l;
        edges->right = r;
        edges->ready = true;
        edges->done.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> hold(edges->lock);
  if (!edges->done.wait_for(hold, std::chrono::seconds(2), [&] { return edges->ready; }) || !edges->found) return false;
  left = edges->left;
  right = edges->right;
  return true;
}

// On the windows' thread: every window reset, then (for a plan of a valid layout) the frame shown at
// the billboard's rectangle, the areas placed by the layout (hidden when not active) and given their
// contents; an area the layout does not use (or of no layout) shows nothing.
void ApplyLayout(const BBLayoutPlan* plan, const BBRect& rect, const BBAreas& areas, bool divided) {
  BBAreaCommand reset;
  reset.code = 30;
  for (int i = 0; i < 4; ++i)
    if (CBB13_Wnd* w = BB13Window(i)) w->OnAreaCommand(reset);
  if (!plan) return;
  BBAreaCommand show;
  show.code = 40;
  show.rect = rect;
  if (CBB13_Wnd* w = BB13Window(0)) w->OnAreaCommand(show);
  for (int i = 1; i < 4 && divided; ++i) {
    BBAreaCommand move;
    move.code = 40;
    move.rect = areas.active[i] ? areas.rect[i] : BBRect{};
    if (CBB13_Wnd* w = BB13Window(i)) w->OnAreaCommand(move);
  }
  for (int i = 1; i < 4; ++i) {
    BBAreaCommand content;
    content.code = 1;
    content.kind = areas.active[i] ? plan->kinds[i] : kBBEmpty;
    if (areas.active[i]) content.text = plan->texts[i];
    if (CBB13_Wnd* w = BB13Window(i)) w->OnAreaCommand(content);
  }
}

// On the windows' thread: the layout of a state as the kept plan gives it, unless a later layout was
// asked for since (its own post follows: the windows would only be reset again) or applied already.
// The plan's checks (the configuration's change stamp, the settings file) are made here, so that a
// caller of ShowLayout pays one post.
void ApplyState(int state, uint64_t seq) {
  BB13State& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (seq <= s.applied || seq < s.asked) return;
  }
  // "BBFIXED" is a setting of the till, whatever the state asked for.
  std::shared_ptr<const BBLayoutPlan> plan = BBLayoutPlanFor(state);
  const int fixed = (plan ? plan : BBLayoutPlanFor(2))->fixed;
  if (fixed) {
    {
      std::lock_guard<std::mutex> hold(s.lock);
      if (s.fixed == 2) {
        s.applied = seq;
        return;
      }
      s.fixed = 2;
    }
    state = 2;
    plan = BBLayoutPlanFor(state);
  }
  static const char* const kNames[] = {"Logged Off", "Trading", "Payment"};
  const bool valid = plan && plan->valid;
  BBRect rect;
  BBAreas areas;
  bool divided = false;
  {
    // Marked applied with what it holds: a snapshot taken meanwhile on another thread waits for it.
    std::lock_guard<std::mutex> hold(s.lock);
    s.applied = seq;
    s.kinds = {};
    s.texts = {};
    s.shown = valid;
    rect = s.rect;
    if (valid) {
      divided = CalcBBLayout(plan->layout, rect.Width(), rect.Height(), plan->split, areas);
      s.areas = areas;
      s.layout = plan->layout;
      for (int i = 1; i < 4; ++i) {
        s.kinds[i] = areas.active[i] ? plan->kinds[i] : kBBEmpty;
        if (areas.active[i]) s.texts[i] = plan->texts[i];
      }
    }
  }
  if (!valid && plan) LogPrintf("Billboard: %s invalid layout %d", kNames[state - 1], plan->layout);
  ApplyLayout(valid ? plan.get() : nullptr, rect, areas, divided);
}

// Posts a command to every area of a kind, the kinds taken as it arrives: after every layout asked
// before it.
void PostKindAreas(int kind, const BBAreaCommand& command) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app,
      [kind, command] {
        std::array<int, 4> kinds;
        {
          BB13State& s = State();
          std::lock_guard<std::mutex> hold(s.lock);
          kinds = s.kinds;
        }
        for (int i = 1; i < 4; ++i)
          if (kinds[i] == kind)
            if (CBB13_Wnd* w = BB13Window(i)) w->OnAreaCommand(command);
      },
      Qt::QueuedConnection);
}

// Every layout asked so far applied: on the windows' thread the last one asked is applied now (the
// posts still waiting then find it done); another thread waits for the windows' thread, at most 2 s.
void SettleLayouts() {
  BB13State& s = State();
  uint64_t asked;
  int state;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.applied >= s.asked) return;
    asked = s.asked;
    state = s.askedState;
  }
  if (OnWindowThread()) return ApplyState(state, asked);
  for (int i = 0; i < 400; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.applied >= asked) return;
  }
}

}  // namespace

int BB13StartUpFromIni() {
  int left = 0;
  if (IniGetInt(nullptr, "BB_LEFT", &left) != 0) {
    int screenLeft = 0, screenRight = 0;
    left = TouchScreenEdges(screenLeft, screenRight) && screenLeft <= 0 ? screenRight : 0;
  }
  return BB13StartUpAt(left, BBIniInt("BB_TOP", 0), BBIniInt("BB_WIDTH", 1024), BBIniInt("BB_HEIGHT", 768));
}

int BB13StartUpAt(int left, int top, int width, int height) {
  return BB13StartUp(BBRect{left, top, left + width, top + height});
}

int BB13StartUp(const BBRect& rect) {
  BB13State& s = State();
  if (!BBTillColumn("BillBoardEnable")) return 0;
  const int minutes = BBIniInt("BB_IDLETIME", 240);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.idleTime = static_cast<int>(std::min<long long>(static_cast<long long>(minutes) * 60000, INT32_MAX));
    if (s.running) return 1;
  }
  g_IdleLeft = s.idleTime;
  BBLayoutPlansForget();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.colours = ReadBBColours();
    s.rect = rect;
  }
  if (!QCoreApplication::instance() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    if (LogOnce("CBB13 windows")) LogPrintf("Billboard: no window on this till (no display)");
    return 0;
  }
  COposWindow& thread = Thread();
  if (!thread.Exists()) {
    if (!thread.Create("BB13", [](int, int) {}, &BB13IdleTick)) {
      LogPrintf("CBB13::StartUp CBB13Thread fail");
      return 0;
    }
    thread.SetTimer(kIdleTickMs);
  }
  if (OnWindowThread()) CreateWindows();
  else OnWindows(&CreateWindows);
  for (int i = 0; i < 50 && !AllWindows(s); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (!AllWindows(s)) {
    LogPrintf("CBB13::StartUp the billboard's windows did not appear");
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::lock_guard<std::mutex> hold(s.lock);
  s.running = true;
  return 2;
}

int BB13ShowLayout(int state) {
  BB13State& s = State();
  bool running;
  BBRect first;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    running = s.running;
    first = s.rect;
  }
  if (!running) {
    if (!BBTillColumn("BillBoardEnable")) return 0;
    BB13ShutDown();
    if (!BB13StartUp(first)) return 0;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return 0;
  uint64_t seq;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    g_IdleLeft = s.idleTime;
    seq = ++s.asked;
    s.askedState = state;
  }
  QMetaObject::invokeMethod(app, [state, seq] { ApplyState(state, seq); }, Qt::QueuedConnection);
  return state >= 1 && state <= 3 ? 1 : 0;
}

int BB13ShutDown() {
  BB13State& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return 0;
    s.running = false;
  }
  SlideClose();
  BBAreaCommand close;
  close.code = 2;
  if (OnWindowThread()) {
    // On the windows' own thread nothing could close while it waited: the windows go at once.
    for (int i = 3; i >= 0; --i)
      if (CBB13_Wnd* w = BB13Window(i)) delete w;
  } else {
    for (int i = 0; i < 4; ++i) PostArea(i, close);
    for (int i = 0; i < 10 && !NoWindows(s); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The idle timer's thread; a thread that does not end in time is let go and ends by itself.
  Thread().Destroy(3000);
  return 1;
}

void BB13IdleTick() {
  int left = g_IdleLeft.load();
  if (left == 0) return;
  left -= kIdleTickMs;
  g_IdleLeft = left;
  if (left > 0) return;
  g_IdleLeft = 0;
  LogPrintf("Billboard: idle for its time, switched off");
  // Never on this thread: the stop waits for this thread's end.
  OnWindows([] { BB13ShutDown(); });
}

int BB13IdleLeft() { return g_IdleLeft.load(); }

void BB13IdleSet(int ms) { g_IdleLeft = ms; }

bool BB13IdleTickNow() {
  COposWindow& thread = Thread();
  if (!thread.Exists()) return false;
  thread.SetManualTimer(true);
  return thread.FireTimer();
}

void BB13WindowGone(int index, CBB13_Wnd* window) {
  BB13State& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (index >= 0 && index < 4 && s.windows[index] == window) s.windows[index] = nullptr;
}

CBB13_Wnd* BB13Window(int index) {
  BB13State& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return index >= 0 && index < 4 ? s.windows[index] : nullptr;
}

void BB13SetText(int line, const std::string& text) {
  BB13State& s = State();
  std::lock_guard<std::mutex> hold(s.linesLock);
  (line == 1 ? s.lines.one : s.lines.two) = text;
}

std::string BB13GetText(int line) {
  BB13State& s = State();
  std::lock_guard<std::mutex> hold(s.linesLock);
  return line == 1 ? s.lines.one : s.lines.two;
}

int BB13SetDisplayLine(int line, const char* text) {
  BB13State& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if ((line != 1 && line != 2) || !s.running) return 0;
  }
  if (text) BB13SetText(line, text);
  BBAreaCommand repaint;
  repaint.code = 4;
  PostKindAreas(kBBTwoLines, repaint);
  return 1;
}

void BB13UpdateDisplay(int event, int value) {
  BB13State& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return;
  }
  const bool canteen = BBCanteenMode();
  BBLines lines;
  {
    std::lock_guard<std::mutex> hold(s.linesLock);
    lines = s.lines;
  }
  if (!BBComposeEvent(event, value, canteen, lines)) return;
  BB13SetDisplayLine(1, lines.one.c_str());
  BB13SetDisplayLine(2, lines.two.c_str());
}

namespace {

// Posts a command to every area of the receipt kind.
void PostReceiptAreas(const BBAreaCommand& command) {
  BB13State& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return;
  }
  PostKindAreas(kBBReceipt, command);
}

}  // namespace

void BB13CopyTransaction(const CTransaction& tran) {
  BB13State& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.running) return;
  }
  BB13CopyTransactionNow(tran);
}

void BB13PostItemLine(int item) {
  BBAreaCommand line;
  line.code = 10;
  line.item = item < 0 ? -1 : item;
  PostReceiptAreas(line);
}

void BB13ClearItemLines() {
  BBAreaCommand clear;
  clear.code = 11;
  PostReceiptAreas(clear);
}

BB13View BB13Snapshot() {
  BB13State& s = State();
  SettleLayouts();
  BB13View v;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    v.running = s.running;
    v.shown = s.shown;
    v.layout = s.layout;
    v.rect = s.rect;
    v.areas = s.areas;
    v.kinds = s.kinds;
    v.texts = s.texts;
  }
  std::lock_guard<std::mutex> hold(s.linesLock);
  v.lines = s.lines;
  return v;
}

std::string BB13Describe() {
  const BB13View v = BB13Snapshot();
  std::string out = text::Format("layout %d\n", v.layout);
  for (int i = 1; i < 4; ++i) {
    const BBRect& r = v.areas.rect[static_cast<size_t>(i)];
    out += text::Format("area %d kind=%d rect=%d,%d,%d,%d\n", i, v.kinds[static_cast<size_t>(i)], r.left, r.top,
                        r.right, r.bottom);
  }
  out += "line1 \"" + v.lines.one + "\"\nline2 \"" + v.lines.two + "\"\n";
  int mode = -1;
  QRect g;
  if (OnWindowThread()) {
    if (const CBillBoardWnd* mirror = MirrorWindow()) {
      mode = mirror->Mode();
      g = mirror->geometry();
    }
  }
  out += text::Format("mirror mode=%d rect=%d,%d,%d,%d hold=%d\n", mode, g.left(), g.top(), g.left() + g.width(),
                      g.top() + g.height(), CBillBoard::OverlayDepth());
  return out;
}

}  // namespace brenlo::windows
