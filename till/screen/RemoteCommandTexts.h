// The texts of remote commands that travel as class-50 input events: the event carries the index of
// its text here, never an address. A text is taken (and freed) exactly once, by whoever consumes or
// refuses the command.
#pragma once
#include <string>

// Keeps a text; its index for the event's first value (-1 when the table is full).
int RemoteCommandTextPut(const std::string& text);
// Takes the text of an index and frees its place; false when there is none (already taken).
bool RemoteCommandTextTake(int index, std::string& text);
int RemoteCommandTextsHeld();
