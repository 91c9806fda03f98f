// The user messages at the till (the master here): the viewer shows this till's oldest message before
// its server's and confirms it, the entry panel refuses what it cannot send with the reason, writes
// what it can, and its expiry and Send keys behave as staff see them; the function bar blinks while
// a message waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/registry/MessageControl.h"
#include "till/screen/ScreenState.h"
#include "till/trading/tests/SaleFixture.h"

namespace {

using brenlo::registry::CYQMessageControl;
using brenlo::registry::MessageControl;

// Drives the shared message control from both ends: message files dropped into its inbox folder
// and taken in by PollInbox, and a fake screen whose touches and keys are queued before the call
// that opens a panel. ShowViewer and EnterMessage work through that queue and return once their
// panel is closed, so the script has to come first and end with the closing button. Results are
// read back from the fake cells and from the files a send leaves in the same folder. The control
// and the till range outlive a test, so the fixture resets the one and restores the other.
class MessagePanelsTest : public tradingtest::SaleTest {
 protected:
  // The old till range is kept before it becomes 1 to 3, the range that the refusal texts below
  // quote.
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::network::SetMasterTillOverride(g_TillNo);
    savedLow_ = TillLow;
    savedHigh_ = TillHigh;
    TillLow = 1;
    TillHigh = 3;
    MessageControl().Reset();
    MessageControl().Bind(nullptr, 0);
    MessageControl().LoadIndex();
  }
  void TearDown() override {
    MessageControl().Reset();
    TillLow = savedLow_;
    TillHigh = savedHigh_;
    brenlo::network::SetMasterTillOverride(0);
    SaleTest::TearDown();
  }
  // Only writes the file; the control learns of it at the next PollInbox. A failed write ends this
  // helper but not the test, as ASSERT_TRUE returns from the function it stands in.
  void Drop(const std::string& name, const std::string& body) {
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(CYQMessageControl::InboxFolder() + "/" + name, body.data(), body.size()));
  }
  // The inbox files the panel wrote, their contents.
  std::vector<std::string> Inbox() {
    std::vector<std::string> out;
    brenlo::file::FileNames(CYQMessageControl::InboxFolder(), "*.TXT", [&](const std::string& n) {
      std::vector<uint8_t> bytes;
      brenlo::file::ReadWholeFile(CYQMessageControl::InboxFolder() + "/" + n, bytes);
      out.emplace_back(bytes.begin(), bytes.end());
      // Reading also empties the folder, so each check sees just what its own send wrote and a
      // second call returns nothing.
      brenlo::file::FileRemove(CYQMessageControl::InboxFolder() + "/" + n);
    });
    return out;
  }
  // Sets the fake cell's text directly, with no touch or key involved.
  void Cell(const char* group, int cell, const std::string& text) {
    fake().Cell(std::string("USERMESS.") + group, cell)->text[0] = text;
  }
  int savedLow_ = 0, savedHigh_ = 0;
};

TEST_F(MessagePanelsTest, TheViewerShowsTheTillsMessageFirstThenTheServersAndConfirmsEach) {
  // The server's message is dropped first and has the earlier file name, so the till's message
  // coming up first shows that the target decides, not the order of the files.
  Drop("A.TXT", "$TARGETS 7\n$SOURCE Kitchen\n$START\nfor Seven");
  Drop("B.TXT", "$TARGET " + std::to_string(g_TillNo) + "\n$START\nfor the till");
  MessageControl().PollInbox();
  EXPECT_TRUE(MessageControl().MessageWaiting());
  fake().Touch("USRMESSAGE.BUTS", 0);
  ASSERT_TRUE(MessageControl().ShowViewer());
  EXPECT_EQ(fake().Text("USRMESSAGE.TITLE", 0), "PexonPOS Message Viewer");
  EXPECT_EQ(fake().Text("USRMESSAGE.MSG", 0), "for the till");
  EXPECT_FALSE(fake().Cell("USRMESSAGE.SOURCE", 0)->visible);   // no source: the cell is hidden
  // The time differs from run to run, so only the length of its format is compared.
  EXPECT_EQ(fake().Text("USRMESSAGE.WHEN", 0).size(), std::string("07:23:28 07.06.2019").size());
  EXPECT_FALSE(fake().Visible("USRMESSAGE"));
  // The waiting flag is not a count of messages: it is already off here, though the message for
  // server 7 is still to be shown.
  EXPECT_FALSE(MessageControl().MessageWaiting());
  EXPECT_EQ(MessageControl().Waiting('T', g_TillNo), 0);

  fake().Touch("USRMESSAGE.BUTS", 0);
  ASSERT_TRUE(MessageControl().ShowViewer());
  EXPECT_EQ(fake().Text("USRMESSAGE.MSG", 0), "for Seven");
  EXPECT_EQ(fake().Text("USRMESSAGE.SOURCE", 0), "Kitchen");
  EXPECT_TRUE(fake().Cell("USRMESSAGE.SOURCE", 0)->visible);
  EXPECT_EQ(MessageControl().Waiting('S', 7), 0);
  EXPECT_FALSE(MessageControl().ShowViewer());   // nothing left: nothing shown
}

TEST_F(MessagePanelsTest, SendingChecksTheTargetsAndWritesTheMessage) {
  // Till 2 as a proxy is refused when named alone, yet the range 1-3 that spans it is sent.
  Exec("UPDATE CfgTills SET ProxyTill=1, ClusterID=0 WHERE TillNo=2");
  Exec("UPDATE CfgTills SET ClusterID=0 WHERE TillNo=1");
  const struct Case {
    // The high byte gives the kind of target and the low byte how it is chosen: 257 is 1 * 256 +
    // 1, a single till, 258 a range of tills, 256 every till; 513 and 514 do the same for HH
    // numbers, 769 names a server.
    int mode;
    const char* from;
    const char* to;
    const char* refusal;   // the box text, or null when it is sent
    // The expected first line of the file; empty for mode 0, which writes no target line.
    const char* target;
  } cases[] = {
      {257, "0", "", "Invalid till number", nullptr},
      {257, "", "", "Invalid till number", nullptr},
      {257, "999", "", "Till number out of range 1-3", nullptr},
      {257, "2", "", "Proxy tills are not permitted", nullptr},
      {258, "3", "1", "Invalid range ('from' less than 'to')", nullptr},
      {258, "1", "9", "Till number out of range 1-3", nullptr},
      {258, "1", "3", nullptr, "$TARGET 1-3\n"},
      {257, "3", "", nullptr, "$TARGET 3\n"},
      {256, "", "", nullptr, "$TARGET *\n"},
      {513, "0", "", "Invalid HH number", nullptr},
      {513, "1000", "", "Device number out of range 1 - 999", nullptr},
      {514, "5", "4", "Invalid range ('from' less than 'to')", nullptr},
      {514, "5", "12", nullptr, "$TARGETX 5-12\n"},
      {769, "0", "", "Invalid server number", nullptr},
      {769, "99", "", "Server 99 does not exist!", nullptr},
      {769, "7", "", nullptr, "$TARGETS 7\n"},
      {1024, "", "", nullptr, "$TARGETN 0\n"},
      {0, "", "", nullptr, ""},
  };
  CYQMessageControl& c = MessageControl();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + " " + k.from + " " + k.to);
    c.entry = CYQMessageControl::EntryState();
    c.entry.mode = k.mode;
    c.entry.lines[0] = "Table 7 ready";
    // Modes 1024 and 0 also land on SRVRANGE, which does no harm as their entry is empty.
    const char* group = k.mode >> 8 == 1 ? "TILLRANGE" : k.mode >> 8 == 2 ? "HHRANGE" : "SRVRANGE";
    // The cells outlast a case, so all are blanked before this one's values go in.
    for (const char* g : {"TILLRANGE", "HHRANGE"}) Cell(g, 0, ""), Cell(g, 1, "");
    Cell("SRVRANGE", 0, "");
    Cell(group, 0, k.from);
    if (k.mode >> 8 == 1 || k.mode >> 8 == 2) Cell(group, 1, k.to);
    if (k.refusal) fake().Answer("OK");
    EXPECT_EQ(c.SendFromPanel(), k.refusal == nullptr);
    if (k.refusal) {
      EXPECT_EQ(Message(), k.refusal);
      EXPECT_TRUE(Inbox().empty());
      continue;
    }
    EXPECT_EQ(Inbox(), std::vector<std::string>{std::string(k.target) +
                                                 "$SOURCE From: 7 Seven (till " + std::to_string(g_TillNo) +
                                                 ")\n$EXPIRY 10M\n$START\nTable 7 ready"});
  }
  // The second line follows the first; no expiry when "none" is chosen.
  c.entry = CYQMessageControl::EntryState();
  c.entry.mode = 256;
  c.entry.lines[0] = "86 the salmon";
  c.entry.lines[1] = "and the soup";
  // Option 7 is the last of eight counted from 0; the $EXPIRY line is still written, with nothing
  // after it.
  c.entry.expiry = 7;
  ASSERT_TRUE(c.SendFromPanel());
  EXPECT_EQ(Inbox(), std::vector<std::string>{"$TARGET *\n$SOURCE From: 7 Seven (till " + std::to_string(g_TillNo) +
                                              ")\n$EXPIRY \n$START\n86 the salmon\nand the soup"});
}

TEST_F(MessagePanelsTest, TheEntryPanelCyclesTheExpiryAndDisablesSendUntilTheNextChange) {
  // Eight touches of the expiry come back to the first option; seven reach "none".
  for (int touches : {7, 8}) {
    // Each opening starts at the first option again: had the 7 touches of the first round been
    // kept, 8 more would end on "none" and not on "10 mins".
    for (int i = 0; i < touches; ++i) fake().Touch("USERMESS.EXPIRY", 0);
    fake().Touch("USERMESS.CLOSE", 0);
    ASSERT_TRUE(MessageControl().EnterMessage());
    EXPECT_EQ(fake().Text("USERMESS.EXPIRY", 0), touches == 7 ? "none" : "10 mins");
    EXPECT_EQ(fake().Text("USERMESS.TITLE", 0), "PexonPOS User Message Entry");
  }
  // Typed into a line, for till 3, sent: Send stays off until something changes.
  fake().Touch("USERMESS.TILLSEL", 1);
  // The touch picks the cell that the following keys are typed into.
  fake().Touch("USERMESS.TILLRANGE", 0);
  fake().Keys("3");
  fake().Touch("USERMESS.MSG", 0);
  fake().Keys("Hi");
  fake().Touch("USERMESS.SEND", 0);
  fake().Touch("USERMESS.CLOSE", 0);
  ASSERT_TRUE(MessageControl().EnterMessage());
  EXPECT_FALSE(fake().Cell("USERMESS.SEND", 0)->enabled);
  EXPECT_EQ(Inbox(), std::vector<std::string>{"$TARGET 3\n$SOURCE From: 7 Seven (till " + std::to_string(g_TillNo) +
                                              ")\n$EXPIRY 10M\n$START\nHi"});
  EXPECT_EQ(fake().Text("USERMESS.TILLRANGE", 0), "3");
  fake().Touch("USERMESS.MSG", 0);
  fake().Keys("!");
  fake().Touch("USERMESS.CLOSE", 0);
  ASSERT_TRUE(MessageControl().EnterMessage());
  EXPECT_TRUE(fake().Cell("USERMESS.SEND", 0)->enabled);   // a new panel with a change: Send is on
}

TEST_F(MessagePanelsTest, TheFunctionBarBlinksWhileAMessageWaits) {
  // This call must come before any message waits, so that the colour read below is the cell's own.
  MessageControl().Indicator(10);   // tags the cell and remembers its colour
  EXPECT_EQ(fake().Cell("FUNCBOT.K", 6)->tag, "MSGVIEW");
  const int colour = fake().Cell("FUNCBOT.K", 6)->back;
  Drop("A.TXT", "$TARGET " + std::to_string(g_TillNo) + "\n$START\nHi");
  MessageControl().PollInbox();
  // The arguments add up while a message waits: 399 is still blank, 1 more makes 400 and shows the
  // text, 600 more blanks it, and another 400 shows it again. The 10 from before the message does
  // not count, or 409 would already show it.
  MessageControl().Indicator(399);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 6), "");
  MessageControl().Indicator(1);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 6), "Message");
  EXPECT_EQ(fake().Cell("FUNCBOT.K", 6)->back, 53);
  MessageControl().Indicator(600);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 6), "");
  // The blank phase gives back the colour as well as taking away the text.
  EXPECT_EQ(fake().Cell("FUNCBOT.K", 6)->back, colour);
  MessageControl().Indicator(400);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 6), "Message");
  // Cleared while the text is showing, so the next call has something to put back.
  MessageControl().ClearMessageWaiting();
  MessageControl().Indicator(10);   // cleared: the cell as it was
  EXPECT_EQ(fake().Text("FUNCBOT.K", 6), "");
  EXPECT_EQ(fake().Cell("FUNCBOT.K", 6)->back, colour);
}

}  // namespace
