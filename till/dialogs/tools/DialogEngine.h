// The real touch engine under the tillscript driver: opened offscreen on a screen file, with the input
// lines of a script (touches, keys, box answers, posted events, waits for a text) played against it
// while a dialog runs on a thread of its own, as an operator works the screen: each step waits until
// its panel shows and the dialog waits for input, and the next waits until the dialog took it.
#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace brenlo::dialogs {

// Opens the engine (offscreen unless a Qt platform is set) on the screen file, hooks its keyboard, binds
// the till's touch table to it and puts the input layer on the real clock. False with the reason when the
// engine is not there or the file does not load.
bool DialogEngineOpen(const std::string& screenFile, std::string& error);
void DialogEngineClose();
bool DialogEngineOpened();
// A question (see ScreenQuestionWaiting) the open engine shows while no DialogEngineRun plays its steps
// ends the program at once with status 1, printing "PROGRAM: no answer queued for ..." as the in-memory
// screen's drivers do; null (the default) leaves it waiting for a touch.
void DialogEngineUnansweredEnds(const char* program);

// A press and release in the middle of a cell of the open engine's screen, where an operator's finger
// lands; false when the cell is not there.
bool DialogEnginePress(const std::string& address, int cell);
// A key of the physical keyboard ("\r" Enter, "\b" Backspace, "\e" Escape) pressed and released on the
// open engine's screen; false without an open screen.
bool DialogEngineKey(char c);

// An input line of the script, kept for the next DialogEngineRun:
//   touch PANEL.GROUP CELL | keys TEXT ("\r" Enter, "\b" Backspace, "\e" Escape) | answer CAPTION (a button
//   of a message box, or a choice of the picker) | post CODE [VALUE] | until PANEL.GROUP CELL TEXT (waits
//   until the cell shows it) | text PANEL.GROUP CELL (prints what the cell shows at that moment) |
//   listtouch N ROW (a touch of row ROW of item list N, handed to the poll as the list control queues it) |
//   pause MS (the player waits, so that an operator watching the screen sees it)
// 0 when the line is none of these, 1 kept, -1 malformed (the reason on out).
int DialogEngineQueue(const std::string& line, std::ostream& out);
// A step of the driver's own, kept for the next DialogEngineRun and carried out in its turn among the
// others once the dialog waits for input again (what the screen shows at that moment, printed by the
// driver).
void DialogEngineQueueCall(const std::function<void()>& call);

// Runs the dialog on a thread of its own while the kept steps are played in order; a dialog still open
// when they are done is ended as a closing till ends it. A step that cannot be played is reported on out
// and ends the run. False when a step failed.
bool DialogEngineRun(const std::function<void()>& dialog, std::ostream& out);

}  // namespace brenlo::dialogs
