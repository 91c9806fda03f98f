// The room-charge dialogs of the serial hotel links on the in-memory touch engine: where the prompt box
// stands while a dialog runs, and a code typed on the numeric pad before the code's row is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/hotel/Micros.h"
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
    CInnsite::Instance().Reset();
    CMicros::Instance().Reset();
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

bool Has(const std::vector<std::string>& boxes, const std::string& text) {
  return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
}

TEST_F(HotelLinkDialogTest, MicrosAccountEntry) {
  CMicros::Instance().Reset();   // the link off: a request cannot be stored
  const int before = PromptTop();
  Fake().Touch("HOTELACC.CLOSE", 0);   // nothing entered
  Fake().Answer("OK");
  Fake().Keys("101");
  Fake().Touch("HOTELACC.COL1", 1);    // the account: the pad's entry
  Fake().Touch("HOTELACC.CLOSE", 0);
  Fake().Answer("OK");
  Fake().Touch("HOTELACC.CANCEL", 0);
  auto t = Begun();
  payment3_def p{};
  EXPECT_EQ(-1, CMicros::Instance().AccountEntry(p, *t));
  const std::vector<std::string> boxes = Fake().TakeBoxTexts();
  EXPECT_TRUE(Has(boxes, "No account entered"));
  EXPECT_TRUE(Has(boxes, "Could not send request (-1)"));
  EXPECT_EQ("101", Fake().Text("HOTELACC.COL2", 1));
  EXPECT_EQ("Enter Account:", Fake().Text("HOTELACC.COL1", 1));
  EXPECT_EQ(0, g_LinkDialogTextEntries);
  EXPECT_EQ(0, g_LinkDialogPromptTop);
  EXPECT_EQ(before, PromptTop());
  // A sale that already holds a payment is not charged to an account.
  payment3_def cash{};
  cash.Amount = 100;
  ASSERT_TRUE(t->AppendPayment(cash));
  Fake().Answer("OK");
  EXPECT_EQ(-1, CMicros::Instance().AccountEntry(p, *t));
  EXPECT_TRUE(Has(Fake().TakeBoxTexts(), "Part payments not allowed for post to account payments"));
}

}  // namespace
