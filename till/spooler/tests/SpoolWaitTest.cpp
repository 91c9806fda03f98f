// The day end's wait for the spooler: the jobs printing or waiting when it starts, a text each second
// while they are there, the scan paused when the maximum runs out.
#include <string>
#include <vector>

#include "till/screen/ScreenClock.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWait.h"
#include "till/spooler/SpoolWriter.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/tests/SpoolTestSupport.h"

using namespace brenlo::spooler;
using brenlo::screen::testing::Fake;
using spooltest::SpoolTest;

namespace {

int64_t g_Now = 0;
int g_Seconds = 0;
// What the spooler's work thread does meanwhile: a round of the scan and the printing.
bool g_Printing = false;

int64_t Now() { return g_Now; }
void Sleep(int ms) {
  g_Now += ms;
  ++g_Seconds;
  if (!g_Printing) return;
  spoolr_look();
  for (int i = 0; i < 200; ++i) spoolr_do();
}

class SpoolWaitTest : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    Fake().Install();
    Fake().AddTradingScreen();
    InputClockSet(&Now, &Sleep);
    g_Seconds = 0;
    g_Printing = false;
    // The cash-response printer writes its jobs into its own folder.
    ASSERT_EQ(1, DBExec("INSERT INTO CfgSys (Numb, Vatr, CashRspEnable, CashRsp) VALUES (1, '', 1, 'DATA')"));
    Printer("EXPORT", 4, "");
    ASSERT_EQ(0, PrinterListLoad(1));
    spoolr_look();   // the first scan makes the folders
  }
  void TearDown() override {
    SpoolPauseLook(0);
    InputClockSet(nullptr, nullptr);
    SpoolTest::TearDown();
  }
  static void Job(const std::string& printer, const std::string& text) {
    SpoolJob* job = spoolw_open1(("00" + printer).c_str());
    ASSERT_NE(nullptr, job);
    SpoolWrite(job, "FILE001,=DATA\\W.TXT\n" + text + "\n");
    ASSERT_EQ(0, spoolw_close(job, 1));
  }
  static std::vector<std::string> Prompts() {
    std::vector<std::string> shown;
    for (const std::string& w : Fake().TakeWrites())
      if (w.rfind("SPROMPT[0] waiting", 0) == 0) shown.push_back(w.substr(11));
    return shown;
  }
};

TEST_F(SpoolWaitTest, NothingWaitingReturnsAtOnce) {
  EXPECT_EQ(1, WaitForSpooler(60));
  EXPECT_EQ(0, g_Seconds);
  EXPECT_TRUE(Prompts().empty());
}

// A held printer's job keeps the wait to its maximum, a text each second; the scan is then paused, so
// that releasing the printer starts nothing until the scan is resumed.
TEST_F(SpoolWaitTest, AHeldPrintersJobWaitsToTheMaximumThenPausesTheScan) {
  PrinterHoldSet(1, "EXPORT", false);
  Job("EXPORT", "held");
  Fake().TakeWrites();
  EXPECT_EQ(0, WaitForSpooler(3));
  EXPECT_EQ(3, g_Seconds);
  EXPECT_EQ((std::vector<std::string>{"waiting for spooler to finish...0 (max 3)",
                                      "waiting for spooler to finish...1 (max 3)",
                                      "waiting for spooler to finish...2 (max 3)"}),
            Prompts());
  PrinterHoldSet(0, "EXPORT", false);
  spoolr_look();
  EXPECT_EQ(1u, Jobs("EXPORT").size()) << "paused: the job is not started";
  SpoolPauseLook(0);
  g_Printing = true;
  EXPECT_EQ(1, WaitForSpooler(3));
  EXPECT_TRUE(Jobs("EXPORT").empty());
}

// A job the spooler prints ends the wait once it is printed.
TEST_F(SpoolWaitTest, APrintedJobEndsTheWait) {
  Job("CASHRSP", "printed");
  g_Printing = true;
  EXPECT_EQ(1, WaitForSpooler(60));
  EXPECT_GE(g_Seconds, 1);
  EXPECT_LE(g_Seconds, 3) << "ended by the printing, long before the maximum";
  EXPECT_EQ("printed\r\n", root_->Read("DATA/W.TXT"));
}

}  // namespace
