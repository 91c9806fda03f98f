// The till's binding of the transfer library: a library missing a name is freed and every call-through
// answers 0; the protocol setting; the connection indicator once per change; the end of day's wait for
// the uploads, counted in seconds and ended by "Continue" or by the uploads' end.
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/dynlib/DynLib.h"
#include "till/exchange/OutReach.h"
#include "till/exchange/tests/ExportTestSupport.h"
#include "till/network/NetworkHooks.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"

using exporttest::ExportTest;

namespace {

class OutReachBinding : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    OutReachResetForTest();
  }
  void TearDown() override {
    OutReachResetForTest();
    brenlo::network::NetHooks().statusMessage = nullptr;
    ExportTest::TearDown();
  }
};

TEST_F(OutReachBinding, ALibraryWithoutSetParamsIsFreedAndEveryCallThroughAnswersZero) {
  std::filesystem::create_directories(root_->Path("Exe"));
  std::filesystem::copy_file(brenlo::dynlib::ProgramFolder() + "/libKWOutReachNoParams.so",
                             root_->Path("Exe/libKWOutReach.so"));
  EXPECT_EQ(OutReachLoad(), 0);
  EXPECT_FALSE(OutReachLoaded());
  int32_t state = 0, periods[2] = {1, 1};
  EXPECT_EQ(OutReachInit("", "127.0.0.1", "u", "p", 21), 0);
  EXPECT_EQ(OutReachSetXferTo("C:\\Tpro\\X", nullptr, "/in", 1, 0), 0);
  EXPECT_EQ(OutReachSetXferFrom("/out", nullptr, "C:\\Tpro\\X", 2, 0), 0);
  EXPECT_EQ(OutReachSetLog(nullptr), 0);
  EXPECT_EQ(OutReachHold(1, 0), 0);
  EXPECT_EQ(OutReachKick(), 0);
  EXPECT_EQ(OutReachTestConnection(), 0);
  EXPECT_EQ(OutReachProbeXferTo(0, &state), 0);
  EXPECT_EQ(OutReachSetOnStatusChange(nullptr), 0);
  EXPECT_EQ(OutReachCloseDown(), 0);
  EXPECT_EQ(OutReachSetParams(periods), 0);
  EXPECT_EQ(OutReachWaitTransfers(), 0);
}

TEST_F(OutReachBinding, TheProgramsOwnLibraryBindsAndTheProtocolIsOneOrTwo) {
  EXPECT_EQ(OutReachLoad(), 1);
  EXPECT_EQ(OutReachLoad(), 1);
  for (auto [protocol, remote] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 0}}) {
    Sql(brenlo::text::Format("UPDATE CfgSys SET RemoteProtocol=%d WHERE Numb=1", protocol));
    EXPECT_EQ(IsRemoteProtocol(), remote) << protocol;
  }
}

TEST_F(OutReachBinding, TheConnectionIndicatorChangesOncePerChangeAfterATest) {
  std::vector<std::string> shown;
  static std::vector<std::string>* out;
  out = &shown;
  brenlo::network::NetHooks().statusMessage = [](int slot, const char* text) {
    out->push_back(std::to_string(slot) + ":" + (text ? text : "(cleared)"));
  };
  ASSERT_EQ(OutReachLoad(), 1);
  OutReachStatusSet(0x10000);
  OutReachShowConnection();
  EXPECT_TRUE(shown.empty());   // no test made yet
  OutReachTestConnection();
  struct { int32_t status; std::vector<std::string> shown; } steps[] = {
      {0x00000, {}},                 // the state not known yet
      {0x10000, {"4:Ftp failed"}},
      {0x10001, {}},
      {0x10a02, {"4:(cleared)"}},
      {0x10002, {}},
      {0x10000, {"4:Ftp failed"}}};
  for (const auto& s : steps) {
    shown.clear();
    OutReachStatusSet(s.status);
    OutReachCheck();
    EXPECT_EQ(shown, s.shown) << std::hex << s.status;
  }
}

TEST_F(OutReachBinding, TheEndOfDayWaitReturnsAtOnceWithNothingQueued) {
  ASSERT_EQ(OutReachLoad(), 1);
  EXPECT_EQ(OutReachWaitTransfers(), 1);
  EXPECT_FALSE(GlobalMsgBox().Shown());
}

TEST_F(OutReachBinding, TheEndOfDayWaitCountsSecondsUntilContinue) {
  ASSERT_EQ(OutReachLoad(), 1);
  ASSERT_EQ(OutReachSetXferTo("C:\\Tpro\\Held", nullptr, "/in", 3, 0x08), 1);   // held: never done
  // "Continue" (the box's second button) a second and a half after the box waits: a second counted.
  std::thread operator_([] {
    while (MsgBoxesWaiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    PostInputEvent(kCodeBut1 + 1, 0, 0, 0);
  });
  EXPECT_EQ(OutReachWaitTransfers(), 1);
  operator_.join();
  EXPECT_NE(GlobalMsgBox().Title().find("Remote Transfer"), std::string::npos) << GlobalMsgBox().Title();
  const std::string text = GlobalMsgBox().Text(), head = "Waiting for remote data transfer...";
  ASSERT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_GE(std::atoi(text.c_str() + head.size()), 1) << text;
  EXPECT_NE(text.find("\nPress continue and transfer continues (in background)"), std::string::npos);
  EXPECT_FALSE(GlobalMsgBox().Shown());
}

TEST_F(OutReachBinding, TheEndOfDayWaitEndsWhenTheUploadsAreDone) {
  ASSERT_EQ(OutReachLoad(), 1);
  const int32_t periods[2] = {1, 1};
  OutReachSetParams(periods);
  // No server is needed: the job's folder holds nothing to send, so two visits finish it.
  ASSERT_EQ(OutReachInit(root_->Root().c_str(), "127.0.0.1", "u", "p", 1), 1);
  ASSERT_EQ(OutReachSetXferTo("C:\\Tpro\\Empty", nullptr, "/in", 3, 0), 1);
  OutReachKick();
  EXPECT_EQ(OutReachWaitTransfers(), 1);
  EXPECT_FALSE(GlobalMsgBox().Shown());
}

}  // namespace
