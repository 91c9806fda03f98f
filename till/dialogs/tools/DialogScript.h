// The dialog commands of the tillscript driver: each runs one dialog function of this folder with the
// touches, keys and box answers given before it, and prints what it gives. The screen is the in-memory
// one, or the real touch engine offscreen once DialogScriptUseScreen opened a screen file.
#pragma once
#include <ostream>
#include <string>

// Runs "<function> <arguments>" (see DialogScriptHelp); false for an unknown function or a step that
// could not be played.
bool DialogScriptRun(const std::string& command, std::ostream& out);
// Opens the real touch engine on a screen file of the dialogs' panels; false (reason on out) when not.
bool DialogScriptUseScreen(const std::string& screenFile, std::ostream& out);
void DialogScriptCloseScreen();
// An input line of the script ("touch", "keys", "answer", "post", "until", "text", "listtouch", "pause") kept for the next dialog on
// the real engine: 0 when the line is not one of them or the screen is the in-memory one, 1 kept,
// -1 malformed.
int DialogScriptInput(const std::string& line, std::ostream& out);
// Adds the dialogs' panels to the in-memory screen (the driver and the tests lay them out alike).
void DialogPanelsAdd();
// One line per function.
const char* DialogScriptHelp();
