// The payment-manager driver and its link: the messages to the PM and its reports, the job status that
// command 110 carries, the job table's states; the link's handling of bill requests, replies and
// payment reports on the registry's tables, the sender lifetime and the listeners' peer checks; the
// driver's refusal at the till and its pending-payment dialogue with the cancel at the PM.
#include <thread>

#include "platform/net/TcpSocket.h"
#include "till/eft/VerifonePM.h"
#include "till/eft/testing/ConnectSim.h"
#include "till/eft/tests/EftTestSupport.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"

namespace {

using namespace efttest;
using brenlo::registry::Registry;
namespace regf = brenlo::registry::regflags;

// Get fills a copy, so changing the returned job does not touch the job table. When there is no
// job the check fails with the transaction number, and the caller goes on with a default job.
vfpm::vfparam_def Job(uint32_t trnno) {
  vfpm::vfparam_def j;
  EXPECT_TRUE(vfpm::Jobs().Get(trnno, j)) << trnno;
  return j;
}

TEST(VerifonePMRecords, MessagesToThePM) {
  // Amounts are held in pence and written with two decimals, 2550 as 25.50. The bill text gets a
  // line end and four closing commas.
  EXPECT_EQ("B,,01,0000,,,,,,,25.50,0.00,,,,,,,,,,,12.1,,BILL\n,,,,", vfpm::LodgeRecord(2550, "12.1", "BILL"));
  // The sign travels in the type field: an amount below zero gives 02 and is written without its
  // minus, so -500 becomes 5.00. Zero stays on the 01 side.
  EXPECT_EQ(0u, vfpm::LodgeRecord(-500, "SRV 7", "").find("B,,02,0000,,,,,,,5.00,0.00,")) << "a refund owed";
  EXPECT_EQ(0u, vfpm::LodgeRecord(0, "3", "").find("B,,01,0000,,,,,,,0.00,")) << "nothing due is not a refund";
  EXPECT_EQ("CANCELBILL,12", vfpm::CancelRecord(12, 0));
  EXPECT_EQ("CANCELBILL,12.1", vfpm::CancelRecord(12, 1));
  // Commas separate the fields of a record, so those inside the receipt text become blanks:
  // "TOTAL, 1,234.00" goes out as "TOTAL  1 234.00". The byte 0x9c is sent as 0xa3.
  EXPECT_EQ("P,R7,TOTAL  1 234.00 \xa3", vfpm::VatRecord("R7", "TOTAL, 1,234.00 \x9c"));
  // A table number takes precedence over the server, and the split is added only when it is not 0.
  // Server 7 shows up only where the table is 0.
  EXPECT_EQ("12.1", vfpm::Reference(12, 1, 7));
  EXPECT_EQ("12", vfpm::Reference(12, 0, 7));
  EXPECT_EQ("SRV 7", vfpm::Reference(0, 0, 7));
}

TEST(VerifonePMRecords, ReferencesAndReports) {
  struct Case {
    const char* text;
    bool ok;
    int table, split, server;
  } cases[] = {
      {"12.1", true, 12, 1, 0}, {"12", true, 12, 0, 0},  {" 12.0 ", true, 12, 0, 0}, {"SRV 7", true, 0, 0, 7},
      {"S7", true, 0, 0, 7},    {"", false, 0, 0, 0},    {"x", false, 0, 0, 0},      {"12.99", false, 0, 0, 0},
      {"0.1", false, 0, 0, 0},  {"SRV", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a value that the parser leaves unset fail the checks, since 0 is a
    // valid result. After a refused text the outputs are not looked at.
    int table = -1, split = -1, server = -1;
    EXPECT_EQ(c.ok, vfpm::ParseReference(c.text, table, split, server)) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(c.table, table) << c.text;
    EXPECT_EQ(c.split, split) << c.text;
    EXPECT_EQ(c.server, server) << c.text;
  }
  // Fields are found by position, so the empty ones count: the text stands two fields after the
  // authorisation code and the reference four after the text. The closing line end must not become
  // part of the reference.
  const vfpm::Report r = vfpm::ParseReport("0,1,25.50,0.00,2.00,,,,,,,,,,,AUTH1,,OK,,,0,12.1\n");
  EXPECT_EQ(0, r.result);
  EXPECT_EQ(1, r.finished);
  EXPECT_EQ(2550, r.amount);
  EXPECT_EQ(0, r.cashback);
  EXPECT_EQ(200, r.gratuity);
  EXPECT_EQ("AUTH1", r.authCode);
  EXPECT_EQ("OK", r.text);
  EXPECT_EQ("12.1", r.reference);
  const vfpm::Report part = vfpm::ParseReport("0,0,10.5,1,,");
  EXPECT_EQ(0, part.finished);
  EXPECT_EQ(1050, part.amount) << "one decimal counts as tens";
  EXPECT_EQ(100, part.cashback);
  EXPECT_EQ(0, part.gratuity) << "an empty amount is 0";
  EXPECT_EQ("", part.reference) << "missing fields are empty";
  // A malformed amount does not reject the whole report; it only clears amountsValid, which has to
  // be looked at before the amounts are used.
  EXPECT_FALSE(vfpm::ParseReport("0,1,12x,,").amountsValid);
  EXPECT_EQ(-99, vfpm::ParseReport("-99\r\n").result);
}

TEST(VerifonePMRecords, JobStatesAndTheStatusCommand110Carries) {
  // The job table is shared by the whole process, so jobs left by another test would upset the
  // counts below. A null predicate removes every job.
  vfpm::Jobs().Purge(nullptr);
  brenlo::registry::yqtrx_def e;
  e.TblNo = 12;
  e.Split = 1;
  e.SrvNo = 7;
  e.TrnNo = 0x03000009;
  e.GroupNo = 4;
  vfpm::Jobs().Lodge(e, vfpm::kLodging);
  ASSERT_TRUE(vfpm::Jobs().SetState(e.TrnNo, vfpm::kPending));
  // This has to follow SetState, which would clear answered again. The next SetState to the same
  // state shows exactly that clearing.
  ASSERT_TRUE(vfpm::Jobs().Update(e.TrnNo, [](vfpm::vfparam_def& j) {
    j.answered = 1;
    j.result = -5;
    j.text = "DECLINED";
  }));
  vfpm::vfparam_def job;
  ASSERT_TRUE(vfpm::Jobs().Get(e.TrnNo, job));
  EXPECT_EQ(vfpm::kPending, job.state);
  EXPECT_EQ(vfpm::kLodging, job.previousState);
  ASSERT_TRUE(vfpm::Jobs().SetState(e.TrnNo, vfpm::kPending));
  ASSERT_TRUE(vfpm::Jobs().Get(e.TrnNo, job));
  EXPECT_EQ(vfpm::kLodging, job.previousState) << "the same state again keeps the previous one";
  EXPECT_EQ(0, job.answered) << "every change of state clears answered";
  // Moving from kPending to kCancelSent stores kPending as the previous state, which is what
  // RestorePrevious brings back when a cancel does not go through.
  vfpm::Jobs().SetState(e.TrnNo, vfpm::kCancelSent);
  vfpm::Jobs().RestorePrevious(e.TrnNo);
  ASSERT_TRUE(vfpm::Jobs().Get(e.TrnNo, job));
  EXPECT_EQ(vfpm::kPending, job.state);
  // Lodging again for the same transaction number finds the existing job and moves it as a change
  // of state does: kPending becomes the previous state and kLodging the current one.
  vfpm::Jobs().Lodge(e, vfpm::kLodging);
  EXPECT_EQ(1u, vfpm::Jobs().Count()) << "a second lodge re-uses the job";
  EXPECT_EQ(vfpm::kPending, Job(e.TrnNo).previousState);
  // A change of state never creates a job; an unknown transaction number gives false.
  EXPECT_FALSE(vfpm::Jobs().SetState(e.TrnNo + 1, vfpm::kPaid));
  vfpm::Jobs().SetState(e.TrnNo, vfpm::kPaid);

  // Command 110: the status of a job, none, another operation; the request's transaction echoed.
  job.text = "OK";
  job.result = 0;
  // The text is written into the table itself because the command answers from there; the local
  // job is only a copy.
  vfpm::Jobs().Update(e.TrnNo, [](vfpm::vfparam_def& j) { j.text = "OK"; });
  // Request layout: command in bytes 0-1, operation in 2-5, transaction number in 6-9. The reply
  // repeats the command and the number at the same offsets, puts the result code at 10 and the job
  // record from 14 on.
  auto ask = [](int operation, uint32_t trnno, std::vector<uint8_t>& reply) {
    std::vector<uint8_t> request(vfpm::kPayloadSize, 0);
    brenlo::network::PutU16(request.data(), brenlo::network::YQCMD_EFTPAT);
    brenlo::network::PutU32(request.data() + 2, static_cast<uint32_t>(operation));
    brenlo::network::PutU32(request.data() + 6, trnno);
    // The reply is filled with 0xEE beforehand, so the zeros expected further down prove that the
    // command wrote them.
    reply.assign(vfpm::kPayloadSize, 0xEE);
    uint16_t length = 0;
    // The command itself returns 0 even when the operation fails; the outcome is the signed code
    // at offset 10 of the reply.
    EXPECT_EQ(0, vfpm::Command110(2, request.data(), reply.data(), &length));
    EXPECT_EQ(vfpm::kPayloadSize, length);
    EXPECT_EQ(110, brenlo::network::GetU16(reply.data()));
    EXPECT_EQ(trnno, brenlo::network::GetU32(reply.data() + 6));
    return static_cast<int32_t>(brenlo::network::GetU32(reply.data() + 10));
  };
  std::vector<uint8_t> reply;
  EXPECT_EQ(0, ask(vfpm::kOpStatus, e.TrnNo, reply));
  const vfpm::vfparam_def carried = vfpm::vfparam_def::Decode(reply.data() + 14);
  EXPECT_EQ(vfpm::kPaid, carried.state);
  // The last moves were kPending, kLodging by the second lodge, then kPaid, so the previous state
  // carried is kLodging.
  EXPECT_EQ(vfpm::kLodging, carried.previousState);
  EXPECT_EQ("OK", carried.text);
  EXPECT_EQ(e, carried.entry) << "the 24 bytes of the entry and the field after them";
  // The offset counts 14 bytes of reply header and 30 within the job record, so the entry's 24
  // bytes begin at byte 6 of the record. The 4 is the GroupNo set above.
  EXPECT_EQ(4, brenlo::network::GetU16(reply.data() + 14 + 30)) << "the field after the entry's 24 bytes";
  // Without a job the code is 1 and the 192 bytes of the job record, 14 to 205, are zeroed.
  EXPECT_EQ(1, ask(vfpm::kOpStatus, e.TrnNo + 1, reply));
  EXPECT_EQ(std::vector<uint8_t>(192, 0), std::vector<uint8_t>(reply.begin() + 14, reply.begin() + 206));
  EXPECT_EQ(-1, ask(7, e.TrnNo, reply));
  EXPECT_EQ(vfpm::kNoJob, ask(vfpm::kOpCancel, e.TrnNo, reply)) << "no driver on this process";
  // The predicate tells which jobs to keep: it is false for this transaction, so its job goes.
  vfpm::Jobs().Purge([&e](uint32_t trnno) { return trnno != e.TrnNo; });
  EXPECT_EQ(0u, vfpm::Jobs().Count());
}

// Fixture for the link and the driver. Its own link_ is not started: tests pass messages straight
// to ProcessMessage and read what the link would send from sent_, so no network or timing is
// involved unless a test builds a live link.
class VerifonePMTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    UseLocalRegistry();
    vfpm::Jobs().Purge(nullptr);
    // Method 9 is the one the link books payments on and the driver needs in order to start. The
    // Fish at 25.50 is the whole bill in these tests, which is where the 2550 in the checks comes
    // from.
    PayMeth(9, false, false, 9);
    Product(2010, "Fish", {2550});
    brenlo::net::ParseIpv4("127.0.0.1", loopback_);
    // The link of the tests listens on free ports of the loopback address.
    CYQEftVerifonePMThread::SettingsOverride() = [this](CYQEftVerifonePMThread::Settings& s) {
      s.pmAddress = loopback_;
      s.listenPorts = {0};
      s.pmPort = pmPort_;
    };
    // With this hook set, each outgoing message ends up in sent_ as its request type and text.
    link_.sent = [this](int type, const std::string& text) { sent_.emplace_back(type, text); };
  }
  // The link stops and the open transaction is released before the job table and the registry they
  // work on are emptied. The settings override must go too, because it holds a pointer to this
  // fixture.
  void TearDown() override {
    link_.Stop();
    kept_.reset();
    CYQEftVerifonePMThread::SettingsOverride() = nullptr;
    YQEft::EftReset();
    vfpm::Jobs().Purge(nullptr);
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    EftTest::TearDown();
  }
  // The settings, the till's row and the factory for type 30 must be in place before EftSetType
  // creates the driver from them. Till 3 is named as its own bill manager, so the jobs are looked
  // for in this process.
  CYQEftVerifonePM* Driver(const std::string& settings = "") {
    WriteSettings(settings);
    Sql("UPDATE CfgTills SET EftType=30, EftBillManagerTill=3 WHERE TillNo=3");
    YQEft::RegisterDriver(30, [](int) -> CYQEft* { return new CYQEftVerifonePM; });
    YQEft::EftSetType();
    auto* d = dynamic_cast<CYQEftVerifonePM*>(Eft().driver);
    EXPECT_NE(nullptr, d);
    return d;
  }
  // A table's transaction of one Fish, saved and left by the till (else kept open in kept_); its number.
  uint32_t Table(int table, int split, bool leave = true) {
    // With leave false the transaction stays open in kept_, and the link then finds the table in
    // use at the till.
    return TableTran(table, split, 2010, leave ? nullptr : &kept_);
  }
  brenlo::registry::yqtrx_def Entry(uint32_t trnno) {
    brenlo::registry::yqtrx_def e;
    EXPECT_TRUE(Registry().GetByNumber(trnno, e));
    return e;
  }
  // Opens the transaction afresh by its number, so checks see what was saved and not the object a
  // test worked on.
  std::unique_ptr<CTransaction> Stored(uint32_t trnno) {
    auto s = std::make_unique<CTransaction>(1);
    EXPECT_TRUE(Registry().TranOpen(*s, trnno));
    return s;
  }
  // A message from the PM on one of its connections, or the reply on the connection the till opened.
  void FromPM(const std::string& text, CYQEftVerifonePMThread& link) {
    CYQEftVerifonePMSock s;
    link.ProcessMessage(s, text);
  }
  // A reply such as "0" names no bill. The sending socket remembers the request type and the
  // registry entry, and these two alone tie the answer to its transaction.
  void ReplyTo(int requestType, uint32_t trnno, const std::string& text, CYQEftVerifonePMThread& link) {
    CYQEftVerifonePMSock s;
    s.isSender = 1;
    s.requestType = requestType;
    s.entry = Entry(trnno);
    link.ProcessMessage(s, text);
  }
  CYQEftVerifonePMThread link_;
  std::unique_ptr<CTransaction> kept_;
  std::vector<std::pair<int, std::string>> sent_;
  brenlo::net::Ipv4 loopback_ = 0;
  int pmPort_ = vfpm::kPmPort;
};

TEST_F(VerifonePMTest, BillRequestLodgesAndTheReplyAndReportSettleTheBill) {
  const uint32_t trnno = Table(12, 1);
  // The bill's reference is the third field of CLOSEBILL.
  FromPM("CLOSEBILL,x,12.1,,\n", link_);
  ASSERT_EQ(1u, sent_.size());
  EXPECT_EQ(vfpm::kRequestLodge, sent_[0].first);
  EXPECT_EQ(0u, sent_[0].second.find("B,,01,0000,,,,,,,25.50,0.00,,,,,,,,,,,12.1,,")) << sent_[0].second;
  EXPECT_TRUE(Has(sent_[0].second, "CUSTOMER BILL")) << "the bill's text: " << sent_[0].second;
  EXPECT_EQ(",,,,", sent_[0].second.substr(sent_[0].second.size() - 4));
  EXPECT_EQ(vfpm::kLodging, Job(trnno).state);

  // Only the PM's acceptance turns the job from kLodging to kPending. The same step marks the bill
  // as pending in the registry and as suspended in the saved transaction, and lets go of it.
  ReplyTo(vfpm::kRequestLodge, trnno, "0\n", link_);
  EXPECT_EQ(vfpm::kPending, Job(trnno).state);
  brenlo::registry::yqtrx_def e = Entry(trnno);
  EXPECT_TRUE(e.StateFlags & regf::kPaymentPending);
  EXPECT_EQ(0, e.TillActive) << "the bill is free for the tills";
  EXPECT_TRUE(Stored(trnno)->head.StateFlags2 & trnflags::kEftSuspended);

  // The request is dropped because a job for this bill is already pending; only the log shows it.
  FromPM("CLOSEBILL,x,12.1,,\n", link_);
  EXPECT_EQ(1u, sent_.size()) << "not lodged twice";
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessFromPM CLOSEBILL Rerquest for ref 12.1; already lodged"), 1);

  FromPM("0,1,25.50,0.00,2.00,,,,,,,,,,,AUTH1,,OK,,,0,12.1", link_);
  EXPECT_EQ(vfpm::kPaid, Job(trnno).state);
  EXPECT_EQ("OK", Job(trnno).text);
  std::unique_ptr<CTransaction> s = Stored(trnno);
  ASSERT_EQ(1, s->PaymentCount());
  // The payment's amount includes the gratuity: 25.50 paid plus 2.00 gives 2750, and the 200 is
  // also kept on its own.
  EXPECT_EQ(2750, s->GetPayment(0)->Amount);
  EXPECT_EQ(200, s->GetPayment(0)->Gratuity);
  // The payment stores the method counted from 0, so method number 9 appears as 8.
  EXPECT_EQ(8, s->GetPayment(0)->PayMeth) << "the lodge method, 9";
  EXPECT_EQ(-1, s->GetPayment(0)->PlaceIx);
  EXPECT_TRUE(s->IsComplete());
  EXPECT_FALSE(s->head.StateFlags & regf::kPaymentPending);
}

TEST_F(VerifonePMTest, BillRequestsRefusedAndReportsThatChangeNothing) {
  const uint32_t held = Table(11, 0, false);   // still open at the till
  FromPM("CLOSEBILL,x,11.0,,", link_);
  FromPM("CLOSEBILL,x,40.2,,", link_);
  FromPM("closebill,x,bad,,", link_);
  FromPM("W,anything", link_);
  FromPM("GETVAT,,,R1,40.2", link_);
  EXPECT_TRUE(sent_.empty());
  // The number in brackets tells the refusals apart: 20 for a table open at a till, 10 for a
  // reference with no bill behind it or one that cannot be read. The lower-case command is
  // recognised as well.
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessFromPM ref 11.0 not available(20)"), 1);
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessFromPM ref 40.2 not available(10)"), 1);
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessFromPM ref bad not available(10)"), 1);
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::VATReceipt 40.2 not located"), 1);
  EXPECT_EQ(0u, vfpm::Jobs().Count());
  EXPECT_NE(0u, held);

  const uint32_t trnno = Table(12, 0);
  FromPM("GETVAT,,,R1,12.0", link_);
  // The table exists this time, but a VAT receipt is given only for a completed transaction.
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::VATReceipt 12.0 not closed"), 1);
  // Reports that add nothing: a failure, no authorisation code, nothing paid, no reference.
  for (const char* report : {"5,1,25.50,,,,,,,,,,,,,AUTH1,,NO,,,0,12", "0,1,25.50,,,,,,,,,,,,,,,OK,,,0,12",
                             "0,1,0.00,0.00,0.00,,,,,,,,,,,AUTH1,,OK,,,0,12", "0,1,25.50,,,,,,,,,,,,,AUTH1,,OK,,,0,x"})
    FromPM(report, link_);
  EXPECT_EQ(0, Stored(trnno)->PaymentCount());
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessResponse 5"), 1);
  // The report said "12"; the log shows "12.0" because the reference is parsed and written again
  // with its split.
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessRxMsg: tbl 12.0 Auth code empty (cancelled..)"), 1);
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessRxMsg: Invalid 0,1,25.50,,,,,,,,,,,,,AUTH1,,OK,,,0,x"), 1);

  // Without ad hoc bills the PM cannot close one.
  CYQEftVerifonePMThread strict;
  strict.sent = link_.sent;
  // The setting is written after the link was built and still takes effect on the next request.
  WriteSettings("VFPM_ALLOWADHOCBILL=0\r\n");
  FromPM("CLOSEBILL,x,12.0,,", strict);
  EXPECT_TRUE(sent_.empty());
  EXPECT_GE(LogCount("CLOSEBILL Rerquest for ref 12.0; Adhoc close not configured"), 1);
}

TEST_F(VerifonePMTest, PartPaymentsLodgeFailureAndTheVatReceipt) {
  const uint32_t trnno = Table(12, 2);
  FromPM("CLOSEBILL,x,12.2,,", link_);
  ReplyTo(vfpm::kRequestLodge, trnno, "0", link_);
  // The second field, 0, says that the PM has not finished with the bill. 10.00 of 25.50 is
  // booked, the transaction stays incomplete and the bill is released again.
  FromPM("0,0,10.00,0.00,0.00,,,,,,,,,,,A1,,PART,,,0,12.2", link_);
  EXPECT_EQ(vfpm::kPaidPart, Job(trnno).state);
  EXPECT_FALSE(Stored(trnno)->IsComplete());
  EXPECT_EQ(0, Entry(trnno).TillActive);
  // 10.00 and 15.50 make up the full 25.50, so the transaction completes although the PM still
  // reports 0. The log notes the disagreement as 1:0, complete at the till against not finished at
  // the PM.
  FromPM("0,0,15.50,0.00,0.00,,,,,,,,,,,A2,,DONE,,,0,12.2", link_);
  EXPECT_EQ(vfpm::kPaidPart, Job(trnno).state) << "the PM's finish flag rules the job";
  EXPECT_TRUE(Stored(trnno)->IsComplete());
  EXPECT_GE(LogCount("Finish status? 1:0 12.2 (0)"), 1);
  FromPM("GETVAT,,,R9,12.2", link_);
  ASSERT_EQ(2u, sent_.size());
  EXPECT_EQ(vfpm::kRequestVat, sent_[1].first);
  EXPECT_EQ(0u, sent_[1].second.find("P,R9,")) << sent_[1].second;
  // The search starts at 5, just past "P,R9,", so the record's own separators are not counted.
  EXPECT_EQ(std::string::npos, sent_[1].second.find(',', 5)) << "the receipt's commas made blanks";

  const uint32_t refused = Table(13, 0);
  FromPM("CLOSEBILL,x,13,,", link_);
  // A refused lodge keeps its job, with the PM's text for display, but the bill is not marked as
  // pending and is free for the tills again.
  ReplyTo(vfpm::kRequestLodge, refused, "-3,,,,,,,,,,,,,,,,,BUSY\n", link_);
  EXPECT_EQ(vfpm::kLodgeFailed, Job(refused).state);
  EXPECT_EQ("BUSY", Job(refused).text);
  EXPECT_FALSE(Entry(refused).StateFlags & regf::kPaymentPending);
  EXPECT_EQ(0, Entry(refused).TillActive);
  EXPECT_GE(LogCount("CYQEftVerifonePMThread::ProcessRxResponse -3"), 1);
}

TEST_F(VerifonePMTest, SendersExpireOneATickAfterTwentySeconds) {
  brenlo::net::TcpSocket pm;   // a PM that never takes the connection from its queue
  // The system completes connections to a listening socket without an accept, so the senders
  // connect and then wait for a reply that never comes.
  ASSERT_EQ(0, pm.Listen(loopback_, 0));
  CYQEftVerifonePMThread link;
  link.settings.pmAddress = loopback_;
  link.settings.pmPort = pm.LocalPort();
  const uint32_t a = Table(12, 0), b = Table(14, 0);
  // This link has no sent hook, so each Lodge opens a real connection, and both senders get their
  // 20 seconds.
  link.Lodge(Entry(a));
  link.Lodge(Entry(b));
  EXPECT_EQ(2, link.Senders());
  link.TimerTick(19000);
  EXPECT_EQ(2, link.Senders()) << "a second of lifetime left each";
  // Both reach 19000 + 1000 = 20000 ms on this tick, but only one is removed; the second has to
  // wait for the next tick.
  link.TimerTick(1000);
  EXPECT_EQ(1, link.Senders()) << "one expired socket removed a tick";
  link.TimerTick(1000);
  EXPECT_EQ(0, link.Senders());
  EXPECT_EQ(vfpm::kLodging, Job(a).state) << "the job keeps its state";
  // The purge: a job whose transaction the registry no longer holds as active goes.
  Registry().Reset();
  // With the registry emptied, neither transaction is active any more, so one tick purges both
  // jobs.
  link.TimerTick(1000);
  EXPECT_EQ(0u, vfpm::Jobs().Count());
}

TEST_F(VerifonePMTest, ListenersServeOnlyThePaymentManagersAddress) {
  brenlo::net::Ipv4 other = 0, pmOther = 0;
  brenlo::net::ParseIpv4("127.0.0.7", other);
  brenlo::net::ParseIpv4("127.0.0.5", pmOther);
  struct Case {
    brenlo::net::Ipv4 pm;
    std::vector<brenlo::net::Ipv4> peers;
    brenlo::net::Ipv4 from;
    bool allowed;
  } cases[] = {
      {loopback_, {}, loopback_, true},  {pmOther, {}, loopback_, false}, {pmOther, {other}, other, true},
      {pmOther, {other}, pmOther, false}, {0, {}, loopback_, false},
  };
  // A list of peers replaces the PM's address instead of adding to it: with a list set, the PM's
  // own address is refused. With no list and address 0 nobody is allowed.
  for (const Case& c : cases) {
    CYQEftVerifonePMThread link;
    link.settings.pmAddress = c.pm;
    link.settings.peers = c.peers;
    EXPECT_EQ(c.allowed, link.PeerAllowed(c.from)) << brenlo::net::FormatIpv4(c.from);
  }
  EXPECT_GE(LogCount("CYQEftVerifonePMSock::OnAccept refused 127.0.0.1: not the payment manager's address"), 1);

  // Over loopback sockets: the PM's bill request is served, a stranger's is refused.
  const uint32_t trnno = Table(12, 0);
  // The refused round must come first: it expects sent_ to be still empty, and a served request
  // would leave a message there.
  for (bool fromPm : {false, true}) {
    CYQEftVerifonePMThread::Settings s;
    s.pmAddress = loopback_;
    s.listenPorts = {0};
    if (!fromPm) s.peers = {other};
    CYQEftVerifonePMThread live;
    live.sent = link_.sent;
    live.Start(s);
    std::vector<int> ports;
    // The port is known only once the link's thread is listening, so the simulator cannot be aimed
    // before that.
    ASSERT_TRUE(YQEft::WaitFor(5000, 10, [&] { return !(ports = live.ListeningPorts()).empty(); }));
    brenlo::eft::testing::ConnectSim pm("127.0.0.1", ports[0]);
    pm.waitLimitMs = 5000;
    pm.Play({"send CLOSEBILL,x,12,,\\n", "sleep 50", "close"}, [](const std::string&) {});
    // A refusal can only be shown by nothing arriving, so that round waits a fixed 300 ms. The
    // served round ends as soon as the message is there, with 5 s as its limit.
    YQEft::WaitFor(fromPm ? 5000 : 300, 10, [&] { return !sent_.empty(); });
    EXPECT_EQ(fromPm ? 1u : 0u, sent_.size()) << fromPm;
    if (fromPm) {
      EXPECT_EQ(vfpm::kLodging, Job(trnno).state);
    }
    live.Stop();
  }
  EXPECT_EQ(0u, vfpm::Jobs().Count()) << "the link's end frees every job";
}

TEST_F(VerifonePMTest, RefusedAtTheTillAndTheStartWithoutALodgeMethod) {
  // The method has to be gone before the driver is created, because the start looks it up and
  // gives up without it, leaving no link.
  Sql("DELETE FROM PayMeths WHERE PymNo=9");
  CYQEftVerifonePM* d = Driver();
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(0, d->started) << "no lodge method: not started";
  EXPECT_EQ(nullptr, d->Link());
  EXPECT_GE(LogCount("CYQEftIngPaTSock::Start no payment method EFT Shared (lodge) configured"), 1);
  PayMeth(9, false, false, 9);
  // Configure tries the start again while the driver is not running, so adding the method is
  // enough and no new driver is needed.
  d->Configure();
  EXPECT_EQ(1, d->started) << "it runs again on the next call";
  EXPECT_EQ(9, VerifonePMLodgeMethod());
  EXPECT_TRUE(d->IsBillManager());
  ASSERT_NE(nullptr, d->Link());
  // With this driver a payment cannot begin at the till: the call shows the message and returns
  // its own refusal code.
  EXPECT_EQ(vfpm::kRefusedAtTill, d->eftpos_do2(0, 0));
  EXPECT_TRUE(Saw("With Payment Manager you must start payment from the PED!"));
  payment3_def p;
  EXPECT_EQ(1, d->AfterPayment(p));
  EXPECT_EQ(0, d->Wait(1));
  EXPECT_EQ(1, d->StartUp());
}

TEST_F(VerifonePMTest, PendingPaymentQueryCancelsAtThePM) {
  CYQEftVerifonePM* d = Driver();
  ASSERT_NE(nullptr, d);
  // This is the driver's own link, so the messages below go to it and not to the fixture's link_.
  CYQEftVerifonePMThread& link = *d->Link();
  // The PM answers each cancel with the next of `answers` on the link thread.
  std::vector<std::string> answers;
  link.sent = [&](int type, const std::string& text) {
    sent_.emplace_back(type, text);
    if (type != vfpm::kRequestCancel || answers.empty()) return;
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    CYQEftVerifonePMSock s;
    s.isSender = 1;
    s.requestType = type;
    int table = 0, split = 0, server = 0;
    vfpm::ParseReference(text.substr(text.find(',') + 1), table, split, server);
    Registry().FindTable(table, split, s.entry);
    link.ProcessMessage(s, answer);
  };
  const uint32_t trnno = Table(12, 1);
  FromPM("CLOSEBILL,x,12.1,,", link);
  ReplyTo(vfpm::kRequestLodge, trnno, "0", link);
  ASSERT_EQ(vfpm::kPending, Job(trnno).state);

  // Declined first: the dialogue shows the PM's code and text; Retry, then the PM cancels (-99).
  answers = {"-5,,,,,,,,,,,,,,,,,IN USE", "-99"};
  // The first button says yes to cancelling, the second chooses Retry in the error dialogue. The
  // retry sends a second CANCELBILL, which with the lodge makes at least three messages.
  ui_.Add(std::vector<std::string>{"button 0", "button 0"});
  brenlo::registry::yqtrx_def e = Entry(trnno);
  // The query returns 1 once the bill is no longer pending and can be opened, and 0 while it stays
  // with the PM.
  EXPECT_EQ(1, d->PendingPaymentQuery(e));
  EXPECT_TRUE(Saw("Could not delete from EFT system! (-5)|IN USE")) << ui_.seen.size();
  EXPECT_EQ(vfpm::kCancelled, Job(trnno).state);
  EXPECT_FALSE(Entry(trnno).StateFlags & regf::kPaymentPending);
  ASSERT_GE(sent_.size(), 3u);
  EXPECT_EQ("CANCELBILL,12.1", sent_.back().second);

  // No job on the bill manager: "Cancel error -775"; Force Open clears the pending marks.
  const uint32_t other = Table(14, 0);
  CTransaction t(1);
  ASSERT_TRUE(Registry().TranOpen(t, other));
  // The pending marks are set by hand without a lodge, which gives a bill that looks pending but
  // has no job. Save and TranDispatch store it and hand it back, so the query meets it as a free
  // bill.
  t.head.StateFlags |= regf::kPaymentPending;
  t.head.StateFlags2 |= trnflags::kEftSuspended;
  t.head.TillActive = 0;
  t.Save(1);
  Registry().TranDispatch(t);
  ui_.Add(std::vector<std::string>{"button 0", "button 1"});
  e = Entry(other);
  EXPECT_EQ(1, d->PendingPaymentQuery(e));
  EXPECT_TRUE(Saw("Could not delete from EFT system! (-775)|Cancel error -775"));
  // The caller's entry is updated in place: e is not read again after the query.
  EXPECT_FALSE(e.StateFlags & regf::kPaymentPending);
  EXPECT_FALSE(Stored(other)->head.StateFlags2 & trnflags::kEftSuspended);

  // A PM that never answers: the wait ends after 3 s; Cancel keeps the bill at the PM.
  const uint32_t third = Table(15, 0);
  FromPM("CLOSEBILL,x,15,,", link);
  ReplyTo(vfpm::kRequestLodge, third, "0", link);
  // Both scripted answers are used up by now, so the cancel gets no reply. Button 2 is Cancel; the
  // job stays at kCancelSent because the PM may still hold the bill.
  ui_.Add(std::vector<std::string>{"button 0", "button 2"});
  e = Entry(third);
  EXPECT_EQ(0, d->PendingPaymentQuery(e));
  EXPECT_TRUE(Saw("Could not delete from EFT system! (-1001)|KW: Cancel request timed out"));
  EXPECT_EQ(vfpm::kCancelSent, Job(third).state);
  ui_.Add("button 1");
  EXPECT_EQ(0, d->PendingPaymentQuery(e)) << "No to the first question";
}

}  // namespace
