// What the billboard's layout of each till state needs from the till's row and its settings file (the
// layout, the area contents and their folders, files and addresses, "BBFIXED", "BB_LOGONSPLIT"), read
// once and kept while neither changes: a layout is asked for at each change of the till's state, and
// reading a column of the row is a query of its own.
#pragma once
#include <array>
#include <memory>
#include <string>

namespace brenlo::windows {

struct BBLayoutPlan {
  int fixed = 0;                     // "BBFIXED"
  int split = 30;                    // "BB_LOGONSPLIT"
  int layout = 0;                    // the state's layout column
  bool valid = false;                // the layout is one of the state's
  std::array<int, 4> kinds{};        // the content kind of areas 1 to 3 when active
  std::array<std::string, 4> texts;  // their content texts (none for the two lines)
};

// The plan of state 1 (logged off), 2 (trading) or 3 (payment), read again when the calling thread's
// configuration change stamp, the till's number or the settings file (path or stamp) changed since it
// was read. Null for another state. Safe from any thread; a plan given out never changes.
std::shared_ptr<const BBLayoutPlan> BBLayoutPlanFor(int state);
// Every kept plan is read again at its next use (the billboard starts).
void BBLayoutPlansForget();

}  // namespace brenlo::windows
