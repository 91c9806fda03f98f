// A build without the touch engine (no Qt): tillscript's dialogs run on the in-memory screen only.
#include "till/dialogs/tools/DialogEngine.h"

namespace brenlo::dialogs {

bool DialogEngineOpen(const std::string&, std::string& error) {
  error = "this build has no touch engine";
  return false;
}
void DialogEngineClose() {}
bool DialogEngineOpened() { return false; }
void DialogEngineUnansweredEnds(const char*) {}
bool DialogEnginePress(const std::string&, int) { return false; }
bool DialogEngineKey(char) { return false; }
int DialogEngineQueue(const std::string&, std::ostream&) { return 0; }
void DialogEngineQueueCall(const std::function<void()>& call) { call(); }
bool DialogEngineRun(const std::function<void()>& dialog, std::ostream&) {
  dialog();
  return true;
}

}  // namespace brenlo::dialogs
