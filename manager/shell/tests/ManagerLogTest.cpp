// The manager's log: lines of one open file, the file opened again when it went, the size bound with
// one previous generation, and a new root.
#include <cstdio>
#include <memory>

#include "manager/shell/core/Services.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {
namespace {

class ManagerLogTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    std::tm t{};
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    SetFixedNow(&t);
  }
  void TearDown() override {
    SetLogLimit(0);
    SetFixedNow(nullptr);
    ManagerTest::TearDown();
  }
  std::string Log() const { return root.Read("DATA/LOG/QUIL8.TXT"); }
  std::string Previous() const { return root.Read("DATA/LOG/QUIL8PRV.TXT"); }
};

TEST_F(ManagerLogTest, LinesFollowTheFileWhereverItWent) {
  struct Case {
    const char* what;
    void (*between)(const brenlo::paths::TempRoot&);   // done to the file after the first line
    std::string log;                                   // QUIL8.TXT after the second line
  } cases[] = {
      {"left alone", [](const brenlo::paths::TempRoot&) {}, "7 09:05:03 one\r\n7 09:05:03 two\r\n"},
      {"removed", [](const brenlo::paths::TempRoot& r) { std::remove(r.Path("DATA/LOG/QUIL8.TXT").c_str()); },
       "7 09:05:03 two\r\n"},
      {"moved away",
       [](const brenlo::paths::TempRoot& r) {
         std::rename(r.Path("DATA/LOG/QUIL8.TXT").c_str(), r.Path("DATA/LOG/KEPT.TXT").c_str());
       },
       "7 09:05:03 two\r\n"},
      {"its folder removed",
       [](const brenlo::paths::TempRoot& r) {
         std::remove(r.Path("DATA/LOG/QUIL8.TXT").c_str());
         std::remove(r.Path("DATA/LOG").c_str());
       },
       "7 09:05:03 two\r\n"},
  };
  for (const Case& c : cases) {
    std::remove(root.Path("DATA/LOG/QUIL8.TXT").c_str());
    LogPrintf("one");
    c.between(root);
    LogPrintf("two");
    EXPECT_EQ(Log(), c.log) << c.what;
  }
  EXPECT_EQ(root.Read("DATA/LOG/KEPT.TXT"), "7 09:05:03 one\r\n");
}

TEST_F(ManagerLogTest, ALineThatWouldPassTheBoundStartsANewFileAndKeepsOnePrevious) {
  // Each line is 20 bytes with its CR LF: three fit in 64 bytes, the fourth starts a new file.
  SetLogLimit(64);
  std::remove(root.Path("DATA/LOG/QUIL8.TXT").c_str());
  for (const char* text : {"line 01", "line 02", "line 03", "line 04"}) LogPrintf("%s", text);
  EXPECT_EQ(Previous(), "7 09:05:03 line 01\r\n7 09:05:03 line 02\r\n7 09:05:03 line 03\r\n");
  EXPECT_EQ(Log(), "7 09:05:03 line 04\r\n");
  for (const char* text : {"line 05", "line 06", "line 07"}) LogPrintf("%s", text);
  // The second roll replaces the first generation: only one is kept.
  EXPECT_EQ(Previous(), "7 09:05:03 line 04\r\n7 09:05:03 line 05\r\n7 09:05:03 line 06\r\n");
  EXPECT_EQ(Log(), "7 09:05:03 line 07\r\n");
  // A line longer than the bound still goes in, alone in its file.
  LogPrintf("%s", std::string(100, 'x').c_str());
  EXPECT_EQ(Log(), "7 09:05:03 " + std::string(100, 'x') + "\r\n");
  EXPECT_EQ(Previous(), "7 09:05:03 line 07\r\n");
}

TEST_F(ManagerLogTest, ANewRootGetsItsOwnLog) {
  LogPrintf("first root");
  {
    brenlo::paths::TempRoot other;
    LogPrintf("second root");
    EXPECT_EQ(other.Read("DATA/LOG/QUIL8.TXT"), "7 09:05:03 second root\r\n");
  }
  brenlo::paths::SetInstallRoot(root.Root());
  LogPrintf("first again");
  const std::string log = Log();
  EXPECT_NE(log.find("7 09:05:03 first root\r\n"), std::string::npos);
  EXPECT_NE(log.find("7 09:05:03 first again\r\n"), std::string::npos);
  EXPECT_EQ(log.find("second root"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::manager::test
