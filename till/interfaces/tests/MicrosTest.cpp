// The Micros link: its frame and receiver, request names, the amount fields and answers; the owning
// till's line on a pseudo-terminal the test plays as the hotel system, its timers driven through Tick
// with the milliseconds the test gives; command 78's payload; the posting record of a sale and the
// postings of a completed sale.
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/devsio/DevSio.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/interfaces/tests/HotelTestSupport.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/opdb/TillRoutines.h"
#include "till/opdb/TillVars.h"

namespace {

using namespace saletest;
using brenlo::text::Format;

TEST(MicrosLines, IdentificationAndFrame) {
  const struct {
    int till;
    const char* id;
    const char* expected;
  } ids[] = {{7, "HOTEL", "07HOTEL           "},
             {7, "05HOTEL", "05HOTEL           "},
             {120, "H", "99H               "},
             {3, "", "03                "},
             {1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "01ABCDEFGHIJKLMNOP"}};
  for (const auto& c : ids) EXPECT_EQ(c.expected, micros::Identification(c.till, c.id)) << c.id;
  // Till 7's enquiry of account 101 by server 5.
  const std::string data = micros::Enquiry("101", 5);
  EXPECT_EQ(" 1 101                5", data);
  EXPECT_EQ(23u, data.size());
  const std::string frame = micros::Frame(micros::Identification(7, "HOTEL"), data);
  EXPECT_EQ("\x01" "07HOTEL" + std::string(11, ' ') + "\x02" + data + "\x03" "0680" "\x04", frame);
  // Characters above 127 make the signed sum negative: four digits still, and the frame reads back.
  const std::string high = micros::Frame(std::string(18, '\xE9'), "\xFF\xFF");
  EXPECT_EQ(1u + 18 + 1 + 2 + 1 + 4 + 1, high.size());
  EXPECT_EQ(Format("%04X", (18 * -23 + 2 - 2 + 3) & 0xFFFF), high.substr(23, 4));
  micros::Receiver rx;
  micros::Receiver::Result last = micros::Receiver::kNothing;
  for (char b : high) last = rx.Feed(b);
  EXPECT_EQ(micros::Receiver::kFrame, last);
  EXPECT_EQ("\xFF\xFF", rx.data);
}

TEST(MicrosLines, TheReceiverRefusesBrokenFrames) {
  const std::string good = micros::Frame(micros::Identification(2, "X"), "DATA");
  std::string badSum = good, fifth = good;
  badSum[badSum.size() - 2] = badSum[badSum.size() - 2] == '0' ? '1' : '0';
  fifth.insert(fifth.size() - 1, "0");
  const struct {
    const char* name;
    std::string bytes;
    micros::Receiver::Result result;
    int error;
  } cases[] = {{"good", good, micros::Receiver::kFrame, 0},
               {"wrong checksum", badSum, micros::Receiver::kError, micros::kErrChecksum},
               {"a fifth checksum character", fifth, micros::Receiver::kError, micros::kErrNoEot}};
  for (const auto& c : cases) {
    micros::Receiver rx;
    micros::Receiver::Result last = micros::Receiver::kNothing;
    for (char b : c.bytes)
      if (last == micros::Receiver::kNothing) last = rx.Feed(b);
    EXPECT_EQ(c.result, last) << c.name;
    EXPECT_EQ(0, rx.State()) << c.name;
    if (c.result == micros::Receiver::kError) {
      EXPECT_EQ(c.error, rx.error) << c.name;
    }
  }
  // Of a long frame the first 1032 data bytes are kept.
  micros::Receiver rx;
  std::string longFrame = "\x01" + std::string(18, ' ') + "\x02" + std::string(1100, 'x') + "\x03";
  int sum = 0;
  for (size_t i = 1; i < longFrame.size(); ++i) sum += static_cast<int8_t>(longFrame[i]);
  longFrame += Format("%04X", sum & 0xFFFF) + "\x04";
  micros::Receiver::Result last = micros::Receiver::kNothing;
  for (char b : longFrame) last = rx.Feed(b);
  EXPECT_EQ(micros::Receiver::kFrame, last);
  EXPECT_EQ(micros::kMaxKept, rx.data.size());
}

TEST(MicrosLines, RequestNamesAmountsAndAnswers) {
  const struct {
    const char* name;
    bool ok;
    int till, fileNo;
    char kind;
  } names[] = {{"007FFFF.IN1", true, 7, 0xFFFF, '1'}, {"0030001.in2", true, 3, 1, '2'},
               {"003000G.IN2", false, 0, 0, 0},     {"00300001.IN2", false, 0, 0, 0},
               {"0030001.TXT", false, 0, 0, 0}};
  for (const auto& c : names) {
    micros::RequestName n;
    ASSERT_EQ(c.ok, micros::ParseRequestName(c.name, n)) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(c.till, n.till) << c.name;
    EXPECT_EQ(c.fileNo, n.fileNo) << c.name;
    EXPECT_EQ(c.kind, n.kind) << c.name;
  }
  EXPECT_EQ("     12.34", micros::Amount(1234));
  EXPECT_EQ("     -0.50", micros::Amount(-50));
  EXPECT_EQ(" 99999.99", micros::Amount(9999999).substr(1));
  EXPECT_EQ("0000000000", micros::Amount(9999999999LL));
  EXPECT_EQ("  42", micros::Number(42, 4));
  EXPECT_EQ("   0", micros::Number(12345, 4));
  const struct {
    std::string data;
    int result;
    const char* text;
  } answers[] = {{"", 110, "Unknown response from PMS (00)"},
                 {"x", 110, "Unknown response from PMS (78)"},
                 {" 3" + std::string(16, ' '), 111, "Invalid reponse from PMS ( 3)"},
                 {" 2SHORT", 112, "Invalid reponse from PMS (?R)"},
                 {" 2?" + std::string(15, 'x'), 113, "Not unique. Could not post."},
                 {" 2/REFUSED" + std::string(8, ' '), 200, "REFUSED"},
                 {" 2POSTED          ", 0, ""}};
  for (const auto& c : answers) {
    std::string text;
    EXPECT_EQ(c.result, micros::PostingResult(c.data, text)) << c.data;
    EXPECT_EQ(c.text, text) << c.data;
  }
  bool unknown = false;
  const std::vector<std::string> lines = micros::AnswerLines("  101 SMITH J     102 JONES", unknown);
  EXPECT_EQ((std::vector<std::string>{"101 SMITH J     ", "102 JONES"}), lines);
  EXPECT_FALSE(unknown);
  micros::AnswerLines("  /UNKNOWN", unknown);
  EXPECT_TRUE(unknown) << "a first record beginning with '/'";
}

TEST(MicrosLines, PartPaymentScaling) {
  micros::PostingTotals t;
  t.items = 4000;
  t.groups[1] = 1000;
  t.groups[2] = 3001;
  t.discounts = -1;
  t.vat[0] = 4000;
  micros::ScalePart(t, 1000, 0);   // 10.00 of 40.00: a quarter
  EXPECT_EQ(1000, t.items);
  EXPECT_EQ(250, t.groups[1]);
  EXPECT_EQ(750, t.groups[2]) << "750.25 rounded; the largest keeps the sum";
  EXPECT_EQ(0, t.discounts) << "-0.25 rounded half away from zero is 0";
  EXPECT_EQ(1000, t.vat[0]);
  // Half a penny rounds away from zero; the largest takes what the rounding lost.
  micros::PostingTotals h;
  h.items = 300;
  h.groups[1] = 101;
  h.groups[2] = 101;
  h.groups[3] = 98;
  micros::ScalePart(h, 150, 0);
  EXPECT_EQ(150, h.groups[1] + h.groups[2] + h.groups[3]);
  EXPECT_EQ(49, h.groups[3]);
  // The amount within a penny of the deductions: scaled by amount over the bill with the deductions.
  micros::PostingTotals d;
  d.items = 900;
  d.groups[1] = 900;
  micros::ScalePart(d, 101, 100);
  EXPECT_EQ(91, d.items);
}

// Till 3 owns the line on port 1, the slave of a pseudo-terminal the test plays as the hotel system.
class MicrosTest : public hoteltest::LinkTest<CMicros> {
 protected:
  void SetUp() override {
    HotelTest::SetUp();
    Link().Reset();
    brenlo::network::SetMasterTillOverride(3);   // MFTMO from this till's own file
    ASSERT_TRUE(pty_.Ok());
    SysSetting("MFEnable", 1);
    SysSetting("MFTill", 3);
    SysSetting("MFPort", 1);
    Sql("UPDATE CfgSys SET MFID='HOTEL' WHERE Numb=1");
    WriteSettings("COMPORT1=" + pty_.SlavePath() + "\r\nMFTMO=5\r\nMICROSLOG=1\r\n");
    CTillVars vars;
    vars.SetValue("MicrosFileNo", 0, 0xFFFF);
    Link().Init();
    ASSERT_EQ(1, Link().port);
    ASSERT_EQ(5, Link().timeoutS);
  }
  void TearDown() override {
    brenlo::network::SetMasterTillOverride(0);
    LinkTest::TearDown();
  }
  std::string Folder() const { return root_->Path("DATA/MICROS"); }
  std::string Sent(const std::string& text, int kind) {
    EXPECT_EQ(0, Link().PutRequest(text, kind));
    Link().Poll();
    EXPECT_EQ(1, Link().LineState());
    return FromLink(text.size() + 26);
  }
  std::string Answer(const std::string& data) const { return micros::Frame(std::string(18, ' '), data); }
  int Files(const char* pattern) const {
    int n = 0;
    brenlo::file::FileNames(Folder(), pattern, [&n](const std::string&) { ++n; });
    return n;
  }
};

TEST_F(MicrosTest, AnInteractiveRequestIsSentAnsweredAndWaitedFor) {
  EXPECT_EQ(micros::Frame(micros::Identification(3, "HOTEL"), "ENQ"), Sent("ENQ", micros::kInteractive));
  int status = 99;
  EXPECT_FALSE(Link().AnswerReady(status));
  Deliver(std::string(1, micros::kAck));
  EXPECT_EQ(2, Link().LineState());
  Deliver(Answer("  101 SMITH"));
  EXPECT_EQ(std::string(1, micros::kAck), FromLink(1));
  EXPECT_EQ(0, Link().LineState());
  ASSERT_TRUE(Link().AnswerReady(status));
  EXPECT_EQ(micros::kAnswered, status);
  std::string path;
  ASSERT_EQ(0, Link().WaitResponse(path));
  EXPECT_EQ(Folder() + "/003.RSP", path);
  EXPECT_EQ("  101 SMITH", root_->Read("DATA/MICROS/003.RSP"));
  EXPECT_EQ(0, Files("*.IN?")) << "the request is deleted";
  // A wrong checksum is refused with NAK; an answer nobody waits for is logged and dropped.
  std::string broken = Answer("x");
  broken[broken.size() - 2] = broken[broken.size() - 2] == '0' ? '1' : '0';
  Deliver(broken);
  EXPECT_EQ(std::string(1, micros::kNak), FromLink(1));
  Deliver(Answer("late"));
  EXPECT_EQ(std::string(1, micros::kAck), FromLink(1));
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("Micros: MFRxProc error 23"));
  EXPECT_NE(std::string::npos, log.find("Micros:  unexpected msg"));
  // The log file: the frame sent and the bytes received, control bytes by name.
  const std::string file = root_->Read("Data/MicrosLog.TXT");
  EXPECT_NE(std::string::npos, file.find("TX: <SOH>03HOTEL           <STX>ENQ<ETX>")) << file;
  EXPECT_NE(std::string::npos, file.find("RX: <06>\r\n")) << file;
  EXPECT_NE(std::string::npos, file.find("RX: <SOH>                  <STX>  101 SMITH<ETX>")) << file;
}

TEST_F(MicrosTest, SendsTimeOutsAndTheFailureLoggedOnce) {
  const struct {
    const char* name;
    int kind;
    bool nak;          // refused each time, else never acknowledged
    bool left;         // the request file stays (a posting)
  } cases[] = {{"three NAKs", micros::kInteractive, true, false},
               {"three silent sends", micros::kInteractive, false, false},
               {"a posting given up", micros::kPosting, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string frame = Sent("REQ", c.kind);
    for (int send = 2; send <= 3; ++send) {
      if (c.nak) Deliver(std::string(1, micros::kNak));
      else Link().Tick(micros::kTxTimeoutMs - 1), Link().Tick(1);
      EXPECT_EQ(frame, FromLink(frame.size())) << "send " << send << " is the same frame";
    }
    if (c.nak) Deliver(std::string(1, micros::kNak));
    else Link().Tick(micros::kTxTimeoutMs);
    EXPECT_EQ(0, Link().LineState());
    int status = 0;
    if (c.kind == micros::kInteractive) {
      ASSERT_TRUE(Link().AnswerReady(status));
      EXPECT_EQ(micros::kTxFailed, status);
    }
    EXPECT_EQ(c.left ? 1 : 0, Files("*.IN?"));
    brenlo::file::FileNames(Folder(), "*.IN?", [this](const std::string& n) { brenlo::file::FileRemove(Folder() + "/" + n); });
  }
  EXPECT_EQ(1, LogCount("Micros:  tx failed")) << "logged once until a message gets through";
  Sent("REQ", micros::kInteractive);
  Deliver(std::string(1, micros::kAck));
  EXPECT_EQ(1, LogCount("Micros:  tx OK"));
  // Acknowledged, then no answer within MFTMO (5 s): status -2.
  Link().Tick(4999);
  int status = 0;
  EXPECT_FALSE(Link().AnswerReady(status));
  Link().Tick(1);
  ASSERT_TRUE(Link().AnswerReady(status));
  EXPECT_EQ(micros::kNoAnswer, status);
  EXPECT_EQ(1, LogCount("Micros:  no response"));
  // A frame that stops half-way is given up after 10 s.
  Deliver(Answer("HALF").substr(0, 22));
  Link().Tick(micros::kRxTimeoutMs);
  EXPECT_EQ(1, LogCount("Micros:  MFRx timeout 2"));
}

TEST_F(MicrosTest, AnInteractiveRequestGoesBeforeThePostings) {
  EXPECT_EQ(0, Link().PutRequest("P1", micros::kPosting));   // file number FFFF, then 0
  EXPECT_EQ(0, Link().PutRequest("P2", micros::kPosting));
  EXPECT_EQ(0, Link().PutRequest("Q", micros::kInteractive));
  EXPECT_TRUE(brenlo::paths::FileExists(Folder() + "/003FFFF.IN2"));
  EXPECT_TRUE(brenlo::paths::FileExists(Folder() + "/0030000.IN2"));
  EXPECT_TRUE(brenlo::paths::FileExists(Folder() + "/0030001.IN1"));
  root_->Write("DATA/MICROS/003ZZZZ.IN2", "bad name");
  for (const std::string expected : {"Q", "P2", "P1"}) {
    Link().Poll();
    const std::string frame = FromLink(expected.size() + 26);
    EXPECT_EQ("\x02" + expected + "\x03", frame.substr(19, expected.size() + 2));
    Deliver(std::string(1, micros::kAck));
    Deliver(Answer(" 2POSTED          "));
    FromLink(1);
  }
  EXPECT_FALSE(brenlo::paths::FileExists(Folder() + "/003ZZZZ.IN2")) << "a name that does not read is deleted";
  EXPECT_EQ(0, Files("*.IN?"));
  int status = 99;
  ASSERT_TRUE(Link().AnswerReady(status));
  EXPECT_EQ(0, status);
  EXPECT_EQ(" 2POSTED          ", root_->Read("DATA/MICROS/003.RSP")) << "the interactive request's answer";
}

TEST_F(MicrosTest, CommandSeventyEightSetsTheAnswerSlot) {
  uint8_t request[micros::kNotifyPayload] = {}, reply[16] = {};
  for (const int status : {micros::kNoAnswer, micros::kTxFailed, micros::kAnswered}) {
    brenlo::network::PutU16(request, brenlo::network::YQCMD_PMSNOTIFY);
    brenlo::network::PutU16(request + 2, static_cast<uint16_t>(static_cast<int16_t>(status)));
    uint16_t length = 0;
    EXPECT_EQ(0, MicrosNotifyHandler(2, request, reply, &length));
    EXPECT_EQ(2, length);
    int got = 99;
    ASSERT_TRUE(Link().AnswerReady(got));
    EXPECT_EQ(status, got);
  }
  // A new request clears the slot.
  ASSERT_EQ(0, Link().PutRequest("Q", micros::kInteractive));
  int got = 0;
  EXPECT_FALSE(Link().AnswerReady(got));
}

TEST_F(MicrosTest, ThePostingRecord) {
  Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (1, 1, 'Food')");
  Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (2, 2, 'Drink')");
  Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (3, 6, 'Spa')");
  Product(1001, "Soup", {1234}, 2, 1);
  Product(1002, "Wine", {2000}, 2, 2);
  Product(1003, "Sauna", {766}, 2, 3);
  Promo(5, 2, 100);
  Promo(6, 2, 100);
  Sql("UPDATE Promos SET Gratuity=1, Vat=1 WHERE PromNo=6");
  PromoLoadAll();
  auto t = Begun(12);
  t->head.ncovers = 2;
  const auto add = [&t](uint64_t plu, int32_t amount, int vat, bool promoLine) {
    item5_def it;
    it.PluID = plu;
    it.Price = it.Amount = amount;
    it.Quantity = 1;
    it.VATBand = static_cast<uint8_t>(vat);
    if (promoLine) it.LineFlags |= 1u << itemflags::kSubtotalKindShift;
    ASSERT_TRUE(t->AppendItem(it));
  };
  add(1001, 1234, 0, false);
  add(1002, 2000, 1, false);
  add(1003, 766, 6, false);                            // VAT index 6: not counted
  add(syspl::kSubtotalPromo + 5, -300, 0, true);       // a discount
  add(syspl::kSubtotalPromo + 6, 500, 1, true);        // a service charge, counted for VAT
  add(syspl::kSubtotalPromo + 5 + (1ull << 32), -1, 0, true);   // not a promotion PLU: an item
  micros::PostingBuffer b;
  b.account = "101";
  b.lines = {"101 SMITH J     ", "102 JONES A     "};
  b.chosen = 1;
  b.deductions = 50;
  b.payMeth = 3;
  const std::string r = Link().PostingRecord(*t, b);
  ASSERT_EQ(199u, r.size());
  const std::string check = Format("%4d", TrnnoSeq(t->head.TrnNo) % 10000);
  EXPECT_EQ(" 2 101                 101 SMITH J     1   7   7  3  2" + check + check + "   2  4", r.substr(0, 69));
  const std::vector<std::string> money = {"     42.49",   // the bill with the deductions
                                          "     12.34", "     20.00", "      0.00", "      0.00",   // groups 1-4
                                          "     -3.00", "      0.50", "      5.00",                  // discounts, deductions, service
                                          "      0.00", "      7.66", "      0.00", "      0.00",   // groups 5-8
                                          "      0.00"};
  for (size_t i = 0; i < money.size(); ++i) EXPECT_EQ(money[i], r.substr(69 + 10 * i, 10)) << "field " << 14 + i;
  // With MFTax the last four carry the VAT totals; MFGCon 1 sends the table.
  Link().tax = 1;
  Link().groupCheck = 1;
  const std::string v = Link().PostingRecord(*t, b);
  EXPECT_EQ("  12", v.substr(54, 4)) << "the table in the guest-check field";
  EXPECT_EQ("     12.33", v.substr(69 + 80, 10)) << "VAT 0: the soup and the item of the long PLU, not the discount";
  EXPECT_EQ("     25.00", v.substr(69 + 90, 10)) << "VAT 1: the wine and the service charge";
  // A part payment of a quarter of the bill scales the amounts, not the deductions.
  Link().tax = 0;
  b.amount = 1062 + 50;
  const std::string part = Link().PostingRecord(*t, b);
  EXPECT_EQ("     11.12", part.substr(69, 10));
  EXPECT_EQ("      0.50", part.substr(129, 10)) << "the deductions are not scaled";
  // A sale without a department group: group 1 carries the bill with the deductions.
  auto empty = Begun();
  const std::string none = Link().PostingRecord(*empty, b);
  EXPECT_EQ("      0.50", none.substr(79, 10));
}

TEST_F(MicrosTest, PostingsOfACompletedSale) {
  Product(1001, "Soup", {400}, 2, 4);
  auto t = Begun();
  item5_def it;
  it.PluID = 1001;
  it.Price = it.Amount = 400;
  it.Quantity = 1;
  ASSERT_TRUE(t->AppendItem(it));
  EXPECT_EQ(78, Link().PostOtherPayments(*t));
  payment3_def cash{}, room{};
  cash.PayMeth = 0;
  cash.Amount = 300;
  cash.Gratuity = 20;
  room.PayMeth = 4;
  room.pymtype = 4;
  room.Amount = 100;
  ASSERT_TRUE(t->AppendPayment(cash));
  ASSERT_TRUE(t->AppendPayment(room));
  EXPECT_EQ(0, Link().PostOtherPayments(*t));
  ASSERT_EQ(1, Files("*.IN2")) << "the room payment is not posted again";
  const std::string posting = root_->Read("DATA/MICROS/003FFFF.IN2");
  ASSERT_EQ(199u, posting.size());
  EXPECT_EQ(std::string(" 2 ") + std::string(16, ' ') + std::string(20, ' ') + "0", posting.substr(0, 40));
  EXPECT_EQ("  1", posting.substr(66, 3)) << "payment method 0 + 1";
  EXPECT_EQ("      0.20", posting.substr(129, 10)) << "its first deduction";
  t->head.ModeFlags |= trnflags::kTraining;
  EXPECT_EQ(0, Link().PostOtherPayments(*t));
  t->head.ModeFlags &= static_cast<uint16_t>(~trnflags::kTraining);
  Link().otherPayPost = 0;
  EXPECT_EQ(0, Link().PostOtherPayments(*t));
  EXPECT_EQ(1, Files("*.IN2")) << "nothing for a training sale or with MFOTHERPAYPOST 0";
}

}  // namespace
