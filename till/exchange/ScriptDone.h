// The mark a change script of the input folder leaves in the configuration database when its
// statements commit: the same transaction holds both, so a master killed between that commit and the
// script's hand-out knows at its next start that the script ran, and hands it out instead of running
// it a second time (its inserts would fail on their own rows and the script would never reach the
// other tills). A mark belongs to the name the script is handed out as; it holds the script's bytes
// hashed.
#pragma once
#include <string>

namespace brenlo::exchange {

// Records the mark of the script at path, handed out as name, on the calling thread's connection
// inside the caller's transaction. False when the script cannot be read or the row not written.
bool ScriptDoneWrite(const std::string& path, const std::string& name);
// True when the mark recorded for name is that of the script at path.
bool ScriptDoneIs(const std::string& path, const std::string& name);
// Forgets the mark of name: before a new script of that name is taken up (a stale mark must never
// match a script of the same name and text cut short later), and once its script is handed out.
// True when done.
bool ScriptDoneClear(const std::string& name);

}  // namespace brenlo::exchange
