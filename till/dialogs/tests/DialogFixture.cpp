#include "till/dialogs/tests/DialogFixture.h"

#include "devices/DevPanel5/BuzzerRecord.h"
#include "devices/DevPanel5/KeyRecord.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/TouchFacade.h"
#include "till/screen/Touch.h"

namespace dialogstest {

using brenlo::screen::testing::Fake;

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
  Fake().AddPanel("ALPHAKB", {0, 400, 1024, 700}, {{"", 40}});
  Fake().AddPanel("ALPHAIN", {0, 360, 1024, 400}, {{"LINE", 1}});
  Fake().AddPanel("DATEPICK", {200, 100, 800, 600},
                  {{"TITLE", 1}, {"MONTH", 1}, {"DAYS", 42}, {"OK", 1}, {"CANCEL", 1}, {"NEXT", 1}, {"PREV", 1}});
  Fake().AddPanel("TIMEPICK", {200, 100, 800, 600},
                  {{"TITLE", 1}, {"HOURS", 24}, {"MINS", 12}, {"LABHOUR", 1}, {"RESULT", 1}, {"OK", 1}, {"CANCEL", 1}});
  Fake().AddPanel("PRODPICK", {0, 0, 600, 300}, {{"K", 5}, {"SCROLL", 2}});
}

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
