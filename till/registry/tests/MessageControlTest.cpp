// The master's user-message store: inbox files accepted and indexed, confirmations counted down and
// kept across a restart, expiry, the fetch and confirm commands over loopback, and a slave of its own
// process (`tillnet`) writing, reading and confirming through the master.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/tests/RegistryDbTest.h"
#include "till/registry/MessageControl.h"
#include "till/registry/SrvrWhere.h"

using namespace brenlo;
using namespace brenlo::registry;
using Msg = brenlo::registry::CYQMessageControl;

namespace {

class MessageControlTest : public registrytest::RegistryDbTest {
 protected:
  void SetUp() override {
    RegistryDbTest::SetUp();
    if (HasFatalFailure()) return;
    network::SetMasterTillOverride(1);
    savedLow_ = TillLow;
    savedHigh_ = TillHigh;
    TillLow = 1;
    TillHigh = 3;
    CSrvrWhere::Reset();
    MessageControl().Reset();
    MessageControl().Bind(nullptr, 1);
    MessageControl().LoadIndex();
  }
  void TearDown() override {
    MessageControl().Reset();
    MessageControl().Bind(nullptr, 0);
    CSrvrWhere::Reset();
    TillLow = savedLow_;
    TillHigh = savedHigh_;
    network::SetMasterTillOverride(0);
    network::g_OfflineFromMaster = 0;
    OpdbTest::TearDown();
  }
  // An outside program's file in the master's inbox.
  void Drop(const std::string& name, const std::string& body) {
    ASSERT_TRUE(root_->Write("DATA/Messages/" + name, body));
  }
  std::vector<std::string> Store() {
    std::vector<std::string> names;
    file::FileNames(Msg::StoreFolder(), "*.YMG", [&](const std::string& n) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    return names;
  }
  // The one message a file became (empty when it was not kept).
  std::string Accept(const std::string& body) {
    const std::vector<std::string> before = Store();
    Drop("IN.TXT", body);
    MessageControl().PollInbox();
    for (const std::string& n : Store())
      if (std::find(before.begin(), before.end(), n) == before.end()) return n;
    return {};
  }
  std::string Mark(const char* kind, int number) {
    CTillVars vars;
    std::string text;
    int32_t value = 0;
    vars.GetText(kind, number, text, value);
    return text;
  }
  int savedLow_ = 0, savedHigh_ = 0;
};

TEST_F(MessageControlTest, HeaderLinesNameTheTargetsAndTheExpiry) {
  ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill) VALUES (1, 0, 0)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill) VALUES (4, 0, 1)"), 1);
  const int64_t none = Msg::kNoExpiry;
  struct Case {
    const char* body;
    int count;                         // -1: not indexed
    std::vector<std::pair<char, int>> targets;
    int64_t lifetime;                  // seconds after the start, or kNoExpiry
    const char* source;
  } cases[] = {
      {"$TARGET 1-3\n$TARGETS 7\n$START\nHi", 4, {{'T', 1}, {'T', 2}, {'T', 3}, {'S', 7}}, none, ""},
      {"$TARGET *\n$START\nall", 3, {{'T', 1}, {'T', 2}, {'T', 3}}, none, ""},
      {"$target 2, 3\n$Source  Kitchen \n$START\nx", 2, {{'T', 2}, {'T', 3}}, none, "Kitchen"},
      {"$TARGETS 0\n$START\nnobody", -1, {}, none, ""},
      {"$TARGETS *\n$TARGETX *\n$START\nnobody", -1, {}, none, ""},
      {"$TARGET 2\n$EXPIRY 30\n$START\nx", 1, {{'T', 2}}, 1800, ""},
      {"$TARGET 2\n$EXPIRY 2 H\n$START\nx", 1, {{'T', 2}}, 7200, ""},
      {"$TARGET 2\n$EXPIRY 1 D\n$START\nx", 1, {{'T', 2}}, 86400, ""},
      {"$TARGET 2\n$EXPIRY\n$START\nx", 1, {{'T', 2}}, none, ""},
      {"$TARGET 2\n$EXPIRY 0\n$START\nx", 1, {{'T', 2}}, none, ""},
      {"$TARGET 2\nno start line", -1, {}, none, ""},
      {"$TARGET 4\n$START\nproxy only", 1, {}, none, ""},   // counted, never shown
      {"$TARGETN\n$TARGETX 5-3\n$START\nx", 2, {{'N', 0}, {'X', 5}}, none, ""},
      // Numbers from outside: ranges cut to their kind's, words and huge numbers name nobody.
      {"$TARGET 250-400000000\n$START\nx", 6, {{'T', 250}, {'T', 255}}, none, ""},
      {"$TARGETX 998-5000\n$TARGET abc 1x -2\n$START\nx", 2, {{'X', 998}, {'X', 999}}, none, ""},
      {"$TARGET 2\n$SOURCE 0123456789012345678901234567890123456789TOOLONG\n$START\nx", 1, {{'T', 2}}, none,
       "0123456789012345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string name = Accept(c.body);
    Msg::CmsgCommon header;
    const bool indexed = MessageControl().Header(name, header);
    EXPECT_EQ(indexed ? header.count : -1, c.count);
    for (const auto& [kind, number] : c.targets) EXPECT_TRUE(MessageControl().HasMessage(kind, number)) << kind << number;
    if (!indexed) continue;
    EXPECT_EQ(header.expiry == none ? none : header.expiry - header.start, c.lifetime);
    EXPECT_EQ(header.source, c.source);
    MessageControl().ClearTarget('T', 1);
    for (int n = 2; n <= 255; ++n) MessageControl().ClearTarget('T', n);
    for (const auto& [kind, number] : c.targets) MessageControl().ClearTarget(kind, number);
  }
  EXPECT_FALSE(MessageControl().HasMessage('T', 4));
}

TEST_F(MessageControlTest, EachConfirmationCountsDownAndOnlyTheOldestCanBeConfirmed) {
  const std::string first = Accept("$TARGET 1-3\n$TARGETS 7\n$START\nHi\nthere");
  const std::string second = Accept("$TARGET 2\n$START\nSecond");
  ASSERT_FALSE(first.empty());
  ASSERT_LT(first, second);
  Msg::CmsgCommon header;
  std::string text;
  ASSERT_TRUE(MessageControl().ReadMessage('T', 2, header, text));
  EXPECT_EQ(header.name, first);
  EXPECT_EQ(text, "Hi\nthere");
  EXPECT_FALSE(MessageControl().Confirm('T', 2, second));   // not the oldest: nothing changes
  EXPECT_FALSE(MessageControl().Confirm('T', 2, "20990101000000_000.YMG"));
  EXPECT_EQ(MessageControl().Waiting('T', 2), 2);
  EXPECT_TRUE(MessageControl().Confirm('T', 2, first));
  EXPECT_EQ(Mark("MESSAGET", 2), first);
  ASSERT_TRUE(MessageControl().ReadMessage('T', 2, header, text));
  EXPECT_EQ(header.name, second);
  EXPECT_TRUE(MessageControl().Confirm('T', 1, first));
  EXPECT_TRUE(MessageControl().Confirm('T', 3, first));
  ASSERT_TRUE(MessageControl().Header(first, header));
  EXPECT_EQ(header.count, 1);
  EXPECT_TRUE(paths::FileExists(Msg::StoreFolder() + "/" + first));
  EXPECT_TRUE(MessageControl().Confirm('S', 7, first));   // the fourth deletes the file
  EXPECT_FALSE(MessageControl().Header(first, header));
  EXPECT_FALSE(paths::FileExists(Msg::StoreFolder() + "/" + first));
  EXPECT_EQ(Mark("MESSAGES", 7), first);
  EXPECT_FALSE(MessageControl().UseDown(first));
  EXPECT_EQ(LogCount("CYQMessageControl::UseDown error 1 " + first), 1);
}

TEST_F(MessageControlTest, NamesOfOneSecondCountUpAndNameOrderIsTimeOrder) {
  for (int tries = 0; tries < 5; ++tries) {
    const std::string a = MessageControl().NewName(), b = MessageControl().NewName();
    if (a.substr(0, 14) != b.substr(0, 14)) continue;   // a second boundary between them
    ASSERT_EQ(a.size(), std::string("20190607072328_000.YMG").size());
    EXPECT_EQ(a[14], '_');
    EXPECT_EQ(a.substr(18), ".YMG");
    EXPECT_EQ(std::stoi(b.substr(15, 3)), std::stoi(a.substr(15, 3)) + 1);
    EXPECT_LT(a, b);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(MessageControl().NewName().substr(14), "_000.YMG");   // a new second starts again at 000
    return;
  }
  FAIL() << "no two names in one second";
}

TEST_F(MessageControlTest, TheIndexRebuiltAfterARestartKeepsTheConfirmations) {
  const std::string name = Accept("$TARGET 2-3\n$START\nHi");
  ASSERT_TRUE(MessageControl().Confirm('T', 2, name));
  const std::string dropped = Accept("$TARGET 2\n$EXPIRY 30\n$START\nold");
  Drop("BROKEN.YMG", "");   // no header: the rebuilt index deletes it
  ASSERT_TRUE(file::FileRename(root_->Path("DATA/Messages/BROKEN.YMG"), Msg::StoreFolder() + "/BROKEN.YMG") == 0);
  ASSERT_TRUE(file::FileSetTimes(Msg::StoreFolder() + "/" + dropped, static_cast<uint32_t>(std::time(nullptr) - 3600)));
  MessageControl().Reset();   // the master starts again
  MessageControl().LoadIndex();
  Msg::CmsgCommon header;
  std::string text;
  EXPECT_FALSE(MessageControl().ReadMessage('T', 2, header, text));   // confirmed before: not again
  ASSERT_TRUE(MessageControl().ReadMessage('T', 3, header, text));
  EXPECT_EQ(header.name, name);
  ASSERT_TRUE(MessageControl().Header(name, header));
  EXPECT_EQ(header.count, 1);
  EXPECT_FALSE(paths::FileExists(Msg::StoreFolder() + "/BROKEN.YMG"));
  EXPECT_FALSE(paths::FileExists(Msg::StoreFolder() + "/" + dropped));   // expired while the master was down
}

TEST_F(MessageControlTest, ExpiryDropsTheMessageFromEveryTarget) {
  ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill) VALUES (1, 0, 0)"), 1);
  ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill) VALUES (4, 0, 1)"), 1);
  const std::string kept = Accept("$TARGET 2\n$EXPIRY 1 D\n$START\nkept");
  const std::string gone = Accept("$TARGET 2-3\n$TARGETS 7\n$EXPIRY 1\n$START\ngone");
  const std::string proxy = Accept("$TARGET 4\n$EXPIRY 1\n$START\nproxy");
  EXPECT_EQ(MessageControl().Expire(), 0);
  for (const std::string& n : {gone, proxy})
    ASSERT_TRUE(file::FileSetTimes(Msg::StoreFolder() + "/" + n, static_cast<uint32_t>(std::time(nullptr) - 120)));
  MessageControl().Reset();
  MessageControl().LoadIndex();   // expires them at once
  EXPECT_EQ(Store(), std::vector<std::string>{kept});
  EXPECT_EQ(MessageControl().Waiting('T', 2), 1);
  EXPECT_EQ(MessageControl().Waiting('T', 3), 0);
  EXPECT_EQ(MessageControl().Waiting('S', 7), 0);
}

TEST_F(MessageControlTest, AnUnreadableInboxFileGoesAsideAndThePollGoesOn) {
  Drop("A.TXT", std::string(Msg::kFileMax + 1, 'x'));
  Drop("B.TXT", "$TARGET 2\n$START\nafter");
  EXPECT_EQ(MessageControl().PollInbox(), 2);
  EXPECT_TRUE(paths::FileExists(Msg::StoreFolder() + "/Bad/A.TXT"));
  EXPECT_EQ(MessageControl().Waiting('T', 2), 1);
  EXPECT_EQ(LogCount("A.TXT unreadable"), 1);
}

TEST_F(MessageControlTest, TheWaitingFlagFollowsThisTillAndItsServer) {
  CSrvrWhere::SetLogOn(7, 1, 0);   // server 7 at this till (1), server 8 at till 2
  CSrvrWhere::SetLogOn(8, 2, 0);
  Accept("$TARGETS 7\n$START\nfor the server");
  EXPECT_TRUE(MessageControl().MessageWaiting());
  EXPECT_EQ(MessageControl().WaitingForTill(1), 1);
  EXPECT_EQ(MessageControl().WaitingForTill(2), 0);
  Accept("$TARGETS 8\n$TARGET 2\n$START\ntwo");
  Accept("$TARGET 2\n$START\nthree");
  EXPECT_EQ(MessageControl().WaitingForTill(2), 2);   // the till's own first, the server's only without
  MessageControl().ClearTarget('S', 7);
  MessageControl().PollInbox();
  EXPECT_FALSE(MessageControl().MessageWaiting());
}

// Commands 43 and 44 between two services of one process: the master (till 1) and till 2.
TEST_F(MessageControlTest, FetchAndConfirmOverLoopback) {
  const uint16_t port = nettest::FreePort();
  network::CYQNet master, till2;
  ASSERT_EQ(master.Start(nettest::LoopOptions(1, port)), 1);
  ASSERT_EQ(till2.Start(nettest::LoopOptions(2, port)), 1);
  master.RegisterHandler(network::YQCMD_MSGFETCH, &Msg::FetchHandler);
  master.RegisterHandler(network::YQCMD_MSG_CONFIRM, &Msg::ConfirmHandler);
  MessageControl().Bind(&master, 1);
  const std::string longText(700, 'z');
  const std::string name = Accept("$TARGET 2\n$SOURCE Bar\n$START\nTable 7 ready\n");
  const std::string second = Accept("$TARGET 2\n$START\n" + longText);
  Msg::CmsgCommon local;
  ASSERT_TRUE(MessageControl().Header(name, local));

  Msg slave;
  slave.Bind(&till2, 2);
  Msg::CmsgCommon header;
  std::string text;
  ASSERT_TRUE(slave.ReadMessage('T', 2, header, text));
  EXPECT_EQ(header.name, name);
  EXPECT_EQ(header.source, "Bar");
  EXPECT_EQ(header.start, local.start);
  EXPECT_EQ(text, "Table 7 ready\n");
  EXPECT_FALSE(slave.ReadMessage('T', 3, header, text));
  EXPECT_FALSE(slave.Confirm('T', 2, second));
  EXPECT_FALSE(slave.Confirm('T', 2, "../" + name));
  EXPECT_TRUE(slave.Confirm('T', 2, name));
  EXPECT_FALSE(slave.Confirm('T', 2, name));
  ASSERT_TRUE(slave.ReadMessage('T', 2, header, text));
  EXPECT_EQ(text, longText.substr(0, Msg::kReplyTextMax - 1));   // the reply carries 500 bytes with its zero

  // The name field is full at 40 bytes and carries no zero: the master reads no further.
  uint8_t* request = till2.GetSendBuffer();
  std::memset(request, 'A', 46);
  network::PutU16(request, network::YQCMD_MSG_CONFIRM);
  network::PutU16(request + 2, 'T');
  network::PutU16(request + 4, 2);
  int length = 0, error = 0;
  const uint8_t* reply = till2.SendWaitLen(1, 46, &length, &error);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(network::GetU16(reply), 43);   // the confirmation is answered with code 43
  EXPECT_EQ(network::GetU16(reply + 2), 0);

  // A till that is not the master answers 57; off-line a slave does not ask.
  MessageControl().Bind(&master, 2);
  uint16_t replyLength = 0;
  uint8_t out[600] = {};
  EXPECT_EQ(Msg::FetchHandler(2, request, out, &replyLength), 57);
  MessageControl().Bind(&master, 1);
  network::g_OfflineFromMaster = 1;
  EXPECT_FALSE(slave.ReadMessage('T', 2, header, text));
  EXPECT_FALSE(slave.WriteMessage("lost", "me", "$TARGET 1\n", ""));
  network::g_OfflineFromMaster = 0;
  std::vector<std::string> left;
  file::FileNames(Msg::InboxFolder(), "*", [&](const std::string& n) { left.push_back(n); });
  EXPECT_TRUE(left.empty()) << left.front();   // the temporary file does not stay behind
  till2.Stop();
  master.Stop();
}

// `tillnet` as till 2 on a root of its own writes through the master and reads and confirms there;
// its status exchange reports what waits for it.
TEST_F(MessageControlTest, ATillOfItsOwnProcessWritesReadsAndConfirmsThroughTheMaster) {
  const uint16_t port = nettest::FreePort();
  network::CYQNet master;
  network::CYQNet::Options o = nettest::LoopOptions(1, port);
  ASSERT_EQ(master.Start(o), 1);
  master.RegisterHandler(network::YQCMD_MSGFETCH, &Msg::FetchHandler);
  master.RegisterHandler(network::YQCMD_MSG_CONFIRM, &Msg::ConfirmHandler);
  MessageControl().Bind(&master, 1);
  network::NetHooks().messageCount = [](int till) { return MessageControl().WaitingForTill(till); };
  std::string root = (std::filesystem::temp_directory_path() / "brenloMsgXXXXXX").string();
  ASSERT_NE(::mkdtemp(root.data()), nullptr);
  std::string map;
  for (int t = 1; t <= 9; ++t) map += text::Format("%d 127.0.0.%d\r\n", t, t);
  ASSERT_TRUE(file::WriteFileAtomic(root + "/NetMap.TXT", map.data(), map.size()));
  ASSERT_TRUE(nettest::WriteTestSiteKey(root, 2));
  auto tillnet = [&](std::vector<std::string> words) {
    std::vector<std::string> args = {"--root", root, "--till", "2", "--port", std::to_string(port), "--master", "1"};
    args.insert(args.end(), words.begin(), words.end());
    process::ProcessOptions options;
    options.stdoutFile = root + "/out.txt";
    int rc = -1;
    std::string error;
    EXPECT_TRUE(process::Run(BRENLO_TILLNET, args, rc, &error, options)) << error;
    std::vector<uint8_t> out;
    file::ReadWholeFile(options.stdoutFile, out);
    return std::string(out.begin(), out.end());
  };
  EXPECT_EQ(tillnet({"msg", "write", "$TARGET 2\\n$TARGETS 7", "Hello from 2"}), "0\n");
  EXPECT_EQ(MessageControl().PollInbox(), 1);
  ASSERT_EQ(Store().size(), 1u);
  const std::string name = Store()[0];
  EXPECT_EQ(tillnet({"msg", "count"}), "0\n1\n");
  const std::string read = tillnet({"msg", "read", "T", "2"});
  EXPECT_NE(read.find("name " + name + "\nsource tillnet (till 2)\nstart "), std::string::npos) << read;
  EXPECT_NE(read.find("text Hello from 2\n"), std::string::npos) << read;
  EXPECT_EQ(tillnet({"msg", "confirm", "T", "2", name}), "0\n1\n");
  EXPECT_EQ(tillnet({"msg", "count"}), "0\n0\n");
  EXPECT_EQ(tillnet({"msg", "read", "T", "2"}), "0\nnone\n");
  EXPECT_EQ(MessageControl().Waiting('S', 7), 1);
  network::NetHooks().messageCount = nullptr;
  master.Stop();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace
