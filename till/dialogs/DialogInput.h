// The input side that every dialog of this folder shares: the next event of the input multiplexer,
// read as the dialogs read it (a closing till reads as the cancel key, so no dialog outlives it), and
// whether it was a touched cell.
#pragma once
#include <string>

#include "till/screen/InputEvent.h"

// WaitInputEvent, with the cancel code once the till is closing.
InputEvent DialogWaitEvent();
// The same on GetInputEvent (digits go to the numeric pad).
InputEvent DialogGetEvent();
// The last event came from a touched cell: its panel, the group after the panel's full stop, its number.
bool DialogIsTouch();
std::string DialogTouchedPanel();
std::string DialogTouchedCell();
int DialogTouchedNumber();
