// A headless screen for one test: a fresh installation root with a settings file, the in-memory touch
// engine with the trading screen's panels, and a clock that the waits advance instead of sleeping.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/screen/InputEvent.h"
#include "till/screen/testing/FakeTouch.h"

namespace screentest {

// Milliseconds of the fake clock.
int64_t Now();
void Advance(int ms);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the per-till settings file ("[KWNET]" and the lines given).
  void Settings(const std::string& lines);
  // Every event that single polls hand out until the sources are empty.
  std::vector<InputEvent> PollAll();
  std::vector<uint16_t> Codes(const std::vector<InputEvent>& events);
  std::string LogText();
  brenlo::screen::testing::FakeTouch& fake() { return brenlo::screen::testing::Fake(); }

  brenlo::paths::TempRoot root_;
};

// The same with the configuration database created below the root.
class ScreenDbTest : public ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace screentest
