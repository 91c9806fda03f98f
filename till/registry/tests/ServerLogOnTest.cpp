// Server log-on across tills: the master's decision, its change list, and commands 51, 52 and 99 as
// the master answers them over loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/exchange/XmlTransfer.h"
#include "till/registry/SrvrWhere.h"
#include "till/transaction/GlobalStatus.h"

namespace {

using namespace nettest;

class ServerLogOnTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    SetMasterTillOverride(1);
    CSrvrWhere::Reset();
  }
  void TearDown() override {
    CSrvrWhere::Reset();
    SetMasterTillOverride(0);
    NetFixture::TearDown();
  }
  static std::vector<std::vector<int>> Changes(int32_t& since, int maximum = CSrvrWhere::kChangesMax) {
    std::vector<CSrvrWhere::CSrvrChange> out;
    CSrvrWhere::GetChanges(&since, out, maximum);
    std::vector<std::vector<int>> rows;
    for (const auto& c : out) rows.push_back({c.server, c.till, c.flags, c.value});
    return rows;
  }
};

TEST_F(ServerLogOnTest, LogOnDecisionsOnTheMaster) {
  CSrvrWhere::SetLogOn(6, 9, 1);   // server 6 at hand-held device 9
  ASSERT_EQ(ServerLogOnAt(5, 2), 0);
  CSrvrWhere::Claim(7, 0);
  CSrvrWhere::SetValue(7, 100);    // server 7 has a record, then a claim by till 5
  ASSERT_EQ(CSrvrWhere::Claim(7, 5), 1);
  const struct {
    int server, till, expected;
  } cases[] = {
      {0, 2, 2}, {-4, 2, 2},   // no such number
      {7, 3, 3},               // claimed for a report at till 5
      {5, 3, 1},               // logged on at till 2
      {6, 3, 1},               // at an external device
      {5, 2, 0},               // again where he is
      {8, 3, 0},               // a new server
  };
  for (const auto& c : cases) EXPECT_EQ(ServerLogOnAt(c.server, c.till), c.expected) << c.server << " at " << c.till;
  EXPECT_EQ(CSrvrWhere::ServerAtTill(2), 5);
  EXPECT_EQ(CSrvrWhere::ServerAtTill(3), 8);
  EXPECT_EQ(CSrvrWhere::ServerAtTill(9), 0);   // a device is not a till
  // Till 5 lets go of server 7, who may log on now; a claim on a server at another till is refused.
  ASSERT_EQ(CSrvrWhere::Claim(7, 0), 1);
  EXPECT_EQ(ServerLogOnAt(7, 3), 0);
  EXPECT_EQ(CSrvrWhere::Claim(7, 4), 0);
  EXPECT_EQ(CSrvrWhere::Claim(7, 3), 1);
  EXPECT_EQ(CSrvrWhere::Claim(99, 4), 1);   // no record: nothing to refuse, nothing stored
  EXPECT_EQ(CSrvrWhere::ClaimedBy(99), 0);
  // Logging off frees the till.
  EXPECT_EQ(ServerLogOnAt(5, 0), 0);
  EXPECT_EQ(CSrvrWhere::ServerAtTill(2), 0);
  int till = -1, external = -1, claimed = -1;
  int32_t value = -1;
  EXPECT_EQ(CSrvrWhere::LocateEx(0, &till, &external, &claimed, &value), 0);
  EXPECT_EQ(CSrvrWhere::LocateEx(42, &till, &external, &claimed, &value), 1);
  EXPECT_EQ((std::vector<int>{till, external, claimed, value}), (std::vector<int>{0, 0, 0, 0}));
}

// The log-on record of the XML transfer file, written only while back-office posting is on.
TEST_F(ServerLogOnTest, ALogOnWritesItsTransferRecordWhilePostingIsOn) {
  CXmlRoot::Get().Reset();
  CGlobalStatus::SetUsePexonBOS(false);
  EXPECT_EQ(0, ServerLogOnOffEvent(7, 2));
  EXPECT_EQ("", root_.Read("DATA/BrenloXMLTransfer.xml"));
  CGlobalStatus::SetUsePexonBOS(true);
  EXPECT_EQ(1, ServerLogOnOffEvent(7, 2));
  CGlobalStatus::SetUsePexonBOS(false);
  const std::string file = root_.Read("DATA/BrenloXMLTransfer.xml");
  EXPECT_NE(std::string::npos, file.find("  <ServerLogOnOff>\r\n    <ServerID>7</ServerID>\r\n    <TillID>2</TillID>\r\n"))
      << file;
  CXmlRoot::Get().Reset();
}

TEST_F(ServerLogOnTest, ChangeListHandsEachServerOnceOldestFirst) {
  CSrvrWhere::SetLogOn(5, 2, 0);
  CSrvrWhere::SetLogOn(6, 3, 0);
  CSrvrWhere::SetValue(5, 250);   // 5 changes again: it moves behind 6
  int32_t since = -1;
  EXPECT_EQ(Changes(since), (std::vector<std::vector<int>>{{6, 3, 0, 0}, {5, 2, 0, 250}}));
  EXPECT_EQ(since, 3);
  EXPECT_TRUE(Changes(since).empty());
  EXPECT_EQ(since, 3);
  // The same balance again records nothing; a new one does.
  CSrvrWhere::SetValue(5, 250);
  EXPECT_EQ(CSrvrWhere::ChangeCounter(), 3);
  EXPECT_TRUE(Changes(since).empty());
  CSrvrWhere::SetValue(6, 80);
  EXPECT_EQ(Changes(since), (std::vector<std::vector<int>>{{6, 3, 0, 80}}));
  // A maximum stops the walk; the counter then says where to go on.
  int32_t from = -1;
  EXPECT_EQ(Changes(from, 1), (std::vector<std::vector<int>>{{5, 2, 0, 250}}));
  EXPECT_EQ(Changes(from, 1), (std::vector<std::vector<int>>{{6, 3, 0, 80}}));
  EXPECT_TRUE(Changes(from, 1).empty());
}

TEST_F(ServerLogOnTest, MasterAnswersCommands51And52And99) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1, false)), 1);
  till1.RegisterHandler(YQCMD_SRVLOGON, &ServerLogOnHandler);
  till1.RegisterHandler(YQCMD_SRVLOGOFF, &ServerLogOffHandler);
  till1.RegisterHandler(YQCMD_SRVRWHERE, &CSrvrWhere::Handler);
  RawTill till2(2, port_), till3(3, port_);
  ASSERT_TRUE(till2.open && till3.open);
  const struct {
    RawTill* from;
    const char* request;
    const char* reply;
  } steps[] = {
      // Till 2 logs server 5 on: 55, status 0; till 3 is refused (status 1).
      {&till2, "ef cd 02 01 00 00 00 01 00 08 00 00 33 00 05 00 00 00 00 00",
       "dc fe 01 01 00 00 00 02 00 02 00 00 37 00"},
      {&till3, "ef cd 03 01 00 00 00 01 00 08 00 00 33 00 05 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 00 00 00 01"},
      // Where is server 5: at till 2, flags with bits 1 and 2 set; server 9 is unknown (144).
      {&till3, "ef cd 03 01 00 00 00 01 01 12 00 00 63 00 02 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 01 12 00 00 63 00 02 00 05 00 00 00 02 00 00 00 06 00 00 00 00 00"},
      {&till3, "ef cd 03 01 00 00 00 01 02 12 00 00 63 00 02 00 09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 02 12 00 90 63 00 02 00 09 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      // Sub-operation 4 does not exist (145).
      {&till3, "ef cd 03 01 00 00 00 01 03 0a 00 00 63 00 04 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 03 00 00 91"},
      // The change list from counter -1: one entry (server 5 at till 2), counter 1.
      {&till3, "ef cd 03 01 00 00 00 01 04 0a 00 00 63 00 00 00 ff ff ff ff 75 00",
       "dc fe 01 01 00 00 00 03 04 16 00 00 63 00 00 00 01 00 00 00 01 00 02 00 00 00 00 00 00 00 00 00 05 00"},
      // Till 4 claims server 5, who is at till 2: refused, status 0 and +8 = -1; till 2's claim holds.
      {&till3, "ef cd 03 01 00 00 00 01 07 12 00 00 63 00 03 00 05 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 07 12 00 00 63 00 03 00 05 00 00 00 ff ff ff ff 00 00 00 00 00 00"},
      {&till3, "ef cd 03 01 00 00 00 01 08 12 00 00 63 00 03 00 05 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 08 12 00 00 63 00 03 00 05 00 00 00 02 00 00 00 00 00 00 00 00 00"},
      {&till3, "ef cd 03 01 00 00 00 01 09 12 00 00 63 00 03 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 09 12 00 00 63 00 03 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      // Till 3 logs server 5 off, though he is at till 2 (logged); then till 3 may log him on.
      {&till3, "ef cd 03 01 00 00 00 01 0a 08 00 00 34 00 05 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 0a 00 00 00"},
      {&till3, "ef cd 03 01 00 00 00 01 0b 08 00 00 33 00 05 00 00 00 00 00",
       "dc fe 01 01 00 00 00 03 0b 02 00 00 37 00"},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(s.from->Send(Hex(s.request), 1, port_));
    EXPECT_EQ(HexOf(s.from->Receive(3000)), s.reply) << s.request;
  }
  EXPECT_EQ(CountInLog("Server 5 log off from till 3, but at 2"), 1);
  EXPECT_EQ(CSrvrWhere::ServerAtTill(3), 5);
  // A till that is not the master answers 51 with 5 and 99 with 151.
  SetMasterTillOverride(2);
  ASSERT_TRUE(till3.Send(Hex("ef cd 03 01 00 00 00 01 0c 08 00 00 33 00 05 00 00 00 00 00"), 1, port_));
  EXPECT_EQ(HexOf(till3.Receive(3000)), "dc fe 01 01 00 00 00 03 0c 00 00 05");
  ASSERT_TRUE(till3.Send(Hex("ef cd 03 01 00 00 00 01 0d 0a 00 00 63 00 00 00 ff ff ff ff 75 00"), 1, port_));
  EXPECT_EQ(HexOf(till3.Receive(3000)), "dc fe 01 01 00 00 00 03 0d 00 00 97");
}

}  // namespace
