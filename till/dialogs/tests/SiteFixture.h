// A sale site for the dialogs that make transactions: both databases with this till 3 the master
// (the sale tests' fixture), the registry working locally, and the headless screen with the dialogs'
// panels and a fake clock.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devices/DevPanel5/BuzzerRecord.h"
#include "till/base/BackgroundTick.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/network/MasterState.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace dialogstest {

using brenlo::screen::testing::Fake;

// A static inside an inline function gives one clock to all the test sources that include it. It
// is never set back, so time runs on from test to test.
inline int64_t& SiteClock() {
  static int64_t clock = 5000000;
  return clock;
}
inline int64_t& SiteClockLimit() {
  static int64_t limit = 0;
  return limit;
}
inline int64_t SiteNow() { return SiteClock(); }
// Moves the clock instead of waiting, so a timeout passes at once. Past the limit it sets closing,
// which lets a dialog whose queued input has run out come to an end instead of looping for ever.
inline void SiteSleep(int ms) {
  SiteClock() += ms;
  if (SiteClock() > SiteClockLimit()) KWTouch().closing = true;
}

class SiteTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    saletest::SaleTest::SetUp();
    // The limit is counted from the present clock, not from its start, since earlier tests have
    // moved it. 600000 ms allow each test ten minutes of fake time.
    SiteClockLimit() = SiteClock() + 600000;
    InputClockSet(&SiteNow, &SiteSleep);
    TickSetClock(&SiteNow);
    TickSetWait(0);
    Fake().Install();
    Fake().AddTradingScreen();
    MsgBoxesPanelsReloaded();
    dialogstest::AddDialogPanels();
    KWTouch().Reset();
    // The pad, the keyboard's open count, the drawer count and the dialog hooks are globals. They
    // are set anew here so that a test does not start with what the one before it left.
    NumPad() = CNumPad();
    g_AlphaKbOpen = 0;
    g_DrawerCount = 1;
    CurrentServerSet({5, "Ann", 9});
    DialogHooksGet() = DialogHooks{};
    brenlo::registry::Registry().Bind(nullptr, 3);
    brenlo::registry::Registry().SetLocalOverride(1);
    brenlo::registry::Registry().Reset();
    brenlo::registry::Registry().Init();
    brenlo::devpanel5::ClearRecordedBuzzCalls();
    brenlo::network::SetMasterTillOverride(3);
  }
  // The overrides and the fake clock are taken back before the base fixture is torn down, so they
  // do not reach tests that use another fixture.
  void TearDown() override {
    brenlo::registry::Registry().Reset();
    brenlo::registry::Registry().SetLocalOverride(-1);
    brenlo::network::SetMasterTillOverride(0);
    InputClockSet(nullptr, nullptr);
    TickSetClock(nullptr);
    TouchApiReset();
    saletest::SaleTest::TearDown();
  }
  // Every transaction file written below the root, loaded.
  std::vector<std::unique_ptr<CTransaction>> Files() {
    // The directory gives its files in no fixed order, so a test should look for its transaction
    // by content. A file that cannot be loaded is left out of the result.
    std::vector<std::unique_ptr<CTransaction>> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(root_->Path("")))
      if (e.path().extension() == ".TRN") {
        auto t = std::make_unique<CTransaction>(0);
        if (t->LoadFrom(e.path().string())) out.push_back(std::move(t));
      }
    return out;
  }
};

}  // namespace dialogstest
