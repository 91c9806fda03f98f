#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenTrading.h"
#include "till/canteen/tests/CanteenTestSupport.h"
#include "till/screen/InputEvent.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/Touch.h"

namespace {

class CanteenFirstTest : public canteentest::CanteenTest {
 protected:
  void SetUp() override {
    CanteenTest::SetUp();
    CCanteenTrading::ResetAll();
    CanteenModes().kind = 1;
    ScreenHooksGet().journalMsgBox = [](int, const char* title, const char*, const char*, const char*,
                                        const std::string& message) {
      FirstBoxes().push_back(std::string(title ? title : "") + "|" + message);
    };
    FirstBoxes().clear();
  }
  void TearDown() override {
    ScreenHooksGet().journalMsgBox = nullptr;
    CCanteenTrading::ResetAll();
    CanteenTest::TearDown();
  }
  static std::vector<std::string>& FirstBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
  // "Response failed" answered, and off-line operation taken.
  void GoOffline() {
    fake().Answer("OK");
    fake().Answer("Yes");
    CCanteenControl::ResponseFailed(true);
  }
  static InputEvent Fn(int n) { return InputEvent{static_cast<uint16_t>(256 + n), 0, 0, 0}; }
};

// The status key alternates 400 ms in its own colour with 600 ms in colour 53, both captioned
// "Off-line", each count restarted at the switch; on-line it has its own colour and no caption, from
// either phase.
TEST_F(CanteenFirstTest, TheStatusKeyBlinksOfflineAndStopsOnline) {
  fake().Cell("FUNCBOT.K", 3)->back = 6;   // the key's own colour
  CCanteenTrading::FunctionKeys();
  ASSERT_EQ(CCanteenTrading::Keys().status, 3);
  struct Step {
    bool offline;
    int ms;
    int colour;
    const char* caption;
    int phase;
  } steps[] = {{true, 250, 6, "", 0},         {true, 250, 53, "Off-line", 1}, {true, 599, 53, "Off-line", 1},
               {true, 2, 6, "Off-line", 0},   {true, 401, 53, "Off-line", 1}, {false, 10, 6, "", 0},
               {true, 700, 53, "Off-line", 1}, {true, 700, 6, "Off-line", 0}, {false, 10, 6, "", 0}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++n);
    if (s.offline && !CCanteenControl::IsOffline()) GoOffline();
    if (!s.offline) CCanteenControl::GoOnline();
    ASSERT_EQ(CCanteenControl::IsOffline(), s.offline);
    CCanteenTrading::OfflineIndicator(s.ms);
    EXPECT_EQ(fake().Cell("FUNCBOT.K", 3)->back, s.colour);
    EXPECT_EQ(fake().Text("FUNCBOT.K", 3), s.caption);
    EXPECT_EQ(CCanteenTrading::OfflineBlinkState().phase, s.phase);
  }
  // Without a status key (the bar the till's own again), or on a till that is no canteen, the bar is
  // left alone.
  CCanteenTrading::ForgetKeys();
  fake().Cell("FUNCBOT.K", 3)->text[0] = "Receipt";
  CCanteenTrading::OfflineIndicator(5000);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 3), "Receipt");
  EXPECT_EQ(fake().Cell("FUNCBOT.K", 3)->back, 6);
  CCanteenTrading::FunctionKeys();
  CanteenModes().kind = 0;
  GoOffline();
  CCanteenTrading::OfflineIndicator(5000);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 3), "");
}

// Each cell's tag chooses its caption and the key it is remembered as, without regard to case; an
// unknown tag leaves the cell empty and no stale key behind.
TEST_F(CanteenFirstTest, FunctionKeyTagsChooseCaptionsAndKeys) {
  const std::array<std::string, 9> tags = {"grabngo", "CANTEENMANUALENTRY", "UserClear", "Nonsense", "CANTEENACCOUNT",
                                           "", "bosstatus", "", "HOME"};
  const CanteenFunctionCells cells = CCanteenTrading::FunctionKeyCells(tags);
  const char* captions[9] = {"Grab\nand Go", "User\nEntry", "Clear\nUser", "", "Account", "", "", "", "Home"};
  const char* kept[9] = {"grabngo", "CANTEENMANUALENTRY", "UserClear", "", "CANTEENACCOUNT", "", "bosstatus", "", "HOME"};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cells.captions[i], captions[i]);
    EXPECT_EQ(cells.tags[i], kept[i]);
  }
  EXPECT_EQ(cells.grab, 0);
  EXPECT_EQ(cells.clearUser, 2);
  EXPECT_EQ(cells.account, 4);
  EXPECT_EQ(cells.status, 6);

  // The defaults, one setting over them (cut at 100 characters, trimmed) and the bar written.
  Settings("[CANTEEN]\nFUNCBOT_3=  GrabNGo  \nFUNCBOT_4=" + std::string(99, 'X') + "BOSStatus\n");
  const std::array<std::string, 9> read = CCanteenTrading::FunctionKeyTags();
  EXPECT_EQ(read[1], "CANTEENMANUALENTRY");
  EXPECT_EQ(read[2], "GrabNGo");
  EXPECT_EQ(read[3], std::string(99, 'X') + "B");
  EXPECT_EQ(read[8], "HOME");
  CCanteenTrading::FunctionKeys();
  EXPECT_EQ(TouchApi().TagGet("FUNCBOT.K", 2), "GrabNGo");
  EXPECT_EQ(fake().Text("FUNCBOT.K", 2), "Grab\nand Go");
  EXPECT_EQ(TouchApi().TagGet("FUNCBOT.K", 3), "");
  EXPECT_EQ(CCanteenTrading::Keys().grab, 2);
  EXPECT_EQ(CCanteenTrading::Keys().status, -1);
  EXPECT_EQ(CCanteenTrading::Keys().clearUser, -1);
}

// The modes' restrictions: what each mode still lets through, and its refusal.
TEST_F(CanteenFirstTest, TheModesRefuseWhatTheyDoNotAllow) {
  struct Case {
    InputEvent e;
    bool reverse, stockSet, wastage;
    const char* refusal;
  } cases[] = {
      {Fn(38), true, false, false, "Not allowed in Reverse mode"},
      {Fn(112), true, false, false, "Not allowed in Reverse mode"},
      {Fn(5), true, false, false, nullptr},
      {Fn(99), false, true, false, nullptr},
      {Fn(88), false, true, false, nullptr},
      {Fn(15), false, true, false, "Not allowed in 86 Set Stock mode"},
      {InputEvent{1556, 0, 0, 0}, false, true, false, nullptr},
      {InputEvent{EventCode(kClassProduct, 0), 0, 0, 0}, false, true, false, nullptr},
      {InputEvent{EventCode(kClassPayment, 1), 1, 0, 0}, false, true, false, "Not allowed in 86 Set Stock mode"},
      {Fn(109), false, false, true, nullptr},
      {InputEvent{2400, 0, 0, 0}, false, false, true, nullptr},
      {Fn(5), false, false, true, "Not allowed in Wastage mode"},
      {Fn(52), false, false, true, nullptr},
      {Fn(12), false, false, false, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(++n);
    const char* refusal = CCanteenTrading::ModeRefusal(c.e, c.reverse, c.stockSet, c.wastage);
    EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
  }
  // Functions the canteen does not take are not handed to the dispatcher.
  for (int fn : {1, 38, 49, 50, 82, 2, 5, 200}) EXPECT_FALSE(CCanteenTrading::StandardHandled(Fn(fn))) << fn;
  for (int fn : {3, 11, 39, 75, 117}) EXPECT_TRUE(CCanteenTrading::StandardHandled(Fn(fn))) << fn;
}

// The canteen account's checks in their order.
TEST_F(CanteenFirstTest, TheAccountRefusesInOrder) {
  CCanteenUserRec user;
  user.Valid = 1;
  user.AvailSpend = 250;
  CCanteenUserRec none;
  CCanteenUserRec spent = user;
  spent.AvailSpend = 0;
  struct Case {
    const CCanteenUserRec* user;
    int32_t revaluation;
    int sale;
    const char* refusal;
  } cases[] = {{&none, 500, 2, "Revaluation must be paid cash!"}, {&none, 0, 2, "Cash only for Sale # 2"},
               {&none, 0, 1, "User not valid"},                   {&spent, 0, 1, "No more spending available"},
               {&user, 0, 1, nullptr}};
  for (const Case& c : cases) {
    const char* refusal = CCanteenTrading::AccountRefusal(*c.user, c.revaluation, c.sale);
    EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
  }
}

// Sale numbers the till refuses, each with its box, before the registry is asked.
TEST_F(CanteenFirstTest, SaleOpenRefusesWhatIsNoSale) {
  ASSERT_EQ(DBExec("INSERT INTO Tables (TblNo, Name) VALUES (1, 'Sale 1')"), 1);
  struct Case {
    int mode, tblMax;
    int number;
    bool opened;
    const char* box;
  } cases[] = {{2, 9999, 0, true, nullptr},
               {3, 9999, 0, false, "${N} Trading|Table number not entered"},
               {2, 10, 11, false, "${N} Trading|Table number out of range"},
               {2, 9999, 9876, false, "${N} Trading|Table number 9876 not found"},
               // Past the refusals the registry is asked for the table's splits: here none answers.
               {2, 9999, 1, false, "${N} Trading|TranInfo error 1 at 10\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box ? c.box : "none");
    DBExec("DELETE FROM CfgTills WHERE TillNo=5");
    ASSERT_EQ(DBExec(("INSERT INTO CfgTills (TillNo, Mode, TblMin, TblMax) VALUES (5, " + std::to_string(c.mode) +
                      ", 0, " + std::to_string(c.tblMax) + ")").c_str()), 1);
    CfgTillCacheLoad(5);
    FirstBoxes().clear();
    EXPECT_EQ(CCanteenTrading::SaleOpen(c.number), c.opened);
    if (c.box) {
      ASSERT_EQ(FirstBoxes().size(), 1u);
      EXPECT_EQ(FirstBoxes()[0], c.box);
    } else {
      EXPECT_TRUE(FirstBoxes().empty());
    }
  }
}

}  // namespace
