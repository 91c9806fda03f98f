// The on-screen keyboard ("ALPHAKB"), the three key editors that apply one input event to a text, a
// whole number or a money amount, and the modal one-line text entry "ALPHAIN" with its callback.
#pragma once
#include <atomic>
#include <string>

#include "till/screen/InputEvent.h"

// Nonzero while the keyboard is open: the engine's handle of it.
extern int g_AlphaKbOpen;
// Set while AlphaInput runs (the screen driver reads it).
extern std::atomic<bool> ModalEntryActive;
// The entry callback: (0, null) at the start, (1, text) per touch, (2, text) per time-out event,
// (3, text) at the end; a negative answer to a touch ends the entry. Cleared when the entry ends.
using AlphaEntryCallback = int (*)(int type, const char* text);
extern AlphaEntryCallback g_AlphaEntryCallback;

// -1 when already open, 0 when created, 1 when not.
int AlphaKbOpen();
int AlphaKbClose();
// The text into "ALPHAIN.LINE" cell 0, its last 57 characters when longer.
void AlphaLineShow(const char* text);
// Per cent of the input line one character takes, by the screen mode.
double AlphaCharWidthFactor(int screenMode);
void AlphaSetScreenMode(int mode);

// 1 when the text changed. A key past the limit buzzes 50 ms and changes nothing.
int AlphaKeyText(const InputEvent* e, std::string* text, int* caret, int maxLength);
int AlphaKeyNumeric(const InputEvent* e, std::string* text, int maxLength);
int AlphaKeyAmount(const InputEvent* e, std::string* text, int maxLength);

// Edits the caller's buffer (maxLength characters and a terminator): 0 after Enter or cancel, 1 after
// Escape, -1 when the keyboard was already open, 1 when it could not be created.
int AlphaInput(char* text, int maxLength, int lockKeyboard, int scanner);
