// The mirror window's hold: message boxes opened one inside another keep its copy still until the
// outer one closes, and the payment screen's release lets go of every hold left open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/peripherals/Billboard.h"

namespace {

std::vector<std::string>& Posts() {
  static std::vector<std::string> posts;
  return posts;
}

TEST(BillboardHold, NestedHoldsPostOnlyAtTheOutermostBox) {
  BillboardHooks saved = BillboardHooksGet();
  BillboardHooksGet().mirrorPost = [](int code, int value) {
    Posts().push_back(std::to_string(code) + ":" + std::to_string(value));
  };
  Posts().clear();
  CBillBoard::SetOverlay(1);   // the first box
  CBillBoard::SetOverlay(1);   // a box inside it
  EXPECT_EQ(CBillBoard::OverlayDepth(), 2);
  CBillBoard::SetOverlay(0);   // the inner one closes: still held
  EXPECT_EQ(Posts(), (std::vector<std::string>{"5:1"}));
  CBillBoard::SetOverlay(0);   // the outer one
  EXPECT_EQ(Posts(), (std::vector<std::string>{"5:1", "5:0"}));
  CBillBoard::SetOverlay(0);   // no hold: released again, the depth stays 0
  EXPECT_EQ(CBillBoard::OverlayDepth(), 0);
  EXPECT_EQ(Posts().back(), "5:0");

  Posts().clear();
  CBillBoard::SetOverlay(1);
  CBillBoard::SetOverlay(1);
  CBillBoard::ClearOverlay();   // holds left open
  CBillBoard::ClearOverlay();   // nothing more to release
  EXPECT_EQ(Posts(), (std::vector<std::string>{"5:1", "5:0"}));
  EXPECT_EQ(CBillBoard::OverlayDepth(), 0);
  BillboardHooksGet() = saved;
}

TEST(BillboardHold, WithoutItsWindowsTheBillboardIsOff) {
  BillboardHooks saved = BillboardHooksGet();
  BillboardHooksGet() = BillboardHooks{};
  EXPECT_EQ(CBB13::ShowLayout(2), 0);
  EXPECT_EQ(CBB13::SetDisplayLine(1, "HELLO"), 0);
  EXPECT_EQ(CBillBoard::Create(nullptr), 0);
  EXPECT_EQ(CBillBoard::Show(1, 0, 0, 10, 10), 0);
  BillboardHooksGet() = saved;
}

TEST(BillboardHold, TheRefocusCounterReachesZeroOnce) {
  BillboardRefocusSet(2);
  EXPECT_FALSE(BillboardRefocusCountDown());
  EXPECT_TRUE(BillboardRefocusCountDown());
  EXPECT_FALSE(BillboardRefocusCountDown());
}

}  // namespace
