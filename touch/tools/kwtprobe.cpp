// kwtprobe: binds the touch engine KWTouchPlus by name, as the till and the manager do, runs its
// functions read as lines (function and arguments), prints results, output arguments and polled
// touch events, touches points of the screen, grabs the screen window to a PNG file, prints pixel
// colours, and checks that every panel and cell shows its background colour. Plain text out.
#include <QImage>
#include <QMetaObject>
#include <QMouseEvent>
#include <QWidget>
#include <QApplication>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/dynlib/DynLib.h"
#include "platform/text/Text.h"
#include "touch/KWTouchPlus.h"

namespace {

using Args = std::vector<std::string>;

// The commands named here are matched one by one in Run, so a new command needs an entry in both
// places.
const char kHelp[] =
    "usage: kwtprobe [--library PATH] [--root DIR] [FILE]\n"
    "Binds libKWTouchPlus.so by name and reads lines from FILE (or standard input):\n"
    "  <Function> [args...]  a function of KWTouchPlus.h: texts as words (double quotes keep\n"
    "                        blanks; - for none), numbers, rectangles as l,t,r,b; output\n"
    "                        arguments are left out and printed after the result\n"
    "  poll                  takes every queued touch event: event PANEL cell kind value extra\n"
    "  click X Y             a touch (press and release) at a point of the screen window\n"
    "  wait MS               lets the screen run for a while\n"
    "  grab FILE.png         the screen window drawn into a PNG file (kept for pixel)\n"
    "  pixel X Y             the colour of a pixel of the last grab as r,g,b\n"
    "  panels                every panel: name, rectangle, shown flag, colour index\n"
    "  check                 grabs the screen and checks each shown panel's rectangle against\n"
    "                        its window and the background colour of each panel and cell at a\n"
    "                        point that nothing covers; ends with a line 'check: N failures'\n"
    "  functions             lists the functions the probe can call\n"
    "Lines starting with # are comments. QT_QPA_PLATFORM=offscreen is used unless set.\n";

Args Split(const std::string& line) { return brenlo::text::SplitQuoted(line); }

// Writes the same l,t,r,b form that rectangle arguments are read from, so a printed rectangle can
// be pasted into a later line.
std::string RectText(const KWTRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Set by Bind before the first line is read and kept loaded until the process ends.
void* g_library = nullptr;

// F is a function type, usually taken from the header with decltype. The symbol carries no type of
// its own, so a signature spelled out by hand, such as KWTWindow(), has to match the export
// exactly.
template <class F>
F* Bound(const char* name) {
  return reinterpret_cast<F*>(brenlo::dynlib::Symbol(g_library, name));
}

// Arguments of one call: what the line gives, and the output arguments printed after the call.
class CallArgs {
 public:
  // Keeps a reference to the words, so they must outlive this object; Caller::Call holds both for
  // the whole call.
  explicit CallArgs(const Args& words) : words_(words) {}
  // Words that are missing come back empty and so turn into 0 for numbers and an empty text for
  // strings, not into an error.
  std::string Next() { return next_ < words_.size() ? words_[next_++] : std::string(); }
  std::vector<std::string> outputs;
  // Pointers into these containers are handed to the engine. A deque leaves its elements where
  // they are when more are pushed at the end; a vector could move them and spoil the pointers of
  // earlier arguments.
  std::deque<std::string> texts;
  std::deque<std::vector<char>> buffers;
  std::deque<KWTRect> rects;
  std::deque<std::vector<int32_t>> ints;
  std::deque<std::vector<float>> floats;
  std::deque<std::vector<uint32_t>> colours;
  std::deque<KWTLogFont> fonts;
  // Filled during conversion and run after the call, because the output buffers hold nothing
  // useful before that. They run in the order of the arguments.
  std::vector<std::function<void()>> printers;

 private:
  const Args& words_;
  size_t next_ = 0;
};

// The general template has no body, so adding a function with an unsupported argument type to the
// table fails to compile. In the specialisations below, const on a pointer marks an input that
// takes a word; a plain pointer to text, numbers, a rectangle or a font is an output and takes
// none.
template <class T>
struct Convert;

template <>
struct Convert<int> {
  // Base 0 accepts C notation: 0x10 is 16, but 010 is octal and gives 8. A word that is no number
  // gives 0.
  static int Get(CallArgs& a) { return int(std::strtol(a.Next().c_str(), nullptr, 0)); }
};
template <>
struct Convert<double> {
  static double Get(CallArgs& a) { return std::strtod(a.Next().c_str(), nullptr); }
};
template <>
struct Convert<float> {
  static float Get(CallArgs& a) { return float(std::strtod(a.Next().c_str(), nullptr)); }
};
template <>
struct Convert<const char*> {
  // A lone "-" becomes null, while a word left off the end of the line becomes an empty text. The
  // two can mean different things to the engine.
  static const char* Get(CallArgs& a) {
    std::string w = a.Next();
    if (w == "-") return nullptr;
    a.texts.push_back(w);
    return a.texts.back().c_str();
  }
};
template <>
struct Convert<char*> {   // an output text
  // The buffer starts as zeros, so a function that writes nothing prints as "". The quotes keep an
  // empty text visible in the output.
  static char* Get(CallArgs& a) {
    a.buffers.emplace_back(KWT_TEXT_MAX, '\0');
    std::vector<char>* b = &a.buffers.back();
    a.printers.push_back([&a, b] { a.outputs.push_back("\"" + std::string(b->data()) + "\""); });
    return b->data();
  }
};
template <>
struct Convert<const KWTRect*> {
  // Parts that are missing stay 0: "10,20" gives 10,20,0,0.
  static const KWTRect* Get(CallArgs& a) {
    KWTRect r{};
    std::sscanf(a.Next().c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
    a.rects.push_back(r);
    return &a.rects.back();
  }
};
template <>
struct Convert<KWTRect*> {   // an output rectangle
  static KWTRect* Get(CallArgs& a) {
    a.rects.push_back(KWTRect{});
    KWTRect* r = &a.rects.back();
    a.printers.push_back([&a, r] { a.outputs.push_back(RectText(*r)); });
    return r;
  }
};
template <>
struct Convert<int*> {   // output numbers (at most five)
  // The size of the output is not known here, so all five numbers are printed: a function that
  // writes a single 7 shows 7,0,0,0,0.
  static int* Get(CallArgs& a) {
    a.ints.emplace_back(5, 0);
    std::vector<int32_t>* v = &a.ints.back();
    a.printers.push_back([&a, v] {
      std::string s;
      for (int32_t x : *v) s += (s.empty() ? "" : ",") + std::to_string(x);
      a.outputs.push_back(s);
    });
    return v->data();
  }
};
template <>
struct Convert<const int*> {   // five numbers given as a,b,c,d,e
  // Fewer than five numbers are allowed; the rest stay 0.
  static const int* Get(CallArgs& a) {
    a.ints.emplace_back(5, 0);
    std::vector<int32_t>& v = a.ints.back();
    std::sscanf(a.Next().c_str(), "%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4]);
    return v.data();
  }
};
template <>
struct Convert<float*> {
  // Printed like the whole numbers, all five of them, with six decimals: 2.5 shows as 2.500000.
  static float* Get(CallArgs& a) {
    a.floats.emplace_back(5, 0.0f);
    std::vector<float>* v = &a.floats.back();
    a.printers.push_back([&a, v] {
      std::string s;
      for (float x : *v) s += (s.empty() ? "" : ",") + std::to_string(x);
      a.outputs.push_back(s);
    });
    return v->data();
  }
};
template <>
struct Convert<const float*> {
  static const float* Get(CallArgs& a) {
    a.floats.emplace_back(5, 0.0f);
    std::vector<float>& v = a.floats.back();
    std::sscanf(a.Next().c_str(), "%f,%f,%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4]);
    return v.data();
  }
};
template <>
struct Convert<uint32_t*> {   // the palette: 100 entries, printed as a list
  // The count of entries is an argument of its own and stays on the line, as in "KWTGetColours
  // 100"; it must not exceed the 100 entries made here. Values are printed as stored, with red in
  // the low byte, so pure red reads 0000FF.
  static uint32_t* Get(CallArgs& a) {
    a.colours.emplace_back(100, 0u);
    std::vector<uint32_t>* v = &a.colours.back();
    a.printers.push_back([&a, v] {
      std::string s;
      char hex[16];
      for (uint32_t x : *v) {
        std::snprintf(hex, sizeof hex, "%06X", x);
        s += (s.empty() ? "" : ",") + std::string(hex);
      }
      a.outputs.push_back(s);
    });
    return v->data();
  }
};
template <>
struct Convert<KWTLogFont*> {
  // Prints face name, height, weight and the italic flag; the other fields of the font are left
  // out.
  static KWTLogFont* Get(CallArgs& a) {
    a.fonts.push_back(KWTLogFont{});
    KWTLogFont* f = &a.fonts.back();
    a.printers.push_back([&a, f] {
      a.outputs.push_back(std::string(f->lfFaceName) + " " + std::to_string(f->lfHeight) + " " +
                          std::to_string(f->lfWeight) + " " + std::to_string(f->lfItalic));
    });
    return f;
  }
};
template <>
struct Convert<void*> {   // a window or module: 0, "screen" or "engine"
  // The handle is fetched while the arguments are being converted, before the function itself
  // runs. Words other than the two names give null, and so does a missing word.
  static void* Get(CallArgs& a) {
    std::string w = a.Next();
    if (w == "screen") return Bound<KWTWindow()>("KWTScreenHandle")();
    if (w == "engine") return Bound<KWTModule()>("KWTGethInstance")();
    return nullptr;
  }
};
template <>
struct Convert<KWTWindow*> {
  // Provides zeroed room for one handle and adds no printer, so what the engine writes there does
  // not appear in the output.
  static KWTWindow* Get(CallArgs& a) {
    a.buffers.emplace_back(sizeof(KWTWindow), '\0');
    return reinterpret_cast<KWTWindow*>(a.buffers.back().data());
  }
};

// Handles are shown as a word because their addresses change from run to run, which would make two
// outputs impossible to compare.
template <class R>
std::string Show(R value) {
  if constexpr (std::is_pointer_v<R>) return value ? "handle" : "none";
  else return std::to_string(value);
}

// Takes a function type apart into result and arguments, so that one piece of code can call every
// function of the table.
template <class F>
struct Caller;

template <class R, class... A>
struct Caller<R(A...)> {
  // Converts the words, calls the function and joins result and outputs with blanks, for example
  // "1 0,0,299,59". The tuple is filled from a braced list because its elements are evaluated in
  // order; arguments of an ordinary call have no fixed order, and each conversion takes the next
  // word.
  static std::string Call(void* fn, const Args& words) {
    CallArgs args(words);
    // Arguments are converted from left to right.
    std::tuple<A...> values{Convert<A>::Get(args)...};
    std::string result;
    // The address arrives without a type; the signature comes from the table entry that chose this
    // Caller.
    auto* f = reinterpret_cast<R (*)(A...)>(fn);
    if constexpr (std::is_void_v<R>) std::apply(f, values);
    else result = Show(std::apply(f, values));
    for (auto& print : args.printers) print();
    std::string out = result;
    // A function without a result leaves the text empty, so its first output gets no blank in
    // front.
    for (const std::string& o : args.outputs) out += (out.empty() ? "" : " ") + o;
    return out;
  }
};

using Function = std::string (*)(void*, const Args&);

// The name serves as both key and source of the type, so an entry cannot disagree with the header.
// Inside decltype the function is not used, which means the probe needs no link to the engine for
// it.
#define FN(name) {#name, &Caller<decltype(name)>::Call}
// KWTFloorTable has a text form of its own name in C++ only; the table lists both exports.
const std::map<std::string, Function>& Functions() {
  // Built at the first call and kept. The map is sorted, so "functions" lists the names in
  // alphabetical order.
  static const std::map<std::string, Function> functions = {
      FN(KWTouchOpen), FN(KWTouchOpenSingle), FN(KWTouchClose), FN(KWTSetPlatform),
      FN(KWTSetScrMode), FN(KWTSetOrigin), FN(KWTGetSize), FN(KWTGetScreenHandle),
      FN(KWTGetColours), FN(KWTouchAllowInvisibleButs), FN(KWTouchSetOption),
      FN(KWTouchLoadOverride), FN(KWTLoadFonts), FN(KWTSetFocus), FN(KWTFlushAll),
      FN(KWTSetKBInputMode), FN(KWTHookKB), FN(KWTShowPanel), FN(KWTRemovePanel), FN(KWTMoveToXY),
      FN(KWTResToExtents), FN(KWTIsVisible), FN(KWTSetCurrent), FN(KWTGetRect), FN(KWTGetTrueRect),
      FN(KWTGetPanColour), FN(KWTGetPanAt), FN(KWTGetCells), FN(KWTPanFlip), FN(KWTPanDuplicate),
      FN(KWTPanRemove), FN(KWTPanelLock), FN(KWTCellWrt), FN(KWTCellGet), FN(KWTCellPrim),
      FN(KWTCellMode), FN(KWTSetCellVisible), FN(KWTCellInvert), FN(KWTCellInvert3D),
      FN(KWTCellPush), FN(KWTCellForce3D), FN(KWTCellEnable), FN(KWTSetTag), FN(KWTGetTag),
      FN(KWTCellSizeBig), FN(KWTCellSizeNormal), FN(KWTGetCellRectangle), FN(KWTCellGetCFore),
      FN(KWTCellGetTPams), FN(KWTCellGetCPams), FN(KWTZoneBackColor), FN(KWTZoneForeColor),
      FN(KWTZoneColor), FN(KWTCellBackColor), FN(KWTCellForeColor), FN(KWTSetCellColor),
      FN(KWTZoneAlignTextH), FN(KWTZoneAlignTextV), FN(KWTSetZones), FN(KWTZoneSize),
      FN(KWTZoneSize2), FN(KWTZoneScale), FN(KWTZoneBorder), FN(KWTSetFont), FN(KWTSetFontName),
      FN(KWTGetFont), FN(KWTSetImage), FN(KWTSetImageStyle), FN(KWTSetImageFromResource),
      FN(KWTPollTouchGetXPam), FN(KWTIsTouched), FN(KWTPanIsTouched), FN(KWTIListGetSelected),
      FN(KWTIListWrite), FN(KWTIListClear), FN(KWTIListVoid), FN(KWTIListSetSelectionMode),
      FN(KWTIListSelect), FN(KWTIListSetRowColor), FN(KWTIListSetRowColorX),
      FN(KWTIListGetColParams), FN(KWTIListSetColParams), FN(KWTIListSetScrollBars),
      FN(KWTIListSetNItems), FN(KWTIListHold), FN(KWTIListRefresh), FN(KWTIListWithTotal),
      FN(KWTIListScrollTo), FN(KWTIListGetItemArea), FN(KWTIListSetParam), FN(KWTIListSetParam2),
      FN(KWTIListSetParams), FN(KWTGridHold), FN(KWTGridEmbiggen), FN(KWTGridGetRows),
      FN(KWTGridGetCols), FN(KWTGridWrt), FN(KWTGridReset), FN(KWTFloorLoad),
      FN(KWTSetFloorLoadZoom), FN(KWTFloorGetTableNo), FN(KWTFloorGetSplit),
      {"KWTFloorTable", &Caller<void(const char*, int, int, int)>::Call}, FN(KWTFloorTableText),
      FN(KWTFloorRefreshText), FN(KWTKBCreate), FN(KWTKBClose), FN(KWTKBLock), FN(KWTKBMode)};
  return functions;
}
#undef FN

// ---- screen window ----

QWidget* ScreenWindow() { return static_cast<QWidget*>(Bound<KWTWindow()>("KWTScreenHandle")()); }

// Runs fn on the thread of the engine's windows and waits for it.
void OnScreenThread(QWidget* w, const std::function<void()>& fn) {
  // Without a window the work is skipped and the caller's variables keep their starting values:
  // Grab then returns a null image.
  if (!w) return;
  // A blocking call queued to the current thread would wait for itself for ever, hence the direct
  // call.
  if (w->thread() == QThread::currentThread()) fn();
  else QMetaObject::invokeMethod(w, fn, Qt::BlockingQueuedConnection);
}

// Kept between lines for "pixel". The "check" command takes its own picture and leaves this one
// alone.
QImage g_grab;

QImage Grab() {
  QImage image;
  QWidget* screen = ScreenWindow();
  OnScreenThread(screen, [&] { image = screen->grab().toImage(); });
  return image;
}

// Sends the events directly to the widget under the point. For a child at 100,50 a click at 110,60
// of the screen arrives as 10,10.
void Click(int x, int y) {
  QWidget* screen = ScreenWindow();
  OnScreenThread(screen, [&] {
    // childAt finds no widget where the bare screen shows; the touch then goes to the screen
    // window itself.
    QWidget* target = screen->childAt(x, y);
    if (!target) target = screen;
    QPointF local = target->mapFrom(screen, QPointF(x, y));
    QPointF global = screen->mapToGlobal(QPointF(x, y));
    // The last button argument is the state after the event: left is down after the press, and
    // nothing is down after the release.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
  });
}

// Empties the queue. A key event has no panel name and shows "-", so the columns stay in place.
// The extra value is asked for after each poll and belongs to the event just taken. A finger that
// is merely held down gives result 0 and so is not printed.
void Poll() {
  auto poll = Bound<decltype(KWTPollTouchN)>("KWTPollTouchN");
  auto extra = Bound<decltype(KWTPollTouchGetXPam)>("KWTPollTouchGetXPam");
  char name[KWT_NAME_MAX];
  int cell = 0, kind = 0, value = 0;
  while (poll(0, name, sizeof name, &cell, &kind, &value))
    std::printf("event %s %d %d %d %d\n", name[0] ? name : "-", cell, kind, value, extra(0));
}

// A snapshot of one panel as the engine described it; nothing here follows later changes. Right
// and bottom of the rectangle are inclusive.
struct PanelInfo {
  std::string name;
  KWTRect rect{};
  int visible = 0;
  int colour = 0;
  QWidget* window = nullptr;
};

// Walks the index upwards until the engine reports no panel there, and asks for the remaining
// details by the name just received.
std::vector<PanelInfo> Panels() {
  std::vector<PanelInfo> panels;
  auto at = Bound<decltype(KWTGetPanAtN)>("KWTGetPanAtN");
  char name[KWT_NAME_MAX];
  for (int i = 0; at(i, name, sizeof name); ++i) {
    PanelInfo p;
    p.name = name;
    Bound<decltype(KWTGetRect)>("KWTGetRect")(name, &p.rect);
    p.visible = Bound<decltype(KWTIsVisible)>("KWTIsVisible")(name);
    p.colour = Bound<decltype(KWTGetPanColour)>("KWTGetPanColour")(name);
    p.window = static_cast<QWidget*>(Bound<decltype(KWTGetHWnd)>("KWTGetHWnd")(name));
    panels.push_back(p);
  }
  return panels;
}

// Right and bottom are exclusive, as they are for cells. A panel's inclusive edges need one added
// before they are tested here.
bool Inside(const KWTRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The checks of "check": panel rectangles and the backgrounds of panels and cells.
int Check() {
  // Starts as black, so entries the engine does not fill compare as 0,0,0.
  std::vector<uint32_t> palette(100, 0);
  Bound<decltype(KWTGetColours)>("KWTGetColours")(palette.data(), 100);
  // One picture serves all the comparisons below, so the colours of different panels belong to the
  // same moment.
  QImage image = Grab();
  QWidget* screen = ScreenWindow();
  QPoint origin;
  // Cell rectangles arrive in desktop coordinates, while the picture starts at 0,0. This origin is
  // the difference.
  OnScreenThread(screen, [&] { origin = screen->mapToGlobal(QPoint(0, 0)); });
  int failures = 0, panelsChecked = 0, cellsChecked = 0;
  // The low byte of a palette value is red: 0x0000FF must show as 255,0,0. The line is printed
  // whether or not the colours match; a mismatch also adds to the failures.
  auto expectColour = [&](const std::string& what, int x, int y, uint32_t value) {
    QColor want(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    QColor got = image.pixelColor(x, y);
    bool ok = got.rgb() == want.rgb();
    if (!ok) ++failures;
    std::printf("%s background at %d,%d %s (%d,%d,%d, palette %d,%d,%d)\n", what.c_str(), x, y,
                ok ? "ok" : "MISMATCH", got.red(), got.green(), got.blue(), want.red(),
                want.green(), want.blue());
  };
  auto cellRect = Bound<decltype(KWTGetCellRectangle)>("KWTGetCellRectangle");
  auto cellPams = Bound<decltype(KWTCellGetCPams)>("KWTCellGetCPams");
  for (const PanelInfo& p : Panels()) {
    if (!p.visible) continue;
    ++panelsChecked;
    // Geometry is relative to the parent window, and so is the panel's rectangle. For 0,0,299,59
    // the window must be 300 by 60.
    QRect geometry;
    OnScreenThread(p.window, [&] { geometry = p.window->geometry(); });
    // Right and bottom of a panel are inclusive.
    bool same = geometry == QRect(p.rect.left, p.rect.top, p.rect.right - p.rect.left + 1,
                                  p.rect.bottom - p.rect.top + 1);
    if (!same) ++failures;
    std::printf("panel %s rect %s %s\n", p.name.c_str(), RectText(p.rect).c_str(),
                same ? "ok" : "MISMATCH");
    // Cells in screen coordinates; a cell of another panel may lie over this one.
    std::vector<KWTRect> covered;
    std::vector<std::pair<KWTRect, int>> cells;
    // Cells are asked for by number from 0, and the first number the engine refuses ends the list.
    for (int i = 0;; ++i) {
      KWTRect r{};
      if (!cellRect(p.name.c_str(), i, &r)) break;
      int values[3] = {-1, 0, 0};
      // Such a cell keeps colour -1 and is left out of the colour check below, but its rectangle
      // still counts as covering the panel.
      if (!cellPams(p.name.c_str(), i, values)) values[0] = -1;   // tables draw themselves
      // With the screen at 100,50 a cell at 110,60,170,100 moves to 10,10,70,50.
      r = KWTRect{r.left - origin.x(), r.top - origin.y(), r.right - origin.x(), r.bottom - origin.y()};
      covered.push_back(r);
      cells.emplace_back(r, values[0]);
    }
    // This second list has objects of its own, so it is the name that keeps the panel from
    // covering itself.
    for (const PanelInfo& q : Panels())
      if (q.visible && &q != &p && q.name != p.name) {
        // Panels made later lie above; anything that overlaps counts as covering.
        covered.push_back(KWTRect{q.rect.left, q.rect.top, q.rect.right + 1, q.rect.bottom + 1});
      }
    // Colour indexes outside 0 to 63 are not compared, for panels here and for cells below,
    // although the palette read above is longer.
    if (p.colour >= 0 && p.colour <= 63) {
      bool found = false;
      // Looks at every second pixel in both directions and stops at the first point outside all
      // the covering rectangles. That one point stands for the whole background.
      for (int y = p.rect.top; y <= p.rect.bottom && !found; y += 2)
        for (int x = p.rect.left; x <= p.rect.right && !found; x += 2) {
          bool free = true;
          for (const KWTRect& c : covered) free = free && !Inside(c, x, y);
          if (!free) continue;
          expectColour("panel " + p.name, x, y, palette[size_t(p.colour)]);
          found = true;
        }
      // A panel that is covered completely is mentioned but is not a failure.
      if (!found) std::printf("panel %s: no point left uncovered\n", p.name.c_str());
    }
    // The cells were stored in the order they were asked for, so i is also the number the engine
    // knows them by.
    for (size_t i = 0; i < cells.size(); ++i) {
      const KWTRect& r = cells[i].first;
      int colour = cells[i].second;
      // The sample lies 8 pixels inside the cell, so cells under 20 pixels in either direction are
      // passed over.
      if (colour < 0 || colour > 63 || r.right - r.left < 20 || r.bottom - r.top < 20) continue;
      ++cellsChecked;
      // Inside the edges and rounded corners.
      expectColour("cell " + p.name + " " + std::to_string(i), r.left + 8, r.top + 8,
                   palette[size_t(colour)]);
    }
  }
  std::printf("check: %d panels, %d cells, %d failures\n", panelsChecked, cellsChecked, failures);
  // Run adds this to its total, and main turns a total above 0 into exit status 1.
  return failures;
}

// The engine given on the command line, else "libKWTouchPlus.so" beside the probe or on the search
// path.
bool Bind(const std::string& given) {
  g_library = brenlo::dynlib::Load(given.empty() ? "libKWTouchPlus.so" : given);
  if (g_library) return true;
  std::fprintf(stderr, "kwtprobe: cannot load the touch engine %s\n",
               given.empty() ? "libKWTouchPlus.so" : given.c_str());
  return false;
}

// Works through the lines in order and returns the failures of all "check" commands together.
// Unknown commands, functions that are not exported and pictures that could not be saved are
// reported in the output but do not count.
int Run(std::istream& in) {
  std::string line;
  int failures = 0;
  while (std::getline(in, line)) {
    // Lines from a file with CR LF ends would otherwise carry the CR into their last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Args words = Split(line);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& command = words[0];
    Args rest(words.begin() + 1, words.end());
    // A command with too few arguments does not match its branch. It falls through to the function
    // table and ends as an unknown command.
    if (command == "poll") {
      Poll();
    } else if (command == "click" && rest.size() >= 2) {
      Click(std::atoi(rest[0].c_str()), std::atoi(rest[1].c_str()));
    } else if (command == "wait") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(rest.empty() ? "0" : rest[0].c_str())));
    } else if (command == "grab" && !rest.empty()) {
      // The picture is stored before it is saved, so "pixel" works even if the file could not be
      // written.
      g_grab = Grab();
      bool saved = !g_grab.isNull() && g_grab.save(QString::fromStdString(rest[0]), "PNG");
      std::printf("grab %s %dx%d%s\n", rest[0].c_str(), g_grab.width(), g_grab.height(),
                  saved ? "" : " (not saved)");
    } else if (command == "pixel" && rest.size() >= 2) {
      // Before the first grab this prints 0,0,0, which looks the same as a black pixel.
      QColor c = g_grab.isNull() ? QColor() : g_grab.pixelColor(std::atoi(rest[0].c_str()),
                                                                std::atoi(rest[1].c_str()));
      std::printf("pixel %s %s %d,%d,%d\n", rest[0].c_str(), rest[1].c_str(), c.red(), c.green(),
                  c.blue());
    } else if (command == "panels") {
      for (const PanelInfo& p : Panels())
        std::printf("panel %s %s shown %d colour %d\n", p.name.c_str(), RectText(p.rect).c_str(),
                    p.visible, p.colour);
    } else if (command == "check") {
      failures += Check();
    } else if (command == "functions") {
      for (const auto& [name, fn] : Functions()) std::printf("%s\n", name.c_str());
    } else if (auto it = Functions().find(command); it != Functions().end()) {
      // The table comes from the header, the symbol from the library given on the command line, so
      // a known function can still be absent there.
      void* fn = brenlo::dynlib::Symbol(g_library, command.c_str());
      if (!fn) {
        std::printf("%s: not exported\n", command.c_str());
        continue;
      }
      std::string out = it->second(fn, rest);
      std::printf("%s%s%s\n", command.c_str(), out.empty() ? "" : " -> ", out.c_str());
    } else {
      std::printf("%s: unknown command (try --help)\n", command.c_str());
    }
    // Output to a pipe is held back in blocks. Flushing after a line lets a program that feeds the
    // probe read each answer before it sends the next line.
    std::fflush(stdout);
  }
  return failures;
}

}  // namespace

// Exit status is 0 when no check failed, 1 when some did, and 2 when the engine or the input file
// could not be opened.
int main(int argc, char** argv) {
  std::string library, file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--library" && i + 1 < argc) {
      library = argv[++i];
    } else if (a == "--root" && i + 1 < argc) {
      // Put into the environment before Bind, so the engine finds it from the moment it is loaded.
      setenv("BRENLO_ROOT", argv[++i], 1);
    } else {
      // Other words are taken as the input file, and the last one wins. This includes "--library"
      // or "--root" at the end of the line with no value behind it.
      file = a;
    }
  }
  // Qt reads this variable when the application object is created. The probe creates none itself,
  // so the value has to stand before the engine is loaded.
  setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
  if (!Bind(library)) return 2;
  int failures = 0;
  if (file.empty()) {
    failures = Run(std::cin);
  } else {
    std::ifstream in(file);
    if (!in) {
      std::fprintf(stderr, "kwtprobe: cannot read %s\n", file.c_str());
      return 2;
    }
    failures = Run(in);
  }
  // Closes the screen after the last line, whatever the checks found.
  Bound<void()>("KWTouchClose")();
  return failures ? 1 : 0;
}
