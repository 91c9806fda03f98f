// A headless screen for the dialogs' tests: the in-memory engine with the trading screen's panels plus
// the dialogs' own, its on-screen keyboard functions, and small helpers to feed keys.
#pragma once
#include <string>
#include <vector>

#include "till/screen/testing/ScreenFixture.h"

namespace dialogstest {

// Calls the fake keyboard functions received, in order ("create ALPHAKB", "lock ALPHAKB" ...).
std::vector<std::string>& KeyboardCalls();
// Adds the dialogs' panels to the fake engine and the keyboard functions to the touch table.
void AddDialogPanels();
// One-shot buzzes recorded by the terminal library since the last call (durations in ms).
std::vector<int> TakeBeeps();

class DialogTest : public screentest::ScreenTest {
 protected:
  void SetUp() override;
};

class DialogDbTest : public screentest::ScreenDbTest {
 protected:
  void SetUp() override;
};

}  // namespace dialogstest
