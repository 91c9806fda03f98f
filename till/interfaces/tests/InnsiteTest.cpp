// The Innsite link: its frame and receiver, request names and answer codes; the department split and
// the messages built from a sale; the owning till's line on a pseudo-terminal the test plays as the
// hotel system, its timers driven through Tick with the milliseconds the test gives (acknowledgement,
// answers, a repeat, NAKs and time-outs, the answer's wait); command 78's payload.
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <tuple>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/devsio/DevSio.h"
#include "till/interfaces/hotel/DeptSplit.h"
#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/tests/HotelTestSupport.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/opdb/TillRoutines.h"
#include "till/opdb/TillVars.h"

namespace {

using namespace saletest;
using brenlo::text::Format;

std::string Fs(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) {
    if (!out.empty() || &f != fields.begin()) out.push_back(innsite::kFs);
    out += f;
  }
  return out;
}

TEST(InnsiteLines, FramesCarrySequenceAndLengthAsTwoCharacters) {
  const struct {
    int value;
    char first, second;
  } pairs[] = {{0, 32, 32}, {31, 32, 63}, {32, 33, 32}, {37, 33, 37}, {1023, 63, 63}};
  for (const auto& c : pairs) EXPECT_EQ(std::string({c.first, c.second}), innsite::Pair(c.value)) << c.value;
  const std::string frame = innsite::Frame(37, std::string(30, 'x'));
  EXPECT_EQ(std::string("\x01\x21\x25\x20\x3e\x02", 6), frame.substr(0, 6));
  EXPECT_EQ(std::string(30, 'x'), frame.substr(6, 30));
  EXPECT_EQ('\x03', frame[36]);
  EXPECT_EQ('\x04', frame.back());
  EXPECT_EQ(40u, frame.size());
  EXPECT_EQ(innsite::Pair(innsite::Checksum(frame.substr(1, 36))), frame.substr(37, 2));
}

TEST(InnsiteLines, TheReceiverReadsFramesAndRefusesBrokenOnes) {
  // A character above 127 makes the signed sum negative: its low 10 bits are still what is compared.
  const std::string good = innsite::Frame(1023, "A\xE9\xFF" "B");
  std::string noStx = good, noEot = good, badSum = good;
  noStx[5] = 'x';
  noEot.back() = 'x';
  badSum[badSum.size() - 2] ^= 1;
  const struct {
    std::string bytes;
    innsite::Receiver::Result result;
    int error;
  } cases[] = {{good, innsite::Receiver::kFrame, 0},
               {noStx, innsite::Receiver::kError, innsite::kErrNoStx},
               {noEot, innsite::Receiver::kError, innsite::kErrNoEot},
               {badSum, innsite::Receiver::kError, innsite::kErrChecksum}};
  for (const auto& c : cases) {
    innsite::Receiver rx;
    innsite::Receiver::Result last = innsite::Receiver::kNothing;
    for (char b : c.bytes)
      if (last == innsite::Receiver::kNothing) last = rx.Feed(b);
    EXPECT_EQ(c.result, last) << brenlo::text::Format("%d", c.error);
    EXPECT_EQ(0, rx.State()) << "the receiver starts over";
    if (c.result == innsite::Receiver::kFrame) {
      EXPECT_EQ(1023, rx.seq);
      EXPECT_EQ("A\xE9\xFF" "B", rx.data);
    } else {
      EXPECT_EQ(c.error, rx.error);
    }
  }
  EXPECT_GT(0, static_cast<int8_t>('\xE9') + static_cast<int8_t>('\xFF') + 'A' + 'B' - 200);
}

TEST(InnsiteLines, RequestNames) {
  const struct {
    const char* name;
    bool ok;
    int till, request, fileNo;
    char kind;
  } cases[] = {{"0030012FFFF.IN1", true, 3, 12, 0xFFFF, '1'}, {"00200000001.in2", true, 2, 0, 1, '2'},
               {"002000000G1.IN2", false, 0, 0, 0, 0},     {"0020000001.IN2", false, 0, 0, 0, 0},
               {"00200000001.TXT", false, 0, 0, 0, 0},     {"x0200000001.IN2", false, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    innsite::RequestName n;
    ASSERT_EQ(c.ok, innsite::ParseRequestName(c.name, n)) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(c.till, n.till) << c.name;
    EXPECT_EQ(c.request, n.request) << c.name;
    EXPECT_EQ(c.fileNo, n.fileNo) << c.name;
    EXPECT_EQ(c.kind, n.kind) << c.name;
  }
}

TEST(InnsiteLines, AnswerCodesAndAccounts) {
  const std::string head(17, innsite::kFs);
  const struct {
    std::string data;
    int result;
    std::string text;
  } cases[] = {{head + " " + Fs({"", "OK"}), 0, ""},
               {head, 0, ""},
               {head + "D" + Fs({"", "NO"}), 100, "Credit denied"},
               {head + "E" + Fs({"", "on dump"}), 104, "Posting to 'On Dump' Account\nAccept?"},
               {head + "E" + Fs({"", "ROOM CLOSED"}), 101, "ROOM CLOSED"},
               {head + "M", 102, "Too many matching names"},
               {head + "Q", 103, "Unknown response from PMS (51)"}};
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(c.result, innsite::AnswerResult(innsite::ParseAnswer(c.data, false), text)) << c.data;
    EXPECT_EQ(c.text, text) << c.data;
  }
  // Accounts of four fields, one with an empty code skipped; the text cut at 30 (21 for a charge).
  const std::string list = head + " " + Fs({"", std::string(40, 't'), "101", "SMITH", "REF001", "x", "", "NOBODY", "",
                                            "x", "102", "JONES", "REF0029", "x"});
  const innsite::Answer a = innsite::ParseAnswer(list, false);
  ASSERT_EQ(2u, a.accounts.size());
  EXPECT_EQ("101", a.accounts[0].code);
  EXPECT_EQ("SMITH", a.accounts[0].name);
  EXPECT_EQ("REF002", a.accounts[1].reference);
  EXPECT_EQ(30u, a.text.size());
  EXPECT_EQ(21u, innsite::ParseAnswer(list, true).text.size());
}

// Till 3 owns the line on port 1, the slave of a pseudo-terminal the test plays as the hotel system.
class InnsiteTest : public hoteltest::LinkTest<CInnsite> {
 protected:
  void SetUp() override {
    HotelTest::SetUp();
    CInnsite::Instance().Reset();
    ASSERT_TRUE(pty_.Ok());
    SysSetting("InnEnable", 1);
    SysSetting("InnTill", 3);
    SysSetting("InnPort", 1);
    WriteSettings("COMPORT1=" + pty_.SlavePath() + "\r\nINNTMO=5\r\nINNSHIFT=B\r\n");
    CTillVars vars;
    vars.SetValue("InnsiteSeqNo", 0, 37);
    vars.SetValue("InnsiteFileNo", 0, 0xFFFF);
    CInnsite::ReqRemove(0);
    Link().Init();
    ASSERT_EQ(1, Link().port);
  }
  void TearDown() override {
    CInnsite::ReqRemove(0);
    LinkTest::TearDown();
  }
  std::string Folder() const { return root_->Path("DATA/INNSITE"); }
  // A request put and sent: the frame the hotel system received.
  std::string Sent(const std::string& text, int kind) {
    EXPECT_EQ(0, Link().PutRequest(text, kind, 0));
    Link().Poll();
    EXPECT_EQ(1, Link().LineState());
    return FromLink(text.size() + 10);
  }
  static bool Done(int& status) {
    CPMSCommon::hotelreqinfo_def info;
    if (!CPMSCommon::ReqFind(0, info) || !info.done) return false;
    status = info.status;
    return true;
  }
  std::unique_ptr<CTransaction> SaleOf(const std::vector<std::pair<uint64_t, int32_t>>& items) {
    auto t = Begun(12);
    for (const auto& [plu, amount] : items) {
      item5_def it;
      it.PluID = plu;
      it.Price = it.Amount = amount;
      it.Quantity = 1;
      EXPECT_TRUE(t->AppendItem(it));
    }
    return t;
  }
};

TEST_F(InnsiteTest, AnInteractiveRequestIsSentAnsweredAndCollected) {
  const std::string frame = Sent("ENQ", innsite::kInteractive);
  EXPECT_EQ(innsite::Frame(37, "ENQ"), frame);
  int status = -1;
  EXPECT_FALSE(Done(status));
  std::string path;
  EXPECT_EQ(innsite::kNotYet, Link().Collect(0, path));
  Deliver(std::string(1, innsite::kAck));
  EXPECT_EQ(2, Link().LineState());
  Deliver(innsite::Frame(5, "ANSWER"));
  EXPECT_EQ(std::string(1, innsite::kAck), FromLink(1));
  EXPECT_EQ(0, Link().LineState());
  ASSERT_TRUE(Done(status));
  EXPECT_EQ(0, status);
  ASSERT_EQ(0, Link().Collect(0, path));
  EXPECT_EQ("ANSWER", root_->Read("DATA/INNSITE/0030000.RSP"));
  EXPECT_EQ(-6, Link().Collect(0, path)) << "collected once";
  // The hotel system's repeat of its answer is acknowledged and dropped, not taken for a new one.
  brenlo::file::FileRemove(Folder() + "/0030000.RSP");
  Deliver(innsite::Frame(5, "ANSWER"));
  EXPECT_EQ(std::string(1, innsite::kAck), FromLink(1));
  EXPECT_FALSE(brenlo::paths::FileExists(Folder() + "/0030000.RSP"));
  EXPECT_EQ(std::string::npos, root_->Read("DATA/LOG/CURRENT.TXT").find("unexpected msg"));
}

TEST_F(InnsiteTest, RepeatsAndTimeOuts) {
  const struct {
    const char* name;
    int kind;
    bool nak;          // refused each time, else never acknowledged
    int expected;      // the requesting till's status
  } cases[] = {{"four NAKs", innsite::kInteractive, true, innsite::kTxFailed},
               {"four silent sends", innsite::kInteractive, false, innsite::kTxFailed},
               {"a posting given up", innsite::kPosting, true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string frame = Sent("REQ", c.kind);
    for (int send = 2; send <= 4; ++send) {
      if (c.nak) Deliver(std::string(1, innsite::kNak));
      else Link().Tick(innsite::kTxTimeoutMs - 1), Link().Tick(1);
      EXPECT_EQ(frame, FromLink(frame.size())) << "send " << send << " is the same frame";
    }
    if (c.nak) Deliver(std::string(1, innsite::kNak));
    else Link().Tick(innsite::kTxTimeoutMs);
    EXPECT_EQ(0, Link().LineState());
    int status = -1;
    if (c.expected < 0) {
      EXPECT_FALSE(Done(status));
      int postings = 0;
      brenlo::file::FileNames(Folder(), "*.IN2", [&postings](const std::string&) { ++postings; });
      EXPECT_EQ(1, postings) << "a posting stays to be sent again";
      brenlo::file::FileNames(Folder(), "*.IN2", [this](const std::string& n) { brenlo::file::FileRemove(Folder() + "/" + n); });
    } else {
      ASSERT_TRUE(Done(status));
      EXPECT_EQ(c.expected, status);
      int left = 0;
      brenlo::file::FileNames(Folder(), "*.IN?", [&left](const std::string&) { ++left; });
      EXPECT_EQ(0, left) << "the interactive request is deleted";
      CInnsite::ReqRemove(0);
    }
  }
  EXPECT_NE(std::string::npos, root_->Read("DATA/LOG/CURRENT.TXT").find("Innsite:  tx failed"));
}

TEST_F(InnsiteTest, AnAcknowledgedRequestWithoutAnswerAndAStalledFrame) {
  Sent("REQ", innsite::kInteractive);
  Deliver(std::string(1, innsite::kAck));
  Link().Tick(4999);
  int status = -1;
  EXPECT_FALSE(Done(status));
  Link().Tick(1);   // INNTMO 5 s
  ASSERT_TRUE(Done(status));
  EXPECT_EQ(innsite::kNoAnswer, status);
  // A frame that stops half-way is given up after 10 s; the next one is read whole.
  Deliver(innsite::Frame(9, "HALF").substr(0, 5));
  Link().Tick(innsite::kRxTimeoutMs);
  EXPECT_NE(std::string::npos, root_->Read("DATA/LOG/CURRENT.TXT").find("Innsite:  Rx timeout 5"));
  Deliver(innsite::Frame(9, "WHOLE"));
  EXPECT_EQ(std::string(1, innsite::kAck), FromLink(1));
  EXPECT_NE(std::string::npos, root_->Read("DATA/LOG/CURRENT.TXT").find("Innsite:  unexpected msg"));
}

TEST_F(InnsiteTest, FileNamesAndTheOrderOfSending) {
  CTillVars vars;
  EXPECT_EQ(0, Link().PutRequest("P1", innsite::kPosting, 12));   // file number 0xFFFF, then 0
  EXPECT_EQ(0, Link().PutRequest("P2", innsite::kPosting, 12));
  EXPECT_EQ(0, Link().PutRequest("Q", innsite::kInteractive, 0));
  EXPECT_TRUE(brenlo::paths::FileExists(Folder() + "/0030012FFFF.IN2"));
  EXPECT_TRUE(brenlo::paths::FileExists(Folder() + "/00300120000.IN2"));
  EXPECT_TRUE(brenlo::paths::FileExists(Folder() + "/00300000001.IN1"));
  root_->Write("DATA/INNSITE/0030012ZZZZ.IN2", "bad name");
  // The interactive request first, then the postings by their file number (0 before FFFF).
  int answer = 100;
  for (const std::string expected : {"Q", "P2", "P1"}) {
    Link().Poll();
    const std::string frame = FromLink(expected.size() + 10);
    EXPECT_EQ("\x02" + expected + "\x03", frame.substr(5, expected.size() + 2));
    Deliver(std::string(1, innsite::kAck));
    Deliver(innsite::Frame(++answer, "ok"));
    FromLink(1);
  }
  EXPECT_FALSE(brenlo::paths::FileExists(Folder() + "/0030012ZZZZ.IN2")) << "a name that does not read is deleted";
  int left = 0;
  brenlo::file::FileNames(Folder(), "*.IN?", [&left](const std::string&) { ++left; });
  EXPECT_EQ(0, left);
}

// A wait given up forgets its request, so that the late end of it does not end the next request 0.
TEST_F(InnsiteTest, AWaitGivenUpForgetsItsRequest) {
  ASSERT_EQ(0, Link().PutRequest("ENQ", innsite::kInteractive, 0));
  Link().timeoutS = 0;
  std::string path;
  EXPECT_EQ(1, Link().WaitResponse(path));
  CPMSCommon::hotelreqinfo_def info;
  EXPECT_FALSE(CPMSCommon::ReqFind(0, info));
  Link().ISNotify(3, innsite::kTxFailed, 0);   // what the line reports of it later: dropped
  EXPECT_FALSE(CPMSCommon::ReqFind(0, info));
  EXPECT_EQ(-6, Link().Collect(0, path));
}

TEST_F(InnsiteTest, CommandSeventyEightMarksTheRequestDone) {
  CInnsite::ReqAdd(0);
  uint8_t request[innsite::kNotifyPayload] = {}, reply[16] = {};
  brenlo::network::PutU16(request, brenlo::network::YQCMD_PMSNOTIFY);
  brenlo::network::PutU32(request + 2, static_cast<uint32_t>(innsite::kNoAnswer));
  brenlo::network::PutU32(request + 6, 0);
  uint16_t length = 0;
  EXPECT_EQ(0, InnsiteNotifyHandler(2, request, reply, &length));
  int status = -1;
  ASSERT_TRUE(Done(status));
  EXPECT_EQ(innsite::kNoAnswer, status);
  // A notification of a request nobody waits for is dropped.
  CInnsite::ReqRemove(0);
  EXPECT_EQ(0, InnsiteNotifyHandler(2, request, reply, &length));
  CPMSCommon::hotelreqinfo_def info;
  EXPECT_FALSE(CPMSCommon::ReqFind(0, info));
}

TEST_F(InnsiteTest, TheDepartmentSplit) {
  Product(1001, "Soup", {400}, 2, 1);
  Product(1002, "Steak", {1500}, 2, 2);
  Product(1003, "Wine", {2000}, 2, 3);
  Sql("UPDATE Products SET Discount=0 WHERE PLU=1003");
  Promo(5, 2, 100);
  Promo(6, 2, 100);
  Sql("UPDATE Promos SET DptNo=9 WHERE PromNo=6");
  PromoLoadAll();
  const uint64_t promo5 = syspl::kSubtotalPromo + 5, promo6 = syspl::kSubtotalPromo + 6;
  auto promoLine = [](item5_def& it) { it.LineFlags |= 1u << itemflags::kSubtotalKindShift; };
  auto deal = [](int role) { return [role](item5_def& it) { it.LineFlags |= static_cast<uint16_t>(role << itemflags::kDifferKindShift); }; };
  const struct {
    const char* name;
    std::vector<std::tuple<uint64_t, int32_t, std::function<void(item5_def&)>>> items;
    std::vector<std::pair<int, int64_t>> expected;
  } cases[] = {
      {"plain items", {{1001, 400, {}}, {1002, 1500, {}}, {1001, 400, {}}}, {{1, 800}, {2, 1500}}},
      // -190 over the discountable 400 and 1500 (the wine is not): -40 and -150, no remainder.
      {"a promotion without department", {{1001, 400, {}}, {1002, 1500, {}}, {1003, 2000, {}}, {promo5, -190, promoLine}},
       {{1, 360}, {2, 1350}, {3, 2000}}},
      // -100 over 400 and 1500: -21 and -78, the remainder -1 to the larger.
      {"the remainder to the largest", {{1001, 400, {}}, {1002, 1500, {}}, {promo5, -100, promoLine}}, {{1, 379}, {2, 1421}}},
      {"a promotion of its own department", {{1001, 400, {}}, {promo6, -50, promoLine}}, {{1, 400}, {9, -50}}},
      // The deal adjustment goes over the deal's items only: the soup before the deal is not in it.
      {"a deal", {{1001, 400, {}}, {0, 0, deal(1)}, {1002, 1500, {}}, {0, -300, deal(2)}, {1001, 400, {}}},
       {{1, 800}, {2, 1200}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Begun();
    for (const auto& [plu, amount, mark] : c.items) {
      item5_def it;
      it.PluID = plu ? plu : 1001;
      it.Price = it.Amount = amount;
      it.Quantity = 1;
      if (mark) mark(it);
      if (plu == 0) it.Price = 1;   // a deal line: valued by its role, not its price
      ASSERT_TRUE(t->AppendItem(it));
    }
    std::vector<std::pair<int, int64_t>> got;
    for (const auto& d : hotelsplit::Split(*t)) got.emplace_back(d.number, d.total);
    EXPECT_EQ(c.expected, got);
  }
  // Fifty departments at most: the 51st stops the walk.
  auto t = Begun();
  for (int d = 1; d <= 51; ++d) {
    Product(5000 + d, "D", {100}, 2, 100 + d);
    item5_def it;
    it.PluID = 5000 + d;
    it.Price = it.Amount = 100;
    it.Quantity = 1;
    ASSERT_TRUE(t->AppendItem(it));
  }
  EXPECT_EQ(50u, hotelsplit::Split(*t).size());
  // A payment's shares: truncated by the totals, the last department takes the remainder.
  std::vector<hotelsplit::Department> depts = {{1, 100}, {2, 200}};
  EXPECT_EQ((std::vector<int64_t>{333, 667}), hotelsplit::Shares(depts, 1000));
}

// The completion's posting: one mode-10 posting a payment that is not a room payment, under the
// sale's split number; nothing for a training sale; 78 for a sale without payments.
TEST_F(InnsiteTest, PostingsOfACompletedSale) {
  Product(1001, "Soup", {400}, 2, 4);
  auto t = SaleOf({{1001, 400}});
  t->head.Split = 3;
  EXPECT_EQ(78, Link().PostIPP(*t));
  payment3_def cash{}, room{};
  cash.PayMeth = 0;
  cash.Amount = 300;
  room.PayMeth = 4;
  room.pymtype = 4;
  room.Amount = 100;
  ASSERT_TRUE(t->AppendPayment(cash));
  ASSERT_TRUE(t->AppendPayment(room));
  EXPECT_EQ(0, Link().PostIPP(*t));
  std::vector<std::string> names;
  brenlo::file::FileNames(Folder(), "*.IN2", [&names](const std::string& n) { names.push_back(n); });
  ASSERT_EQ((std::vector<std::string>{"0030003FFFF.IN2"}), names);
  const std::string posting = root_->Read("DATA/INNSITE/0030003FFFF.IN2");
  EXPECT_NE(std::string::npos, posting.find(Fs({"", "10", "7"}))) << "mode 10";
  EXPECT_EQ(Fs({"", "P", "1"}), posting.substr(posting.find(Fs({"", "P"})), 4));
  EXPECT_EQ(Fs({"", "4", "300"}), posting.substr(posting.size() - 6)) << "the cash payment's share";
  t->head.ModeFlags |= trnflags::kTraining;
  EXPECT_EQ(0, Link().PostIPP(*t));
  int postings = 0;
  brenlo::file::FileNames(Folder(), "*.IN2", [&postings](const std::string&) { ++postings; });
  EXPECT_EQ(1, postings) << "a training sale posts nothing";
}

TEST_F(InnsiteTest, MessagesPerModeAndTheirLimit) {
  Product(1001, "Soup", {400}, 2, 4);
  auto t = SaleOf({{1001, 400}});
  t->head.ncovers = 2;
  innsite::Account a;
  a.type = "House account";
  a.code = "123456789";
  a.name = "ABCDEFGHIJ";
  a.reference = "REF0012";
  a.card = "TRACK";
  const std::string trn = std::to_string(TrnnoSeq(t->head.TrnNo)), mod = std::to_string(t->head.TrnNo % 10000);
  const std::string header = Fs({"0", "1", "3", "3", "1", "7", "B", "12", "", ""});
  EXPECT_EQ(header + Fs({"", "H", "12345678", "ABCDEFGH", "REF001", trn, mod, "", "2", "0", "TRACK", "", "", "", "", "", "", "",
                         "", "", "4", "400"}),
            Link().AccountMessage(innsite::kEnquiry, *t, a));
  payment3_def p{};
  p.PayMeth = 1;
  p.Amount = 450;
  p.Gratuity = 50;
  const std::string posting = Link().PaymentMessage(*t, p);
  EXPECT_EQ(Fs({"0", "2", "3", "3", "10", "7", "B", "12", "", "", "P", "2"}) + std::string(17, innsite::kFs) + Fs({"", "4", "400"}),
            posting);
  // A sale of fifty departments does not fit in 499 characters: the pairs that do are sent.
  auto big = Begun();
  for (int d = 1; d <= 50; ++d) {
    Product(7000 + d, "D", {1000}, 2, 100 + d);
    item5_def it;
    it.PluID = 7000 + d;
    it.Price = it.Amount = 123456;
    it.Quantity = 1;
    ASSERT_TRUE(big->AppendItem(it));
  }
  const std::string m = Link().AccountMessage(innsite::kChargePosting, *big, a);
  EXPECT_LE(m.size(), innsite::kMaxMessage);
  EXPECT_GT(m.size(), innsite::kMaxMessage - 12);
  EXPECT_NE(std::string::npos, root_->Read("DATA/LOG/CURRENT.TXT").find("IPMP: too many depts"));
  // A charge posting of a sale with nothing to post is not built.
  EXPECT_EQ("", Link().AccountMessage(innsite::kChargePosting, *Begun(), a));
}

}  // namespace
