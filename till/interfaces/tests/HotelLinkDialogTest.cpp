// The room-charge dialogs of the serial hotel links on the in-memory touch engine: where the prompt box
// stands while a dialog runs, and a code typed on the numeric pad before the code's row is touched.
#include <gtest/gtest.h>

#include <cstring>

#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/tests/HotelTestSupport.h"
#include "till/interfaces/tools/HotelPanels.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::screen::testing::Fake;

namespace {

int g_LinkDialogPromptTop = -1;
int g_LinkDialogTextEntries = 0;

int PromptTop() {
  KWTRect r{};
  return TouchApi().KWTGetTrueRect("PROMPTBOX", &r) ? r.top : -1;
}

class HotelLinkDialogTest : public hoteltest::HotelTest {
 protected:
  void SetUp() override {
    HotelTest::SetUp();
    Fake().Install();
    Fake().AddTradingScreen();
    AddHotelPanels();
    KWTouch().Reset();
    MsgBoxesPanelsReloaded();
    NumPad().Clear();
    g_LinkDialogPromptTop = -1;
    g_LinkDialogTextEntries = 0;
    auto& h = brenlo::interfaces::Hooks();
    h.removePayGuide = [] { g_LinkDialogPromptTop = PromptTop(); };
    h.alphaInput = [](char* text, int) {
      ++g_LinkDialogTextEntries;
      std::strcpy(text, "SMITH");
      return 0;
    };
  }
  void TearDown() override {
    Fake().Clear();
    NumPad().Clear();
    HotelTest::TearDown();
  }
};

TEST_F(HotelLinkDialogTest, InnsiteTakesATypedCodeAndKeepsThePromptBoxAtTheTop) {
  CInnsite::Instance().Reset();
  const int before = PromptTop();
  ASSERT_GT(before, 0);
  Fake().Keys("101");
  Fake().Touch("HOTELACC.COL1", 1);   // the code: the pad's entry, no text entry
  Fake().Touch("HOTELACC.COL1", 2);   // the name: the text entry
  Fake().Touch("HOTELACC.CANCEL", 0);
  auto t = Begun();
  payment3_def p{};
  EXPECT_EQ(-1, CInnsite::Instance().AccountEntry(p, *t));
  EXPECT_EQ(0, g_LinkDialogPromptTop) << "at the top while the dialog runs";
  EXPECT_EQ(before, PromptTop()) << "back in its place after it";
  EXPECT_EQ(1, g_LinkDialogTextEntries);
  EXPECT_EQ("101", Fake().Text("HOTELACC.COL2", 1));
  EXPECT_EQ("SMITH", Fake().Text("HOTELACC.COL2", 2));
  EXPECT_TRUE(NumPad().text.empty());
}

}  // namespace
