// The hand-held status poll, printing of texts, group poll and lead, hotel and loyalty requests on the
// demo site.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/interfaces/hotel/PMSCommon.h"
#include "till/opdb/DayState.h"
#include "till/registry/MessageControl.h"
#include "till/tables/tests/HandHeldSite.h"
#include "till/transaction/Transaction.h"

namespace {

using namespace handheldtest;
using brenlo::text::Format;
using brenlo::registry::MessageControl;

std::string HexOf(const std::string& raw) {
  std::string out;
  for (const char c : raw) out += Format("%02x", static_cast<unsigned char>(c));
  return out;
}

// Code 130: part, flags, printer (20 bytes) and the text with its NUL.
std::string PrintRequest(int part, bool last, const std::string& printer, const std::string& text) {
  std::string raw = "\x82";
  raw += static_cast<char>(part & 0xFF);
  raw += static_cast<char>(part >> 8);
  raw += static_cast<char>(last ? 1 : 0);
  raw += '\0';
  std::string name = printer;
  name.resize(20, '\0');
  return HexOf(raw + name + text + std::string(1, '\0'));
}

// Code 80 of a kind other than 0: the whole request up to its table list.
std::string PollRequest(int kind, const std::string& confirm, int32_t since, int32_t stateRoom,
                        const std::vector<int>& tables = {}) {
  std::vector<uint8_t> p(70 + 2 * tables.size(), 0);
  p[0] = 80;
  Put<uint16_t>(p.data() + 1, static_cast<uint16_t>(kind));
  std::copy(confirm.begin(), confirm.end(), p.begin() + 4);
  Put<int32_t>(p.data() + 44, 0x7FFFFFFF);   // stock changes: none newer
  Put<int32_t>(p.data() + 52, since);
  Put<int32_t>(p.data() + 56, stateRoom);
  Put<uint16_t>(p.data() + 68, static_cast<uint16_t>(tables.size()));
  for (size_t i = 0; i < tables.size(); ++i) Put<uint16_t>(p.data() + 70 + 2 * i, static_cast<uint16_t>(tables[i]));
  std::string hex;
  for (const uint8_t b : p) hex += Format("%02x", b);
  return hex;
}

// The text of the newest job in a printer's folder of till 1.
std::string LastJob(const brenlo::paths::TempRoot& root, const std::string& printer) {
  std::string newest;
  const std::filesystem::path folder = root.Path("SPOOL/001/" + printer);
  if (!std::filesystem::exists(folder)) return {};
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".SP1" && e.path().string() > newest) newest = e.path().string();
  return newest.empty() ? std::string() : root.Read(newest.substr(root.Path("").size()));
}

int JobCount(const brenlo::paths::TempRoot& root, const std::string& printer) {
  const std::filesystem::path folder = root.Path("SPOOL/001/" + printer);
  if (!std::filesystem::exists(folder)) return 0;
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".SP1";
  return n;
}

class HandHeldPoll : public HandHeldSite {
 protected:
  void SetUp() override {
    HandHeldSite::SetUp();
    MessageControl().Reset();
    MessageControl().Bind(nullptr, 1);
  }
  void TearDown() override {
    SetActiveHotelInterface(nullptr);
    MessageControl().Reset();
    MessageControl().Bind(nullptr, 0);
    HandHeldSite::TearDown();
  }
  void Grouping(bool on) {
    ASSERT_EQ(1, DBExec(Format("UPDATE [CfgSys] SET [TableGroupingEnable]=%d", on ? 1 : 0).c_str()));
    CfgSysCacheLoad();
    ExtProcess().Init();
  }
};

TEST_F(HandHeldPoll, PrintsOfOneAndOfSeveralParts) {
  ExpectAnswers({
      {PrintRequest(0, false, "RECEIPT", ""), 1350, "Invalid print message length 0"},
      {PrintRequest(0, false, "RECEIPT", std::string(2012, 'x')), 1350, "Invalid print message length 2012"},
      {PrintRequest(2, false, "RECEIPT", "b"), 1352, "Invalid print sequence 'RECEIPT' 2(1)"},
      {PrintRequest(1, false, "RECEIPT", "a"), 0, ""},
      {PrintRequest(2, false, "RECEIPT", "b"), 0, ""},
      {PrintRequest(2, false, "RECEIPT", "b"), 1352, "Invalid print sequence 'RECEIPT' 2(3)"},
      {PrintRequest(1, false, "RECEIPT", "a"), 0, ""},  // part 1 starts again
      {PrintRequest(3, true, "RECEIPT", "c"), 1352, "Invalid print sequence 'RECEIPT' 3(2)"},
      {"82 0000 00", 1110, "Invalid (4) structure item no. 25"},
  });
  EXPECT_EQ(0, JobCount(*root_, "RECEIPT")) << "nothing printed before a last part";
  // Three parts, the last flagged: one job. A device's text is printed as text: its attribute line and
  // a drawer kick lose their control bytes.
  EXPECT_EQ(0, Ask(PrintRequest(1, false, "KITCHEN1", "Table 5:\n")).result);
  EXPECT_EQ(0, Ask(PrintRequest(2, false, "KITCHEN1", "\x1b!cut\n")).result);
  EXPECT_EQ(0, Ask(PrintRequest(3, true, "KITCHEN1", "no ice\x1bp\x30\n")).result);
  ASSERT_EQ(1, JobCount(*root_, "KITCHEN1"));
  const std::string job = LastJob(*root_, "KITCHEN1");
  EXPECT_NE(std::string::npos, job.find("Table 5:\r\n!cut\r\nno icep0\r\n")) << job;
  EXPECT_EQ(std::string::npos, job.find("\x1b!cut")) << job;
  // A single text gets its line end.
  EXPECT_EQ(0, Ask(PrintRequest(0, false, "KITCHEN1", "Call the waiter")).result);
  EXPECT_NE(std::string::npos, LastJob(*root_, "KITCHEN1").find("Call the waiter\r\n"));
}

TEST_F(HandHeldPoll, TheStatusPollGivesMessagesTableStatesAndTheSessionState) {
  Result r = Ask("50 0000 00");
  EXPECT_EQ(45u, r.payload.size()) << "nothing waits";
  EXPECT_EQ(std::vector<uint8_t>(44, 0), std::vector<uint8_t>(r.payload.begin() + 1, r.payload.end()));
  EXPECT_EQ(1110, Ask("50 0200 00").result) << "kind 2 without its fields";
  EXPECT_EQ(1110, Ask(PollRequest(2, "", 0, 520).substr(0, 136) + "0200" + "0500").result)
      << "two tables promised, one sent";
  // Kind 11: the session state of the console proxy, and the day state as the start of day and the
  // status exchange keep it.
  MasterDayKnown().started = 0;
  r = Ask(PollRequest(11, "", 0x7FFFFFFF, 0));
  ASSERT_EQ(107u, r.payload.size());
  EXPECT_EQ(3, Get<uint16_t>(r.payload.data() + 3));
  EXPECT_EQ(1, r.payload[6]);
  EXPECT_EQ(0, r.payload[5]);
  MasterDayKnown().started = 1;
  EXPECT_EQ(1, Ask(PollRequest(11, "", 0x7FFFFFFF, 0)).payload[5]);
  MasterDayKnown().started = 0;
  // A table opened: its state record is sent as its first 32 bytes.
  LogOnAnna();
  ASSERT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  r = Ask(PollRequest(2, "", 0, 52 * 10));
  ASSERT_EQ(2, Get<uint16_t>(r.payload.data() + 3)) << r.text;
  const int n = Get<int32_t>(r.payload.data() + 9);
  ASSERT_GE(n, 1);
  EXPECT_EQ(17u + 32u * static_cast<unsigned>(n), r.payload.size());
  r = Ask(PollRequest(2, "", 0, 51));
  ASSERT_EQ(17u, r.payload.size()) << "no room for one whole record";
  EXPECT_EQ(0, Get<int32_t>(r.payload.data() + 9));
  EXPECT_EQ(1, r.payload[13]) << "they wait";
  // A message for the device comes before the table states, and is gone once confirmed.
  ASSERT_TRUE(MessageControl().WriteMessage("Table 5 is ready", "Kitchen", "$TARGETX 4\n", ""));
  MessageControl().PollInbox();
  r = Ask(PollRequest(10, "", 0, 52 * 10));
  ASSERT_EQ(0, Get<uint16_t>(r.payload.data() + 3));
  ASSERT_EQ(105u + 16u, r.payload.size());
  EXPECT_EQ("Kitchen", std::string(reinterpret_cast<const char*>(r.payload.data() + 5)));
  EXPECT_EQ("Table 5 is ready", std::string(r.payload.begin() + 105, r.payload.end()));
  const std::string name(reinterpret_cast<const char*>(r.payload.data() + 65));
  ASSERT_FALSE(name.empty());
  r = Ask(PollRequest(10, name, 0, 52 * 10));
  EXPECT_EQ(2, Get<uint16_t>(r.payload.data() + 3)) << "confirmed: the states follow";
}

TEST_F(HandHeldPoll, TheGroupPollAndTheGroupLead) {
  // The demo site groups tables: the first poll lists every table, the next none.
  Result r = Ask("84 0000 00");
  ASSERT_GE(r.payload.size(), 27u);
  const int first = Get<uint16_t>(r.payload.data() + 5);
  EXPECT_EQ(std::min(TableGroupMonitorGet().TblMax(), 334), first);
  EXPECT_EQ(27u + 6u * static_cast<unsigned>(first), r.payload.size());
  EXPECT_EQ(1, Get<uint16_t>(r.payload.data() + 27));
  EXPECT_EQ(0, Get<uint16_t>(Ask("84 0000 00").payload.data() + 5));
  EXPECT_EQ(first, Get<uint16_t>(Ask("84 0000 01").payload.data() + 5)) << "flag 1 reports every table";
  EXPECT_EQ("Table 5 could not be opened (err=0)", Ask("86 00 0500").text.substr(0, 35)) << "not open";
  LogOnAnna();
  ASSERT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  ASSERT_EQ(0, Ask("0a 0500 0000 0100 e9030000 0000 0200").result);
  EXPECT_EQ(Bytes("86 0000 0500 0000 10040000"), Ask("86 00 0500").payload) << "table 5, no group, 10.40";
  EXPECT_EQ(1110, Ask("86 00").result);
  Grouping(false);
  EXPECT_EQ("Grouping not enabled", Ask("84 0000 00").text);
  EXPECT_EQ(1360, Ask("86 00 0500").result);
}

TEST(HandHeldGrouper, MarksOnlyTablesWhoseEntryChanged) {
  CYQExtProcess::CGrouper g(10);
  EXPECT_EQ(10u, g.TakeChanged(334).size()) << "every table starts marked";
  EXPECT_TRUE(g.TakeChanged(334).empty());
  const CTableGroupingMonitor::Entry none{}, led{1, 3};
  struct Case {
    int table;
    CTableGroupingMonitor::Entry now, before;
    bool marks;
  } cases[] = {{3, led, none, true}, {4, led, led, false}, {0x8003, led, none, false}, {11, led, none, false},
               {0, led, none, false}, {10, none, led, true}};
  for (const Case& c : cases) {
    g.OnGroupChange(c.table, c.now, c.before);
    const std::vector<int> changed = g.TakeChanged(334);
    EXPECT_EQ(c.marks ? std::vector<int>{c.table} : std::vector<int>{}, changed) << c.table;
  }
  g.MarkAll();
  EXPECT_EQ((std::vector<int>{1, 2, 3}), g.TakeChanged(3));
  EXPECT_EQ(4, g.TakeChanged(334).front()) << "the rest wait for the next poll";
}

TEST_F(HandHeldPoll, LoyaltyRequestsThroughTheTillsSchemes) {
  // The demo's scheme 1 takes club cards 633000 to 633999; the loyalty host is not started here.
  ExpectAnswers({
      {"8d 02", 0xFFB3, "CYQExtProcess::ProcessLoyaltyRequest invalid subtype (2)"},
      {"8e 03", 0xFFB1, "CYQExtProcess::ProcessLoyaltyPoll invalid subtype (3)"},
      {"8d 00 000000000000 31323334", 1, "CYQExtProcess::ProcessLoyaltyRequest: Card not in valid range"},
      {"8d 00 0000", 1110, "Invalid (4) structure item no. 8"},
      {"8e 00 363939393939", 0xFFC9, "Request for ID 699999 not found"},
      {"8f 00 0500 0000 000000000000 363333303031", 1931, "Table 5 open error 0"},
      {"8d 00 000000000000 363333303031", 0, ""},
  });
  // The host's answer to the card asked: "Waiting" until its exchange ends; here no host folder is
  // set, and the exchange's error comes back with its text.
  Result answer;
  for (int i = 0; i < 200; ++i) {
    answer = Ask("8e 00 363333303031");
    if (answer.result != 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(0xFFFF, answer.result);
  EXPECT_EQ("Invalid number", answer.text);
  // A card on a table's bill: checked into its loyalty data and written back.
  LogOnAnna();
  ASSERT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  ExpectAnswers({
      {"8f 00 0500 0000 000000000000 31323334", 1901, "CYQExtProcess::ProcessLoyaltyAssign: Card not in valid range"},
      {"8f 00 0500 0000 000000000000 363333303031", 0, ""},
  });
  brenlo::registry::yqtrx_def e;
  ASSERT_TRUE(brenlo::registry::Registry().GetEntry(5, 0, e));
  CTransaction t(e.TrnNo);
  ASSERT_TRUE(t.Load());
  EXPECT_EQ("633001", FixedGet(t.member.Card));
  EXPECT_EQ(1, t.member.SchemeNo);
  EXPECT_NE(0, t.member.Flags & loycardflags::kAccepted);
  EXPECT_EQ(0, t.head.TillActive);
}

TEST_F(HandHeldPoll, TheLoyaltyHostsAnswerGoesToTheDevice) {
  // An outside host on a folder (LoyType 2: a request file per card, its answer beside it), card 6001 of
  // the demo's scheme 2.
  const std::string host = brenlo::paths::InstallRoot() + "/HOST";
  std::filesystem::create_directories(host);
  ASSERT_EQ(1, DBExec(("UPDATE CfgSys SET LoyType=2, LoyTMO=5, LoyReq='" + host + "'").c_str()));
  ConfigCacheForget();
  CfgSysCacheLoad();
  CYQLoyalty::Forget();
  const Result asked = Ask("8d 00 000000000000 3630303100");
  ASSERT_EQ(0, asked.result) << asked.text;
  // The host answers the request file it finds.
  for (int i = 0; i < 200 && !std::filesystem::exists(host + "/LID6001.REQ"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(std::filesystem::exists(host + "/LID6001.REQ"));
  const std::string reply = "6001,0,250,12\r\n";
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(host + "/LID6001.RSP", reply.data(), reply.size()));
  Result r;
  for (int i = 0; i < 200; ++i) {
    r = Ask("8e 00 3630303100");
    if (r.result != 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(238u, r.payload.size()) << r.result << " " << r.text;
  EXPECT_EQ(0, Get<uint16_t>(r.payload.data() + 1));
  EXPECT_EQ("6001", std::string(reinterpret_cast<const char*>(r.payload.data() + 9)));
  EXPECT_EQ(2, Get<uint16_t>(r.payload.data() + 31)) << "the scheme";
  EXPECT_EQ(250, Get<int32_t>(r.payload.data() + 38)) << "the points";
  EXPECT_EQ(12, Get<int32_t>(r.payload.data() + 42)) << "their value";
  CYQLoyalty2::PurgeRequests(true);
  CYQLoyalty::Forget();
}

// A hotel interface that answers from what the test sets.
class FakeHotel : public CPMSCommon {
 public:
  int Enquire(const HotelRequest& q, int, CTransaction* t, hotelreply_def& reply) override {
    asked = q;
    tran = t ? t->head.TblNo : -1;
    SetReply(reply, 0, nullptr);
    reply.Kind = 1;
    reply.Room = q.Room;
    reply.Count = 1;
    reply.Accounts[0].Balance = 1234;
    return 0;
  }
  int PrintVoucher(const HotelRequest& q, int, CTransaction*, int& error) override {
    asked = q;
    error = voucherError;
    return voucherError ? 1 : 0;
  }
  int PostCharge(const HotelRequest& q, int, CTransaction*, hotelreply_def& reply) override {
    asked = q;
    SetReply(reply, kHotelCreditLimit, "Credit limit exceeded");
    return 0;
  }
  HotelRequest asked;
  int tran = 0;
  int voucherError = 0;
};

TEST_F(HandHeldPoll, HotelRequestsGoToTheHotelInterface) {
  LogOnAnna();
  // Room 21, the charged voucher, account "2", method 3, 12.50.
  const std::string record = "15000000 0100 32" + std::string(40, '0') + " 02000000 e2040000";
  EXPECT_EQ("PMS Configuration error", Ask("87 00 0500 0000 " + record).text);
  FakeHotel hotel;
  SetActiveHotelInterface(&hotel);
  EXPECT_EQ("Table 5 open error 0", Ask("87 00 0500 0000 " + record).text.substr(0, 20));
  EXPECT_EQ(7131, Ask("87 00 0500 0000 " + record).result);
  EXPECT_EQ(1110, Ask("87 00 0500 0000 1500").result);
  ASSERT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  Result r = Ask("87 00 0500 0000 " + record);
  ASSERT_EQ(779u, r.payload.size());
  EXPECT_EQ(21, Get<int32_t>(r.payload.data() + 3 + 60));
  EXPECT_EQ(1234, Get<int32_t>(r.payload.data() + 3 + 64));
  EXPECT_EQ(5, hotel.tran);
  EXPECT_EQ(21, hotel.asked.Room);
  EXPECT_EQ(1, hotel.asked.Charged);
  EXPECT_STREQ("2", hotel.asked.Account);
  EXPECT_EQ(2, hotel.asked.PayMeth);
  EXPECT_EQ(1250, hotel.asked.Amount);
  EXPECT_EQ(0, Ask("88 00 0500 0000 " + record).result);
  hotel.voucherError = 1238;
  EXPECT_EQ("Voucher error 1238", Ask("88 00 0500 0000 " + record).text);
  r = Ask("89 00 0500 0000 " + record);
  ASSERT_EQ(67u, r.payload.size());
  EXPECT_EQ(kHotelCreditLimit, Get<int32_t>(r.payload.data() + 3 + 8));
  EXPECT_EQ("ProcessHotelResponseCheck not implemented", Ask("8a 00 0500 0000 " + record).text);
  Partner other;
  other.id = 5;
  other.consoleProxy = other.printProxy = 1;
  EXPECT_EQ(0, Ask("01 0300 0000", &other).result);
  EXPECT_EQ("Table 5 not opened by this device", Ask("87 00 0500 0000 " + record, &other).text);
  ASSERT_EQ(0, Ask("0a 0500 0000 0100 e9030000 0000 0100").result);
  EXPECT_EQ(0, Ask("87 00 0500 0000 " + record, &other).result) << "released by the sale: another device may ask";
}

}  // namespace
