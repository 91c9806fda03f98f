// The billboard's controller (CBB13): starts and stops the billboard, keeps its four windows (the frame
// and three areas) on the thread of the till's windows, lays out the areas by the till's state and
// tells each what to show, all by posted commands, so that no caller waits for the painting. A
// thread of its own ("BB13") runs the idle timer that switches an unused billboard off.
#pragma once
#include <array>
#include <string>

#include "till/windows/BBSettings.h"
#include "till/windows/BBText.h"

class CTransaction;

namespace brenlo::windows {

class CBB13_Wnd;

int BB13StartUpFromIni();
int BB13StartUpAt(int left, int top, int width, int height);
// Returns 0 when "BillBoardEnable" is off or the billboard cannot start, 1 when it already ran, else 2.
int BB13StartUp(const BBRect& rect);
// The layout of a state (1 logged off, 2 trading, 3 payment) asked of the windows' thread, which reads
// the kept plan there (an invalid layout is logged there and shows nothing): 1 when asked, 0 when the
// billboard is off or the state is none of the three.
int BB13ShowLayout(int state);
int BB13ShutDown();
// The idle timer's tick (every 10 s on the billboard's thread): the countdown's end posts the stop.
void BB13IdleTick();

// The two customer lines.
void BB13SetText(int line, const std::string& text);
int BB13SetDisplayLine(int line, const char* text);
std::string BB13GetText(int line);
void BB13UpdateDisplay(int event, int value);

// The receipt window's copy of the sale (when the billboard runs) and its lines: item changed (-1
// all), all cleared; posted to every area of kind 6.
void BB13CopyTransaction(const CTransaction& tran);
void BB13PostItemLine(int item);
void BB13ClearItemLines();

// A window ends: its slot in the table is cleared.
void BB13WindowGone(int index, CBB13_Wnd* window);

// What the controller holds, for the drivers and the tests, once every layout asked has been applied
// (on the windows' thread at once; another thread waits for it, at most 2 s).
struct BB13View {
  bool running = false;
  bool shown = false;   // the last layout applied was valid
  int layout = -1;
  BBRect rect;
  BBAreas areas;
  std::array<int, 4> kinds{};
  std::array<std::string, 4> texts;
  BBLines lines;
};
BB13View BB13Snapshot();
// The snapshot and the mirror window as lines: "layout N", "area K kind=<k> rect=l,t,r,b" for areas 1
// to 3, 'line1 "..."', 'line2 "..."' and "mirror mode=<m> rect=l,t,r,b hold=<h>" (mode -1: no mirror).
std::string BB13Describe();
// The windows (index 0 the frame), null when there is none; only on the windows' thread.
CBB13_Wnd* BB13Window(int index);
// Tests: the idle countdown in milliseconds, set, and one tick of the idle timer run now on the
// billboard's thread (false when the tick did not come back within 2 s).
int BB13IdleLeft();
void BB13IdleSet(int ms);
bool BB13IdleTickNow();

}  // namespace brenlo::windows
