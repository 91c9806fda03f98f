/*
 * Decides whether a key may be used when its function needs a higher level than the logged-on
 * server has, and who may lend his level instead. The fixture stores three servers, puts function
 * 138 at level 5 and leaves server 7, level 1, trading. A test queues the touches and typed keys
 * before the call, in the order the boxes ask for them, because the call runs to its end on those
 * answers. The outcome is then read from the return value, the fake screen, the log, the event
 * queue or the journal file.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "db/records/SiteDefs.h"
#include "platform/text/Text.h"
#include "till/interfaces/journal/Journal.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenState.h"
#include "till/trading/Authorise.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/tests/TradingFixture.h"

using tradingtest::TradingTest;

namespace {

class AuthorisationTest : public TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    Exec("INSERT INTO Servers (SrvNo,Name,Auth,Password,Drawer) VALUES (7,'Seven',1,0,0)");
    Exec("INSERT INTO Servers (SrvNo,Name,Auth,Password,Drawer) VALUES (9,'Nine',9,1234,0)");
    Exec("INSERT INTO Servers (SrvNo,Name,Auth,Password,Drawer) VALUES (8,'Eight',9,0,0)");
    // Level 1 of server 7 falls short of 5, while 8 and 9 both reach it with level 9; the
    // password, none against 1234, sets those two apart.
    Exec("UPDATE Functions SET Auth=5, Password=1 WHERE FuncNo=138");
    CurrentServerSet(CurrentServer{7, "Seven", 1});
    TradingState = 2;
  }
  void TearDown() override {
    // TradingState is a global, so the 2 would otherwise carry over into the next test.
    TradingState = 0;
    TradingTest::TearDown();
  }
  static InputEvent Key(uint16_t code) { return InputEvent{code, 0, 0, 0}; }
};

// 0x101 and 0x18A hold their function in the low byte (0x8A is 138), but 0x108 gives 2, and 0x1A0
// gives -1 for no function. 0x0204 returns the 25 stored for payment method 4, while 0x0201 gives
// 17 although method 1 was set to 12.
TEST_F(AuthorisationTest, FunctionNumbersOfCodes) {
  Exec("UPDATE PayMeths SET FuncNo=12 WHERE PymNo=1");
  Exec("INSERT INTO PayMeths (PymNo,Name,FuncNo) VALUES (4,'Cheque',25)");
  struct Case {
    uint16_t code;
    int function;
  } cases[] = {{0x108, 2},  {0x109, -1}, {0x1A0, -1}, {0x500, 86}, {0x603, 42}, {0x1501, 3}, {0x1500, 3},
               {0x0C07, 35}, {0x0A03, 3}, {0x0305, 65}, {0x960, 2}, {0x101, 1}, {0x18A, 138}, {0x0201, 17},
               {0x0204, 25}, {0x0209, 17}};
  for (const Case& c : cases) EXPECT_EQ(FunctionNoFromCode(Key(c.code)), c.function) << std::hex << c.code;
}

TEST_F(AuthorisationTest, AnotherServerAuthorisesWithHisPassword) {
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  fake().Keys("9\r1234\r");
  int other = 0, server = 0;
  // 394 is 0x18A, hence function 138. Level 1 is below 5, so the box asks; after Yes, ID 9 with
  // 1234 brings level 9, which is enough.
  EXPECT_EQ(CheckAuthorisation(Key(394), &other, &server), 1);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Not authorised. Enter ID?");
  EXPECT_EQ(fake().Text("MSGBOX.TITLE", 0), "Authorization Check");
  EXPECT_EQ(other, 1);
  EXPECT_EQ(server, 9);
  // The line names the function that needed the authorisation, not the server who gave it.
  EXPECT_NE(LogText().find("Server authorized for 018a (auth 5) 9 Paid in/out"), std::string::npos) << LogText();
  // Room for four, so that a surplus event would show in the count.
  AuthorisationEvent events[4];
  ASSERT_EQ(AuthorisationEventsTake(events, 4), 1);
  EXPECT_EQ(events[0].server, 9);
  EXPECT_EQ(events[0].code, 394);
}

TEST_F(AuthorisationTest, TwoWrongPasswordsRefuse) {
  fake().Touch("MSGBOX.BUTS", 0);
  fake().Keys("9\r1111\r2222\r");
  fake().Touch("MSGBOX.BUTS", 1);   // OK of "No authorisation"
  EXPECT_EQ(CheckAuthorisation(Key(394), nullptr, nullptr), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "No authorisation");
}

// Every wrong password is journalled as it is typed ("Auth" -2), before the outcome of the check.
TEST_F(AuthorisationTest, EachWrongPasswordIsJournalled) {
  static const std::time_t kNow = 1583056800;   // 1 March 2020
  struct Case {
    const char* keys;
    int result;
    int wrong;
    const char* outcome;
  } cases[] = {
      {"9\r1111\r2222\r", 0, 2, "<Auth>-1</Auth>"},
      {"9\r1111\r1234\r", 1, 1, "<Auth>1</Auth>"},
      {"9\r1234\r", 1, 0, "<Auth>1</Auth>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CJournal::Reset();
    // A fixed clock fixes the journal's file name, which is built below from the local day.
    CJournal::SetClock([] { return kNow; });
    CJournal::StartInline();
    fake().Touch("MSGBOX.BUTS", 0);
    fake().Keys(c.keys);
    if (c.result == 0) fake().Touch("MSGBOX.BUTS", 1);   // OK of "No authorisation"
    EXPECT_EQ(CheckAuthorisation(Key(394), nullptr, nullptr), c.result);
    CJournal::CycleInline(true);
    std::tm day{};
    localtime_r(&kNow, &day);
    const std::string name = brenlo::text::Format("DATA/Journal/%04d%02d%02d_%03d.xml", day.tm_year + 1900,
                                                  day.tm_mon + 1, day.tm_mday, 1);
    const std::string text = root_.Read(name);
    int wrong = 0;
    for (size_t at = text.find("<Auth>-2</Auth>"); at != std::string::npos; at = text.find("<Auth>-2</Auth>", at + 1))
      ++wrong;
    EXPECT_EQ(wrong, c.wrong) << text;
    if (c.wrong) {
      EXPECT_NE(text.find("\t<fno>138</fno>\r\n\t<fname>Paid in/out</fname>\r\n\t<srvno>7</srvno>\r\n"
                          "\t<Auth>-2</Auth>\r\n\t<AuthSrvno>9</AuthSrvno>\r\n\t<AuthSrc>K</AuthSrc>\r\n"),
                std::string::npos)
          << text;
    }
    const size_t outcome = text.find(c.outcome);
    EXPECT_NE(outcome, std::string::npos) << text;
    // Without a wrong password rfind returns npos, and no position is greater than that. Otherwise
    // the first outcome must lie behind the last -2.
    if (c.wrong) {
      EXPECT_GT(outcome, text.rfind("<Auth>-2</Auth>")) << "the outcome comes last";
    }
    // The cases share one fake screen and one file name: leftover answers would feed the next
    // case, and old entries would add to its count.
    fake().events.clear();
    std::filesystem::remove(root_.Path(name));
  }
  CJournal::Reset();
  CJournal::SetClock(nullptr);
}

// Level 9 would suffice, but server 8 has no password, so typing his ID is refused at once.
TEST_F(AuthorisationTest, TypedServerWithoutPasswordCannotAuthorise) {
  fake().Touch("MSGBOX.BUTS", 0);
  fake().Keys("8\r");
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(CheckAuthorisation(Key(394), nullptr, nullptr), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "No authorisation");
}

TEST_F(AuthorisationTest, NoRefusesAndControlKeysNeedNoCheck) {
  fake().Touch("MSGBOX.BUTS", 2);   // No
  EXPECT_EQ(CheckAuthorisation(Key(394), nullptr, nullptr), 0);
  EXPECT_EQ(CheckAuthorisation(Key(kCodeCancel), nullptr, nullptr), 1);
  // Function -1 is refused without a box, unlike the cancel key, which passes.
  EXPECT_EQ(CheckAuthorisation(Key(0x1A0), nullptr, nullptr), 0);
  EXPECT_TRUE(g_UnknownFunction);
  EXPECT_EQ(ServerFunctionLevelOk(9, 138), 1);
  EXPECT_EQ(ServerFunctionLevelOk(7, 138), 0);
  EXPECT_EQ(ServerFunctionLevelOk(77, 138), 0);
}

// No touch is queued: the ID is asked for directly, without the Yes/No box that CheckAuthorisation
// shows first.
TEST_F(AuthorisationTest, ManagementLogonNeedsAPasswordOfATypedServer) {
  srvr_def record{};
  fake().Keys("8\r");
  EXPECT_EQ(GetAuthorisingServer(42, &record, 1), 0);   // a typed server without a password
  fake().Keys("9\r1234\r");
  EXPECT_EQ(GetAuthorisingServer(42, &record, 0), 1);
  EXPECT_EQ(record.SrvNo, 9);
}

}  // namespace
