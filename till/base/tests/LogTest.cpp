/*
 * Runs the log against real files under a temporary root and reads them back to check line layout,
 * the cut, queued lines, the roll to a second file, limits, thread names and once-only keys. The
 * log's state belongs to the process, not to a test, so the fixture closes the log, clears its
 * limits, drains what is queued and deletes the file before opening it again. Tests that change a
 * limit or the root close and reopen the log around the change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"

namespace {

class ShellLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TillNo = 7;
    LogClose();
    LogSetDebugLimitKB(0);
    LogSetConfigSizeSource(nullptr);
    // Lines an earlier test left waiting for a log go to one of their own, not into this test's.
    LogOpen();
    LogFlushPending();
    LogClose();
    // Removed while the log is closed, so that the drained lines go with it and tests can count
    // lines from zero.
    std::remove(root_.Path("DATA/LOG/CURRENT.TXT").c_str());
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    LogSetConfigSizeSource(nullptr);
    g_TillNo = 0;
  }
  // Splits at LF only, so the CR of a log line stays as its last character; the tests below count
  // it and search for it.
  std::vector<std::string> Lines(const char* file = "DATA/LOG/CURRENT.TXT") {
    std::vector<std::string> out;
    std::stringstream ss(root_.Read(file));
    std::string line;
    while (std::getline(ss, line)) out.push_back(line);
    return out;
  }
  brenlo::paths::TempRoot root_;
};

int SixtyFourKB() { return 64; }

TEST_F(ShellLogTest, LineHasTillNumberDayAndTimeAndEndsWithCrLf) {
  LogPrintf("hello %d %.2f", 5, 1.5);
  std::string text = root_.Read("DATA/LOG/CURRENT.TXT");
  // The prefix is the till number 7 padded to three digits, the day of the month and the time, 16
  // characters with the blank before the text.
  EXPECT_TRUE(std::regex_match(text, std::regex("007 [0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] hello 5 1.50\r\n")))
      << text;
}

TEST_F(ShellLogTest, LineIsCutAt300Characters) {
  LogPrintf("%s", std::string(500, 'x').c_str());
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // The 300 include the 16 characters of the prefix, so 284 of the 500 x's are left.
  EXPECT_EQ(lines[0].size(), 300u + 1u);   // 300 characters and the CR
  EXPECT_EQ(lines[0].back(), '\r');
}

TEST_F(ShellLogTest, LinesWaitWhileClosedAtMostFifty) {
  LogClose();
  for (int i = 0; i < 60; ++i) LogPrintf("early %d", i);
  LogOpen();
  LogPrintf("after open");   // written before the pending lines are flushed
  LogFlushPending();
  auto lines = Lines();
  // One line written directly and 50 of the 60 queued. The first fifty are kept and the last ten
  // dropped, so the final line is "early 49".
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_NE(lines[0].find("after open"), std::string::npos);
  EXPECT_NE(lines[1].find("early 0\r"), std::string::npos);
  EXPECT_NE(lines[50].find("early 49\r"), std::string::npos);
}

TEST_F(ShellLogTest, RollsToPreviousWhenConfiguredLimitWouldBeExceeded) {
  LogClose();
  LogSetConfigSizeSource(&SixtyFourKB);
  root_.Write("DATA/LOG/PREVIOUS.TXT", "old generation\r\n");
  LogOpen();
  EXPECT_EQ(LogLimitBytes(), 65536);
  std::string text(200, 'a');
  size_t written = 0;
  int n = 0;
  // Stops after 300 lines with 65400 bytes written, as 65400 + 220 passes 65536. The file is then
  // nearly full but has not rolled yet.
  while (written + 220 < 65536) {   // each line: 16 prefix + 200 text + CR LF = 218 bytes
    LogPrintf("%s", text.c_str());
    written += 218;
    ++n;
  }
  EXPECT_FALSE(root_.Read("DATA/LOG/PREVIOUS.TXT").empty());
  EXPECT_EQ(root_.Read("DATA/LOG/PREVIOUS.TXT"), "old generation\r\n");
  LogPrintf("%s", std::string(400, 'b').c_str());   // would pass 65536 bytes
  std::string previous = root_.Read("DATA/LOG/PREVIOUS.TXT");
  // The size equals what was written to the full file, so the roll replaced the old generation
  // instead of appending to it.
  EXPECT_EQ(previous.size(), written);
  EXPECT_LE(previous.size(), 65536u);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("bbbb"), std::string::npos);
}

TEST_F(ShellLogTest, DebugLimitOutlastsReopen) {
  LogSetDebugLimitKB(512);
  LogClose();
  // A closed log reports -1, which is distinct from 0 for an open log without a limit.
  EXPECT_EQ(LogLimitBytes(), -1);
  LogOpen();
  EXPECT_EQ(LogLimitBytes(), 512 * 1024);
}

TEST_F(ShellLogTest, NoConfiguredSizeMeansNoLimit) {
  EXPECT_EQ(LogLimitBytes(), 0);
}

TEST_F(ShellLogTest, ThreadNamesAreRegisteredPerThread) {
  RegThread("ThreadTestMain", 1);
  EXPECT_EQ(ThreadName(), "ThreadTestMain");
  std::string other;
  std::thread t([&] { other = ThreadName(); });
  t.join();
  // A name belongs to the thread that registered it; another thread gets a text made from its id.
  // Asking for a name logs nothing, so the one line below comes from RegThread.
  EXPECT_EQ(other.rfind("ThreadId: ", 0), 0u);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("RegThread: ThreadTestMain "), std::string::npos);
  UnregThread();
  EXPECT_EQ(ThreadName().rfind("ThreadId: ", 0), 0u);
}

// A line said once is said once per root's log: the same log opened again keeps its keys, another
// root (a test of its own, a till on another site) starts afresh, and a reset forgets them.
TEST_F(ShellLogTest, OnceIsOncePerRootsLog) {
  EXPECT_TRUE(LogOnce("test: a"));
  EXPECT_FALSE(LogOnce("test: a"));
  EXPECT_TRUE(LogOnce("test: b"));
  LogClose();
  LogOpen();
  EXPECT_FALSE(LogOnce("test: a"));
  {
    brenlo::paths::TempRoot other;
    LogOpen();
    EXPECT_TRUE(LogOnce("test: a"));
    EXPECT_FALSE(LogOnce("test: a"));
    LogClose();
  }
  // The inner root has gone out of scope, so the install root is pointed back at the first one
  // before the log is opened there.
  brenlo::paths::SetInstallRoot(root_.Root());
  LogOpen();
  EXPECT_TRUE(LogOnce("test: a")) << "the first root came back after another";
  LogOnceReset();
  EXPECT_TRUE(LogOnce("test: a"));
  EXPECT_TRUE(LogOnce("test: b"));
}

}  // namespace
