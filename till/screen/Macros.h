// Key macros: a configured text in the Macros table that stands for a sequence of input events,
// played back one per poll before any device input.
#pragma once
#include <cstdint>

#include "till/screen/InputEvent.h"

// 0 done, -2 for number 0, 33 when no macro has that number.
int MacroStart(int number, int reset);
// Parses a macro text into the queue (the part of MacroStart after the look-up).
void MacroQueueText(const char* text);
bool MacroQueueAdd(const InputEvent& event, int reset);   // false when 99 are queued
bool MacroQueueBusy();
int MacroQueueCount();
// The next event to play; false when none.
bool MacroNext(InputEvent& event);
int64_t MacroValuePop();
// The name of the "XX" item with index n.
const char* MacroStringAt(int n);
void MacroSuspend(bool on);
bool MacroSuspended();
// The cell that started the macro, when it was a touched cell.
bool MacroOrigin(const char** panel, int* cell);
// Empties the queue and the string list (tests and till start).
void MacroReset();
