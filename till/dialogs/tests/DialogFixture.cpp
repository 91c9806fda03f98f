/*
 * Prepares the screen and the shared state for the dialog tests. Both SetUp methods keep one
 * order: the base builds the screen, Reset clears what an earlier test left in globals, then the
 * panels and the fake keyboard functions are added. The fakes only record their calls.
 */
#include "till/dialogs/tests/DialogFixture.h"

#include "devices/DevPanel5/BuzzerRecord.h"
#include "devices/DevPanel5/KeyRecord.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/TouchFacade.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/screen/Touch.h"

namespace dialogstest {

using brenlo::screen::testing::Fake;

// One list for the whole program, made on first use; Reset empties it for each test.
std::vector<std::string>& KeyboardCalls() {
  static std::vector<std::string> calls;
  return calls;
}

namespace {
int KbCreate(const char* p) {
  KeyboardCalls().push_back(std::string("create ") + p);
  return 7;
}
int KbClose(const char* p) {
  KeyboardCalls().push_back(std::string("close ") + p);
  return 1;
}
int KbLock(const char* p) {
  KeyboardCalls().push_back(std::string("lock ") + p);
  return 1;
}
void Reset() {
  KeyboardCalls().clear();
  g_AlphaKbOpen = 0;
  g_AlphaEntryCallback = nullptr;
  TouchState() = LegacyTouchState{};
  brenlo::devpanel5::FeedKeyCode(0);
  brenlo::devpanel5::ClearRecordedBuzzCalls();
  DialogHooksGet() = DialogHooks{};
}
}  // namespace

void AddDialogPanels() {
  ScreenTouch& t = TouchApi();
  t.KWTKBCreate = KbCreate;
  t.KWTKBClose = KbClose;
  t.KWTKBLock = KbLock;
  DialogPanelsAdd();
}

// Clears the whole record, so buzzes of other kinds are dropped too, although they are not
// returned.
std::vector<int> TakeBeeps() {
  std::vector<int> out;
  for (const auto& c : brenlo::devpanel5::RecordedBuzzCalls())
    if (c.kind == brenlo::devpanel5::BuzzKind::OneShot) out.push_back(c.durationMs);
  brenlo::devpanel5::ClearRecordedBuzzCalls();
  return out;
}

void DialogTest::SetUp() {
  screentest::ScreenTest::SetUp();
  Reset();
  AddDialogPanels();
}

void DialogDbTest::SetUp() {
  screentest::ScreenDbTest::SetUp();
  Reset();
  AddDialogPanels();
}

}  // namespace dialogstest
