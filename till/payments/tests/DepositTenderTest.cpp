// The deposit route of the tender: a deposit claimed by number or chosen, its value tendered with the
// change given, the VAT of the deposit, its use at the finalisation, and the refusals that leave the
// deposit free or with the till that holds it.
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/DepositClose.h"
#include "till/accounts/Deposits.h"
#include "till/opdb/TillDBConn.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/screen/MsgBox.h"

using namespace paytest;
using brenlo::text::Format;

namespace {

class DepositTender : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    SysSetting("DataMasterTill", 3);
    // Change must be 1 and gratuity off, or the tender refuses the method, as the refusal cases
    // show.
    Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (8, 'Deposit', 8, 0, 1, 0)");
    // These hooks tie the deposit's closing to the sale's finalisation.
    brenlo::transaction::TranHooks().depositsClosing = &DepositCloseBegin;
    brenlo::transaction::TranHooks().depositsClosed = &DepositCloseEnd;
    MsgBoxAnswerUnattended("payments_tests");
  }
  void TearDown() override {
    MsgBoxAnswerUnattended(nullptr);
    // A reservation left by one test would block the next, so ids 1 to 9 are given back; a test
    // that makes more deposits needs a higher limit.
    for (int id = 1; id < 10; ++id) CDepositControl::Release(id);
    PaymentTest::TearDown();
  }
  // Makes a deposit in VAT band 2 at 20% and moves it to the wanted status, confirmed unless told
  // otherwise. The returned id is the number the message boxes show.
  static int32_t Stored(int32_t value, int32_t status = kDepositConfirmed) {
    deposit_def d = DepositEmpty();
    d.Value = value;
    d.VatBand = 2;
    d.VatRate = 20.0f;
    EXPECT_EQ(1, CDepositControl::RequestNew(d));
    EXPECT_EQ(1, CDepositControl::SetStatus(d.ID, status, 0));
    return d.ID;
  }
  static payment3_def ByNumber(int32_t id) {
    payment3_def p;
    p.DepositID = static_cast<uint32_t>(id);
    return p;
  }
  // Asks as till 3, the till under test, and gives the till that holds the deposit, till 3
  // included, or 0 when it is free.
  static int Holder(int32_t id) {
    int holder = 0;
    return CDepositControl::IsReserved(id, 3, holder) ? holder : 0;
  }
  static deposit_def Read(int32_t id) {
    deposit_def d = DepositEmpty();
    d.ID = id;
    EXPECT_EQ(1, CDepositControl::Query(d));
    return d;
  }
};

TEST_F(DepositTender, ADepositByNumberPaysWithChangeAndIsUsedAtTheEnd) {
  const int32_t id = Stored(2000);
  CTransaction& t = Sale(1500);
  const payment3_def pre = ByNumber(id);
  // The tender counts methods from 0, so 7 is the method stored as number 8.
  ASSERT_EQ(1, doPayment0(7, 0, &pre, 0, 0));
  ASSERT_EQ(1, t.PaymentCount());
  const payment3_def& p = *t.GetPayment(0);
  EXPECT_EQ(8, p.pymtype);
  EXPECT_EQ(2000, p.Tender);
  EXPECT_EQ(1500, p.Amount);
  EXPECT_EQ(500, p.Change);
  EXPECT_EQ(2, p.VatCreditBand);
  // The VAT inside the whole deposit and not only the part used: 2000 * 20 / 120 is 333.33, kept
  // as 333. On 1500 it would be 250.
  EXPECT_EQ(333, p.VatCreditAmount);
  EXPECT_TRUE(t.IsComplete());
  const deposit_def d = Read(id);
  EXPECT_EQ(kDepositUsed, d.Status);
  // The value used is the sale's 1500, not the 2000 tendered, as 500 went back as change.
  EXPECT_EQ(1500, d.ValueUsed);
  EXPECT_EQ(0, Holder(id)) << "the use gives the reservation back";
}

TEST_F(DepositTender, RefusalsLeaveTheDepositAsItWas) {
  // The order matters: the ids come out as 1, 2 and 3, and the expected texts below name them.
  const int32_t held = Stored(2000), unpaid = Stored(2000, kDepositUnpaid), good = Stored(800);
  int holder = 0;
  ASSERT_EQ(1, CDepositControl::Reserve(held, 2, holder));
  struct Case {
    const char* sql;
    int32_t id;
    int32_t amount;
    const char* box;
    int holder;
  } cases[] = {
      {"UPDATE PayMeths SET Change=0 WHERE PymNo=8", good, 0, "Deposit payment method must be configured for 'change'", 0},
      {"UPDATE PayMeths SET Gratuity=1 WHERE PymNo=8", good, 0,
       "Deposit payment method must not be configured for 'gratuity'", 0},
      {nullptr, held, 0, "Deposit 1 is in use at till 2!", 2},
      {nullptr, unpaid, 0, "Deposit 2 is not available for use(1)", 0},
      {nullptr, good, 900, "Deposit 3 has 8.00 left", 0},
      {nullptr, 0, 0, "Payment type 8 not available", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    // Puts the method right before each case, so a setting broken by one does not decide the next.
    Sql("UPDATE PayMeths SET Change=1, Gratuity=0 WHERE PymNo=8");
    if (c.sql) Sql(c.sql);
    CTransaction& t = Sale(1500);
    payment3_def pre = ByNumber(c.id);
    // Asking 900 of the deposit of 800 gives the "8.00 left" refusal; 0 asks for no set amount.
    pre.Amount = c.amount;
    EXPECT_EQ(0, doPayment0(7, 0, &pre, 0, 0));
    EXPECT_EQ(0, t.PaymentCount());
    EXPECT_EQ(1, LogCount(std::string("Question: ") + c.box + " -> OK"));
    // Id 0 stands for no deposit number, so there is no reservation to look up.
    if (c.id) {
      EXPECT_EQ(c.holder, Holder(c.id));
    }
  }
  EXPECT_EQ(kDepositConfirmed, Read(good).Status);
}

// Without a number the deposit is chosen through the type's entry; one that is lost between the choice
// and the payment is refused rather than settled.
TEST_F(DepositTender, AChosenDepositIsCheckedAgainBeforeItSettles) {
  // Static because the hooks below are lambdas without captures, which cannot reach an ordinary
  // local.
  static int32_t chosen = 0;
  chosen = Stored(1000);
  PaymentHooksGet().typeTender[8] = [](CTransaction&, payment3_def& p, int) {
    int holder = 0;
    if (!CDepositControl::Reserve(chosen, 3, holder)) return 0;
    p.DepositID = static_cast<uint32_t>(chosen);
    return 1;
  };
  CTransaction& t = Sale(1500);
  ASSERT_EQ(1, doPayment0(7, 0, nullptr, 0, 0));
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(1000, t.GetPayment(0)->Amount);
  // 1000 of 1500 leaves 500 owing. Until the sale is finalised the deposit is only reserved, so
  // till 3 still holds it.
  EXPECT_FALSE(t.IsComplete());
  EXPECT_EQ(3, Holder(chosen));
  DepositsReleaseTran(t);
  EXPECT_EQ(0, Holder(chosen)) << "undone payments give their deposits back";

  chosen = Stored(3000);
  // This hook runs inside the tender after the choice, so cancelling here loses the deposit
  // between the reservation and the settling.
  PaymentHooksGet().canteenPaymentStamp = [](payment3_def&) { CDepositControl::SetStatus(chosen, kDepositCancelled, 0); };
  CTransaction& again = Sale(1500);
  EXPECT_EQ(0, doPayment0(7, 0, nullptr, 0, 0));
  EXPECT_EQ(0, again.PaymentCount());
  EXPECT_EQ(1, LogCount(Format("Question: Deposit %d is not available for use(3) -> OK", chosen)));
  // The refusal also gives back the reservation made when the deposit was chosen.
  EXPECT_EQ(0, Holder(chosen));
}

}  // namespace
