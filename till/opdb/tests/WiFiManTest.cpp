// Wi-Fi access codes: import, reservation (one code per caller, also from two threads at once), marking,
// day-end deletion, and the bytes of inter-till command 113.
#include <cstring>
#include <set>
#include <thread>

#include "platform/paths/Paths.h"
#include "till/base/Globals.h"
#include "platform/net/UdpSocket.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/WiFiMan.h"
#include "till/opdb/WifiCommand.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/network/tests/TestSiteKey.h"

using opdbtest::OpdbTest;

namespace {

// Runs each test as the data master, where codes are reserved in the till's own database instead
// of being asked for over the network.
class WiFiManTest : public OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    g_IsMaster = 1;
  }
  void TearDown() override {
    // The flag is a global and outlives the test, so it is put back for the tests that follow.
    g_IsMaster = 0;
    OpdbTest::TearDown();
  }
  // Imports the given text as the code file; the number of rows it made.
  int Import(const std::string& text) {
    root_->Write("DATA/WIFI.TXT", text);
    CWiFiMan wifi;
    EXPECT_TRUE(wifi.LoadFromFile(root_->Path("DATA/WIFI.TXT")));
    // Counts the whole table and not just this import, so a second import in the same test
    // includes the rows of the first.
    return static_cast<int>(Count("SELECT COUNT(*) FROM ResourceGeneral"));
  }
  // Answers -1 without a connection, so a lost database cannot pass for an empty table.
  static long Count(const char* sql) {
    tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0);
    return conn ? static_cast<long>(conn->Connection().QueryValue(sql).AsI8()) : -1;
  }
};

TEST_F(WiFiManTest, ImportSkipsCommentsAndEmptyLinesTrimsAndDeletesTheFile) {
  EXPECT_EQ(1, Import("* codes of week 12\r\n\r\n CODE1 \r\n"));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/WIFI.TXT")));
  EXPECT_EQ(1, LogCount("CWiFiMan::LoadFromFile 1 added, 0 failed"));
  CWiFiMan wifi;
  std::string code;
  int32_t id = 0;
  ASSERT_TRUE(wifi.GetCodeNext(code, id));
  EXPECT_EQ("CODE1", code);
  // GetCodeNext also loads the reserved row into the object, so its fields can be read without
  // another query.
  EXPECT_EQ(CResourceGeneral::kStateReserved, wifi.State);
  EXPECT_EQ(CResourceGeneral::kTypeWifi, wifi.Type);
  EXPECT_NE(0, wifi.CreationTime.wYear);

  // A code already held fails; a file that cannot be read imports nothing.
  EXPECT_EQ(2, Import("CODE1\nCODE2\n"));
  EXPECT_EQ(1, LogCount("CWiFiMan::LoadFromFile 1 added, 1 failed"));
  EXPECT_FALSE(wifi.LoadFromFile(root_->Path("DATA/NONE.TXT")));
  // A missing file is refused without a log line; only a path that exists but cannot be read is
  // logged.
  EXPECT_EQ(0, LogCount("cannot read"));
  brenlo::paths::MakeDirs(root_->Path("DATA/DIR.TXT"));   // there, but no file to read
  EXPECT_FALSE(wifi.LoadFromFile(root_->Path("DATA/DIR.TXT")));
  EXPECT_EQ(1, LogCount("CWiFiMan::LoadFromFile cannot read"));
}

TEST_F(WiFiManTest, ReserveMarkUsedAndDeleteUsed) {
  Import("A1\nA2\n");
  CWiFiMan wifi;
  std::string first, second, none;
  int32_t id1 = 0, id2 = 0, id3 = 0;
  ASSERT_TRUE(wifi.GetCodeNext(first, id1));
  ASSERT_TRUE(wifi.GetCodeNext(second, id2));
  EXPECT_EQ("A1", first);
  EXPECT_EQ("A2", second);
  EXPECT_FALSE(wifi.GetCodeNext(none, id3));
  // GetCodeNext answers just false when the codes run out, while ReserveLocal gives the reason.
  EXPECT_EQ(kWifiNoFreeCode, wifi.ReserveLocal());

  EXPECT_TRUE(wifi.MarkUsed(id1, 0x0300002a));
  EXPECT_FALSE(wifi.MarkUsed(9999, 1));
  EXPECT_EQ(kWifiRowFailed, wifi.MarkUsedLocal(9999, 1));
  // State 3 is a used code, and 0x0300002a is 50331648 + 42 = 50331690.
  EXPECT_EQ(1, Count("SELECT COUNT(*) FROM ResourceGeneral WHERE State=3 AND UsedInTrnno=50331690"));
  // Only A1 was marked as used. A2 is reserved and has to survive the deletion.
  EXPECT_TRUE(wifi.DeleteUsed());
  EXPECT_EQ(1, Count("SELECT COUNT(*) FROM ResourceGeneral"));
}

TEST_F(WiFiManTest, TwoThreadsReservingAtOnceGetTwoCodes) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "C" + std::to_string(i) + "\n";
  Import(text);
  // Each thread fills its own list, so the results need no lock; the reservation itself is what
  // the threads compete for.
  std::vector<std::string> got[2];
  auto work = [&](int k) {
    for (int i = 0; i < 20; ++i) {
      // A new object for each code, because it keeps the fields of the row it reserved and must
      // not be shared between the threads.
      CWiFiMan wifi;
      std::string code;
      int32_t id = 0;
      if (wifi.GetCodeNext(code, id)) got[k].push_back(code);
    }
  };
  std::thread a(work, 0), b(work, 1);
  a.join();
  b.join();
  std::set<std::string> all(got[0].begin(), got[0].end());
  all.insert(got[1].begin(), got[1].end());
  EXPECT_EQ(20u, got[0].size());
  EXPECT_EQ(20u, got[1].size());
  // A set drops duplicates, so 20 + 20 codes with 40 different ones means that no code was handed
  // out twice.
  EXPECT_EQ(40u, all.size());
}

TEST_F(WiFiManTest, CommandBytesAtEveryOffset) {
  WifiRequest rq;
  rq.subOp = kWifiMarkUsed;
  rq.id = 0x01020304;
  rq.trnNo = 0xA1B2C3D4;
  uint8_t req[kWifiRequestSize];
  EncodeWifiRequest(rq, req);
  // Little-endian without padding: two bytes each for the command and sub-operation, four each for
  // the ID and transaction number, 12 in all. The ID 0x01020304 therefore appears as 4, 3, 2, 1.
  const uint8_t wantReq[kWifiRequestSize] = {113, 0, 2, 0, 4, 3, 2, 1, 0xD4, 0xC3, 0xB2, 0xA1};
  EXPECT_EQ(0, std::memcmp(wantReq, req, sizeof req));
  WifiRequest back;
  ASSERT_TRUE(DecodeWifiRequest(req, sizeof req, back));
  EXPECT_EQ(rq.id, back.id);
  EXPECT_EQ(rq.trnNo, back.trnNo);
  EXPECT_FALSE(DecodeWifiRequest(req, sizeof req - 1, back));

  WifiReply r;
  r.status = 777;
  r.id = 0x11;
  r.type = 1;
  r.state = 2;
  // The third field of SYSTEMTIME is the day of the week, so this is Thursday 17 December 2026,
  // 10:45:30.500.
  r.creationTime = SYSTEMTIME{2026, 12, 4, 17, 10, 45, 30, 500};
  r.code = "WIFI-CODE";
  r.usedInTrnno = -2;
  uint8_t rep[kWifiReplySize];
  // Filled with a value other than zero, so the zeros expected at offsets 133 and 138 prove that
  // the encoder wrote them.
  std::memset(rep, 0xEE, sizeof rep);
  EncodeWifiReply(r, rep);
  struct At {
    size_t offset;
    // The status follows the two-byte command directly, which puts the 32-bit fields at 2, 6, 10
    // and so on. 777 is 0x0309, sent as 09 03. The code takes 34 to 133, 100 bytes with its
    // closing zero, and the last four bytes end the reply at 142.
    std::vector<uint8_t> bytes;
  } want[] = {
      {0, {113, 0}},
      {2, {0x09, 0x03, 0, 0}},
      {6, {0x11, 0, 0, 0}},
      {10, {1, 0, 0, 0}},
      {14, {2, 0, 0, 0}},
      {18, {0xEA, 0x07, 12, 0, 4, 0, 17, 0, 10, 0, 45, 0, 30, 0, 0xF4, 0x01}},
      {34, {'W', 'I', 'F', 'I', '-', 'C', 'O', 'D', 'E', 0}},
      {133, {0}},
      {134, {0xFE, 0xFF, 0xFF, 0xFF}},
      {138, {0, 0, 0, 0}},
  };
  for (const At& a : want)
    for (size_t i = 0; i < a.bytes.size(); ++i) EXPECT_EQ(a.bytes[i], rep[a.offset + i]) << "offset " << a.offset + i;
  WifiReply decoded;
  ASSERT_TRUE(DecodeWifiReply(rep, sizeof rep, decoded));
  EXPECT_EQ("WIFI-CODE", decoded.code);
  EXPECT_EQ(-2, decoded.usedInTrnno);
  EXPECT_EQ(500, decoded.creationTime.wMilliseconds);
  EXPECT_FALSE(DecodeWifiReply(rep, sizeof rep - 1, decoded));
}

TEST_F(WiFiManTest, HandlerServesReserveAndRefusesBadRequests) {
  Import("H1\n");
  uint8_t req[kWifiRequestSize];
  EncodeWifiRequest(WifiRequest{kWifiReserve, 0, 0}, req);
  uint8_t rep[kWifiReplySize];
  int length = 0;
  // The handler's 0 says only that there is a reply. Whether the request succeeded is in the
  // status inside it, also for the refused requests below.
  EXPECT_EQ(0, WifiNetHandler(2, req, sizeof req, rep, &length));
  ASSERT_EQ(142, length);
  WifiReply r;
  ASSERT_TRUE(DecodeWifiReply(rep, sizeof rep, r));
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("H1", r.code);
  EXPECT_EQ(CResourceGeneral::kStateReserved, r.state);

  WifiNetHandler(2, req, sizeof req, rep, &length);   // none left
  ASSERT_TRUE(DecodeWifiReply(rep, sizeof rep, r));
  EXPECT_EQ(kWifiNoFreeCode, r.status);

  EncodeWifiRequest(WifiRequest{2, r.id, 5}, req);
  // Half of the 12 bytes: the length is checked before the request is carried out, and the caller
  // still gets a reply it can decode.
  WifiNetHandler(2, req, 6, rep, &length);            // short
  ASSERT_TRUE(DecodeWifiReply(rep, sizeof rep, r));
  EXPECT_EQ(kWifiRowFailed, r.status);
  EncodeWifiRequest(WifiRequest{9, 0, 0}, req);
  WifiNetHandler(2, req, sizeof req, rep, &length);   // unknown sub-operation
  ASSERT_TRUE(DecodeWifiReply(rep, sizeof rep, r));
  EXPECT_EQ(kWifiRowFailed, r.status);
  EXPECT_EQ(1, LogCount("request of 6 bytes refused"));
  EXPECT_EQ(1, LogCount("unknown sub-operation 9"));
}

TEST_F(WiFiManTest, AnotherTillWithoutTheNetworkGetsNoCode) {
  // A till that is not the data master must ask over the network, which is not running here. The
  // request fails with a log line and does not fall back to the local table.
  g_IsMaster = 0;
  CWiFiMan wifi;
  std::string code;
  int32_t id = 0;
  EXPECT_FALSE(wifi.GetCodeNext(code, id));
  EXPECT_EQ(1, LogCount("CWiFiMan::GetCodeNext error"));
}

}  // namespace

namespace {

using brenlo::network::CYQNet;

// Till 2 asks till 1, the data master, for codes through the inter-till service on loopback.
TEST_F(WiFiManTest, AnotherTillGetsACodeFromTheDataMasterOverTheNetwork) {
  Import("NET-1\n");
  uint16_t port = 0;
  {
    brenlo::net::UdpSocket probe;
    // Port 0 lets the system pick a free port. The socket closes at the end of the block, so the
    // tills can bind that port themselves.
    probe.Open((127u << 24) | 1u, 0);
    port = probe.LocalPort();
  }
  auto options = [port](int till) {
    CYQNet::Options o;
    o.siteKey = nettest::TestSiteKey();
    o.till = till;
    o.port = port;
    // Each till has its own loopback address, which lets both use the same port in one process.
    // Other till numbers get an empty address.
    o.mapEntry = [](int t) { return t == 1 || t == 2 ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  };
  CYQNet master, other;
  // Only till 1 answers the command. Both tills live in one process and share g_IsMaster, so the
  // flag tested by the handler is the same one the fixture set.
  master.RegisterHandler(kYqCmdWifi, &WifiNetCommand);
  ASSERT_EQ(1, master.Start(options(1)));
  ASSERT_EQ(1, other.Start(options(2)));
  WifiReply reply;
  // Two results are kept apart: the return value is that of the network call, and reply.status
  // that of the Wi-Fi operation. Running out of codes below is a network success.
  ASSERT_EQ(0, WifiRequestOn(other, 1, kWifiReserve, 0, 0, reply));
  EXPECT_EQ(0, reply.status);
  EXPECT_EQ("NET-1", reply.code);
  ASSERT_EQ(0, WifiRequestOn(other, 1, kWifiMarkUsed, reply.id, 0x0200000a, reply));
  EXPECT_EQ(0, reply.status);
  EXPECT_EQ(0, WifiRequestOn(other, 1, kWifiReserve, 0, 0, reply));
  EXPECT_EQ(kWifiNoFreeCode, reply.status);
  // A till that is not the data master answers 151: the caller sees it in the error.
  g_IsMaster = 0;
  // The handler's answer is passed on in the second byte, 151 * 256 = 38656, so it cannot be taken
  // for the 0 of a request that went through.
  EXPECT_EQ(151 << 8, WifiRequestOn(other, 1, kWifiReserve, 0, 0, reply));
  other.Stop();
  master.Stop();
}

}  // namespace
