// The Ocius socket driver: its records, the result parse, the bill text, the exchange log, and
// payments against a loopback terminal (this test's own listener) with the work thread running the link.
#include <functional>
#include <mutex>
#include <thread>

#include "platform/file/FileMeta.h"
#include "till/base/NetMap.h"
#include "till/eft/Ocius.h"
#include "till/eft/testing/EftSim.h"
#include "till/eft/tests/EftTestSupport.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

namespace {

using namespace efttest;
using brenlo::eft::testing::EftSim;
using brenlo::registry::Registry;

// A peer playing a script on its own thread; its printed lines are collected.
class Peer {
 public:
  Peer(const char* address, int port, const std::vector<std::string>& script) {
    listening = sim_.Listen(address, port);
    sim_.waitLimitMs = 30000;
    thread_ = std::thread([this, script] {
      const bool ok = sim_.Play(script, [this](const std::string& line) {
        std::lock_guard<std::mutex> hold(lock_);
        out_ += line + "\n";
      });
      std::lock_guard<std::mutex> hold(lock_);
      ok_ = ok;
    });
  }
  ~Peer() { Join(); }
  // Waits for the script's end (the sim's own limits bound it).
  bool Join() {
    if (thread_.joinable()) thread_.join();
    return ok_;
  }
  std::string Out() {
    std::lock_guard<std::mutex> hold(lock_);
    return out_;
  }
  bool listening = false;

 private:
  EftSim sim_;
  std::thread thread_;
  std::mutex lock_;
  std::string out_;
  bool ok_ = false;
};

class OciusRecordsTest : public EftTest {};

TEST_F(OciusRecordsTest, RequestRecords) {
  EftRecord r;
  r.amount = 1234;
  EXPECT_EQ("T,,01,0000,,,,,,,12.34,,,,,,,,,,,,002012345,", ocius::TransactionRecord(r, 0x02003039, false));
  r.payment.Gratuity = 200;   // a gratuity already in the payment is not asked again
  EXPECT_EQ("T,,01,0000,,,,,,,10.34,,,,,,,,,,,,002012345,", ocius::TransactionRecord(r, 0x02003039, false));
  r = EftRecord{};
  r.amount = -500;
  r.flags = eftflags::kManualEntry;
  EXPECT_EQ("T,,02,0000,,,,,,,5.00,,,,,,,,,,,,001000007,", ocius::TransactionRecord(r, 0x01000007, false));
  EXPECT_EQ("T,,02,1000,,,,,,,5.00,,,,,,,,,,,,001000007,", ocius::TransactionRecord(r, 0x01000007, true))
      << "a keyed card is card-not-present only in that mode";

  struct Ref {
    int type, billRef, table, split, server;
    const char* text;
  } refs[] = {{1, 2345, 7, 1, 3, "2345"},  {2, 0, 7, 1, 3, "7.1 T"}, {2, 0, 7, 0, 3, "7 T"},
              {2, 0, 0, 0, 3, "3 S"},      {0, 0, 7, 1, 3, "TAB 7.1"}, {0, 0, 7, 0, 3, "TAB 7"},
              {0, 0, 0, 0, 3, "SRV 3"}};
  for (const Ref& c : refs)
    EXPECT_EQ(c.text, ocius::BillReferenceField(c.type, c.billRef, c.table, c.split, c.server)) << c.type;
  r = EftRecord{};
  r.amount = -1500;
  EXPECT_EQ("B,M77,02,0000,,,,,,,15.00,,,,,,,,,,,,TAB 7,,BILL\r,\n", ocius::LodgeRecord(r, "M778", "TAB 7", "BILL\r"));
}

TEST_F(OciusRecordsTest, ResultParse) {
  const std::string full = "0,,12.34,0.50,1.50,,0927,01,0124,,M123,T456,VISA,,77,AUTH1,0800123,APPROVED";
  struct Case {
    std::string text;
    int success, code;
    int32_t amount, cashback, gratuity;
    const char* expiry;
    const char* response;
  } cases[] = {
      {full + "\n", 1, 0, 1234, 50, 150, "2709", "APPROVED"},
      {full, 1, 0, 1234, 50, 150, "2709", "APPROVED"},
      // Cut short at field 17: the code is forced; a line feed behind its comma is an empty field 18.
      {"0,,12.34,,,,0927,,,,,,,,,,0800", 1, -456, 1234, 0, 0, "2709", ""},
      {"0,,12.34,,,,0927,,,,,,,,,,0800,", 1, -456, 1234, 0, 0, "2709", ""},
      {"0,,12.34,,,,0927,,,,,,,,,,0800\n", 1, -456, 1234, 0, 0, "2709", ""},
      {"0,,12.34,,,,0927,,,,,,,,,,0800,\n", 1, 0, 1234, 0, 0, "2709", ""},
      // One decimal digit counts tens; no point is whole pounds; empty fields are 0.
      {"0,,12.5,,7,,,,,,,,,,,,,OK", 1, 0, 1250, 0, 700, "", "OK"},
      {"5,,,,,,,,,,,,,,,,,DECLINED   \r\n", 0, 5, 0, 0, 0, "", "DECLINED"},
      // A line feed ends the record: later fields are empty.
      {"-85,,1.00\n,,,,,,,,,,,,,,,SHOULD NOT", 0, -85, 100, 0, 0, "", ""},
      // The largest amounts in every field: their sum is still a payment's amount.
      {"0,,999999.99,999999.99,999999.99,,,,,,,,,,,,,OK", 1, 0, 99999999, 99999999, 99999999, "", "OK"},
  };
  for (const Case& c : cases) {
    EftRecord r;
    EXPECT_EQ(c.success, ocius::ParseResult(c.text, r)) << c.text;
    EXPECT_EQ(c.code, r.responseCode) << c.text;
    EXPECT_EQ(c.amount + c.cashback + c.gratuity, r.payment.Amount) << c.text;
    EXPECT_EQ(r.payment.Amount, r.payment.Tender) << c.text;
    EXPECT_EQ(c.cashback, r.payment.Cashback) << c.text;
    EXPECT_EQ(c.gratuity, r.payment.Gratuity) << c.text;
    EXPECT_EQ(c.expiry, FixedGet(r.expiry)) << c.text;
    EXPECT_EQ(c.response, FixedGet(r.responseText)) << c.text;
    EXPECT_TRUE(r.flags & eftflags::kSwiped);
  }
  // An amount that is not one, or too large, refuses the whole record, approved or not: nothing is paid
  // (the wrap that paid 0.98 for 42,949,673.94, a sum past a payment's range, digits dropped).
  for (const char* refused : {"0,,42949673.94,,,,,,,,,,,,,,,APPROVED", "0,,1000000.00,,,,,,,,,,,,,,,APPROVED",
                              "0,,10000000000.00,,,,,,,,,,,,,,,APPROVED", "0,,12.34,1e3,,,,,,,,,,,,,,APPROVED",
                              "0,,12.34,,-99999999999999999999,,,,,,,,,,,,,APPROVED", "0,,12.34x,,,,,,,,,,,,,,,APPROVED",
                              "5,,--1,,,,,,,,,,,,,,,DECLINED"}) {
    EftRecord r;
    r.payment.Gratuity = 100;
    EXPECT_EQ(0, ocius::ParseResult(refused, r)) << refused;
    EXPECT_EQ(ocius::kUntrusted, r.responseCode) << refused;
    EXPECT_EQ(0, r.payment.Amount) << refused;
    EXPECT_EQ(100, r.payment.Gratuity) << refused;
    EXPECT_EQ("", FixedGet(r.responseText)) << refused;
  }
  EftRecord r;
  ocius::ParseResult(full, r);
  EXPECT_EQ("01", FixedGet(r.issueNumber));
  EXPECT_EQ("0124", FixedGet(r.startDate));
  EXPECT_EQ("M123", FixedGet(r.merchantId));
  EXPECT_EQ("T456", FixedGet(r.terminalId));
  EXPECT_EQ("VISA", FixedGet(r.cardType));
  EXPECT_EQ(77, r.sequence);
  EXPECT_EQ("AUTH1", FixedGet(r.authCode));
  EXPECT_EQ("0800123", FixedGet(r.referralText));
  // A refund's positive amount is negated; a gratuity is added to one the payment holds when asked.
  r = EftRecord{};
  r.flags = ocius::kRefundFlag;
  r.payment.Gratuity = 100;
  r.payment.PayFlags = ocius::kGratuityAdd;
  ocius::ParseResult("0,,5.00,,0.25,,,,,,,,,,,,,OK", r);
  EXPECT_EQ(125, r.payment.Gratuity);
  EXPECT_EQ(-500 + 125, r.payment.Amount);
  EXPECT_EQ(0, r.payment.PayFlags & ocius::kGratuityAdd);
  // Texts are cut to their fields.
  r = EftRecord{};
  ocius::ParseResult("0,,,,,,,,,,,,ABCDEFGHIJKLMNOPQRST,,,AUTHCODE123,,", r);
  EXPECT_EQ("ABCDEFGHIJKLMNO", FixedGet(r.cardType));
  EXPECT_EQ("AUTHCODE1", FixedGet(r.authCode));
}

TEST_F(OciusRecordsTest, BillTextBlocks) {
  const std::string a(100, 'a'), b(97, 'b'), c(5, 'c');
  // a+CR and b+CR make 199: the block would reach 200 with c, so c starts a new one.
  EXPECT_EQ(a + "\r" + b + std::string(200 - 199, ' ') + c + "\r",
            ocius::BillTextFromLines({"\x1b!bold", a, b, c}, true));
  EXPECT_EQ(a + "\r" + b + "\r" + c + "\r", ocius::BillTextFromLines({a, b, c}, false));
  const std::string pound = "TOTAL \x9c" "5.00";
  EXPECT_EQ("TOTAL \xa3" "5.00\r", ocius::BillTextFromLines({pound, "", ""}, true)) << "trailing CRs trimmed";
  EXPECT_EQ("\r", ocius::BillTextFromLines({}, true));
  // A line longer than a block runs into the next; the following lines keep to their blocks from there
  // (a second line once wrapped the padding's count and threw).
  const std::string longLine(250, 'l'), d(160, 'd');
  EXPECT_EQ(longLine + "\r" + c + std::string(200 - 57, ' ') + d + "\r",
            ocius::BillTextFromLines({longLine, c, d}, true));
}

TEST_F(OciusRecordsTest, ExchangeLogSerialsAndRoll) {
  ocius::SetNextSerial(9998);
  EXPECT_EQ(9998, ocius::NextSerial());
  EXPECT_EQ(9999, ocius::NextSerial());
  EXPECT_EQ(0, ocius::NextSerial());
  EXPECT_EQ(1, ocius::NextSerial());
  YQEft::EftSetType();   // the saved-files folder
  ocius::LogFlush();
  root_->Write("Data/Log/EftFiles/EftCurrent.TXT", std::string(250001, 'x'));
  ocius::LogEvent(12, true, 0x01000005, "T 0,,1.00");
  ocius::LogEvent(12, false, 0x01000005, "C Close 0");
  ocius::LogNote("Receipt file found");
  // Each record is in the file as soon as it is logged (a kill loses none of them).
  EXPECT_EQ("", ocius::LogPending());
  EXPECT_EQ(250001u, root_->Read("Data/Log/EftFiles/EftPrevious.TXT").size());
  const std::string current = root_->Read("Data/Log/EftFiles/EftCurrent.TXT");
  EXPECT_NE(std::string::npos, current.find(" IN  001000005 T 0,,1.00\r\n")) << current;
  EXPECT_NE(std::string::npos, current.find(" OUT 001000005 C Close 0\r\n")) << current;
  EXPECT_EQ(0u, current.find("0012 ")) << current;
  EXPECT_NE(std::string::npos, current.find("      Receipt file found")) << current;
  // Not collected while the saved files are off.
  Eft().saveFiles = 0;
  ocius::LogEvent(13, true, 0, "T dropped");
  EXPECT_EQ("", ocius::LogPending());
}

// ---- Payments against a loopback terminal --------------------------------------------------------
class OciusTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    // Addresses of this process's own, as the tests of this run and of any other run on the machine
    // listen side by side on the fixed ports, one process each.
    terminal_ = brenlo::eft::testing::ProcessLoopbackAddress(61);
    billManager_ = brenlo::eft::testing::ProcessLoopbackAddress(62);
    brenlo::registry::Install();
    brenlo::registry::TrnnoResetRun();   // this test's site numbers its sales from 1
    Registry().Bind(nullptr, 3);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    Registry().Init();
    Sql(brenlo::text::Format("UPDATE CfgTills SET EftType=9, EFTTerminalIPA='%s', EftBillManagerTill=5, "
                             "EftBillManagerEnable=1, EftBillRefType=0, EftAccountAN='ACC' WHERE TillNo=3",
                             terminal_.c_str()));
    root_->Write("NetMap.TXT", brenlo::text::Format("3 127.0.0.1\r\n5 %s\r\n", billManager_.c_str()));
    IPLoad();
    PayMeth(9, false, false, 9);
    Product(2010, "Fish", {1234});
  }
  void TearDown() override {
    work_.reset();
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    EftTest::TearDown();
  }
  CYQEftOcius2& Driver() {
    YQEft::EftSetType();
    auto* d = dynamic_cast<CYQEftOcius2*>(Eft().driver);
    EXPECT_NE(nullptr, d);
    if (!work_) work_ = std::make_unique<brenlo::eft::testing::DriverWorkThread>();
    return *d;
  }
  // A registered bar sale of `amount` with its card record prepared as the payment screen does.
  CTransaction& Sale(int32_t amount) {
    tran_ = std::make_unique<CTransaction>(1);
    CTransaction& t = *tran_;
    Registry().Reset();   // the tab of server 7 anew
    Registry().Init();
    EXPECT_TRUE(Registry().TranOpen(t, 0, 0, 7, true, true, false)) << Registry().GetLastError();
    t.head.SrvNo = 7;
    if (!t.Started()) {
      EXPECT_TRUE(t.Begin(1)) << t.LastError << " " << t.LastErrorText;
    }
    EXPECT_TRUE(t.AddProductItem(2010, 1, 0, 0, 1, 3, 0, 0));
    t.Save(1);
    Registry().TranDispatch(t);
    EftRecord& r = t.eftpend;
    r = EftRecord{};
    r.amount = amount;
    r.payment.PayMeth = 8;
    r.payment.pymtype = 9;
    r.payment.Tender = amount;
    r.payment.Amount = amount;
    YQEft::SetTransaction(&t);
    return t;
  }
  std::string Number() const {
    return brenlo::text::Format("%03d%06d", static_cast<int>(tran_->head.TrnNo >> 24),
                                static_cast<int>(tran_->head.TrnNo & 0xFFFFFF));
  }
  std::unique_ptr<CTransaction> Stored() {
    auto s = std::make_unique<CTransaction>(1);
    EXPECT_TRUE(Registry().TranOpen(*s, tran_->head.TrnNo));
    return s;
  }
  std::unique_ptr<CTransaction> tran_;
  std::unique_ptr<brenlo::eft::testing::DriverWorkThread> work_;
  std::string terminal_, billManager_;
};

TEST_F(OciusTest, TerminalSalePaidWithOnePayment) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  Peer peer(terminal_.c_str(), ocius::kTerminalPort,
            {"recv", "send \\x06\\r\\n", "send 0,,12.34,0.00,1.50,,0927,,,,M123,T456,VISA,,77,AUTH1,,APPROVED\\n",
             "close"});
  ASSERT_TRUE(peer.listening);
  ASSERT_EQ(0, d.eftpos_do2(0, 1));
  ASSERT_TRUE(peer.Join());
  EXPECT_NE(std::string::npos, peer.Out().find("< T,,01,0000,,,,,,,12.34,,,,,,,,,,,,"+ Number() + ",\n")) << peer.Out();
  payment3_def p;
  ASSERT_EQ(0, d.AfterPayment(p));
  EXPECT_EQ(1, d.paymentInTransaction) << "the result handler added it to the stored copy, reloaded here";
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(1384, t.GetPayment(0)->Amount);
  EXPECT_EQ(150, t.GetPayment(0)->Gratuity);
  EXPECT_EQ(1384, p.Amount);
  EXPECT_EQ("2709", FixedGet(t.eftpend.expiry));
  EXPECT_FALSE(t.head.StateFlags & trnflags::kPaymentPending);
  EXPECT_TRUE(t.head.StateFlags2 & trnflags::kExtPayDone);
  std::string kept;
  EXPECT_FALSE(ocius::KeptApprovalOf(t.head.TrnNo, kept)) << "dropped once the sale held it";
  ocius::LogFlush();
  const std::string xlog = root_->Read("Data/Log/EftFiles/EftCurrent.TXT");
  EXPECT_NE(std::string::npos, xlog.find(" OUT " + Number() + " T T,,01")) << xlog;
  EXPECT_NE(std::string::npos, xlog.find(" IN  " + Number() + " T 0,,12.34")) << xlog;
  EXPECT_NE(std::string::npos, xlog.find(" IN  " + Number() + " B 06 0D 0A")) << xlog;
}

// The simulator's approving terminal answers each sale with the amount it was asked for.
TEST_F(OciusTest, ApprovingTerminalTakesTheAmountAsked) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  t.eftpend.amount = 750;   // part of the bill
  Peer peer(terminal_.c_str(), ocius::kTerminalPort, {"approve"});
  ASSERT_TRUE(peer.listening);
  ASSERT_EQ(0, d.eftpos_do2(0, 1));
  ASSERT_TRUE(peer.Join()) << peer.Out();
  EXPECT_NE(std::string::npos, peer.Out().find("> 0,,7.50,0.00,0.00,,1227,,,,M001,T001,VISA,,1,AUTH1,,APPROVED")) << peer.Out();
  payment3_def p;
  ASSERT_EQ(0, d.AfterPayment(p));
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(750, t.GetPayment(0)->Amount);
  EXPECT_EQ("AUTH1", FixedGet(t.eftpend.authCode));
}

// Each row: what the terminal does, the result of the request, what the operator is shown, and how
// the stored transaction is left.
TEST_F(OciusTest, FailureHandling) {
  struct Case {
    const char* name;
    std::vector<std::string> script;   // empty: no terminal listens
    const char* settings;
    int result;
    const char* shown;
    int code;        // the stored record's responseCode
    int logons;      // logon lines the terminal saw
  } cases[] = {
      {"refused connection", {}, "", 10061 - 1000, "ok: EFT error 10061", 0, 0},
      {"closed after the ACK", {"recv", "send \\x06\\r\\n", "close"}, "", 5, "ok: Payment was unsuccessful", -999, 0},
      {"declined", {"recv", "send \\x06\\r\\n", "send 5,,,,,,,,,,,,,,,,,NOT AUTHORISED\\n", "close"}, "", 5,
       "ok: NOT AUTHORISED", -999, 0},
      {"logon once, then refused again",
       {"recv", "send \\x06\\r\\n", "send -85,,,,,,,,,,,,,,,,,LOGON\\n", "close", "recv", "send \\x06\\r\\n", "close", "recv",
        "send \\x06\\r\\n", "send -85,,,,,,,,,,,,,,,,,LOGON\\n", "close"},
       "VX680LOGON=LOGON,u,pw\r\nOCIUSLOGONDELAY=100\r\n", 5, "ok: LOGON", -999, 1},
      {"no automatic logon", {"recv", "send \\x06\\r\\n", "send -85,,,,,,,,,,,,,,,,,LOGON\\n", "close"},
       "VX680LOGON=LOGON,u,pw\r\nOCIUSAUTOLOGON=0\r\n", 5, "ok: LOGON", -999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    work_.reset();
    YQEft::EftReset();
    WriteSettings(c.settings);
    ui_.seen.clear();
    CYQEftOcius2& d = Driver();
    Sale(1234);
    std::unique_ptr<Peer> peer;
    if (!c.script.empty()) peer = std::make_unique<Peer>(terminal_.c_str(), ocius::kTerminalPort, c.script);
    EXPECT_EQ(c.result, d.eftpos_do2(0, 1));
    if (peer) {
      EXPECT_TRUE(peer->Join()) << peer->Out();
    }
    EXPECT_TRUE(Saw(c.shown)) << ::testing::PrintToString(ui_.seen);
    EXPECT_EQ(c.code, tran_->eftpend.responseCode) << "the record the wait reloaded";
    std::unique_ptr<CTransaction> s = Stored();
    EXPECT_FALSE(s->head.StateFlags & trnflags::kPaymentPending);
    EXPECT_EQ(0, s->PaymentCount());
    if (peer) {
      const std::string out = peer->Out();
      size_t logons = 0, requests = 0;
      for (size_t at = 0; (at = out.find("< LOGON,u,pw", at)) != std::string::npos; ++at) ++logons;
      for (size_t at = 0; (at = out.find("< T,,01", at)) != std::string::npos; ++at) ++requests;
      EXPECT_EQ(static_cast<size_t>(c.logons), logons) << out;
      EXPECT_EQ(static_cast<size_t>(c.logons + 1), requests) << out;
    }
  }
  ocius::LogFlush();
  const std::string xlog = root_->Read("Data/Log/EftFiles/EftCurrent.TXT");
  EXPECT_NE(std::string::npos, xlog.find("T LOGON***")) << "the logon line's credentials stay out of the log";
  EXPECT_EQ(std::string::npos, xlog.find("pw"));
}

TEST_F(OciusTest, RequestsRefusedBeforeSending) {
  struct Case {
    int type;
    const char* terminal;
    int enable, lodge, result;
  } cases[] = {{9, "", 1, 0, -3}, {9, terminal_.c_str(), 0, 1, -2}, {10, "", 1, 1, -66}};
  for (const Case& c : cases) {
    work_.reset();
    YQEft::EftReset();
    ui_.seen.clear();
    Sql(brenlo::text::Format("UPDATE CfgTills SET EftType=%d, EFTTerminalIPA='%s', EftBillManagerEnable=%d WHERE TillNo=3",
                             c.type, c.terminal, c.enable));
    CYQEftOcius2& d = Driver();
    CTransaction& t = Sale(1234);
    EXPECT_EQ(c.result, d.eftpos_do2(c.lodge, 1)) << c.type << " " << c.lodge;
    EXPECT_TRUE(Saw(brenlo::text::Format("ok: Could not send request (%d) ", c.result)));
    EXPECT_FALSE(t.head.StateFlags & trnflags::kPaymentPending);
    EXPECT_EQ(0u, d.JobCount());
  }
}

TEST_F(OciusTest, LodgedBillSettledLaterByItsResult) {
  WriteSettings("VF_RXMODENEW=1\r\n");
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  Peer peer(billManager_.c_str(), ocius::kBillManagerPort,
            {"recv", "send \\x06\\r\\n", "sleep 300", "send NOT A RESULT\\n0,,12.", "sleep 200",
             "send 34,0.00,0.00,,0927,,,,M1,T1,VISA,,5,A1,,APPROVED\\n", "recv", "recv", "close"});
  ASSERT_EQ(0, d.eftpos_do2(1, 0));
  EXPECT_FALSE(t.Started()) << "the working copy is let go: the stored copy waits for the result";
  payment3_def p;
  EXPECT_EQ(1, d.AfterPayment(p));
  std::unique_ptr<CTransaction> s = Stored();
  EXPECT_TRUE(s->head.StateFlags & trnflags::kPaymentPending);
  {
    std::lock_guard<std::recursive_mutex> hold(d.jobLock);
    CYQEftOcius2::CJob* job = d.FindJob(s->head.TrnNo);
    ASSERT_NE(nullptr, job);
    EXPECT_EQ(ocius::kLodge, job->kind);
    EXPECT_GE(job->state, ocius::kAccepted);
  }
  ASSERT_TRUE(YQEft::WaitFor(30000, 100, [&d] { return d.JobCount() == 0; })) << "the job ends with its connection";
  ASSERT_TRUE(peer.Join()) << peer.Out();
  const std::string out = peer.Out();
  EXPECT_NE(std::string::npos, out.find("< B,ACC,01,0000,,,,,,,12.34,,,,,,,,,,,,SRV 7,,")) << out;
  EXPECT_NE(std::string::npos, out.find("Fish")) << "the bill text goes with it";
  EXPECT_NE(std::string::npos, out.find("< CANCELBILL")) << "the paid bill is withdrawn from the bill manager";
  s = Stored();
  ASSERT_EQ(1, s->PaymentCount());
  EXPECT_EQ(1234, s->GetPayment(0)->Amount);
  EXPECT_FALSE(s->head.StateFlags & trnflags::kPaymentPending);
  EXPECT_TRUE(s->IsComplete());
  EXPECT_EQ(1, LogCount("ProcessReceive invalid response:         NOT A RESULT...")) << LogText();
}

TEST_F(OciusTest, PendingPaymentQueryPaths) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  // A transaction marked pending by an earlier run of the till: its job is gone.
  t.head.StateFlags |= trnflags::kPaymentPending;
  t.head.StateFlags2 |= trnflags::kEftSuspended | trnflags::kEftPendingInFile;
  t.eftpend.responseCode = -5;
  t.Save(1);
  ASSERT_TRUE(Registry().TranDispatch(t));
  brenlo::registry::yqtrx_def e;
  ASSERT_TRUE(Registry().GetByNumber(t.head.TrnNo, e));
  ASSERT_TRUE(e.StateFlags & brenlo::registry::regflags::kPaymentPending);
  struct Case {
    std::vector<std::string> answers;
    int result;
    const char* shown;
  } cases[] = {
      {{"button 1"}, 0, "ask: This transaction has a payment pending.|Proceed?"},
      {{"button 0", "button 2"}, 0, "choose: Could not delete from EFT system! (-775) -> 2"},
      {{"button 0", "button 0", "button 2"}, 0, "show: Attempting to delete payment|please wait..."},
  };
  EftHooksGet().authoriseFunction = [](int) { return 1; };
  for (const Case& c : cases) {
    ui_.seen.clear();
    ui_.Add(c.answers);
    EXPECT_EQ(c.result, d.PendingPaymentQuery(e));
    EXPECT_TRUE(Saw(c.shown)) << ::testing::PrintToString(ui_.seen);
    EXPECT_EQ(0u, ui_.Left());
  }
  // Force Open clears the pending marks of the stored copy and hands back the new entry.
  ui_.Add(std::vector<std::string>{"button 0", "button 1"});
  EXPECT_EQ(1, d.PendingPaymentQuery(e));
  EXPECT_FALSE(e.StateFlags & brenlo::registry::regflags::kPaymentPending);
  std::unique_ptr<CTransaction> s = Stored();
  EXPECT_FALSE(s->head.StateFlags & trnflags::kPaymentPending);
  EXPECT_EQ(0, s->eftpend.responseCode);
  // Opened again, an error the result left is shown once.
  s->eftpend.responseCode = -7;
  YQEft::SetTransaction(s.get());
  ui_.seen.clear();
  d.TransactionOpened();
  d.TransactionOpened();
  EXPECT_EQ(1, std::count(ui_.seen.begin(), ui_.seen.end(), std::string("ok: There has been an EFT error -7")));
  EftHooksGet().authoriseFunction = nullptr;
}

// A till ended after the terminal approved a payment and before it saved the sale finds the approval
// on disk when the sale is opened again: the operator keeps it or not; a sale left waiting by a
// request no approval answered is told that nothing was taken; an approval the sale holds is dropped.
TEST_F(OciusTest, AnApprovalKeptOnDiskIsOfferedWhenTheSaleIsOpenedAgain) {
  CYQEftOcius2& d = Driver();
  struct Case {
    const char* name;
    bool kept;            // the approval is on disk
    bool savedWithSale;   // ... and the sale was saved with it before the end
    const char* answer;   // to the question, "" when none is asked
    int payments;         // of the sale afterwards
    const char* shown;
  };
  const Case cases[] = {
      {"kept", true, false, "button 0", 1, "ask: Card payment of 12.34 approved (auth AUTH9): keep it?"},
      {"refused", true, false, "button 1", 0, "ask: Card payment of 12.34 approved (auth AUTH9): keep it?"},
      {"nothing on file", false, false, "", 0, "ok: No approved card payment is on file for this sale: nothing was taken"},
      {"saved before the end", true, true, "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTransaction& t = Sale(1234);
    // The request as sent: the sale marked waiting for the terminal, on disk (a result saved clears
    // the mark).
    if (!c.savedWithSale) t.head.StateFlags |= trnflags::kPaymentPending;
    t.head.StateFlags2 |= trnflags::kEftPendingInFile;
    const std::string result = "0,,12.34,0.00,0.00,,0927,,,,M123,T456,VISA,,77,AUTH9,,APPROVED";
    EftRecord approved = t.eftpend;
    ASSERT_EQ(1, ocius::ParseResult(result, approved));
    if (c.savedWithSale) {
      t.eftpend = approved;   // the result handler parses into the sale's record
      t.AddExternalPayment(approved.payment);
    }
    t.Save(1);
    ASSERT_TRUE(Registry().TranDispatch(t));
    if (c.kept) {
      ASSERT_TRUE(ocius::KeepApproval(t.head.TrnNo, result));
    }
    std::unique_ptr<CTransaction> s = Stored();
    YQEft::SetTransaction(s.get());
    ui_.seen.clear();
    if (*c.answer) ui_.Add(std::vector<std::string>{c.answer});
    d.TransactionOpened();
    EXPECT_EQ(0u, ui_.Left());
    if (*c.shown) {
      EXPECT_TRUE(Saw(c.shown)) << ::testing::PrintToString(ui_.seen);
    } else {
      EXPECT_TRUE(ui_.seen.empty()) << ::testing::PrintToString(ui_.seen);
    }
    std::unique_ptr<CTransaction> after = Stored();
    EXPECT_EQ(c.payments, after->PaymentCount());
    if (c.payments) {
      EXPECT_EQ(1234, after->GetPayment(0)->Amount);
    }
    EXPECT_FALSE(after->head.StateFlags & trnflags::kPaymentPending);
    std::string left;
    EXPECT_FALSE(ocius::KeptApprovalOf(t.head.TrnNo, left));
    YQEft::SetTransaction(nullptr);
    Registry().TrnnoUnlock(t.head.TrnNo);
  }
}

TEST_F(OciusTest, LodgedJobCancelledAtTheBillManager) {
  EftHooksGet().authoriseFunction = [](int) { return 1; };
  CYQEftOcius2& d = Driver();
  Sale(1234);
  Peer peer(billManager_.c_str(), ocius::kBillManagerPort, {"recv", "send \\x06\\r\\n", "recv", "recv", "close"});
  ASSERT_EQ(0, d.eftpos_do2(1, 0));
  brenlo::registry::yqtrx_def e;
  ASSERT_TRUE(Registry().GetByNumber(tran_->head.TrnNo, e));
  ui_.Add(std::vector<std::string>{"button 0"});
  EXPECT_EQ(1, d.PendingPaymentQuery(e)) << ::testing::PrintToString(ui_.seen);
  ASSERT_TRUE(peer.Join()) << peer.Out();
  EXPECT_NE(std::string::npos, peer.Out().find("< CANCELBILL")) << peer.Out();
  EftHooksGet().authoriseFunction = nullptr;
}

TEST_F(OciusTest, BillReferenceDigits) {
  CYQEftOcius2& d = Driver();
  Sql("UPDATE CfgTills SET EftBillRefType=1 WHERE TillNo=3");
  CTransaction t(1);
  t.head.TrnNo = (2u << 24) | 12345;
  struct Case {
    const char* settings;
    int reference;
  } cases[] = {{"", 2345}, {"EFTSEQN=1\r\n", 25}, {"EFTSEQN=6\r\n", 2012345}, {"EFTSEQN=7\r\n", 0}, {"EFTSEQN=0\r\n", 0}};
  for (const Case& c : cases) {
    WriteSettings(c.settings);
    EXPECT_EQ(c.reference, d.BillReference(t)) << c.settings;
  }
  Sql("UPDATE CfgTills SET EftBillRefType=0 WHERE TillNo=3");
  WriteSettings("");
  EXPECT_EQ(0, d.BillReference(t));
}

TEST_F(OciusTest, PeerWithoutLineEndIsCutOff) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  const std::string flood(8000, 'x');
  std::vector<std::string> script = {"recv", "send \\x06\\r\\n"};
  for (int i = 0; i < 10; ++i) script.push_back("send " + flood);
  script.push_back("recv");   // ends when the till closes
  Peer peer(terminal_.c_str(), ocius::kTerminalPort, script);
  EXPECT_EQ(5, d.eftpos_do2(0, 1));
  peer.Join();
  EXPECT_EQ(1, LogCount("without a line end; closed")) << LogText();
  EXPECT_EQ(0, t.PaymentCount());
}

}  // namespace

namespace {

TEST_F(OciusTest, ResultSplitOverTwoReads) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  // ACK and the start of the result in one read, its end with the line feed in the next.
  Peer peer(terminal_.c_str(), ocius::kTerminalPort,
            {"recv", "send \\x06\\r\\n0,,12.", "sleep 300", "send 34,,,,0927,,,,,,VISA,,,A1,,OK\\n", "close"});
  ASSERT_EQ(0, d.eftpos_do2(0, 1));
  ASSERT_TRUE(peer.Join()) << peer.Out();
  EXPECT_EQ(1, LogCount("CYQEftOcius2::ProcessReceive: (0,1) OK")) << "one result, handled once\n" << LogText();
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(1234, t.GetPayment(0)->Amount);
}

TEST_F(OciusTest, OperatorCancelsTheWait) {
  EftHooksGet().authoriseFunction = [](int) { return 1; };
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  Peer peer(terminal_.c_str(), ocius::kTerminalPort, {"recv", "send \\x06\\r\\n", "recv"});
  ui_.Add(std::vector<std::string>{"press cancel", "button 1", "press cancel", "button 0", "button 1"});
  EXPECT_EQ(4, d.eftpos_do2(0, 1));
  peer.Join();
  EXPECT_EQ(1, LogCount("CYQEftOcius::Wait(1) cancel withdrawn"));
  EXPECT_EQ(1, LogCount("CYQEftOcius::Wait(1) cancelled"));
  EXPECT_EQ(1, LogCount("Ocius EFT cancelled by user; payment not successful"));
  EXPECT_TRUE(Saw("ask: Payment not complete.|Do you want to cancel payment by Pexon POS?")) << ::testing::PrintToString(ui_.seen);
  EXPECT_EQ(0, t.PaymentCount());
  EXPECT_FALSE(Stored()->head.StateFlags & trnflags::kPaymentPending);
  EXPECT_EQ(0u, ui_.Left());
  EftHooksGet().authoriseFunction = nullptr;
}

TEST_F(OciusTest, SentinelKeyedCardGoesToItsWindow) {
  Sql("UPDATE CfgTills SET EftType=10 WHERE TillNo=3");
  CYQEftOcius2& d = Driver();
  ASSERT_EQ(1, d.localSentinel);
  d.Configure();
  EXPECT_EQ("127.0.0.1", d.terminalAddress) << "Sentinel runs on the till itself";
  d.terminalAddress = terminal_;   // every run on the machine would share 127.0.0.1 and the fixed port
  Sale(1234).eftpend.flags |= eftflags::kManualEntry;
  Peer peer(terminal_.c_str(), ocius::kTerminalPort, {"recv", "close", "recv", "close"});
  ASSERT_TRUE(peer.listening);
  ASSERT_EQ(0, d.eftpos_do2(0, 0));
  ui_.Add(std::vector<std::string>{"button 0"});
  payment3_def p;
  EXPECT_EQ(0, d.AfterPayment(p));
  EXPECT_TRUE(Saw("ask: Was Sentinel payment successful?"));
  ASSERT_TRUE(peer.Join()) << peer.Out();
  EXPECT_EQ("accepted\n< WINSTATE,0\nclosed\naccepted\n< WINSTATE,1\nclosed\n", peer.Out());
  EXPECT_EQ(-67, CYQEftOcius2(9).SetWindowState(0)) << "a terminal has no window";
}

}  // namespace

namespace {

// Results for transactions that are not waiting for this till's request change nothing.
TEST_F(OciusTest, ResultsForOtherTransactionsAreRefused) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1234);
  const std::string result = "0,,12.34,,,,0927,,,,,,VISA,,,A1,,OK\n";
  struct Case {
    uint16_t state, state2;
    uint32_t number;   // 0: the sale's
    const char* logged;
  } cases[] = {
      {0, trnflags::kEftPendingInFile, 0, "tran not pending"},
      {trnflags::kPaymentPending, 0, 0, "tran not sent by this till"},
      {trnflags::kPaymentPending | trnflags::kClosed, trnflags::kEftPendingInFile, 0, "tran already closed"},
      {trnflags::kPaymentPending, trnflags::kEftPendingInFile, 0x03009999, "TranOpen failed 003039321"},
  };
  for (const Case& c : cases) {
    t.head.StateFlags = c.state;
    t.head.StateFlags2 = c.state2;
    t.Save(1);
    ASSERT_TRUE(Registry().TranDispatch(t));
    CYQEftOcius2::CConn conn;
    conn.kind = ocius::kTransaction;
    conn.trnno = c.number ? c.number : t.head.TrnNo;
    {
      std::lock_guard<std::recursive_mutex> hold(d.jobLock);
      d.ProcessReceive(conn, &result);
    }
    EXPECT_EQ(1, LogCount(c.logged)) << c.logged << "\n" << LogText();
    EXPECT_EQ(0, Stored()->PaymentCount()) << c.logged;
  }
}

// The states a job goes through, one event at a time (the link ticked by hand, no work thread).
TEST_F(OciusTest, JobStatesPerEvent) {
  YQEft::EftSetType();
  auto& d = dynamic_cast<CYQEftOcius2&>(*Eft().driver);
  const uint32_t trnno = 0x03000042;
  auto state = [&] {
    std::lock_guard<std::recursive_mutex> hold(d.jobLock);
    CYQEftOcius2::CJob* j = d.FindJob(trnno);
    return j ? j->state : -100;
  };
  auto reaches = [&](int wanted) {
    return YQEft::WaitFor(30000, 10, [&] {
      d.Tick(10);
      return state() == wanted;
    });
  };
  auto peer = std::make_unique<Peer>(terminal_.c_str(), ocius::kTerminalPort,
                                     std::vector<std::string>{"recv", "send \\x06", "sleep 200", "send \\r\\n", "recv"});
  d.PostJob(d.CreateJob(ocius::kTransaction, trnno, "T,,01", 1));
  EXPECT_EQ(ocius::kCreated, state()) << "nothing happens before the work thread takes the message";
  ASSERT_TRUE(reaches(ocius::kConnected));
  ASSERT_TRUE(reaches(ocius::kAccepted)) << "an ACK on its own";
  d.OnAppMessage(ocius::kMsgSettled, static_cast<long>(trnno));
  ASSERT_TRUE(reaches(ocius::kSettled));
  d.OnAppMessage(ocius::kMsgClose, static_cast<long>(trnno));
  ASSERT_TRUE(reaches(ocius::kClosed));
  peer.reset();   // nobody listens any more
  d.SecondTick();
  EXPECT_EQ(-100, state()) << "the purge takes the closed job";
  EXPECT_EQ(-775, d.CancelJob(trnno));
  // A connection refused: failed, with the socket error.
  d.PostJob(d.CreateJob(ocius::kTransaction, trnno, "T,,01", 1));
  ASSERT_TRUE(reaches(ocius::kFailed));
  std::lock_guard<std::recursive_mutex> hold(d.jobLock);
  EXPECT_EQ(10061, d.FindJob(trnno)->error);
}

// The work thread runs the driver at its next 10 ms tick while a request is under way, and on the
// 100 ms timer otherwise (a lodged bill's open connection once its request is sent); between two ticks
// its wait ends as soon as a message is posted to the driver or a request's socket is ready.
TEST_F(OciusTest, ItsTimerIsDueAtOnceOnlyWhileARequestIsUnderWay) {
  YQEft::EftSetType();
  auto& d = dynamic_cast<CYQEftOcius2&>(*Eft().driver);
  auto state = [&](uint32_t trnno) {
    std::lock_guard<std::recursive_mutex> hold(d.jobLock);
    CYQEftOcius2::CJob* j = d.FindJob(trnno);
    return j ? j->state : -100;
  };
  auto reaches = [&](uint32_t trnno, int wanted) {
    return YQEft::WaitFor(30000, 10, [&] {
      d.Tick(10);
      return state(trnno) == wanted;
    });
  };
  // What the wait between two ticks watches: "woken" when the driver's wake-up is signalled, "now" when
  // a step is due at once, "r"/"w" for a request's socket to read or to write.
  auto waits = [&] {
    std::vector<brenlo::net::Poller::Ready> fds, ready;
    int dueInMs = 10;
    d.TickWaits(fds, dueInMs);
    std::string seen;
    if (!fds.empty() && brenlo::net::WaitAny({fds[0]}, 0, ready) && !ready.empty()) seen += "woken ";
    if (dueInMs == 0) seen += "now ";
    for (size_t i = 1; i < fds.size(); ++i) seen += fds[i].events == brenlo::net::Poller::kWritable ? "w " : "r ";
    return seen;
  };
  EXPECT_FALSE(d.TickDue()) << "no job";
  EXPECT_EQ(waits(), "");
  const uint32_t sale = 0x03000043, lodged = 0x03000044;
  auto terminal = std::make_unique<Peer>(terminal_.c_str(), ocius::kTerminalPort,
                                         std::vector<std::string>{"recv", "send \\x06\\r\\n", "recv"});
  auto manager = std::make_unique<Peer>(billManager_.c_str(), ocius::kBillManagerPort,
                                        std::vector<std::string>{"recv", "recv"});
  ASSERT_TRUE(terminal->listening && manager->listening);
  struct Step {
    const char* what;
    std::function<bool()> act;
    bool due;
    const char* waits;
  };
  const Step steps[] = {
      {"a sale's request posted: its message waits", [&] {
         d.PostJob(d.CreateJob(ocius::kTransaction, sale, "T,,01", 1));
         return true;
       }, true, "woken now "},
      {"acknowledged, its result not yet in", [&] { return reaches(sale, ocius::kAccepted); }, true, "r "},
      {"the sale's connection closed", [&] {
         d.OnAppMessage(ocius::kMsgClose, static_cast<long>(sale));
         return reaches(sale, ocius::kClosed);
       }, false, ""},
      {"a bill lodged: its message waits", [&] {
         d.PostJob(d.CreateJob(ocius::kLodge, lodged, "T,,01", 0));
         return true;
       }, true, "woken now "},
      {"the lodged bill sent, its connection open", [&] { return reaches(lodged, ocius::kAccepted); }, false, ""},
      {"the lodged bill closed", [&] {
         d.OnAppMessage(ocius::kMsgClose, static_cast<long>(lodged));
         return reaches(lodged, ocius::kClosed);
       }, false, ""},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(step.act()) << step.what;
    EXPECT_EQ(step.due, d.TickDue()) << step.what;
    EXPECT_EQ(step.waits, waits()) << step.what;
  }
  terminal.reset();
  manager.reset();
  d.SecondTick();
}

}  // namespace

namespace {

TEST_F(OciusTest, HandheldPaymentIsLodged) {
  CYQEftOcius2& d = Driver();
  CTransaction& t = Sale(1500);
  YQEft::SetTransaction(nullptr);
  Peer peer(billManager_.c_str(), ocius::kBillManagerPort, {"recv", "send \\x06\\r\\n", "close"});
  EXPECT_EQ(0, d.HandheldPayment(t, 1, 1250, 250)) << "a method that is not the card terminal's";
  EXPECT_EQ(1, d.HandheldPayment(t, 9, 1250, 250));
  ASSERT_TRUE(peer.Join()) << peer.Out();
  EXPECT_NE(std::string::npos, peer.Out().find("< B,ACC,01,0000,,,,,,,12.50,")) << peer.Out();
  EXPECT_EQ(1500, t.eftpend.payment.Amount);
  EXPECT_EQ(1250, t.eftpend.payment.Tender);
  EXPECT_TRUE(Stored()->head.StateFlags & trnflags::kPaymentPending);
  Sql("UPDATE CfgTills SET EftBillManagerEnable=0 WHERE TillNo=3");
  work_.reset();
  YQEft::EftReset();
  EXPECT_EQ(0, Driver().HandheldPayment(t, 9, 1250, 250)) << "lodging switched off";
}

}  // namespace
