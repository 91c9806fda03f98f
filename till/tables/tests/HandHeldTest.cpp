// The hand-held service: the receive checks, the link cipher, the request processor's session check,
// logon, table, sale and payment requests on the demo site's rows, and the transport over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/crypto/DesCbc.h"
#include "platform/file/File.h"
#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/ToolSite.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtCrypto.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTransport.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/tables/tests/HandHeldSite.h"

namespace {

using namespace handheldtest;

// The receive checks: each refusal's log text, and the datagrams that are queued.
TEST(HandHeldTransport, TheReceiveChecksDropWhatIsNotARequestOrReplyForThisTill) {
  struct Case {
    std::vector<uint8_t> datagram;
    std::string refusal;
  } cases[] = {
      {std::vector<uint8_t>(9, 0), "CYQExtTransport: invalid packet length 9"},
      {std::vector<uint8_t>(11, 0), "CYQExtTransport: invalid packet length 11"},
      {std::vector<uint8_t>(2049, 0), "CYQExtTransport: invalid packet length 2049"},
      {Bytes("03 5933 0400 0000 0100 0000 00"), "CYQExtTransport bad pkt: 03 59 33 04 00 00 00 01 00 00 00 00"},
      {Bytes("01 5A33 0400 0000 0100 0000 00"), "CYQExtTransport bad pkt: 01 5A 33 04 00 00 00 01 00 00 00 00"},
      {Bytes("01 5933 0400 0000 0100 F507 00"), "CYQExtTransport bad pkt: 01 59 33 04 00 00 00 01 00 F5 07 00"},
      // a length field that claims more than came
      {Bytes("01 5933 0400 0000 0100 0500 00 01"), "CYQExtTransport: invalid packet length 13"},
      {Bytes("01 5933 0400 0000 0100 0000 07"), "CYQExtTransport: code dst 7"},
      {Packet(Bytes("0103000000"), 4, 1, "Y3", 6), "CYQExtTransport: incorrect dst 6"},
      {Packet(Bytes("0103000000"), 4, 1, "K1"), ""},
      {Packet({}), ""},
      {Bytes("02 5933 0400 0000 0100 0000 00"), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.refusal, CYQExtTransport::CheckDatagram(c.datagram.data(), static_cast<int>(c.datagram.size()), 0))
        << c.refusal;
  EXPECT_EQ("", CYQExtTransport::CheckDatagram(Packet({}, 4, 1, "Y3", 5).data(), 12, 5)) << "own id 5";
}

TEST(HandHeldTransport, TheAllowListTakesIdsAndAddresses) {
  EXPECT_TRUE(CYQExtTransport::DeviceAllowed("", 9, "10.0.0.9"));
  EXPECT_TRUE(CYQExtTransport::DeviceAllowed("4, 9@10.0.0.9", 9, "10.0.0.9"));
  EXPECT_TRUE(CYQExtTransport::DeviceAllowed("4, 9@10.0.0.9", 4, "10.0.0.1"));
  EXPECT_FALSE(CYQExtTransport::DeviceAllowed("4, 9@10.0.0.9", 9, "10.0.0.8"));
  EXPECT_FALSE(CYQExtTransport::DeviceAllowed("4;5", 6, "10.0.0.1"));
}

// The cipher: its lengths and padding, and the vector the devices were checked against
// (openssl enc -des-cbc -K 133457799bbcdff1 -iv 0 with the legacy provider).
TEST(HandHeldCrypto, LengthsPaddingAndTheKnownVector) {
  CYQExtCrypto crypto;
  const uint8_t key[8] = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};
  ASSERT_EQ(1, crypto.ImportKey(8, key));
  EXPECT_EQ(0, crypto.ImportKey(7, key));
  EXPECT_EQ(Bytes("08 02 0000 01660000 08000000 133457799bbcdff1"),
            std::vector<uint8_t>(crypto.KeyBlob(), crypto.KeyBlob() + 20));
  uint8_t buf[2040] = {1, 5, 0, 0, 0};
  ASSERT_EQ(8, crypto.Encrypt(buf, 5, sizeof buf));
  EXPECT_EQ(Bytes("2c54c8cf2262d78c"), std::vector<uint8_t>(buf, buf + 8));
  ASSERT_EQ(5, crypto.Decrypt(buf, 8));
  EXPECT_EQ(Bytes("0105000000"), std::vector<uint8_t>(buf, buf + 5));
  for (auto [plain, cipher] : {std::pair{0, 8}, {7, 8}, {8, 16}, {2030, 2032}, {2031, 2032}}) {
    std::vector<uint8_t> data(2040, 0x5A);
    EXPECT_EQ(cipher, crypto.Encrypt(data.data(), plain, 2036)) << plain;
    EXPECT_EQ(plain, crypto.Decrypt(data.data(), cipher)) << plain;
  }
  std::vector<uint8_t> big(2040, 0);
  EXPECT_EQ(0, crypto.Encrypt(big.data(), 2032, 2036)) << "2040 bytes do not fit in 2036";
  EXPECT_EQ(0, crypto.Decrypt(big.data(), 12)) << "not a whole number of blocks";
  EXPECT_EQ(0, crypto.Decrypt(big.data(), 0));
  // Padding that is not PKCS #5's: a last block enciphered with a wrong pad byte.
  const uint8_t zero[8] = {};
  brenlo::crypto::DesCbc des(key);
  uint8_t bad[16] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(16u, des.Encrypt(bad, 8, sizeof bad, zero));
  bad[15] ^= 1;   // the last block garbled
  EXPECT_EQ(0, crypto.Decrypt(bad, 16));
}

TEST_F(HandHeldSite, TheKeyFileHoldsTheLinkKeyAndTheBuiltInOneStandsWithoutIt) {
  uint8_t key[8];
  std::string why;
  EXPECT_FALSE(CYQExtCrypto::ReadKeyFile(CYQExtCrypto::KeyFilePath(), key, &why));
  EXPECT_EQ("missing", why);
  const uint8_t file[8] = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};
  brenlo::paths::MakeDirs(brenlo::paths::Map("Data\\Keys"));
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(CYQExtCrypto::KeyFilePath(), file, 7));
  EXPECT_FALSE(CYQExtCrypto::ReadKeyFile(CYQExtCrypto::KeyFilePath(), key, &why));
  EXPECT_EQ("not 8 bytes long", why);
  {
    CYQExtCrypto crypto;   // a short key file: the built-in key
    uint8_t a[8] = {1, 5, 0, 0, 0};
    crypto.Encrypt(a, 5, 8);
    EXPECT_NE(Bytes("2c54c8cf2262d78c"), std::vector<uint8_t>(a, a + 8));
  }
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(CYQExtCrypto::KeyFilePath(), file, 8));
  CYQExtCrypto crypto;
  uint8_t b[8] = {1, 5, 0, 0, 0};
  crypto.Encrypt(b, 5, 8);
  EXPECT_EQ(Bytes("2c54c8cf2262d78c"), std::vector<uint8_t>(b, b + 8));
}

TEST(HandHeldNumbers, TheItemEntryNumbers) {
  struct Case {
    uint64_t plu;
    int kind, promotion;
    uint32_t number;
  } cases[] = {
      {1001, 0, 0, 1001},
      {100000000000000ull, 0, 0, 100000000},
      {100000000000010ull, 0, 0, 100000010},
      {100000000000011ull, 0, 0, static_cast<uint32_t>(100000000000011ull & 0xFFFFFFFFu)},
      {100000000001000ull, 0, 0, 99999100},
      {100000000001999ull, 0, 0, 100000099},
      {100000000000905ull, 2, 0, 5},
      {100000000000905ull, 1, 17, 17},
  };
  for (const Case& c : cases) EXPECT_EQ(c.number, HandHeldItemNumber(c.plu, c.kind, c.promotion)) << c.plu;
}

// The session check: the codes that need no open session, and the refusals of the others.
TEST_F(HandHeldSite, TheSessionCheckAndItsExemptions) {
  EXPECT_EQ(100, Ask("").code) << "an empty payload";
  SetTillStateCached(1, 0);
  for (const char* hex : {"00 0300", "ff", "fe", "51 0100 0100"}) {
    Result r = Ask(hex);
    EXPECT_NE(1100, r.result) << hex << ": " << r.text;
  }
  for (const char* hex : {"05 0500 0000 0300", "08 0500 0000", "0a 0500 0000 0000", "32 0500 0000 0000", "55 0100",
                          "04", "1e"}) {
    Result r = Ask(hex);
    EXPECT_EQ(1100, r.result) << hex;
    EXPECT_EQ("Session not open!", r.text);
  }
  // A logon is exempt, and checks the session of the console proxy it asks for itself.
  EXPECT_EQ("Session not open!", Ask("01 0300 0000").text);
  EXPECT_EQ(0, Ask("01 0300 0200").result) << "till 2's session is open";
  SetTillStateCached(1, 1);
  EXPECT_EQ(101, Ask("04").result);
  EXPECT_EQ("Unknown request 4", Ask("04").text);
  EXPECT_EQ(0u, Ask("1e").payload.size()) << "code 30: an empty reply";
  partner_.consoleProxy = 9;
  EXPECT_EQ("Proxy till out of range!", Ask("08 0500 0000").text);
}

// Logon: each refusal, in order, and what a success sets.
TEST_F(HandHeldSite, LogonRefusalsAndSuccess) {
  ExpectAnswers({
      {"01 0200 0900", 1101, "Proxy till out of range!"},
      {"15 0200 0000 0000 0900", 1102, "Print Proxy till out of range!"},
      {"01 6300 0000", 10, "Server 99 not found!"},
      {"02 0100 0000 0100", 11, "Invalid password!"},
      {"01 0200", 1110, "Invalid (4) structure item no. 4"},
  });
  EXPECT_EQ(0, partner_.server);
  CSrvrWhere::SetLogOn(3, 2, 0);
  EXPECT_EQ("Logon failed. Server 3 is logged on at till 2", Ask("01 0300 0000").text);
  CSrvrWhere::SetLogOn(3, 9, 1);
  EXPECT_EQ("Logon failed. Server 3 is logged on at hand device 9", Ask("01 0300 0000").text);
  CSrvrWhere::SetLogOn(3, 0, 0);
  Result r = Ask("16 0100 0200 d204 0200 01000000");
  ASSERT_EQ(0, r.result) << r.text;
  EXPECT_EQ(9, Get<int16_t>(r.payload.data() + 3)) << "the manager's Auth";
  EXPECT_EQ("Manager", std::string(reinterpret_cast<const char*>(r.payload.data() + 5)));
  EXPECT_EQ(1, partner_.server);
  EXPECT_EQ(2, partner_.consoleProxy);
  EXPECT_EQ(2, partner_.printProxy);
  EXPECT_EQ(1u, partner_.options);
  CTillVars vars;
  EXPECT_EQ(2, vars.Value("HHConsolProxy", 4));
  int till = 0, external = 0, claimed = 0;
  int32_t value = 0;
  CSrvrWhere::LocateEx(1, &till, &external, &claimed, &value);
  EXPECT_EQ(4, till);
  EXPECT_EQ(1, external);
  // Another server's logon logs the first off, even when it is refused.
  EXPECT_EQ(10, Ask("01 6300 0000").result);
  CSrvrWhere::LocateEx(1, &till, &external, &claimed, &value);
  EXPECT_EQ(0, till);
  EXPECT_EQ(0, partner_.server);
}

TEST_F(HandHeldSite, WrongPasswordsRefuseTheDeviceAndTheSettingRefusesLogonsWithout) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(11, Ask("02 0100 0000 0100").result);
  EXPECT_EQ(11, Ask("02 0100 0000 d204").result) << "refused for a minute after five wrong ones";
  EXPECT_EQ(1, Ask("03 0100 d204").payload.at(1)) << "the server check is refused too";
  Partner other;
  other.id = 5;
  EXPECT_EQ(0, Ask("02 0100 0000 d204", &other).result) << "another device is not";
  EXPECT_EQ(0, Ask("00 0100", &other).result);
  EXPECT_EQ(0, Ask("01 0100 0000", &other).result) << "without HHNOPASSWORDLESS a logon needs no password";
  EXPECT_EQ(0, Ask("00 0100", &other).result);
  Settings("[KWNET]\r\nHHNOPASSWORDLESS=1\r\n");
  ExtProcess().Init();
  EXPECT_EQ(11, Ask("01 0100 0000", &other).result);
  EXPECT_EQ(0, Ask("01 0200 0000", &other).result) << "Anna has no password";
  Settings("[KWNET]\r\n");
  ExtProcess().Init();
}

TEST_F(HandHeldSite, LogoffActsOnlyOnTheDevicesOwnServer) {
  LogOnAnna();
  Partner other;
  other.id = 5;
  EXPECT_EQ("Server logoff OK", Ask("00 0200", &other).text);
  int till = 0, external = 0, claimed = 0;
  int32_t value = 0;
  CSrvrWhere::LocateEx(2, &till, &external, &claimed, &value);
  EXPECT_EQ(4, till) << "another device cannot log Anna off";
  EXPECT_EQ("Server logoff OK", Ask("00 0200").text);
  CSrvrWhere::LocateEx(2, &till, &external, &claimed, &value);
  EXPECT_EQ(0, till);
  EXPECT_EQ(0, partner_.server);
}

TEST_F(HandHeldSite, InformationRequests) {
  Result r = Ask("51 0300 0100 1027 0f27");   // functions 1, 10000, 9999
  ASSERT_EQ(23u, r.payload.size());
  EXPECT_EQ(3, Get<uint16_t>(r.payload.data() + 3));
  EXPECT_EQ(10000, Get<uint16_t>(r.payload.data() + 11));
  EXPECT_EQ(1201, Ask("51 0000").result);
  std::string many = "51 9001";
  for (int i = 0; i < 400; ++i) many += " 0100";
  EXPECT_EQ(2033u, Ask(many).payload.size()) << "400 numbers: 338 entries";
  EXPECT_EQ(1110, Ask("51 0500 0100").result) << "a count the payload does not hold";
  r = Ask("fe");
  ASSERT_EQ(144u, r.payload.size());
  r = Ask("ff");
  EXPECT_EQ(0, r.result);
  EXPECT_EQ(0, Ask("6e 0200").result);
  EXPECT_EQ(2, partner_.printProxy);
  EXPECT_EQ(1151, Ask("6e 0900").result);
  EXPECT_EQ(5u, Ask("55 0100").payload.size());
}

// A table from opening to payment, and the refusals of the sale requests.
TEST_F(HandHeldSite, ATableOpenedSoldFetchedAndPaid) {
  LogOnAnna();
  EXPECT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  EXPECT_EQ(Bytes("05 0000 0500 0000"), Ask("05 0500 0000 0200").payload) << "opened again: not created";
  EXPECT_EQ(1104, Ask("05 0600 0000 0300").result) << "another server than the device's";
  EXPECT_EQ("Table 99 out of range", Ask("05 6300 0000 0200").text) << "the demo till's TblMax";
  Partner other;
  other.id = 5;
  other.consoleProxy = other.printProxy = 1;
  EXPECT_EQ(0, Ask("01 0300 0000", &other).result);
  EXPECT_EQ("Table 5 not opened by this device", Ask("08 0500 0000", &other).text) << "held by the device";
  EXPECT_EQ(Bytes("0a 0000 00"), Ask("0a 0500 0000 0100 e9030000 0000 0200").payload);
  EXPECT_EQ("Table 5 in use by server 2", Ask("08 0500 0000", &other).text) << "the sale released it";
  Result fetch = Ask("08 0500 0000");
  ASSERT_EQ(25u, fetch.payload.size());
  EXPECT_EQ(1, Get<uint16_t>(fetch.payload.data() + 9));
  EXPECT_EQ(1040, Get<int32_t>(fetch.payload.data() + 13));
  EXPECT_EQ(Bytes("e9030000 0000 0200"), std::vector<uint8_t>(fetch.payload.begin() + 17, fetch.payload.end()));
  EXPECT_EQ("Insufficient payments", Ask("32 0500 0000 0100 0100 e8030000 00000000").text);
  Result x = Ask("6c 00 0000 0500 0000");
  ASSERT_EQ(37u + 14u, x.payload.size());
  EXPECT_EQ(1040, Get<int32_t>(x.payload.data() + 13)) << "nothing of the refused payment was stored";
  EXPECT_EQ(1400, Ask("6c 00 0500 0500 0000").result);
  EXPECT_EQ(Bytes("32 0000 0500 0000"), Ask("32 0500 0000 0100 0100 10040000 00000000").payload);
  brenlo::registry::yqtrx_def e;
  ASSERT_TRUE(brenlo::registry::Registry().GetEntry(5, 0, e));
  EXPECT_TRUE(e.StateFlags & 1) << "closed";
  CTillVars vars;
  EXPECT_EQ(static_cast<int32_t>(e.TrnNo), vars.Value("HHIDRctTrnno", 4));
  EXPECT_EQ("Table 5 open error 0", Ask("08 0500 0000").text) << "the paid bill is no open one";
  EXPECT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload) << "the table opens anew";
}

TEST_F(HandHeldSite, SaleRefusals) {
  LogOnAnna();
  ASSERT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  // Three lines on a transaction of 998 items.
  {
    CTransaction t;
    brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
    ASSERT_TRUE(reg.TranOpen(t, 5, 0, 2, false, false, false));
    for (int i = 0; i < 998; ++i) ASSERT_TRUE(t.AddProductItem(1001, 1, 0, 0, 1, 1, 0, 0));
    t.head.TillActive = 0;
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(reg.TranDispatch(t));
  }
  EXPECT_EQ("Insufficient space (2) for 3 items",
            Ask("0a 0500 0000 0300 e9030000 0000 0100 e9030000 0000 0100 e9030000 0000 0100").text);
  ASSERT_EQ(Bytes("05 0100 0600 0000"), Ask("05 0600 0000 0200").payload);
  struct Case {
    std::string hex;
    int result;
    std::string text;
  } cases[] = {
      // a line the count promises and the payload does not hold
      {"0a 0600 0000 0200 e9030000 0000 0100", 1110, "Invalid (4) structure item no. 1"},
      // SELLX2, subtype 1: the third line unknown; nothing of the first two is kept
      {"65 01 0600 0000 0300 01 00 e9030000 0000 0100 00 00000000 0000 0000"
       " e9030000 0000 0100 00 00000000 0000 0000 39300000 0000 0100 00 00000000 0000 0000",
       1766, "Table 6 item 3 PLU 12345 not found"},
      // a free text of 41 characters: reason 1 on subtype 1, 1767 on subtype 0
      {"65 01 0600 0000 0100 01 00 e9030000 0800 0100 00 00000000 0000 0000 2900" + std::string(82, '4') + "00 63",
       1110, "Invalid (1) structure item no. 0"},
      {"65 00 0600 0000 0100 01 00 e9030000 0800 0100 00 00000000 2900" + std::string(82, '4') + "00 63", 1767,
       "Invalid free text (41)"},
      // a text without its NUL, and one whose NUL is not followed by "c"
      {"64 0600 0000 0100 01 00 e9030000 0800 0100 0200 4142 01 63", 1110, "Invalid (2) structure item no. 0"},
      {"64 0600 0000 0100 01 00 e9030000 0800 0100 0200 4142 00 64", 1110, "Invalid (3) structure item no. 0"},
      {"0b 0600 0000 0300 0100", 1110, "Invalid (4) structure item no. 12"},
  };
  for (const Case& c : cases) {
    Result r = Ask(c.hex);
    EXPECT_EQ(c.result, r.result) << c.hex;
    EXPECT_EQ(c.text, r.text) << c.hex;
  }
  Result x = Ask("6c 00 0000 0600 0000");
  EXPECT_EQ(0, Get<uint16_t>(x.payload.data() + 9)) << "table 6 holds nothing of the refused requests";
  // A status PLU sets the level of the table and adds no item; a free text goes with its line.
  EXPECT_EQ(0, Ask("65 00 0600 0000 0200 01 00 03e1f505 0000 0100 00 00000000"
                   " e9030000 0800 0100 00 00000000 0300 414243 00 63")
                   .result);
  EXPECT_EQ(3, TableStatesGetLevel(6, 0));
  x = Ask("6c 00 0000 0600 0000");
  EXPECT_EQ(1, Get<uint16_t>(x.payload.data() + 9));
  // Voids: an index beyond the items is passed over.
  EXPECT_EQ(0, Ask("0b 0600 0000 0200 0000 f401").result);
  x = Ask("6c 00 0000 0600 0000");
  EXPECT_EQ(1, Get<uint16_t>(x.payload.data() + 37 + 4) & 1) << "voided";
}

// The other table requests: covers, release, move, the extended open, the split list, the bill, the group
// bill's lead rule, the receipt reprint and the seat checklist.
TEST_F(HandHeldSite, TableRequests) {
  LogOnAnna();
  EXPECT_EQ("Transaction not found", Ask("8b 0000").text) << "no payment from this device yet";
  EXPECT_EQ(0, Ask("09 0300 0000").result) << "releasing a table that is not open is no error";
  ASSERT_EQ(Bytes("05 0100 0500 0000"), Ask("05 0500 0000 0200").payload);
  EXPECT_EQ("Table 5 Order is empty", Ask("28 0500 0000").text);
  EXPECT_EQ(0, Ask("06 0500 0000 0400").result);
  EXPECT_EQ(0, Ask("0a 0500 0000 0100 e9030000 0000 0100").result);
  Result fetch = Ask("08 0500 0000");
  EXPECT_EQ(4, Get<uint16_t>(fetch.payload.data() + 7)) << "covers";
  // Code 90: a new split of table 5 (0x10), then the split list (0x20) once it has two.
  EXPECT_EQ(Bytes("5a 0100 0500 0100 0000"), Ask("5a 0500 0000 0200 1100").payload);
  Result list = Ask("5a 0500 0000 0200 2000");
  ASSERT_EQ(7u + 36u, list.payload.size());
  EXPECT_EQ(95, list.payload[0]);
  EXPECT_EQ(2, Get<uint16_t>(list.payload.data() + 3));
  EXPECT_EQ(520, Get<int32_t>(list.payload.data() + 7 + 4)) << "split 0's total";
  EXPECT_EQ(list.payload, [&] {
    Result again = Ask("5f 00 0500");
    again.payload[0] = 95;
    return again.payload;
  }());
  // Move split 1 onto split 0 (open): refused; onto table 8: moved.
  EXPECT_EQ("Table 5 is in use", Ask("46 0500 0100 0500 0000").text);
  EXPECT_EQ(0, Ask("46 0500 0100 0800 0000").result);
  brenlo::registry::yqtrx_def e;
  EXPECT_TRUE(brenlo::registry::Registry().GetEntry(8, 0, e));
  EXPECT_FALSE(brenlo::registry::Registry().GetEntry(5, 1, e));
  // The bill: the 23-byte reply with the total; the group flag on a member that is not the lead.
  Result bill = Ask("28 0500 0000");
  ASSERT_EQ(23u, bill.payload.size());
  EXPECT_EQ(520, Get<int32_t>(bill.payload.data() + 7));
  {
    CTransaction t;
    brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
    ASSERT_TRUE(reg.TranOpen(t, 8, 0, 2, false, false, false));
    t.head.RegWord = 5;   // a member of table 5's group
    t.head.TillActive = 0;
    ASSERT_TRUE(t.Save());
    ASSERT_TRUE(reg.TranDispatch(t));
    CTransaction five;   // its bill printed (this site has no bill printer)
    ASSERT_TRUE(reg.TranOpen(five, 5, 0, 2, false, false, false));
    five.head.StateFlags |= trnflags::kBillPrinted;
    five.head.TillActive = 0;
    ASSERT_TRUE(five.Save());
    ASSERT_TRUE(reg.TranDispatch(five));
  }
  EXPECT_EQ("Table 8 is not lead (group 5)", Ask("28 0800 0000 0100").text);
  EXPECT_EQ("Bill printed, voids not allowed", Ask("0b 0500 0000 0100 0000").text);
  // Another device cannot release the table it holds; release by its own device.
  Partner other;
  other.id = 5;
  other.consoleProxy = other.printProxy = 1;
  EXPECT_EQ("Logon failed. Server 2 is logged on at hand device 4", Ask("01 0200 0000", &other).text);
  EXPECT_EQ(0, Ask("01 0300 0000", &other).result);
  ASSERT_EQ(0, Ask("05 0800 0000 0200").payload.at(1));
  EXPECT_EQ("Table 8 owned by terminal 4", Ask("09 0800 0000", &other).text);
  EXPECT_EQ(0, Ask("09 0800 0000").result);
  // Paid: the receipt reprints from the device (its last payment) and by the table.
  EXPECT_EQ(0, Ask("32 0500 0000 0100 0100 08020000 00000000").result);
  EXPECT_EQ(0, Ask("8b 0000").result);
  EXPECT_EQ(0, Ask("8b 0500").result);
  EXPECT_EQ("Cannot print bar checklist", Ask("8c 0000 0000").text);
  EXPECT_EQ(0u, Ask("8c 0800 0000").payload.size());
}

// The transport over loopback: replies to the device port, repetitions answered from the stored reply,
// an enciphered link answered enciphered, and the proxies kept across a restart.
class HandHeldLoopback : public HandHeldSite {
 protected:
  void SetUp() override {
    HandHeldSite::SetUp();
    ASSERT_EQ(0, device_.Open(0x7F000001, 0));
    transport_ = std::make_unique<CYQExtTransport>();
    transport_->SetBindAddress("127.0.0.1");
    transport_->SetListenPort(0);
    transport_->SetDevicePort(device_.LocalPort());
    ASSERT_EQ(1, transport_->Start());
  }
  void TearDown() override {
    transport_.reset();
    HandHeldSite::TearDown();
  }
  // Sends from another socket than the device's own: the reply must come to the device port.
  std::vector<uint8_t> Exchange(const std::vector<uint8_t>& datagram) {
    brenlo::net::UdpSocket from;
    EXPECT_EQ(0, from.Open(0x7F000001, 0));
    int error = 0;
    EXPECT_GT(from.SendTo(datagram.data(), datagram.size(), 0x7F000001,
                          static_cast<uint16_t>(transport_->ListenPort()), &error), 0);
    std::vector<brenlo::net::Poller::Ready> ready;
    uint8_t buf[4096];
    for (int i = 0; i < 100; ++i) {
      brenlo::net::WaitAny({{device_.Fd(), brenlo::net::Poller::kReadable}}, 100, ready);
      const int n = device_.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &error);
      if (n >= 0) return std::vector<uint8_t>(buf, buf + n);
    }
    return {};
  }
  brenlo::net::UdpSocket device_;
  std::unique_ptr<CYQExtTransport> transport_;
};

TEST_F(HandHeldLoopback, RepliesRepetitionsAndTheEncipheredLink) {
  std::vector<uint8_t> reply = Exchange(Packet(Bytes("0103000000"), 4, 2));
  ASSERT_EQ(12u + 35u, reply.size());
  EXPECT_EQ(Bytes("025933000004000200230000"), std::vector<uint8_t>(reply.begin(), reply.begin() + 12));
  EXPECT_EQ(Bytes("025933000004000900000064"), Exchange(Packet({}, 4, 9)));
  // The same sequence again: the stored reply, the request not processed.
  const uint64_t processed = transport_->Processed();
  EXPECT_EQ(Bytes("025933000004000900000064"), Exchange(Packet(Bytes("05 0500 0000 0300"), 4, 9)));
  EXPECT_EQ(processed, transport_->Processed());
  // Sequence 0 is never a repetition.
  Exchange(Packet(Bytes("ff"), 4, 0));
  Exchange(Packet(Bytes("ff"), 4, 0));
  EXPECT_EQ(processed + 2, transport_->Processed());
  // "K1": deciphered, answered enciphered; then "Y3" in plain again.
  CYQExtCrypto crypto;
  std::vector<uint8_t> payload = Bytes("0103000000");
  payload.resize(16);
  payload.resize(static_cast<size_t>(crypto.Encrypt(payload.data(), 5, 16)));
  reply = Exchange(Packet(payload, 4, 10, "K1"));
  ASSERT_EQ(12u + 40u, reply.size());
  EXPECT_EQ('K', reply[1]);
  EXPECT_EQ(35, crypto.Decrypt(reply.data() + 12, 40));
  EXPECT_EQ(Bytes("0100000100546f6d"), std::vector<uint8_t>(reply.begin() + 12, reply.begin() + 20));
  reply = Exchange(Packet(Bytes("03"), 4, 11, "K1"));   // a cipher of one byte does not decipher
  ASSERT_EQ(12u, reply.size());
  EXPECT_EQ(100, reply[11]);
  reply = Exchange(Packet(Bytes("ff"), 4, 12));
  EXPECT_EQ('Y', reply[1]);
  EXPECT_GT(reply.size(), 12u);
}

TEST_F(HandHeldLoopback, TheProxiesOutliveARestart) {
  ASSERT_FALSE(Exchange(Packet(Bytes("15 0200 0200 0000 0100"), 7, 1)).empty());
  Partner p;
  ASSERT_TRUE(transport_->GetPartner(7, p));
  EXPECT_EQ(2, p.consoleProxy);
  EXPECT_EQ(1, p.printProxy);
  transport_->Stop();
  EXPECT_FALSE(transport_->GetPartner(7, p)) << "the devices are forgotten when the service stops";
  ASSERT_EQ(1, transport_->Start());
  ASSERT_FALSE(Exchange(Packet(Bytes("ff"), 7, 2)).empty());
  ASSERT_TRUE(transport_->GetPartner(7, p));
  EXPECT_EQ(2, p.consoleProxy);
  EXPECT_EQ(1, p.printProxy);
  EXPECT_EQ(0, p.server) << "the server is not";
}

TEST_F(HandHeldLoopback, SendToADeviceAndTheTestHookFile) {
  uint8_t reply[64];
  int code = 0, size = sizeof reply;
  EXPECT_EQ(0, transport_->Send(8, Bytes("01").data(), 1, &code, reply, &size, 50));
  EXPECT_EQ(CYQExtTransport::kErrUnknown, transport_->LastError());
  ASSERT_TRUE(root_->Write("YExtTest.txt", "M 0\nP 8 127.0.0.1\nX ignored\n"));
  transport_->ReadTestFile(brenlo::paths::Map("YExtTest.txt"));
  Partner p;
  ASSERT_TRUE(transport_->GetPartner(8, p));
  EXPECT_EQ(7777, Get<uint16_t>(p.pkt + 7));
  // The device answers the till's request with the send counter as its sequence.
  std::thread answer([this] {
    uint8_t buf[64];
    int error = 0;
    std::vector<brenlo::net::Poller::Ready> ready;
    for (int i = 0; i < 100; ++i) {
      brenlo::net::WaitAny({{device_.Fd(), brenlo::net::Poller::kReadable}}, 100, ready);
      if (device_.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &error) >= 12) break;
    }
    std::vector<uint8_t> r = Bytes("02 5933 0800 0000 0000 0200 00 aabb");
    brenlo::net::UdpSocket s;
    s.Open(0x7F000001, 0);
    s.SendTo(r.data(), r.size(), 0x7F000001, static_cast<uint16_t>(transport_->ListenPort()), &error);
  });
  size = sizeof reply;
  EXPECT_EQ(1, transport_->Send(8, Bytes("50").data(), 1, &code, reply, &size, 3000));
  answer.join();
  EXPECT_EQ(2, size);
  EXPECT_EQ(0xaa, reply[0]);
}

}  // namespace
