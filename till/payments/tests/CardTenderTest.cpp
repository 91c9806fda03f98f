// The tender's card route: a card method's payment taken through the driver, refused, voided, and the
// stop of a lodged sale's terminal payments.
#include "till/eft/YQEft.h"
#include "till/eft/testing/ScriptedEft.h"
#include "till/payments/tests/PaymentTestSupport.h"

using namespace paytest;
using brenlo::eft::testing::ScriptedTerminal;
using brenlo::eft::testing::ScriptedUi;

namespace {

std::vector<std::string>& Vouchers() { return brenlo::eft::testing::CapturedVouchers(); }

class CardTender : public PaymentTest {
 protected:
  // The card part is set up on top of the base fixture and so must be taken down before it, as
  // TearDown does.
  void SetUp() override {
    PaymentTest::SetUp();
    brenlo::eft::testing::BeginCardTest(ui_);
  }
  void TearDown() override {
    brenlo::eft::testing::EndCardTest();
    PaymentTest::TearDown();
  }
  // Handed to BeginCardTest by SetUp, so it has to live until EndCardTest; as a member it does.
  ScriptedUi ui_;
};

TEST_F(CardTender, ManualCardPaymentSettlesTheSale) {
  CTransaction& t = Sale(1234);
  YQEft::EftSetType();
  YQEft::ManualSet(1);
  // The answers follow the prompts in order: manual entry, card number, empty start date, expiry,
  // empty issue number, authorisation code, confirmation. A prompt added or moved in the card
  // route shifts all that follow.
  ui_.Add(std::vector<std::string>{"button 1", "key 4111111111111111", "key", "key 0927", "key", "key AUTH1", "button 0"});
  // An amount of 0 takes what is still owed, here the whole 1234.
  ASSERT_EQ(1, doPayment0(1, 0, nullptr, 0, 0));
  EXPECT_EQ(0, LastCardTenderSteps().prompt);
  EXPECT_EQ(0, LastCardTenderSteps().request);
  EXPECT_EQ(0, LastCardTenderSteps().after);
  // The three steps each report 0 when they went through, and only then is the payment added to
  // the sale.
  EXPECT_TRUE(LastCardTenderSteps().added);
  ASSERT_EQ(1, t.PaymentCount());
  const payment3_def& p = *t.GetPayment(0);
  EXPECT_EQ(1, p.PayMeth);
  EXPECT_EQ(2, p.pymtype);
  EXPECT_EQ(1234, p.Amount);
  EXPECT_EQ("************1111", FixedGet(p.Text)) << "the payment keeps the masked number";
  EXPECT_TRUE(t.head.StateFlags2 & trnflags::kExtPayDone);
  EXPECT_TRUE(t.head.StateFlags2 & trnflags::kCashedOff);
  EXPECT_FALSE(t.head.StateFlags2 & trnflags::kEftPendingInFile);
  EXPECT_EQ(2u, Vouchers().size());
}

TEST_F(CardTender, RefusedRequestTakesNothing) {
  CTransaction& t = Sale(1234);
  ui_.Add(std::vector<std::string>{"swipe 4111111111111111=2709"});
  EXPECT_EQ(0, doPayment0(1, 0, nullptr, 0, 0));
  EXPECT_EQ(0, LastCardTenderSteps().prompt);
  // The card is read but the request fails, so nothing reaches the sale. The same -1000 appears in
  // the middle of the log line checked below.
  EXPECT_EQ(-1000, LastCardTenderSteps().request);
  EXPECT_EQ(0, t.PaymentCount());
  EXPECT_EQ(1, LogCount("doPayment0: exit 1 (5 -1000 2)"));

  // A cancelled card prompt ends the attempt before any request.
  ui_.Add(std::vector<std::string>{"button 0"});
  EXPECT_EQ(0, doPayment0(1, 0, nullptr, 0, 0));
  EXPECT_EQ(1, LogCount("doPayment0: exit 1 (4 -1 2)"));
}

TEST_F(CardTender, VoidedCardPaymentUndoesThePayments) {
  CTransaction& t = Sale(2000);
  // Paid first so that the void has something besides the card to undo: of 2000, 500 is by cheque
  // and 1500 is left for the card. A payment count of 0 at the end shows that the cheque went too.
  ASSERT_EQ(1, doPayment0(2, 500, nullptr, 0, 0));   // a cheque part
  auto* terminal = new ScriptedTerminal(std::vector<std::string>{"wait 1", "wait 1", "response 0 approved=1"});
  brenlo::eft::testing::UseTerminal(terminal, 0);
  // After approval the button decides: 0 accepts, as in the tip test, 1 suspends, as in the next
  // test, and 2 voids. The last 0 answers the prompt that follows the void.
  ui_.Add(std::vector<std::string>{"swipe 4111111111111111=2709", "button 2", "button 0"});
  EXPECT_EQ(0, doPayment0(1, 0, nullptr, 0, 0));
  EXPECT_EQ(-1, LastCardTenderSteps().after);
  // The second message tells the routes apart: 7 after a void, 3 where a payment is confirmed.
  EXPECT_EQ(std::vector<int>({1, 7}), terminal->sent);
  EXPECT_EQ(0, t.PaymentCount()) << "the sale's payments are abandoned with the void";
}

TEST_F(CardTender, SuspendedPaymentIsSettledOnTheNextTender) {
  CTransaction& t = Sale(1500);
  // One script serves both tenders: the first uses it up to the approval, and the last two entries
  // wait for the confirmation in the second.
  auto* terminal = new ScriptedTerminal(
      std::vector<std::string>{"wait 1", "wait 1", "response 0 approved=1", "wait 1", "response 0 confirm=A"});
  brenlo::eft::testing::UseTerminal(terminal, 0);
  ui_.Add(std::vector<std::string>{"swipe 4111111111111111=2709", "button 1"});
  EXPECT_EQ(0, doPayment0(1, 0, nullptr, 0, 0));
  EXPECT_EQ(1, LastCardTenderSteps().after);
  // While suspended, the payment shows only as this flag and not in the sale's list, so the sale
  // still looks unpaid.
  EXPECT_TRUE(t.head.StateFlags & trnflags::kPaymentPending);
  EXPECT_EQ(0, t.PaymentCount());
  // The card key again: no new card, the pending payment goes straight to its confirmation.
  ui_.Add(std::vector<std::string>{"button 0"});
  EXPECT_EQ(1, doPayment0(1, 0, nullptr, 0, 0));
  // -99 stands for a prompt that was skipped. With it, the single 1 among the sent messages proves
  // that the card was not charged again.
  EXPECT_EQ(-99, LastCardTenderSteps().prompt);
  EXPECT_EQ(std::vector<int>({1, 3}), terminal->sent);
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(1500, t.GetPayment(0)->Amount);
  EXPECT_FALSE(t.head.StateFlags & trnflags::kPaymentPending);
}

TEST_F(CardTender, TipAddedAtTheTerminalIsPartOfThePayment) {
  CTransaction& t = Sale(1500);
  auto* terminal = new ScriptedTerminal(std::vector<std::string>{"wait 1", "wait 1", "response 0 approved=1 tip=150",
                                                                 "wait 1", "response 0 confirm=A"});
  brenlo::eft::testing::UseTerminal(terminal, 0);
  ui_.Add(std::vector<std::string>{"swipe 4111111111111111=2709", "button 0"});
  ASSERT_EQ(1, doPayment0(1, 0, nullptr, 0, 0));
  ASSERT_EQ(1, t.PaymentCount());
  // The tip is inside the amount, 1500 + 150 = 1650, and is also given apart as the gratuity.
  // Adding the two would count it twice.
  EXPECT_EQ(1650, t.GetPayment(0)->Amount);
  EXPECT_EQ(150, t.GetPayment(0)->Gratuity);
  EXPECT_TRUE(t.head.StateFlags2 & trnflags::kCashedOff) << "the sale is settled, the tip on top";
}

class Unstoppable : public CYQEft {
 public:
  // Reporting 0 makes StopLodgedCardPayments turn to the operator, where the plain driver ends the
  // matter without a question.
  int StopPayments() override { return 0; }
  int Send(int kind) override {
    sent.push_back(kind);
    return 0;
  }
  std::vector<int> sent;
};

TEST_F(CardTender, StoppingALodgedSalesPayments) {
  CTransaction& t = Sale(1000);
  YQEft::EftSetType();
  EXPECT_EQ(1, StopLodgedCardPayments(t)) << "the plain driver stops at once";
  // The plain driver is reset before the scripted one takes its place.
  YQEft::EftReset();
  auto* d = new Unstoppable;
  d->started = 1;
  Eft().driver = d;
  // Button 1 declines, so the call gives 0 and sends nothing; button 0 further down goes ahead and
  // sends message 13 once.
  ui_.Add(std::vector<std::string>{"button 1"});
  EXPECT_EQ(0, StopLodgedCardPayments(t));
  EXPECT_TRUE(d->sent.empty());
  ui_.Add(std::vector<std::string>{"button 0"});
  EXPECT_EQ(1, StopLodgedCardPayments(t));
  EXPECT_EQ(std::vector<int>({13}), d->sent);
}

}  // namespace

namespace {

// The same manual payment on the till's own screen: the card prompt's Manual button, the numeric pad,
// the code typed and the signature confirmed by touch.
TEST_F(CardTender, ManualCardPaymentOnTheScreen) {
  using brenlo::screen::testing::Fake;
  // Takes out the scripted answers that SetUp put in, so the prompts reach the till's screen and
  // the faked touches and keys.
  YQEft::SetUi(nullptr);
  CTransaction& t = Sale(1234);
  YQEft::EftSetType();
  YQEft::ManualSet(1);
  // All input is queued beforehand, because doPayment0 runs through every prompt before it
  // returns.
  Fake().Touch("MSGBOX.BUTS", 2);   // Manual
  Fake().Keys("4111111111111111\r");
  Fake().Keys("\r");                // no start date
  Fake().Keys("0927\r");
  Fake().Keys("\r");                // no issue number
  Fake().Keys("7788\r");            // the authorisation code
  Fake().Touch("MSGBOX.BUTS", 0);   // proceed
  ASSERT_EQ(1, doPayment0(1, 0, nullptr, 0, 0)) << LastCardTenderSteps().prompt << " " << LastCardTenderSteps().request
                                                << " " << LastCardTenderSteps().after << "\n" << LogText();
  EXPECT_EQ("7788", FixedGet(t.eftpend.authCode));
  // Typed as month and year, 0927, but kept year first as 2709, the order the swiped cards of the
  // other tests use.
  EXPECT_EQ("2709", FixedGet(t.eftpend.expiry));
  ASSERT_EQ(1, t.PaymentCount());
  EXPECT_EQ(1234, t.GetPayment(0)->Amount);
  EXPECT_EQ(2u, Vouchers().size());
}

}  // namespace
