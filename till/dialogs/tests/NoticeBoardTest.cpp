// The notice board's message file: a clear leaves the "Cleared at" line and the rule, the master
// appends each message sent to the board once (source, time, a blank line, text, rule, each line
// ending CR LF), and another till appends nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "till/base/Globals.h"
#include "till/dialogs/NoticeBoard.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/network/MasterState.h"
#include "till/registry/MessageControl.h"

namespace {

using brenlo::registry::CYQMessageControl;
using brenlo::registry::MessageControl;

class NoticeBoardTest : public dialogstest::DialogDbTest {
 protected:
  void SetUp() override {
    DialogDbTest::SetUp();
    brenlo::network::SetMasterTillOverride(g_TillNo);
    wasMaster_ = g_IsMaster;
    g_IsMaster = true;
    MessageControl().Reset();
    MessageControl().Bind(nullptr, 0);
    MessageControl().LoadIndex();
  }
  void TearDown() override {
    MessageControl().Reset();
    g_IsMaster = wasMaster_;
    brenlo::network::SetMasterTillOverride(0);
    DialogDbTest::TearDown();
  }
  std::string File() {
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(NoticeBoardPath(), bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  void Drop(const std::string& name, const std::string& body) {
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(CYQMessageControl::InboxFolder() + "/" + name, body.data(), body.size()));
  }
  bool wasMaster_ = false;
};

TEST_F(NoticeBoardTest, AClearLeavesOnlyItsLineAndTheRule) {
  struct tm when {};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 29;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  ASSERT_EQ(NoticeBoardClear(std::mktime(&when)), 1);
  const std::string rule(30, '=');
  EXPECT_EQ(File(), "Cleared at 29/02/2024 09:05:07\r\n" + rule + "\r\n");
  ASSERT_EQ(NoticeBoardClear(std::mktime(&when)), 1);   // a clear of a cleared file: the same
  EXPECT_EQ(File(), "Cleared at 29/02/2024 09:05:07\r\n" + rule + "\r\n");
}

TEST_F(NoticeBoardTest, TheMasterAppendsEachMessageForTheBoardOnce) {
  ASSERT_EQ(NoticeBoardClear(), 1);
  const std::string cleared = File();
  Drop("A.TXT", "$TARGETN 0\n$SOURCE Till 3\n$START\nHi\nsecond line");
  Drop("B.TXT", "$TARGET 2\n$START\nnot for the board");
  ASSERT_EQ(MessageControl().PollInbox(), 2);
  ASSERT_EQ(NoticeBoardAppend(), 1);
  EXPECT_EQ(NoticeBoardAppend(), 0);   // confirmed: not again
  const std::string added = File().substr(cleared.size());
  ASSERT_EQ(added.rfind("Till 3\r\n", 0), 0u) << added;
  const size_t timeEnd = added.find("\r\n", 8);
  ASSERT_NE(timeEnd, std::string::npos);
  const std::string time = added.substr(8, timeEnd - 8);   // "%A %H:%M:%S %d/%m/%Y"
  EXPECT_EQ(time.size() - time.find(' '), 20u) << time;   // the day's name, " hh:mm:ss dd/mm/yyyy"
  EXPECT_EQ(added.substr(timeEnd), "\r\n\r\nHi\r\nsecond line\r\n" + std::string(30, '=') + "\r\n");
  // Another till than the master appends nothing.
  Drop("C.TXT", "$TARGETN 0\n$START\nlater");
  ASSERT_EQ(MessageControl().PollInbox(), 1);
  g_IsMaster = false;
  EXPECT_EQ(NoticeBoardAppend(), 0);
  g_IsMaster = true;
  EXPECT_EQ(NoticeBoardAppend(), 1);
  EXPECT_NE(File().find("\r\nlater\r\n"), std::string::npos);
}

}  // namespace
