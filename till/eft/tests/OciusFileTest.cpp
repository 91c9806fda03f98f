// The Ocius file-exchange driver: its request records, sequences and names; a registered sale's request
// handed over, taken, and its result applied to the stored pending transaction by the monitor's check; a
// negative result withdrawing the request and the withdrawal's own result swallowed; a late answer to an
// older request; the till waiting at the payment screen.
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/eft/OciusFile.h"
#include "till/eft/tests/EftTestSupport.h"
#include "till/opdb/TillVars.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

namespace {

using namespace efttest;
using brenlo::registry::Registry;
using brenlo::text::Format;

TEST(OciusFileLines, RecordsSequencesAndNames) {
  EftRecord r;
  r.amount = 1234;
  // The top byte of a transaction number prints as three digits and the low 24 bits as six, so
  // till 3 and number 17 give 003000017 in the last field.
  const uint32_t trnno = (3u << 24) | 17;
  // An empty account is padded to three spaces, and 1234 pence prints as 12.34.
  EXPECT_EQ("T,   ,01,0000,,,,,,,12.34,,,,,,,,,,,,003000017\n", ociusfile::RequestRecord("", r, trnno));
  r.cashback = 500;
  r.flags |= eftflags::kCardCheck;
  // Cashback fills the field after the amount, and the card check flag turns 0000 into 0090.
  EXPECT_EQ("T,AC1,01,0090,,,,,,,12.34,5.00,,,,,,,,,,,003000017\n", ociusfile::RequestRecord("AC1", r, trnno));
  r = EftRecord{};
  r.amount = -700;
  // A negative amount is sent as type 02 with its sign dropped, so -700 prints as 7.00. An account
  // longer than three characters is cut.
  EXPECT_EQ("T,ABC,02,0000,,,,,,,7.00,,,,,,,,,,,,003000017\n", ociusfile::RequestRecord("ABCDE", r, trnno));
  // Sequences run from 0 to 999 to fit three digits: 999 wraps to 0, and a negative stored value
  // also restarts at 0.
  const std::pair<int, int> next[] = {{0, 1}, {998, 999}, {999, 0}, {-4, 0}};
  for (const auto& [stored, n] : next) EXPECT_EQ(n, ociusfile::NextSequence(stored)) << stored;
  // A title is T, four digits of till and three of sequence, so T0003042 reads back as till 3,
  // sequence 42.
  EXPECT_EQ("T0003000", ociusfile::Title(3, 0));
  int till = 0, sequence = 0;
  ASSERT_TRUE(ociusfile::ParseTitle("T0003042.OUT", till, sequence));
  EXPECT_EQ(3, till);
  EXPECT_EQ(42, sequence);
  EXPECT_FALSE(ociusfile::ParseTitle("T00x3042.OUT", till, sequence));
}

// Each test starts with a fresh driver for till 3, whose request and result files lie in EXCH
// under the test's root. Tests play the part of Ocius by removing and writing those files.
class OciusFileTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    brenlo::registry::Install();
    brenlo::registry::TrnnoResetRun();
    Registry().Bind(nullptr, 3);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    Registry().Init();
    Sql("UPDATE CfgTills SET EftType=6, EftReq='EXCH', EftAccountAN='' WHERE TillNo=3");
    PayMeth(9, false, false, 9);
    Product(2010, "Fish", {1234});
    CTillVars vars;
    // With 999 stored, the first request wraps to sequence 0, which is why the tests expect files
    // named T0003000.
    vars.SetValue("EftSeqno", 0, 999);
    // The driver for type 6 must be registered, and the till's row set to that type, before
    // EftSetType selects the driver.
    YQEft::RegisterDriver(6, [](int) -> CYQEft* { return new CYQEftOcius; });
    YQEft::EftSetType();
    driver_ = dynamic_cast<CYQEftOcius*>(Eft().driver);
    ASSERT_NE(nullptr, driver_);
    // The checks run here, one at a time, not on the driver's own monitor thread.
    EndMonitorThread(*driver_);
  }
  void TearDown() override {
    // The driver side was given a plain pointer to the sale, so it is cleared before the sale is
    // freed.
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    EftTest::TearDown();
  }
  // A registered bar sale of 12.34, its request handed over and taken by Ocius.
  CTransaction& Request() {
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
    // The card record is part of the sale, so it is filled before the save that puts the sale in
    // the registry.
    EftRecord& r = t.eftpend;
    r = EftRecord{};
    r.amount = 1234;
    r.payment.PayMeth = 8;
    r.payment.pymtype = 9;
    r.payment.Tender = 1234;
    t.Save(1);
    Registry().TranDispatch(t);
    YQEft::SetTransaction(&t);
    EXPECT_EQ(0, driver_->Send(eftsend::kSale));
    brenlo::file::FileRemove(File("in"));   // taken by Ocius
    // Wait(0) gives 1 here because the .in file has gone.
    EXPECT_EQ(1, driver_->Wait(0));
    return t;
  }
  // The payment left pending, as the payment screen leaves it.
  void Leave() {
    payment3_def p;
    ASSERT_EQ(1, driver_->AfterPayment(p));
    tran_->Save(1);
    Registry().TranDispatch(*tran_);
    YQEft::SetTransaction(nullptr);
  }
  // The name follows the driver's current request number, so after a second Send it means the
  // newer request's files.
  std::string File(const char* extension) const {
    return root_->Path("EXCH/" + ociusfile::Title(3, driver_->requestNumber) + "." + extension);
  }
  // A failed ASSERT leaves this helper but not the calling test.
  void Result(const std::string& record) { ASSERT_TRUE(root_->Write("EXCH/" + ociusfile::Title(3, driver_->requestNumber) + ".OUT", record)); }
  bool Check() {
    driver_->EftCheck();   // the first look: the file is left until its size held
    return driver_->EftCheck();
  }
  // Opens a separate copy by number, so a test sees what the check saved and not the working copy
  // in tran_.
  std::unique_ptr<CTransaction> Stored() {
    auto s = std::make_unique<CTransaction>(1);
    EXPECT_TRUE(Registry().TranOpen(*s, tran_->head.TrnNo));
    return s;
  }
  int Logged(const std::string& text) {
    LogFlushPending();
    return LogCount(text);
  }
  // Points at the driver held by Eft(); the fixture does not own it.
  CYQEftOcius* driver_ = nullptr;
  std::unique_ptr<CTransaction> tran_;
};

TEST_F(OciusFileTest, APendingSaleIsSettledByItsResultFile) {
  CTransaction& t = Request();
  EXPECT_EQ(0, driver_->requestNumber) << "the sequence after 999";
  CTillVars vars;
  EXPECT_EQ(0, vars.Value("EftSeqno", 0));
  EXPECT_EQ(static_cast<int32_t>(t.head.TrnNo), vars.Value("EftTrnNo", 0)) << "the request's transaction, once taken";
  EXPECT_EQ(7, vars.Value("EftSrvNo", 0));
  // Request starts from an empty record, so this flag was set while sending or waiting.
  EXPECT_NE(0, t.eftpend.flags & eftflags::kNoSignature);
  EXPECT_EQ(0, driver_->Wait(1)) << "no wait at the payment screen";
  Leave();
  EXPECT_NE(0, Stored()->head.StateFlags & trnflags::kPaymentPending);
  // The third to fifth fields are amount, cashback and gratuity: 12.34 + 0.00 + 1.00 makes the
  // 1334 expected below.
  Result("0,,12.34,0.00,1.00,,0927,,,,M1,T1,VISA,,77,AUTH1,,APPROVED\n");
  EXPECT_TRUE(driver_->EftCheck()) << "still being written: left for the next look";
  EXPECT_TRUE(brenlo::paths::FileExists(File("OUT")));
  EXPECT_TRUE(driver_->EftCheck());
  EXPECT_FALSE(brenlo::paths::FileExists(File("OUT")));
  std::unique_ptr<CTransaction> s = Stored();
  ASSERT_EQ(1, s->PaymentCount());
  EXPECT_EQ(1334, s->GetPayment(0)->Amount) << "the bill and the tip";
  EXPECT_EQ(100, s->GetPayment(0)->Gratuity);
  EXPECT_EQ(0, s->head.StateFlags & trnflags::kPaymentPending);
  EXPECT_TRUE(s->IsComplete());
  EXPECT_EQ(0, vars.Value("EftTrnNo", 0)) << "the sequence's variables are done with";
  EXPECT_FALSE(driver_->EftCheck()) << "nothing left";
}

TEST_F(OciusFileTest, AnErrorWithdrawsTheRequestAndItsOwnResultIsSwallowed) {
  Request();
  Leave();
  Result("-85,,0.00,0.00,0.00,,,,,,,,,,,,,TERMINAL BUSY\n");
  EXPECT_TRUE(Check());
  EXPECT_EQ(1, Logged("CYQEftOcius::EftCheck Eft error -85 - cancelling"));
  // The withdrawal reuses the request's own name and sequence, so its answer arrives under the
  // same title.
  EXPECT_EQ("CANCELBILL", root_->Read("EXCH/T0003000.in"));
  EXPECT_EQ(1, driver_->cancelPending.load());
  EXPECT_EQ(0, Stored()->PaymentCount());
  EXPECT_EQ(0, Stored()->head.StateFlags & trnflags::kPaymentPending) << "the payment is no longer pending";
  // This answer carries code 0 and 12.34, like an approval. Read as a normal result it would pay
  // the sale, and cancelPending is what has it deleted instead.
  Result("0,,12.34,0.00,0.00,,,,,,,,,,,,,CANCELLED\n");
  EXPECT_TRUE(Check());
  EXPECT_EQ(1, Logged("CYQEftOcius::EftCheck T0003000 cancelling"));
  EXPECT_FALSE(brenlo::paths::FileExists(File("OUT"))) << "deleted unread";
  EXPECT_EQ(0, driver_->cancelPending.load());
  EXPECT_EQ(0, Stored()->PaymentCount());
}

TEST_F(OciusFileTest, ALateAnswerToAnOlderRequestChangesNothing) {
  CTransaction& t = Request();
  // This is sequence 0; the second Send moves the driver on to 1.
  const int first = driver_->requestNumber;
  // A second request of the same sale: the first one's answer comes after it.
  ASSERT_EQ(0, driver_->Send(eftsend::kSale));
  brenlo::file::FileRemove(File("in"));
  ASSERT_EQ(1, driver_->Wait(0));
  Leave();
  CTillVars vars;
  // Till variables are kept per sequence. Filling those of the older one ties its answer to this
  // same sale, so the number alone, 0 against 1, marks it as late.
  vars.SetValue("EftTblno", first, 0);
  vars.SetValue("EftSplit", first, 0);
  vars.SetValue("EftSrvNo", first, 7);
  vars.SetValue("EftTrnNo", first, static_cast<int32_t>(t.head.TrnNo));
  // Written by hand because Result would use the newer request's name.
  ASSERT_TRUE(root_->Write("EXCH/" + ociusfile::Title(3, first) + ".OUT", "-99,,0.00,0.00,0.00,,,,,,,,,,,,,\n"));
  EXPECT_TRUE(Check());
  EXPECT_EQ(1, Logged(Format("CYQEftOcius::EftCheck sequence error (%d-%d)", first, driver_->requestNumber)));
  EXPECT_NE(0, Stored()->head.StateFlags & trnflags::kPaymentPending) << "still pending";
  EXPECT_FALSE(driver_->cancelPending.load()) << "-99 sends no withdrawal";
}

TEST_F(OciusFileTest, TheTillWaitingAtThePaymentScreen) {
  // Without this setting Wait(1) returns 0 at once, as the first sale test shows.
  WriteSettings("EFTOCIUSWAIT=1\r\n");
  CTransaction& t = Request();
  EXPECT_EQ(1, driver_->waitAtTerminal);
  Result("0,,12.34,0.00,0.00,,0927,,,,M1,T1,VISA,,77,AUTH1,,APPROVED\n");
  EXPECT_TRUE(Check());
  EXPECT_EQ(1, driver_->responseReceived.load());
  EXPECT_EQ(1, driver_->Wait(1));
  // Leave is not called, so the sale is still the driver's current one and the result lands in its
  // working record, with nothing added to the stored copy.
  EXPECT_EQ(1234, t.eftpend.payment.Amount);
  EXPECT_EQ(0, Stored()->PaymentCount()) << "the payment screen adds it";
}

}  // namespace
