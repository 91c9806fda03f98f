// The bill-reference driver: its lock, the request items of each kind, the result items and their "not
// read" rules, the bill reference; the driver on a registered sale: the request handed over, a result
// applied to the lodged bill by the monitor's check, every path of that check, the wait at the payment
// screen and the stop of a lodged payment (answered, and not answered within its 5 s); the automatic
// receipt of a bill the monitor closes.
#include <chrono>
#include <thread>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/eft/EftGs.h"
#include "till/eft/tests/EftTestSupport.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/transaction/TransactionHooks.h"

namespace {

using namespace efttest;
using brenlo::registry::Registry;
using brenlo::text::Format;

TEST(EftGsLock, OwnerOnlyWithoutRecursion) {
  CKWLock1 lock;
  EXPECT_EQ(0, lock.Lock());
  EXPECT_EQ(1, lock.Lock()) << "the owner locking again does nothing";
  EXPECT_EQ(1, lock.Acquisitions());
  int otherUnlock = -1, otherLock = -1;
  std::thread other([&] {
    otherUnlock = lock.Unlock();   // not the owner
    otherLock = lock.Lock();       // waits for the owner
    lock.Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(-1, otherLock) << "another thread waits while the owner holds it";
  {
    CKWLocker1 nested(lock);   // held already: leaves it held when it ends
  }
  EXPECT_TRUE(lock.OwnedByCaller());
  EXPECT_EQ(1, lock.Unlock());
  other.join();
  EXPECT_EQ(0, otherUnlock);
  EXPECT_EQ(0, otherLock);
  EXPECT_EQ(0, lock.Unlock()) << "free: nobody's to unlock";
  {
    CKWLocker1 hold(lock);
    EXPECT_TRUE(lock.OwnedByCaller());
  }
  EXPECT_FALSE(lock.OwnedByCaller());
}

TEST(EftGsLines, RequestItemsOfEachKind) {
  eftgs::Request sale;
  sale.trnno = (3u << 24) | 45;
  sale.billRef = 30045;
  sale.till = 3;
  sale.table = 12;
  sale.split = 1;
  sale.server = 7;
  sale.amount = 2550;
  sale.authCode = "AB12";
  struct Case {
    int kind, table, split, billRef;
    int32_t amount;
    const char* items;
  } cases[] = {
      {eftsend::kSale, 12, 1, 30045, 2550,
       "REQ=S|TRN=3000045|TRK=30045|RVC=0|TLN=3|TBN=12|SRV=7|AMT=2550|TBI=Tbl 12.1|"},
      {eftsend::kSale, 12, 0, 0, 2550, "REQ=S|TRN=3000045|RVC=0|TLN=3|TBN=12|SRV=7|AMT=2550|TBI=Tbl 12|"},
      {eftsend::kSale, 0, 0, 0, 999, "REQ=S|TRN=3000045|RVC=0|TLN=3|TBN=0|SRV=7|AMT=999|TBI=Til 3 BAR|"},
      {eftsend::kRefund, 0, 0, 30045, -520, "REQ=R|TRN=3000045|TRK=30045|RVC=0|TLN=3|TBN=0|SRV=7|AMT=-520|TBI=Til 3 BAR|"},
      {eftsend::kCancelSale, 12, 1, 30045, 0, "REQ=V|TRN=3000045|TRK=30045|VDR=CANCEL|"},
      {eftsend::kCancelRefund, 12, 1, 0, 0, "REQ=V|TRN=3000045|VDR=CANCEL|"},
      {eftsend::kAuthCode, 12, 1, 30045, 0, "REQ=A|TRN=3000045|TRK=30045|AUT=AB12|"},
      {eftsend::kOtherTender, 12, 1, 30045, 1000, "REQ=O|TRN=3000045|TRK=30045|AMT=1000|"},
      {eftsend::kForceStop, 12, 1, 0, 0, "REQ=Z|TRN=3000045|VDR=ZAP|"},
      {eftsend::kConfirmSale, 12, 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    eftgs::Request q = sale;
    q.kind = c.kind;
    q.table = c.table;
    q.split = c.split;
    q.billRef = c.billRef;
    q.amount = c.amount;
    std::string expected = c.items;
    for (char& ch : expected)
      if (ch == '|') ch = '\x1c';
    EXPECT_EQ(expected, eftgs::RequestItems(q)) << c.kind << " " << c.items;
  }
  // A request number keeps the sequence's last six digits.
  EXPECT_EQ(12345678u, eftgs::RequestNumber((12u << 24) | 1345678));
  EXPECT_EQ("003X003000045.YRQ", eftgs::ExchangeName(3, sale.trnno, "YRQ"));
}

TEST(EftGsLines, BillReferenceAndFileNames) {
  const struct {
    int digits;
    uint32_t trnno;
    int ref;
  } refs[] = {{4, (2u << 24) | 123456, 23456}, {1, (3u << 24) | 45, 35}, {6, (3u << 24) | 45, 3000045},
              {0, (3u << 24) | 45, 0},      {7, (3u << 24) | 45, 0},  {-1, (3u << 24) | 45, 0}};
  for (const auto& c : refs) EXPECT_EQ(c.ref, eftgs::BillReference(c.digits, c.trnno)) << c.digits;
  int till = 0;
  uint32_t trnno = 0;
  ASSERT_TRUE(eftgs::ParseName("003X004000045.YRS", till, trnno));
  EXPECT_EQ(3, till);
  EXPECT_EQ((4u << 24) | 45, trnno);
  for (const char* bad : {"003X00400004.YRS", "03X004000045.YRS", "003Y004000045.YRS", "003X00400004a.YRS", "x.YRS"})
    EXPECT_FALSE(eftgs::ParseName(bad, till, trnno)) << bad;
}

TEST(EftGsLines, ResultItemsAndTheNotReadRules) {
  struct Case {
    const char* text;
    bool read;
    int approved, code, amount, gratuity, cashback;
    char resultCase;
    bool authNeeded;
  } cases[] = {
      {"TRN=3000045|RSP=0|STA=OK|AMT=2550|GRA=200|", true, 1, 0, 2750, 200, 0, 0, false},
      {"# the payment system's comment\r\nTRN=3000045|RSP=0|\r\n* another\r\n  \r\nSTA=OK|CBK=500|AMT=1000|MOR=1|TRK=7|\r\n",
       true, 1, 0, 1500, 0, 500, 0, false},
      {"TRN=3000045|RSP=2|STA=REFERRAL|", true, 0, 2, 0, 0, 0, 0, true},
      {"TRN=3000045|RSP=1|STA=DECLINED|ERM=Card declined|", true, 0, 1, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|STA=OK|CSE=V|", true, 1, 0, 0, 0, 0, 'V', false},
      // Not read: no item at all, only comments, no TRN or RSP, an item too short or without "=", a
      // short TRN, an empty value of RSP, STA, GRA, CBK, AMT or CSE.
      {"", false, 0, 0, 0, 0, 0, 0, false},
      {"# nothing yet\n* still nothing\n", false, 0, 0, 0, 0, 0, 0, false},
      {"RSP=0|STA=OK|AMT=2550|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|STA=OK|AMT=2550|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|AB|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|=OK|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|STATUSOK|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=300004|RSP=0|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|STA=|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|GRA=|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|CBK= |", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|AMT=|", false, 0, 0, 0, 0, 0, 0, false},
      {"TRN=3000045|RSP=0|CSE=|", false, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    for (char& ch : text)
      if (ch == '|') ch = '\x1c';
    EftRecord r;
    r.flags = eftflags::kAuthCodeNeeded;
    const eftgs::Result res = eftgs::ParseResult(text, r);
    EXPECT_EQ(c.read, res.read) << c.text << " " << res.why;
    if (!c.read) {
      EXPECT_FALSE(res.why.empty()) << c.text;
      EXPECT_EQ(0, res.approved) << c.text;
      continue;
    }
    EXPECT_EQ((3u << 24) | 45, res.trnno) << c.text;
    EXPECT_EQ(c.approved, res.approved) << c.text;
    EXPECT_EQ(c.code, r.responseCode) << c.text;
    EXPECT_EQ(c.amount, r.payment.Amount) << "the bill's part with the tip and cashback: " << c.text;
    EXPECT_EQ(c.amount, r.payment.Tender) << "the tendered amount is the amount: " << c.text;
    EXPECT_EQ(c.gratuity, r.payment.Gratuity) << c.text;
    EXPECT_EQ(c.cashback, r.payment.Cashback) << c.text;
    EXPECT_EQ(c.resultCase, res.resultCase) << c.text;
    EXPECT_EQ(c.authNeeded, (r.flags & eftflags::kAuthCodeNeeded) != 0) << c.text;
  }
  EftRecord r;
  const eftgs::Result res = eftgs::ParseResult("TRN=3000045\x1cRSP=5\x1c" "ERM=" + std::string(150, 'e') + "\x1c", r);
  ASSERT_TRUE(res.read);
  EXPECT_EQ(std::string(100, 'e'), res.errorText) << "the error text is cut to 100 characters";
  EXPECT_EQ(std::string(32, 'e'), FixedGet(r.responseText));
}

class EftGsTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    UseLocalRegistry();
    Sql("UPDATE CfgTills SET EftType=8, EftReq='EXCH' WHERE TillNo=3");
    PayMeth(9, false, false, 9);
    Product(2010, "Fish", {2550});
    WriteSettings("EFTSEQN=4\r\n");
    // Another test of this program may have put its own driver under type 8.
    YQEft::RegisterDriver(8, [](int) -> CYQEft* { return new CYQEftGS; });
    YQEft::EftSetType();
    driver_ = dynamic_cast<CYQEftGS*>(Eft().driver);
    ASSERT_NE(nullptr, driver_);
    // The checks run here, one at a time, not on the driver's own monitor thread.
    driver_->Configure();
    EndMonitorThread(*driver_);
  }
  void TearDown() override {
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    EftTest::TearDown();
  }
  // A registered bar sale of 25.50 with its card record as the payment screen prepares it.
  CTransaction& Sale() {
    tran_ = std::make_unique<CTransaction>(1);
    CTransaction& t = *tran_;
    Registry().Reset();
    Registry().Init();
    EXPECT_TRUE(Registry().TranOpen(t, 0, 0, 7, true, true, false)) << Registry().GetLastError();
    t.head.SrvNo = 7;
    if (!t.Started()) {
      EXPECT_TRUE(t.Begin(1)) << t.LastError;
    }
    EXPECT_TRUE(t.AddProductItem(2010, 1, 0, 0, 1, 3, 0, 0));
    EftRecord& r = t.eftpend;
    r = EftRecord{};
    r.amount = 2550;
    r.payment.PayMeth = 8;
    r.payment.pymtype = 9;
    r.payment.Tender = 2550;
    r.payment.Amount = 2550;
    t.Save(1);
    Registry().TranDispatch(t);
    YQEft::SetTransaction(&t);
    return t;
  }
  // The sale lodged as the payment screen leaves it: the request taken, the till back in trading.
  void Lodge() {
    CTransaction& t = Sale();
    ASSERT_EQ(0, driver_->Send(eftsend::kSale));
    brenlo::file::FileRemove(File("YRQ"));   // taken by the payment system
    ASSERT_EQ(1, driver_->Wait(0));
    t.head.StateFlags2 |= trnflags::kEftPendingInFile;   // as the payment screen keeps the record
    payment3_def p;
    ASSERT_EQ(1, driver_->AfterPayment(p)) << "lodged";
    t.Save(1);
    Registry().TranDispatch(t);
    YQEft::SetTransaction(nullptr);
  }
  std::string File(const char* extension) const {
    return root_->Path("EXCH/" + eftgs::ExchangeName(3, tran_->head.TrnNo, extension));
  }
  std::string Trn() const { return Format("%u", eftgs::RequestNumber(tran_->head.TrnNo)); }
  void Result(const std::string& items, const std::string& name = "") {
    std::string text = items;
    for (char& ch : text)
      if (ch == '|') ch = '\x1c';
    const std::string path = name.empty() ? File("YRS") : root_->Path("EXCH/" + name);
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(path, text.data(), text.size()));
  }
  // The monitor's check once the file has settled (its second look).
  bool Check() {
    driver_->EftCheck();
    return driver_->EftCheck();
  }
  std::unique_ptr<CTransaction> Stored() {
    auto s = std::make_unique<CTransaction>(1);
    EXPECT_TRUE(Registry().TranOpen(*s, tran_->head.TrnNo));
    return s;
  }
  CYQEftGS* driver_ = nullptr;
  std::unique_ptr<CTransaction> tran_;
};

TEST_F(EftGsTest, LodgedBillPaidAtThePaymentSystemIsClosedByTheMonitor) {
  CTransaction& t = Sale();
  root_->Write("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRS"), "TRN=1\x1cRSP=0\x1c");   // an old result
  ASSERT_EQ(0, driver_->Send(eftsend::kSale));
  EXPECT_FALSE(brenlo::paths::FileExists(File("YRS"))) << "an earlier result never answers the new request";
  EXPECT_FALSE(brenlo::paths::FileExists(File("tmp")));
  const std::string ref = Format("%d", eftgs::BillReference(4, t.head.TrnNo));
  EXPECT_EQ("REQ=S\x1cTRN=" + Trn() + "\x1cTRK=" + ref + "\x1cRVC=0\x1cTLN=3\x1cTBN=0\x1cSRV=7\x1c" "AMT=2550\x1cTBI=Til 3 BAR\x1c",
            root_->Read("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRQ")));
  EXPECT_NE(0, t.eftpend.flags & eftflags::kNoSignature);
  EXPECT_EQ(3, driver_->mode);
  EXPECT_EQ(eftgs::BillReference(4, t.head.TrnNo), driver_->BillReference(t)) << "the bill prints it";
  brenlo::file::FileRemove(File("YRQ"));
  ASSERT_EQ(1, driver_->Wait(0));
  EXPECT_EQ(0, driver_->Wait(1)) << "no wait at the payment screen";
  t.head.StateFlags2 |= trnflags::kEftPendingInFile;
  payment3_def p;
  ASSERT_EQ(1, driver_->AfterPayment(p));
  EXPECT_NE(0, t.head.StateFlags & brenlo::registry::regflags::kLodged);
  t.Save(1);
  Registry().TranDispatch(t);
  YQEft::SetTransaction(nullptr);

  Result("TRN=" + Trn() + "|RSP=0|STA=OK|AMT=2550|GRA=200|");
  EXPECT_FALSE(driver_->EftCheck()) << "a result is taken once its size held over two looks";
  EXPECT_TRUE(driver_->EftCheck());
  EXPECT_FALSE(brenlo::paths::FileExists(File("YRS")));
  std::unique_ptr<CTransaction> s = Stored();
  ASSERT_EQ(1, s->PaymentCount());
  EXPECT_EQ(2750, s->GetPayment(0)->Amount) << "25.50 of the bill and the tip";
  EXPECT_EQ(200, s->GetPayment(0)->Gratuity);
  EXPECT_EQ(8, s->GetPayment(0)->PayMeth);
  EXPECT_TRUE(s->IsComplete());
  EXPECT_EQ(0, s->head.StateFlags & brenlo::registry::regflags::kLodged);
  EXPECT_FALSE(driver_->EftCheck()) << "nothing left";
}

// A bill the monitor closes is printed as it closes when the till's automatic receipt is on; a result
// that pays nothing only marks it.
TEST_F(EftGsTest, TheMonitorsBillPrintsItsReceiptWhenTheTillPrintsThemAutomatically) {
  static int printed = 0;
  static int autoReceipt = 0;
  auto& tranHooks = brenlo::transaction::TranHooks();
  const auto savedPrint = tranHooks.printReceipt;
  tranHooks.printReceipt = [](CTransaction& t) {
    ++printed;
    t.head.StateFlags2 |= trnflags::kReceipted;
    return 1;
  };
  EftHooksGet().autoReceipt = [] { return autoReceipt; };
  const struct {
    int autoReceipt;
    const char* rsp;
    bool closed, marked;
    int printed;
  } cases[] = {{0, "0", true, false, 0}, {1, "0", true, true, 1}, {1, "1", false, true, 0}};
  for (const auto& c : cases) {
    printed = 0;
    autoReceipt = c.autoReceipt;
    Lodge();
    Result("TRN=" + Trn() + "|RSP=" + c.rsp + "|STA=OK|AMT=2550|");
    ASSERT_TRUE(Check()) << c.autoReceipt << c.rsp;
    std::unique_ptr<CTransaction> s = Stored();
    EXPECT_EQ(c.closed, s->IsComplete()) << c.autoReceipt << c.rsp;
    EXPECT_EQ(c.marked, (s->head.StateFlags2 & trnflags::kReceiptAtFinal) != 0) << c.autoReceipt << c.rsp;
    EXPECT_EQ(c.printed, printed) << c.autoReceipt << c.rsp;
  }
  EftHooksGet().autoReceipt = nullptr;
  tranHooks.printReceipt = savedPrint;
}

// A void the payment system never answers: the stop gives up after its 5 s and says it could not stop.
TEST_F(EftGsTest, AStopThatIsNotAnsweredGivesUpAfterFiveSeconds) {
  Lodge();
  YQEft::SetTransaction(tran_.get());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, driver_->StopPayments());
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(5000));
  EXPECT_EQ(0, driver_->voidPending.load()) << "no answer is awaited any longer";
  EXPECT_NE(std::string::npos, root_->Read("EXCH/" + eftgs::ExchangeName(3, tran_->head.TrnNo, "YRQ")).find("REQ=V"));
  // The void's answer coming late is the monitor's: the result of a void pays nothing (the lodged
  // record's own payment would otherwise close the bill as paid).
  YQEft::SetTransaction(nullptr);
  Result("TRN=" + Trn() + "|RSP=0|STA=V|CSE=V|");
  EXPECT_TRUE(Check());
  EXPECT_EQ(0, Stored()->PaymentCount());
  EXPECT_FALSE(Stored()->IsComplete());
  EXPECT_EQ(1, LogCount("CYQEftGS::EftCheck void result"));
}

TEST_F(EftGsTest, EveryPathOfTheResultCheck) {
  Lodge();
  const std::string trn = Trn();
  const std::string other = Format("%u", eftgs::RequestNumber(tran_->head.TrnNo) + 1);
  struct Case {
    std::string items;
    bool handled;
    const char* log;
  } cases[] = {
      // Left for the next check and logged once: not a result of a payment (yet).
      {"# written by the payment system\n", false, "CYQEftGS::EftCheck result 003X"},
      {"STA=OK|AMT=2550|", false, "not read: no TRN"},
      {"TRN=" + trn + "|RSP=0|STA=|", false, "not read: STA empty"},
      // Done with: logged, deleted, no payment.
      {"TRN=" + trn + "|RSP=9|STA=ERR|CSE=E|ERM=TERMINAL OFFLINE|", true, "CYQEftGS::EftCheck response TERMINAL OFFLINE"},
      {"TRN=" + trn + "|RSP=0|STA=OK|CSE=O|", true, nullptr},
      {"TRN=" + other + "|RSP=0|STA=OK|AMT=2550|", true, "CYQEftGS::EftCheck invalid file trnno="},
      {"TRN=" + trn + "|RSP=2|STA=REFER|", true, "CYQEftGS::EftCheck no-wait referral"},
      {"TRN=" + trn + "|RSP=1|STA=DECLINED|", true, "CYQEftGS::EftCheck Eft declined"},
  };
  for (const Case& c : cases) {
    Result(c.items);
    const int before = c.log ? LogCount(c.log) : 0;
    EXPECT_EQ(c.handled, Check()) << c.items;
    EXPECT_FALSE(driver_->EftCheck()) << c.items;
    EXPECT_EQ(!c.handled, brenlo::paths::FileExists(File("YRS"))) << c.items;
    if (c.log) {
      EXPECT_EQ(before + 1, LogCount(c.log)) << c.items << "\n" << LogText();
    }
    std::unique_ptr<CTransaction> s = Stored();
    EXPECT_EQ(0, s->PaymentCount()) << c.items;
    EXPECT_FALSE(s->IsComplete()) << c.items;
    if (!c.handled) {
      brenlo::file::FileRemove(File("YRS"));
      EXPECT_FALSE(driver_->EftCheck());   // the check forgets the file that went
    }
  }
  // Files this till does not take: another till's, and a name that does not read as a result's.
  Result("TRN=" + trn + "|RSP=0|STA=OK|AMT=2550|", "004X" + trn.substr(0, 0) + Format("%09u.YRS", eftgs::RequestNumber(tran_->head.TrnNo)));
  Result("TRN=" + trn + "|RSP=0|STA=OK|AMT=2550|", "003Xabc.YRS");
  EXPECT_FALSE(Check());
  EXPECT_TRUE(brenlo::paths::FileExists(root_->Path("EXCH/003Xabc.YRS")));
  EXPECT_EQ(0, Stored()->PaymentCount());
  // The approved result settles it; one more for the closed bill is logged and deleted.
  Result("TRN=" + trn + "|RSP=0|STA=OK|AMT=2550|");
  EXPECT_TRUE(Check());
  EXPECT_TRUE(Stored()->IsComplete());
  Result("TRN=" + trn + "|RSP=0|STA=OK|AMT=2550|");
  EXPECT_TRUE(Check());
  EXPECT_EQ(1, LogCount("CYQEftGS::EftCheck tran already closed"));
  EXPECT_EQ(1, Stored()->PaymentCount());
  // A sale that was never lodged takes no result.
  CTransaction& open = Sale();
  YQEft::SetTransaction(nullptr);
  Result("TRN=" + Trn() + "|RSP=0|STA=OK|AMT=2550|");
  EXPECT_TRUE(Check());
  EXPECT_EQ(1, LogCount("CYQEftGS::EftCheck tran not background"));
  EXPECT_EQ(0, Stored()->PaymentCount());
  (void)open;
}

TEST_F(EftGsTest, TillWaitingAtThePaymentScreen) {
  WriteSettings("EFTSEQN=0\r\nEFTGSSWAIT=1\r\n");
  CTransaction& t = Sale();
  ASSERT_EQ(0, driver_->Send(eftsend::kSale));
  EXPECT_EQ(1, driver_->waitAtTerminal);
  EXPECT_EQ(std::string::npos, root_->Read("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRQ")).find("TRK="))
      << "no bill reference with EFTSEQN 0";
  brenlo::file::FileRemove(File("YRQ"));
  ASSERT_EQ(1, driver_->Wait(0));
  const struct {
    const char* items;
    int wait;
    bool auth;
  } cases[] = {{"RSP=2|STA=REFER|", 99, true}, {"RSP=5|STA=NO|ERM=Declined by bank|", 99, false}, {"RSP=0|STA=OK|AMT=2550|", 1, false}};
  for (const auto& c : cases) {
    Result("TRN=" + Trn() + "|" + c.items);
    ASSERT_TRUE(Check()) << c.items;
    EXPECT_FALSE(brenlo::paths::FileExists(File("YRS")));
    EXPECT_EQ(1, driver_->resultRead.load());
    EXPECT_EQ(c.wait, driver_->Wait(1)) << c.items;
    EXPECT_EQ(c.auth, (t.eftpend.flags & eftflags::kAuthCodeNeeded) != 0) << c.items;
    if (c.wait == 99 && !c.auth) {
      EXPECT_EQ("Declined by bank", driver_->message);
    }
    if (c.auth) {
      FixedSet(t.eftpend.authCode, "AB12");
      ASSERT_EQ(0, driver_->Send(eftsend::kAuthCode));
      EXPECT_EQ(0, driver_->resultRead.load());
      EXPECT_EQ("REQ=A\x1cTRN=" + Trn() + "\x1c" "AUT=AB12\x1c", root_->Read("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRQ")));
    }
  }
  EXPECT_EQ(0, Stored()->PaymentCount()) << "the payment screen adds the payment, not the monitor";
}

TEST_F(EftGsTest, StopAndOtherTenderOfALodgedBill) {
  CTransaction& t = Sale();
  payment3_def cash;
  cash.Amount = 1000;
  ASSERT_EQ(1, driver_->OtherTender(cash));
  EXPECT_EQ("REQ=O\x1cTRN=" + Trn() + "\x1cTRK=" + Format("%d", driver_->BillReference(t)) + "\x1c" "AMT=1000\x1c",
            root_->Read("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRQ")));
  // The payment system answers the void; the monitor's check hands its code to the waiting stop.
  for (const auto& [rsp, stopped] : {std::pair<int, int>{0, 1}, {5, 0}}) {
    std::atomic<bool> stop{false};
    std::thread monitor([&, rsp = rsp] {
      while (!stop && brenlo::paths::FileExists(File("YRQ")) == false) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      while (!stop && driver_->voidPending == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Result(Format("TRN=%s|RSP=%d|STA=V|CSE=V|", Trn().c_str(), rsp));
      while (!stop && driver_->voidPending != 0) {
        driver_->EftCheck();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    EXPECT_EQ(stopped, driver_->StopPayments()) << rsp;
    stop = true;
    monitor.join();
    EXPECT_EQ("REQ=V\x1cTRN=" + Trn() + "\x1cTRK=" + Format("%d", driver_->BillReference(t)) + "\x1cVDR=CANCEL\x1c",
              root_->Read("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRQ")));
  }
  EXPECT_EQ(1, LogCount("CYQEftGS::EftCheck void payment rejected 5"));
  ASSERT_EQ(0, driver_->Send(eftsend::kForceStop));
  EXPECT_NE(std::string::npos, root_->Read("EXCH/" + eftgs::ExchangeName(3, t.head.TrnNo, "YRQ")).find("REQ=Z"));
  // A request that cannot be written is refused and logged.
  driver_->exchangePath = "NOSUCH\\DEEP\\";
  EXPECT_EQ(-1, driver_->Send(eftsend::kSale));
  EXPECT_EQ(1, LogCount("EFT in file access failed"));
}

}  // namespace
