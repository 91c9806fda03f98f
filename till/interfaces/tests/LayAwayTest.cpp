// The lay-away rule: a sale with a member's loyalty data keeps its server until it is paid.
#include <gtest/gtest.h>

#include "till/interfaces/LayAway.h"
#include "till/screen/KWTouch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using brenlo::screen::testing::Fake;

// Runs LayAwayCheck over a table of key codes, with and without member data in the sale, and
// compares both its result and the message box it shows. The fixture installs a fake touch screen,
// which answers the box and hands back its text.
class LayAwayTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Fake().Install();
    Fake().AddTradingScreen();
    KWTouch().Reset();
  }
};

TEST_F(LayAwayTest, AMembersSaleRefusesTheKeysThatWouldLeaveIt) {
  CTransaction sale;
  struct Case {
    bool member;
    uint16_t code;
    int result;
  } cases[] = {
      {true, 257, 0}, {true, 273, 0}, {true, 369, 0}, {true, 381, 0}, {true, 1546, 0}, {true, 15361, 0},
      {true, 258, 1}, {true, 293, 1}, {false, 257, 1}, {false, 1546, 1},
  };
  for (const Case& c : cases) {
    sale.member.Flags = c.member ? 1 : 0;
    // Queued before the call, because the box is shown and answered inside it. An allowed key
    // leaves the touch unused, and DropEvents at the end of the round keeps it from answering the
    // next case.
    Fake().Touch("MSGBOX.BUTS", 1);   // OK, for a refusal
    EXPECT_EQ(LayAwayCheck(&sale, c.code), c.result) << c.member << " " << c.code;
    const std::vector<std::string> boxes = Fake().TakeBoxTexts();
    // Checks both directions at once: a refusal must show this text, and an allowed key must not.
    EXPECT_EQ(!boxes.empty() && boxes.back() == "Operation not permitted (no lay-away)", c.result == 0) << c.code;
    Fake().DropEvents();
  }
  // Without a sale there is nothing to hold back, so the key is allowed.
  EXPECT_EQ(LayAwayCheck(nullptr, 257), 1);
}

}  // namespace
