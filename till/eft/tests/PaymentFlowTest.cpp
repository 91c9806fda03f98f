// The common card payment flow: card capture, cashback, the request against a scripted terminal, the
// signature decision, the confirmation and the void, and the pending-payment dialogue.
#include "till/eft/tests/EftTestSupport.h"

namespace {

using namespace efttest;
using brenlo::eft::testing::ScriptedTerminal;

// Runs card payments from start to finish with a scripted terminal on one side and scripted
// operator entries on the other, then checks return codes, requests sent, vouchers, log text and
// transaction flags. The fixture registers one open transaction with a single 12.34 item, and the
// steps run in the order CardPrompt, eftpos_do2, AfterPayment, passing their data through the
// shared record from YQEft::Record(). That record and the driver are global, so the table-driven
// tests call YQEft::EftReset and rebuild the operator script for each case. The last two tests
// replace the registry lookup with hooks and check whether a pending payment may be opened or is
// still valid.
class PaymentFlowTest : public EftTest {
 protected:
  // The product has to exist before it can be added as an item. YQEft gets only a raw pointer,
  // while tran_ keeps ownership.
  void SetUp() override {
    EftTest::SetUp();
    Product(2010, "Fish", {1234});
    tran_ = Begun();
    ASSERT_TRUE(tran_->AddProductItem(2010, 1, 0, 0, 1, 3, 0, 0));
    YQEft::SetTransaction(tran_.get());
  }
  void TearDown() override {
    // The pointer is withdrawn before the transaction is destroyed, otherwise YQEft would be left
    // holding a dangling pointer.
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    EftTest::TearDown();
  }
  // The record as the payment screen prepares it for a card payment of `amount`.
  void Prepare(int32_t amount, uint16_t flags = 0, int method = 9) {
    EftRecord& r = YQEft::Record();
    // The whole record is replaced, so card number, approval flag and tip from an earlier case are
    // gone. A test that sets a card number or gratuity by hand must therefore do it after Prepare.
    r = EftRecord{};
    r.flags = flags;
    r.amount = amount;
    // Callers count methods from one but the record stores them from zero: the default method 9 is
    // stored as 8.
    r.payment.PayMeth = static_cast<uint16_t>(method - 1);
    r.payment.Amount = amount;
    r.tendered = amount;
  }
  // A driver on a scripted terminal, made by EftSetType.
  ScriptedTerminal* Terminal(const std::vector<std::string>& script) {
    auto* t = new ScriptedTerminal(script);
    // The terminal is registered before EftSetType picks the driver. The expectation below stops a
    // test from passing against some other driver.
    UseTerminal(t, 0);
    YQEft::EftSetType();
    EXPECT_EQ(t, Eft().driver);
    return t;
  }
  std::unique_ptr<CTransaction> tran_;
};

TEST_F(PaymentFlowTest, ManualCardPaymentEndToEnd) {
  // Manual mode is switched on before the driver is set up. The terminal is still installed, but
  // with an empty script, so the later check on sent proves that it was bypassed.
  YQEft::ManualSet(1);
  // The entries are used in order: button 1 chooses keyed entry, then come the number, an empty
  // start date, the expiry and an empty issue number. AUTH1 answers the request step, and the last
  // button 0 accepts the signature in AfterPayment.
  ui_.Add(std::vector<std::string>{"button 1", "key 4111111111111111", "key", "key 0927", "key", "key AUTH1", "button 0"});
  auto* t = Terminal({});
  Prepare(1234);
  ASSERT_EQ(0, t->CardPrompt());
  EXPECT_EQ("************1111", FixedGet(YQEft::Record().cardNumber)) << "the record keeps the masked number";
  // The expiry is keyed as month and year but kept as year and month, so 0927 becomes 2709.
  EXPECT_EQ("2709", FixedGet(YQEft::Record().expiry));
  ASSERT_EQ(0, t->eftpos_do2(0, 0));
  EXPECT_EQ("AUTH1", FixedGet(YQEft::Record().authCode));
  // The copy is taken after the request so that it includes whatever the request changed in the
  // record's payment.
  payment3_def p = YQEft::Record().payment;
  ASSERT_EQ(0, t->AfterPayment(p));
  EXPECT_TRUE(t->sent.empty()) << "no request goes to a terminal";
  EXPECT_EQ(0, ui_.Left());
  ASSERT_EQ(2u, Vouchers().size());
  const std::string& store = Vouchers()[0];
  const std::string& customer = Vouchers()[1];
  EXPECT_TRUE(Has(store, "              STORE COPY\n"));
  EXPECT_TRUE(Has(store, "CARD TYPE : ** MANUAL **\n"));
  EXPECT_TRUE(Has(store, "NO :    ************1111 KEYED\n"));
  EXPECT_FALSE(Has(store, "4111111111111111")) << "the store copy is a spool job too: masked";
  EXPECT_TRUE(Has(store, "CARDHOLDER SIGNATURE"));
  EXPECT_TRUE(Has(store, "PLEASE DEBIT MY CARD ACCOUNT"));
  EXPECT_FALSE(Has(store, "TID :")) << "manual mode prints no terminal line";
  EXPECT_TRUE(Has(customer, "            CUSTOMER COPY\n"));
  EXPECT_TRUE(Has(customer, "NO :    ************1111 KEYED\n"));
  EXPECT_TRUE(Has(customer, "TOTAL    :          * 12.34\n"));
  EXPECT_FALSE(Has(customer, "4111111111111111"));
  EXPECT_TRUE(tran_->head.StateFlags2 & trnflags::kExtPayDone);
  EXPECT_EQ("************1111", YQEft::CardNumber()) << "the full number is forgotten once confirmed";
  EXPECT_FALSE(Has(LogText(), "4111111111111111"));
  EXPECT_FALSE(Has(root_->Read("DATA/LOG/EFT.LOG"), "4111")) << "manual payments write no card-terminal log";
}

// With no terminal registered and manual mode off, the base driver has no way to carry out a
// request. The card is still read, the request fails, and the failure has to leave void vouchers,
// a reversal in the log and no full card number.
TEST_F(PaymentFlowTest, PlainDriverWithoutManualFails) {
  // Track data already carries the expiry as year and month: the 2709 after the equals sign is
  // stored unchanged, unlike a keyed expiry.
  ui_.Add(std::vector<std::string>{"swipe 4111111111111111=27091010000"});
  YQEft::EftSetType();
  CYQEft* d = Eft().driver;
  Prepare(1234);
  ASSERT_EQ(0, d->CardPrompt());
  // A failure while waiting for acceptance is reported as -1000 plus the error. The error here is
  // 0, which gives -1000; a wait error of -7 gives -1007 in the table of the next test.
  EXPECT_EQ(-1000, d->eftpos_do2(0, 0));
  EXPECT_TRUE(Saw("ok:  EFT request error (0) "));
  ASSERT_EQ(2u, Vouchers().size());
  for (const std::string& v : Vouchers()) EXPECT_TRUE(Has(v, "VOID TRANSACTION")) << v;
  const std::string log = root_->Read("DATA/LOG/EFT.LOG");
  EXPECT_TRUE(Has(log, "\nReversed: \n--------------------------------------\n")) << log;
  EXPECT_TRUE(Has(log, "\n************1111 2709")) << "the card-terminal log masks the number";
  EXPECT_TRUE(Has(Vouchers()[0], "STORE COPY"));
  EXPECT_TRUE(Has(Vouchers()[0], "NO :    ************1111\n")) << "a swiped card prints no KEYED";
  EXPECT_TRUE(Has(Vouchers()[1], "NO :    ************1111\n"));
  EXPECT_EQ(1, LogCount("eftpos_do2: exiting -1000"));
  EXPECT_FALSE(tran_->head.StateFlags2 & trnflags::kExtPayDone);
  EXPECT_EQ("************1111", YQEft::CardNumber()) << "the full number is forgotten when the request ends";
  EXPECT_EQ("************1111", FixedGet(YQEft::Record().cardNumber));
}

// The results of eftpos_do2 for each scripted terminal answer.
TEST_F(PaymentFlowTest, RequestResultsPerTerminalAnswer) {
  // The result shows which stage failed. At the first wait, status 2 gives -999, status 1 gives
  // -998 and an error is offset by -1000. At the second wait the same statuses give 1 and 2, and
  // an error is returned unchanged, as are send and read errors. A decline gives -22. In sent, 1
  // is a sale and 2 a refund; after a decline, type 3 also sends 7 for a sale or 8 for a refund.
  struct Case {
    // The name is more than a label: the log check at the end of the loop looks for "Cancelled" in
    // it to decide which text to expect, so renaming a case can change what is tested.
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> operatorEntries;
    int32_t amount;
    int type;
    int result;
    std::vector<int> sent;
    // An approval prints the store copy only, since the customer copy waits for confirmation. A
    // failure after the request was sent prints two, and a failed send prints none.
    int vouchers;          // voucher jobs printed
    const char* seen;      // a text the operator saw, or ""
  } cases[] = {
      {"Approved", {"wait 1", "wait 1", "response 0 approved=1 responseText=AUTHORISED authCode=A1"}, {}, 1234, 0, 0,
       {1}, 1, "show: Printing vouchers..."},
      {"ApprovedRefund", {"wait 1", "wait 1", "response 0 approved=1 responseText=OK"}, {}, -500, 0, 0, {2}, 1, ""},
      {"SecondWaitSkipped", {"wait 2", "response 0 approved=1 responseText=OK"}, {}, 1234, 0, 0, {1}, 1, ""},
      {"ProgressTexts", {"wait 1", "wait 3 message=INSERT CARD", "wait 3 message=PIN", "wait 1", "response 0 approved=1"},
       {}, 1234, 0, 0, {1}, 1, "show: INSERT CARD"},
      {"NoFreeChannel", {"send -90"}, {}, 1234, 0, -90, {1}, 0, ""},
      {"SendFailed", {"send -5"}, {}, 1234, 0, -5, {1}, 0, ""},
      {"AcceptCancelled", {"wait 0 status=2"}, {}, 1234, 0, -999, {1}, 2, "ok: EFT request cancelled by user"},
      {"AcceptNoResponse", {"wait 0 status=1"}, {}, 1234, 0, -998, {1}, 2, "ok: EFT request - no response"},
      {"AcceptError", {"wait -7"}, {}, 1234, 0, -1007, {1}, 2, "ok:  EFT request error (-7) "},
      {"ResponseCancelled", {"wait 1", "wait 0 status=2"}, {}, 1234, 0, 1, {1}, 2, ""},
      {"ResponseNoResponse", {"wait 1", "wait 0 status=1"}, {}, 1234, 0, 2, {1}, 2, ""},
      {"ResponseError", {"wait 1", "wait -3"}, {}, 1234, 0, -3, {1}, 2, ""},
      {"ReadFailed", {"wait 1", "wait 1", "response -4"}, {}, 1234, 0, -4, {1}, 2, ""},
      {"Declined", {"wait 1", "wait 1", "response 0 approved=0 responseText=DECLINED"}, {}, 1234, 0, -22, {1}, 2,
       "ok: DECLINED"},
      {"DeclinedType3Cancels", {"wait 1", "wait 1", "response 0 approved=0 responseText=DECLINED"}, {}, 1234, 3, -22,
       {1, 7}, 2, ""},
      {"DeclinedRefundType3", {"wait 1", "wait 1", "response 0 approved=0 responseText=NO"}, {}, -100, 3, -22, {2, 8},
       2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YQEft::EftReset();
    Vouchers().clear();
    ui_ = brenlo::eft::testing::ScriptedUi(c.operatorEntries);
    auto* t = Terminal(c.script);
    t->eftType = c.type;
    Prepare(c.amount);
    // Set after Prepare, which clears the record. CardPrompt is skipped here, so the number has to
    // be supplied directly.
    FixedSet(YQEft::Record().cardNumber, "4111111111111111");
    // The log keeps growing across the cases and several of them end with the same code, -22 for
    // example. The count is taken beforehand so that only this case's line is measured.
    const int exits = LogCount(brenlo::text::Format("eftpos_do2: exiting %d", c.result));
    const int rc = t->eftpos_do2(1, 0);
    EXPECT_EQ(c.result, rc);
    EXPECT_EQ(c.sent, t->sent);
    EXPECT_EQ(static_cast<size_t>(c.vouchers), Vouchers().size());
    if (*c.seen) {
      EXPECT_TRUE(Saw(c.seen)) << c.seen;
    }
    EXPECT_EQ(rc == 0 ? 0 : 1, t->endRequests) << "a failed request is ended, an approved one stays open";
    if (rc != 0) {
      EXPECT_EQ(exits + 1, LogCount(brenlo::text::Format("eftpos_do2: exiting %d", rc)));
    }
    if (rc == 0) {
      EXPECT_TRUE(YQEft::Record().flags & eftflags::kApproved);
      EXPECT_TRUE(Has(Vouchers()[0], "STORE COPY"));
    }
    // Declines are left out of this check; it covers requests that were cancelled, timed out or
    // failed.
    if (c.vouchers == 2 && c.result != -22) {
      // Cancelled by the user: the cancelled vouchers; otherwise the reversed ones.
      const bool cancelled = std::string(c.name).find("Cancelled") != std::string::npos;
      const std::string log = root_->Read("DATA/LOG/EFT.LOG");
      // Only the last 80 characters are searched, because an earlier case has already put the same
      // words into the log. A shorter log is taken whole.
      const std::string last = log.substr(log.size() > 80 ? log.size() - 80 : 0);
      EXPECT_TRUE(Has(last, cancelled ? "\ncancelled by operator\n" : "\nReversed: ")) << last;
    }
  }
}

TEST_F(PaymentFlowTest, ConfirmationVoidAndSuspend) {
  // Button 0 at the signature choice proceeds, 1 suspends and 2 voids. A void is then confirmed
  // with 0, or dropped with 1, which returns to the choice: "button 2", "button 1", "button 0"
  // ends as a normal confirmation with requests 1 and 3. After a confirmation timeout, 0 waits
  // again and 1 gives up.
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> entries;   // for the signature decision and its questions
    int32_t amount;
    // AfterPayment returns 0 when the payment is confirmed, -1 when it is voided or rejected, and
    // 1 when it is suspended.
    int after;
    std::vector<int> sent;
    bool paid;
    bool pending;
    // Counts both steps together. The request prints one store copy; confirming adds the customer
    // copy for 2, a void or rejection adds two for 3, and suspending adds nothing.
    int vouchers;
  } cases[] = {
      {"Proceed", {"wait 1", "wait 1", "response 0 approved=1", "wait 1", "response 0 confirm=A"}, {"button 0"}, 1234, 0,
       {1, 3}, true, false, 2},
      {"ProceedRejected", {"wait 1", "wait 1", "response 0 approved=1", "wait 1", "response 0 confirm=D"}, {"button 0"},
       1234, -1, {1, 3}, false, false, 3},
      {"ConfirmTimedOutThenWaited", {"wait 1", "wait 1", "response 0 approved=1", "wait 0 status=1", "wait 1",
                                     "response 0 confirm=A"}, {"button 0", "button 0"}, 1234, 0, {1, 3}, true, false, 2},
      {"ConfirmTimedOutGivenUp", {"wait 1", "wait 1", "response 0 approved=1", "wait 0 status=1"}, {"button 0", "button 1"},
       1234, -1, {1, 3}, false, false, 3},
      {"VoidConfirmed", {"wait 1", "wait 1", "response 0 approved=1"}, {"button 2", "button 0"}, 1234, -1, {1, 7}, false,
       false, 3},
      {"VoidThoughtBetter", {"wait 1", "wait 1", "response 0 approved=1", "wait 1", "response 0 confirm=A"},
       {"button 2", "button 1", "button 0"}, 1234, 0, {1, 3}, true, false, 2},
      {"Suspend", {"wait 1", "wait 1", "response 0 approved=1"}, {"button 1"}, 1234, 1, {1}, false, true, 1},
      {"PinVerifiedNoQuestion", {"wait 1", "wait 1", "response 0 approved=1 nosignature=1", "wait 1", "response 0 confirm=A"},
       {}, 1234, 0, {1, 3}, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YQEft::EftReset();
    Vouchers().clear();
    // All cases share one transaction, so flags set by the previous case are cleared by hand.
    // Without this a paid or suspended case would make the next one look paid or pending.
    tran_->head.StateFlags &= static_cast<uint16_t>(~trnflags::kPaymentPending);
    tran_->head.StateFlags2 &= static_cast<uint16_t>(~(trnflags::kExtPayDone | trnflags::kEftPendingInFile));
    ui_ = brenlo::eft::testing::ScriptedUi(c.entries);
    auto* t = Terminal(c.script);
    Prepare(c.amount);
    FixedSet(YQEft::Record().cardNumber, "4111111111111111");
    ASSERT_EQ(0, t->eftpos_do2(1, 0));
    tran_->head.StateFlags2 |= trnflags::kEftPendingInFile;   // as the payment screen sets it
    payment3_def p = YQEft::Record().payment;
    EXPECT_EQ(c.after, t->AfterPayment(p));
    EXPECT_EQ(c.sent, t->sent);
    EXPECT_EQ(c.paid, (tran_->head.StateFlags2 & trnflags::kExtPayDone) != 0);
    EXPECT_EQ(c.pending, (tran_->head.StateFlags & trnflags::kPaymentPending) != 0);
    EXPECT_EQ(static_cast<size_t>(c.vouchers), Vouchers().size());
    // A suspended payment is still waiting for its confirmation, so the flag is only required to
    // be gone once the payment has been settled either way.
    if (!c.pending) {
      EXPECT_FALSE(tran_->head.StateFlags2 & trnflags::kEftPendingInFile) << "awaiting-confirmation cleared";
    }
    if (c.paid) {
      EXPECT_TRUE(Has(Vouchers().back(), "CUSTOMER COPY"));
    }
  }
}

// Refunds ask their configurable questions instead of the signature choice; a text with a conversion
// that does not fit its amount is asked as it stands.
TEST_F(PaymentFlowTest, RefundQuestionsFromTheSystemTexts) {
  root_->Write("DATA/OrvoldSYS.TXT", "<EFTQ1>\r\nCredit the card?\r\n<EFTQ2>\r\nRefund %.2f to the card?\r\n<EFTQ3>\r\nx\r\n");
  // Refund mode asks EFTQ2 with the amount, and a negative amount outside refund mode asks EFTQ1.
  // The amount is shown without its sign: -500 becomes 5.00.
  struct Case {
    const char* name;
    bool refundMode;
    int32_t amount;
    const char* texts;   // the system text table, "" as written above
    const char* asked;
    const char* answer;
    int after;
  } cases[] = {
      {"RefundModeYes", true, -500, "", "ask: Refund 5.00 to the card? -> yes", "button 0", 0},
      {"RefundModeNo", true, -500, "", "ask: Refund 5.00 to the card? -> no", "button 1", -1},
      {"NegativeSale", false, -300, "", "ask: Credit the card? -> yes", "button 0", 0},
      {"OddConversion", true, -500, "<EFTQ2>\r\nRefund %s now?\r\n", "ask: Refund %s now? -> yes", "button 0", 0},
      {"TagMissing", false, -300, "<OTHER>\r\nx\r\n", "ask: ?? tag=EFTQ1 -> yes", "button 0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A replaced text table stays on disk for the cases that follow, so those relying on the table
    // written at the top must come before those that bring their own.
    if (*c.texts) root_->Write("DATA/OrvoldSYS.TXT", c.texts);
    YQEft::EftReset();
    YQEft::ManualSet(1);
    // AUTH9 is used up by the manual request and the answer by the refund question in
    // AfterPayment, so the order matters.
    ui_ = brenlo::eft::testing::ScriptedUi({"key AUTH9", c.answer});
    YQEft::EftSetType();
    tran_->head.ModeFlags = static_cast<uint16_t>(c.refundMode ? trnflags::kReverse : 0);
    tran_->head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kExtPayDone);
    Prepare(c.amount);
    FixedSet(YQEft::Record().cardNumber, "4111111111111111");
    ASSERT_EQ(0, Eft().driver->eftpos_do2(0, 0));
    payment3_def p = YQEft::Record().payment;
    EXPECT_EQ(c.after, Eft().driver->AfterPayment(p));
    EXPECT_TRUE(Saw(c.asked)) << c.asked;
    // The signature choice must not appear as well; the refund question takes its place.
    EXPECT_FALSE(Saw("choose: CHOOSE:"));
  }
  tran_->head.ModeFlags = 0;
}

// The terminal adds its own tip to the one already entered: 100 plus 150 makes 250. Voiding
// removes only the terminal's part, so the gratuity returns to 100 and terminalTip to 0.
TEST_F(PaymentFlowTest, TerminalTipTakenBackOnVoid) {
  auto* t = Terminal({"wait 1", "wait 1", "response 0 approved=1 tip=150"});
  Prepare(1000);
  YQEft::Record().payment.Gratuity = 100;
  ASSERT_EQ(0, t->eftpos_do2(1, 0));
  EXPECT_EQ(250, YQEft::Record().payment.Gratuity);
  ui_.Add(std::vector<std::string>{"button 2", "button 0"});
  payment3_def p = YQEft::Record().payment;
  EXPECT_EQ(-1, t->AfterPayment(p));
  EXPECT_EQ(100, YQEft::Record().payment.Gratuity);
  EXPECT_EQ(0, YQEft::Record().terminalTip);
  EXPECT_TRUE(Has(Vouchers().back(), "VOID TRANSACTION"));
  EXPECT_TRUE(Has(root_->Read("DATA/LOG/EFT.LOG"), "\ncancelled by operator\n"));
  EXPECT_EQ(std::vector<int>({1, 7}), t->sent);
}

TEST_F(PaymentFlowTest, KeyedEntryChecks) {
  // These two tables make the test number acceptable for payment method 4. The case that pays with
  // method 5 uses the same card and gets 41.
  root_->Write("DATA/IINTable.txt", "411111;411111;16;1;1;x;x;x;VISA\r\n");
  root_->Write("DATA/PAYCARDS.TXT", "411111;411111;4;\r\n");
  // CardPrompt returns 0 for an accepted card, -1 when the operator cancels, 40 for a swiped
  // number that fails its check digit and 41 for a card that does not belong to the method. A
  // keyed number with a bad check digit is not an error result: the operator hears a beep and is
  // asked again.
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    int method;
    int result;
    const char* expiry;
    // The start date is kept as keyed, so 0104 stays 0104, while the expiry is turned round from
    // 1209 to 0912.
    const char* start;
    const char* issue;
  } cases[] = {
      {"AllAsked", {"button 1", "key 4111111111111111", "key 0104", "key 0927", "key 3"}, 4, 0, "2709", "0104", "3"},
      {"EmptyStartAccepted", {"button 1", "key 4111111111111111", "key", "key 0927", "key"}, 4, 0, "2709", "", ""},
      {"BadNumberAskedAgain", {"button 1", "key 4111111111111112", "key 4111111111111111", "key", "key 0927", "key"}, 4,
       0, "2709", "", ""},
      {"EmptyExpiryAndMonth13Refused", {"button 1", "key 4111111111111111", "key", "key", "key 1309", "key 1209", "key"},
       4, 0, "0912", "", ""},
      {"WrongMethod", {"button 1", "key 4111111111111111", "key", "key 0927", "key"}, 5, 41, "", "", ""},
      {"CancelAtThePrompt", {"button 0"}, 4, -1, "", "", ""},
      {"CancelAtTheNumber", {"button 1", "cancel"}, 4, -1, "", "", ""},
      {"CancelAtTheExpiry", {"button 1", "key 4111111111111111", "key", "cancel"}, 4, -1, "", "", ""},
      {"SwipedBadLuhn", {"swipe 4111111111111112=2709"}, 4, 40, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YQEft::EftReset();
    ui_ = brenlo::eft::testing::ScriptedUi(c.entries);
    YQEft::EftSetType();
    Prepare(1234, 0, c.method);
    EXPECT_EQ(c.result, Eft().driver->CardPrompt());
    if (c.result == 0) {
      EXPECT_EQ(c.expiry, FixedGet(YQEft::Record().expiry));
      EXPECT_EQ(c.start, FixedGet(YQEft::Record().startDate));
      EXPECT_EQ(c.issue, FixedGet(YQEft::Record().issueNumber));
      EXPECT_FALSE(YQEft::Record().flags & eftflags::kSwiped);
      // Until a request has ended, the full number is still available from CardNumber.
      EXPECT_EQ("4111111111111111", YQEft::CardNumber());
    }
    // No entries left over means that every expected question was really asked, including the
    // repeated ones.
    EXPECT_EQ(0u, ui_.Left());
    // The beep belongs to the bad number alone; a refused expiry is asked again without it.
    EXPECT_EQ(std::string(c.name) == "BadNumberAskedAgain", Saw("beep 100"));
  }
}

TEST_F(PaymentFlowTest, KeyedCardKeySkipsTheSwipePrompt) {
  ui_.Add(std::vector<std::string>{"key 4111111111111111", "key", "key 0927", "key"});
  YQEft::EftSetType();
  // With the manual entry flag set, the first question is the card number, so the script needs no
  // leading "button 1".
  Prepare(1234, eftflags::kManualEntry);
  EXPECT_EQ(0, Eft().driver->CardPrompt());
  EXPECT_FALSE(Saw("card: Swipe card"));
}

TEST_F(PaymentFlowTest, CashbackLimits) {
  struct Case {
    const char* name;
    // The limit is in whole units while the record holds hundredths: 50 allows up to 5000, so
    // 50.00 passes and 50.01 is refused. A limit of 0 refuses even 0.01.
    int max;   // EftCashBackMax in units; -1 not set
    // Button 0 accepts the offer, the key entry is the amount, and a further button 0 confirms it.
    // After a refused or unconfirmed amount the offer is made again, which is why the case above
    // the maximum needs "button 1" to get out with no cashback.
    std::vector<std::string> entries;
    int32_t cashback;
    bool tooBig;
  } cases[] = {
      {"AtTheMaximum", 50, {"button 0", "key 50.00", "button 0"}, 5000, false},
      {"AboveTheMaximum", 50, {"button 0", "key 50.01", "button 1"}, 0, true},
      {"Zero", 50, {"button 0", "key 0", "button 0"}, 0, false},
      {"NoMaximum", 0, {"button 0", "key 0.01", "button 1"}, 0, true},
      {"NotConfirmedThenAgain", 50, {"button 0", "key 10", "button 1", "button 0", "key 20", "button 0"}, 2000, false},
      {"Declined", 50, {"button 1"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YQEft::EftReset();
    Sql(brenlo::text::Format("UPDATE CfgTills SET EftCashBackEnable=1, EftCashBackMax=%d WHERE TillNo=3", c.max));
    YQEft::EftSetType();
    Prepare(1234, eftflags::kCashbackOffer);
    brenlo::eft::testing::ScriptedUi swipeFirst({"swipe 4111111111111111=2709"});
    swipeFirst.Add(c.entries);
    // The local script is registered by pointer and dies with this iteration, so the fixture's own
    // ui_ must be put back before the loop body ends.
    YQEft::SetUi(&swipeFirst);
    EXPECT_EQ(0, Eft().driver->CardPrompt());
    EXPECT_EQ(c.cashback, YQEft::Record().cashback);
    bool sawTooBig = false;
    for (const std::string& m : swipeFirst.messages) sawTooBig |= m == "Cash back value too big!";
    EXPECT_EQ(c.tooBig, sawTooBig);
    YQEft::SetUi(&ui_);
  }
  // Without the method's cashback flag nothing is asked.
  YQEft::EftReset();
  ui_ = brenlo::eft::testing::ScriptedUi({"swipe 4111111111111111=2709", "button 0"});
  YQEft::EftSetType();
  // Cashback is still enabled for the till from the last case, so only the missing offer flag can
  // suppress the question. The unused "button 0" proves that it did.
  Prepare(1234);
  EXPECT_EQ(0, Eft().driver->CardPrompt());
  EXPECT_EQ(1u, ui_.Left());
}

// A driver whose poll answers as scripted.
class Poller : public CYQEft {
 public:
  int CanQueryPending() override { return canQuery; }
  // The return value selects the payment's state, and error is a separate code that the dialogue
  // shows when the state is not one it knows.
  int PollTransaction(brenlo::registry::yqtrx_def&, int& error) override {
    error = pollError;
    return poll;
  }
  int DeleteTransaction(brenlo::registry::yqtrx_def&) override { return del; }
  std::string ErrorText(int) override { return "LINK DOWN"; }
  int canQuery = 1, poll = 0, pollError = 0, del = 0;
};

// Static storage behind a function lets the findTable hooks read the current entry without
// capturing anything, while each case changes it through the returned reference.
brenlo::registry::yqtrx_def& RegistryEntry() {
  static brenlo::registry::yqtrx_def e;
  return e;
}
bool& RegistryFound() {
  static bool f = true;
  return f;
}

TEST_F(PaymentFlowTest, PendingPaymentQueryPerPollAnswer) {
  using brenlo::registry::regflags::kPaymentPending;
  // The entry is copied out even when the lookup reports that nothing was found, so the return
  // value alone says whether it counts.
  EftHooksGet().findTable = [](int, int, brenlo::registry::yqtrx_def& out) {
    out = RegistryEntry();
    return RegistryFound();
  };
  EftHooksGet().authoriseFunction = [](int function) { return function == 40 ? 1 : 0; };
  // A poll answer of 0 means unknown, 1 partly complete, 2 in progress and 3 completed; 9 stands
  // for anything else and leads to the error message. For del, 0 is a successful deletion, 1 means
  // the payment is still being processed and other values are shown as an error. A result of 1
  // lets the operator carry on and 0 does not.
  struct Case {
    const char* name;
    int canQuery, poll, del;
    std::vector<std::string> entries;
    int result;
    const char* seen;
  } cases[] = {
      {"Unknown_DeleteAndContinue", 1, 0, 0, {"button 0", "button 0"}, 1, ""},
      {"Unknown_DeleteRefused", 1, 0, 1, {"button 0", "button 0", "button 0", "button 0"}, 1,
       "being processed"},
      {"Unknown_DeletionError", 1, 0, 7, {"button 0", "button 0", "button 1"}, 0, "Deletion error 7"},
      {"Unknown_NotDeleted", 1, 0, 0, {"button 0", "button 1"}, 0, ""},
      {"Partial", 1, 1, 0, {"button 0"}, 0, "ok: This transaction is partially complete."},
      {"InProgress", 1, 2, 0, {"button 0"}, 0, "ok: This transaction is in progress."},
      {"Completed_Yes", 1, 3, 0, {"button 0", "button 0"}, 1, "appears to be completed"},
      {"Completed_No", 1, 3, 0, {"button 0", "button 1"}, 0, ""},
      {"Error_Yes", 1, 9, 0, {"button 0", "button 0"}, 1, "ok: Error response (5).|LINK DOWN"},
      {"CannotQuery_Continue", 0, 0, 0, {"button 0", "button 0", "button 0"}, 1, "Continue?"},
      {"CannotQuery_Stop", 0, 0, 0, {"button 0", "button 1"}, 0, ""},
      {"NoCheck", 1, 0, 0, {"button 1"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = new Poller;
    p->canQuery = c.canQuery;
    p->poll = c.poll;
    p->pollError = 5;
    p->del = c.del;
    YQEft::EftReset();
    // EftSetType is not run here, so the driver is installed and marked as started by hand, after
    // the reset.
    Eft().driver = p;
    p->started = 1;
    ui_ = brenlo::eft::testing::ScriptedUi(c.entries);
    brenlo::registry::yqtrx_def e;
    e.TblNo = 12;
    e.Split = 1;
    e.TrnNo = 0x03000042;
    e.StateFlags = kPaymentPending;
    // The registry holds the same entry that is passed in, so the dialogue finds the payment
    // unchanged when it looks it up.
    RegistryEntry() = e;
    RegistryFound() = true;
    EXPECT_EQ(c.result, p->PendingPaymentQuery(e));
    if (*c.seen) {
      EXPECT_TRUE(Saw(c.seen)) << c.seen;
    }
    EXPECT_EQ(0u, ui_.Left());
  }
  // Counted over the whole loop: exactly one line may be written. The transaction number is logged
  // in hexadecimal, followed by table 12 and split 1.
  if (LogCount("PendingPaymentQuery: 03000042 12.1. 0 completed transaction..continuing") != 1) ADD_FAILURE();

  // Nothing pending: opened at once. Held by another till: refused.
  brenlo::registry::yqtrx_def clear;
  // The driver of the last case is still installed, and its script is used up, so a question asked
  // here would find no answer.
  EXPECT_EQ(1, Eft().driver->PendingPaymentQuery(clear));
  brenlo::registry::yqtrx_def held;
  held.TblNo = 12;
  held.StateFlags = kPaymentPending;
  // The fixture's till is number 3, so an entry active on till 9 belongs to another till. The
  // single button closes the message.
  held.TillActive = 9;
  RegistryEntry() = held;
  ui_ = brenlo::eft::testing::ScriptedUi({"button 0"});
  EXPECT_EQ(0, Eft().driver->PendingPaymentQuery(held));
  EXPECT_TRUE(Saw("It is on till 9 and cannot be accessed from this till"));
  // The hooks are global and would otherwise feed this test's registry to later ones.
  EftHooksGet() = EftHooks{};
}

TEST_F(PaymentFlowTest, CheckTranStillValidReasons) {
  using namespace brenlo::registry::regflags;
  EftHooksGet().findTable = [](int, int, brenlo::registry::yqtrx_def& out) {
    out = RegistryEntry();
    return RegistryFound();
  };
  // The log line carries this number from the current transaction; the entries below have none.
  tran_->head.TrnNo = 0x03000077;
  // Reason 0 means the entry was not found, 10 that it is closed and 20 that it is no longer
  // pending. -1 marks the valid case, for which no log line is looked for.
  struct Case {
    bool found;
    uint16_t flags;
    int result;
    int reason;
  } cases[] = {
      {true, kPaymentPending, 1, -1}, {false, kPaymentPending, 0, 0}, {true, kPaymentPending | kClosed, 0, 10},
      {true, 0, 0, 20},
  };
  // Each case gets its own stage, which keeps its log line unique: the closed entry is the third
  // case and logs "at 3:10".
  int stage = 1;
  for (const Case& c : cases) {
    brenlo::registry::yqtrx_def now;
    now.TblNo = 4;
    now.StateFlags = c.flags;
    // An arbitrary marker that the caller's entry lacks, so finding it there shows that the entry
    // was overwritten from the registry, even when the result is 0.
    now.SavedTime = 99;
    RegistryEntry() = now;
    RegistryFound() = c.found;
    brenlo::registry::yqtrx_def e;
    e.TblNo = 4;
    EXPECT_EQ(c.result, CheckTranStillValid(stage, e));
    if (c.found) {
      EXPECT_EQ(99u, e.SavedTime) << "the entry is refreshed";
    }
    if (c.reason >= 0) {
      EXPECT_EQ(1, LogCount(brenlo::text::Format("CheckTranStillValid: no longer valid 03000077 at %d:%d", stage, c.reason)));
    }
    ++stage;
  }
  EftHooksGet() = EftHooks{};
}

}  // namespace
