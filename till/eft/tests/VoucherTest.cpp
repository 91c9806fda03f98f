// The card sales voucher for each kind and copy, and the card-terminal log.
#include "till/base/ShellHooks.h"
#include "till/eft/Install.h"
#include "till/eft/tests/EftTestSupport.h"
#include "till/printing/PrintingHooks.h"
#include "till/printing/Receipt.h"
#include "till/spooler/SpoolWriter.h"

namespace {

using namespace efttest;

// Each test starts from a begun transaction and a swiped, authorised sale of 12.34 held in the
// shared YQEft record. The print calls read that record, the current transaction and the driver's
// settings. The tests then look at the text collected in Vouchers() and at EFT.LOG, so a test only
// has to change the fields it is about.
class VoucherTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    tran_ = Begun();
    // The top byte and the low 24 bits are printed apart, as three and six digits: (3 << 24) | 42
    // comes out as 003000042 on the voucher and in the log.
    tran_->head.TrnNo = (3u << 24) | 42;
    YQEft::SetTransaction(tran_.get());
    YQEft::EftSetType();
    // Read only after EftSetType, which selects the driver for the configured type.
    driver_ = Eft().driver;
    // Record() hands out a reference, so filling r fills what the voucher code reads. It is
    // blanked first, so fields not set below (issue number, cashback, gratuity) start at their
    // defaults.
    EftRecord& r = YQEft::Record();
    r = EftRecord{};
    // Amounts are whole hundredths: 1234 prints as 12.34, and a negative amount is a refund.
    r.amount = 1234;
    r.flags = eftflags::kSwiped;
    FixedSet(r.cardNumber, "4111111111111111");
    // Year first, then month: the dated voucher prints 2709 as 09/27.
    FixedSet(r.expiry, "2709");
    FixedSet(r.authCode, "A77");
    FixedSet(r.responseText, "AUTHORISED");
    FixedSet(r.cardType, "VISA");
    // Longer than the voucher shows on purpose: the TID line is expected to stop at T1234567,
    // eight characters.
    FixedSet(r.terminalId, "T1234567890");
    FixedSet(r.merchantId, "M99");
    r.sequence = 15;
  }
  // The shared pointer is cleared before the transaction it points to is destroyed, and the base
  // fixture goes last, the reverse of SetUp.
  void TearDown() override {
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    EftTest::TearDown();
  }
  // Reads the file afresh on each call, so a string kept from an earlier call does not show later
  // entries. A deleted log reads as an empty string, which the last check of the log test relies
  // on.
  std::string Log() const { return root_->Read("DATA/LOG/EFT.LOG"); }
  std::unique_ptr<CTransaction> tran_;
  // Borrowed from Eft(), not owned here; changes made through it are seen by the voucher code.
  CYQEft* driver_ = nullptr;
};

// Runs each kind with and without the card-check flag and checks which copies come out, in which
// order, and whether the terminal log is written. Kind 0 gives the store copy alone and is not
// logged, kinds 2 to 4 give both copies, and a card check is not logged for any kind listed.
TEST_F(VoucherTest, CopiesPerKind) {
  struct Case {
    int kind;
    bool cardCheck;
    std::vector<const char*> copies;   // "S" store, "C" customer
    bool logged;
  } cases[] = {
      {0, false, {"S"}, false}, {1, false, {"C"}, true}, {2, false, {"S", "C"}, true}, {3, false, {"S", "C"}, true},
      {4, false, {"S", "C"}, true}, {0, true, {"S"}, false}, {1, true, {"C"}, false}, {2, true, {}, false},
      {4, true, {}, false}, {5, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.cardCheck ? " card check" : ""));
    // Vouchers and log are emptied per case, so the counts below belong to this case alone.
    Vouchers().clear();
    root_->Write("DATA/LOG/EFT.LOG", "");
    // The flags are replaced, not added to, so a card check in one row does not carry over into
    // the next.
    YQEft::Record().flags = static_cast<uint16_t>(eftflags::kSwiped | (c.cardCheck ? eftflags::kCardCheck : 0));
    EXPECT_EQ(0, YQEft::PrintVoucherCopies(driver_, c.kind));
    // Fatal on a mismatch, because the loop below indexes Vouchers() by the expected count and
    // would read past the end of a shorter list.
    ASSERT_EQ(c.copies.size(), Vouchers().size());
    for (size_t i = 0; i < c.copies.size(); ++i)
      EXPECT_TRUE(Has(Vouchers()[i], std::string(c.copies[i]) == "S" ? "STORE COPY" : "CUSTOMER COPY")) << i;
    EXPECT_EQ(c.logged, !Log().empty());
  }
}

// Prints one store copy straight through PrintVoucher, whose last argument is 0 for the store and
// 1 for the customer. The 16-digit card number must show as twelve stars and its last four digits.
TEST_F(VoucherTest, SignatureCopyLines) {
  ASSERT_EQ(0, YQEft::PrintVoucher(driver_, 0, 0, 0));
  const std::string v = Vouchers().at(0);
  // Most entries carry their line ends and leading spaces, so they check the centring, the blank
  // lines and the order of neighbouring lines too. The number and sequence, 42 and 15, appear as
  // 003000042/000015.
  for (const char* line : {"TXN: 003000042/000015 ", "TID : T1234567 Srvr:   7 ", "----------------------------------------\nBRENLO CAFE\nHIGH STREET\n",
                           "\nCARD TYPE : VISA\n", "NO :    ************1111\n", "MERCH ID : M99\n\n",
                           "AUTH CODE : A77\nAUTHORISED\n\n", "               S A L E\n", "Goods    :          * 12.34\n",
                           "TOTAL    :          * 12.34\n", "       PLEASE DEBIT MY CARD ACCOUNT\n",
                           "     BY THE TOTAL AMOUNT SHOWN ABOVE\n\n\n", "         CARDHOLDER SIGNATURE\n",
                           "\x1b!cut\n"})
    EXPECT_TRUE(Has(v, line)) << line << "\n" << v;
  EXPECT_FALSE(Has(v, "PLEASE RETAIN"));
  EXPECT_FALSE(Has(v, "4111111111111111")) << "the store copy is spooled, a file: masked as the customer's";
  EXPECT_FALSE(Has(v, "ICC :"));
  EXPECT_FALSE(Has(v, "EXPIRY DATE")) << "the plain driver's type prints no card dates";
}

// Each case alters the standard sale through its change function, prints one copy and checks the
// lines that must and must not appear. The loop then puts the altered state back, so the cases do
// not depend on their order.
TEST_F(VoucherTest, VariantsOfTheLines) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing: they reach the state through the
    // three parameters or through Eft().
    void (*change)(EftRecord&, CYQEft&, CTransaction&);
    // The kind shapes the result lines: kind 2 repeats the response text above the void notice,
    // while kind 3 leaves that line blank although the record still says AUTHORISED.
    int kind;
    int customer;
    std::vector<const char*> has;
    std::vector<const char*> hasNot;
  } cases[] = {
      {"CustomerCopyMasked", [](EftRecord&, CYQEft&, CTransaction&) {}, 1, 1,
       {"NO :    ************1111\n", "PLEASE RETAIN THIS COPY FOR YOUR RECORDS\n\n"}, {"4111111111111111", "SIGNATURE"}},
      {"Keyed", [](EftRecord& r, CYQEft&, CTransaction&) { r.flags = 0; }, 0, 0, {"NO :    ************1111 KEYED\n"}, {"4111111111111111"}},
      {"Refund", [](EftRecord& r, CYQEft&, CTransaction&) { r.amount = -500; }, 0, 0,
       {"              R E F U N D\n", "       PLEASE CREDIT MY CARD ACCOUNT\n", "TOTAL    :          *  5.00\n"}, {"S A L E"}},
      {"PinVerified", [](EftRecord& r, CYQEft&, CTransaction&) {
         r.flags |= eftflags::kNoSignature;
         r.entryMode = 'P';
       }, 0, 0, {"\nICC : PIN verified\n"}, {"CARDHOLDER SIGNATURE"}},
      {"Declined", [](EftRecord& r, CYQEft&, CTransaction&) { FixedSet(r.responseText, "DECLINED"); }, 2, 0,
       {"\x1b!bold\nAUTH CODE : A77\nDECLINED\n\n\x1b!notbold\n", "\x1b!bold\n   DECLINED\n\x1b!tall\n ****** VOID TRANSACTION *****\n\n"}, {}},
      {"Cancelled", [](EftRecord&, CYQEft&, CTransaction&) {}, 3, 0, {"\x1b!bold\n   \n\x1b!tall\n"}, {}},
      {"CardCheck", [](EftRecord& r, CYQEft&, CTransaction&) { r.flags |= eftflags::kCardCheck; }, 0, 0,
       {" ********** SECURITY CHECK **********\n"}, {"TXN:", "PLEASE DEBIT"}},
      {"GratuityAndCashback", [](EftRecord& r, CYQEft&, CTransaction&) {
         // The gratuity is part of the amount and the cashback comes on top of it. Goods are 12.34
         // - 2.00 = 10.34, and the total is 12.34 + 10.00 = 22.34.
         r.payment.Gratuity = 200;
         r.cashback = 1000;
         r.flags |= eftflags::kCashbackOffer;
         Eft().cashbackEnable = 1;
       }, 1, 1, {"Goods    :          * 10.34\n", "Cashback :          * 10.00\n", "Gratuity :          *  2.00\n",
                 "TOTAL    :          * 22.34\n"}, {}},
      {"FileDriverDates", [](EftRecord& r, CYQEft& d, CTransaction&) {
         // Only the type number changes and the driver object stays the same, so the date lines
         // depend on eftType. The start date 0104 prints in its stored order as 01/04, while the
         // expiry 2709 is turned round to 09/27.
         d.eftType = 4;
         FixedSet(r.issueNumber, "2");
         FixedSet(r.startDate, "0104");
       }, 0, 0, {"ISSUE : 2\n\n", "START DATE  : 01/04\n", "EXPIRY DATE : 09/27\n\n"}, {}},
      {"YespayLine", [](EftRecord& r, CYQEft& d, CTransaction&) {
         d.eftType = 2;
         FixedSet(r.receiptLine, "CONTACTLESS");
       }, 0, 0, {"\nCONTACTLESS\nMERCH ID"}, {"EXPIRY DATE"}},
      {"ManualMode", [](EftRecord&, CYQEft&, CTransaction& t) { t.head.ModeFlags |= trnflags::kManualCard; }, 0, 0,
       {"CARD TYPE : ** MANUAL **\n\n"}, {"TID :"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full copy of the record. The driver type and mode flags live outside it and so are saved
    // on their own.
    EftRecord saved = YQEft::Record();
    const int type = driver_->eftType;
    const uint16_t mode = tran_->head.ModeFlags;
    c.change(YQEft::Record(), *driver_, *tran_);
    Vouchers().clear();
    ASSERT_EQ(0, YQEft::PrintVoucher(driver_, c.kind, 0, c.customer));
    const std::string v = Vouchers().at(0);
    for (const char* t : c.has) EXPECT_TRUE(Has(v, t)) << t << "\n" << v;
    for (const char* t : c.hasNot) EXPECT_FALSE(Has(v, t)) << t << "\n" << v;
    YQEft::Record() = saved;
    driver_->eftType = type;
    tran_->head.ModeFlags = mode;
    // The cashback switch is in neither the record nor the driver, so it is put back to 0 after
    // each case.
    Eft().cashbackEnable = 0;
  }
}

// With EftGratuity on, the signature copy prints the gratuity and total captions with no figures
// after them. The customer copy keeps its total of 12.34 and has no gratuity line.
TEST_F(VoucherTest, GratuityLeftBlankOnTheSignatureCopy) {
  Sql("UPDATE CfgTills SET EftGratuity=1 WHERE TillNo=3");
  YQEft::PrintVoucher(driver_, 0, 0, 0);
  YQEft::PrintVoucher(driver_, 1, 0, 1);
  EXPECT_TRUE(Has(Vouchers().at(0), "Gratuity :          *\nTOTAL    :          *\n"));
  EXPECT_TRUE(Has(Vouchers().at(1), "TOTAL    :          * 12.34\n"));
  EXPECT_FALSE(Has(Vouchers().at(1), "Gratuity"));
}

// The lines between <CCPreAuth> and the next <...> heading are printed as formats, filled with a
// table number and the masked card number. A line with a placeholder outside the known forms, such
// as ODD %x %d, is printed as it stands.
TEST_F(VoucherTest, PreAuthLinesAsFormats) {
  root_->Write("DATA/Orvold.TXT",
               "<CCPreAuth>\r\nTABLE %d\r\nCARD %s\r\n%d: %s\r\n%s at %d\r\nPLAIN\r\nODD %x %d\r\n<NEXT>\r\nx\r\n");
  EftRecord& r = YQEft::Record();
  r.flags |= eftflags::kCardCheck;
  // The two table numbers differ to show which one a line takes: "TABLE %d" and "%s at %d" print
  // the record's 21, "%d: %s" prints the transaction's 8.
  r.tableNumber = 21;
  tran_->head.TblNo = 8;
  YQEft::PrintVoucher(driver_, 0, 0, 0);
  const std::string v = Vouchers().at(0);
  for (const char* line : {"\nTABLE 21\n", "\nCARD ************1111\n", "\n8: ************1111\n",
                           "\n************1111 at 21\n", "\nPLAIN\n", "\nODD %x %d\n"})
    EXPECT_TRUE(Has(v, line)) << line << "\n" << v;
  EXPECT_FALSE(Has(v, "4111111111111111"));
  EXPECT_FALSE(Has(v, "\nx\n"));
}

TEST_F(VoucherTest, AuditAndCardTerminalLog) {
  // Inserted only when absent, so the test also runs where server 7 exists already. The log prints
  // this name beside the number.
  Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name) VALUES (7, 'ALICE') END");
  YQEft::PrintVoucher(driver_, 1, 1, 1);
  const std::string log = Log();
  // Found at position 0, so the heading must be the very start of a new log.
  EXPECT_EQ(0u, log.find("       EFT LOG\n       ========\nType Date     Time     Transaction\nSequence  Server\n"
                         "Card no.        Exp. Issue Auth\n          Amount\n        Cashback\n"
                         "=======================================\n"));
  // The match begins after the date and time, which differ from run to run.
  EXPECT_TRUE(Has(log, " 003000042\n000015       7 ALICE\n************1111 2709      A77\n"
                       "         * 12.34 (GRATUITY=0.00)\nCASHBACK *  0.00\nAUTHORISED\n"
                       "--------------------------------------\n"))
      << log;
  EXPECT_TRUE(Has(log, "\n S   ")) << "a swiped card is logged as S";
  EXPECT_FALSE(Has(LogText() + log, "4111111111111111")) << "nothing stores the full number";

  // A refund, logged after the file was deleted: the header again, and the signed amount.
  std::remove(root_->Path("DATA/LOG/EFT.LOG").c_str());
  YQEft::Record().amount = -500;
  // Clearing the flags removes kSwiped, which turns the entry's letter from S to M.
  YQEft::Record().flags = 0;
  YQEft::PrintVoucher(driver_, 4, 1, 0);
  const std::string again = Log();
  EXPECT_EQ(0u, again.find("       EFT LOG\n"));
  EXPECT_TRUE(Has(again, "\n M   ")) << "a keyed card is logged as M";
  EXPECT_TRUE(Has(again, "REFUND   * -5.00 (GRATUITY=0.00)\n"));
  // Nothing follows the colon because the driver has no message set; ResultText joins the two for
  // kind 4.
  EXPECT_TRUE(Has(again, "\nReversed: \n"));

  // Kind 0 and manual payments write nothing.
  std::remove(root_->Path("DATA/LOG/EFT.LOG").c_str());
  YQEft::EftLogWrite(driver_, 0, tran_.get());
  tran_->head.ModeFlags |= trnflags::kManualCard;
  // Kind 1 is normally logged, so here only the manual-card flag can keep the file from being
  // written.
  YQEft::EftLogWrite(driver_, 1, tran_.get());
  EXPECT_EQ("", Log());
}

// Kinds 0 and 2 give the record's response text, kind 3 a fixed text and kind 4 the driver's
// message after "Reversed: ". With the response text blank, kind 1 falls back to the driver's
// message.
TEST_F(VoucherTest, ResultTexts) {
  driver_->message = "LINE DOWN";
  EXPECT_EQ("AUTHORISED", YQEft::ResultText(driver_, 0));
  EXPECT_EQ("AUTHORISED", YQEft::ResultText(driver_, 2));
  EXPECT_EQ("cancelled by operator", YQEft::ResultText(driver_, 3));
  EXPECT_EQ("Reversed: LINE DOWN", YQEft::ResultText(driver_, 4));
  FixedSet(YQEft::Record().responseText, "");
  EXPECT_EQ("LINE DOWN", YQEft::ResultText(driver_, 1));
}

}  // namespace

namespace {

class ReferenceDriver : public CYQEft {
 public:
  int BillReference(CTransaction&) override { return 4321; }
};

// A bill lodged with a terminal prints the number the customer pays it by, on bills and receipts alike.
TEST_F(VoucherTest, BillReferenceOnTheReceipt) {
  brenlo::eft::Install();
  // Renders only the receipt header into a text job. The text is taken out before the job is
  // cancelled, and each call makes a new job, so the two renderings do not mix.
  auto render = [this] {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    CTransaction::CReceipt(*tran_).PrintHeader(job);
    std::string text = brenlo::spooler::SpoolJobText(job);
    brenlo::spooler::spoolw_cancel(job);
    return text;
  };
  EXPECT_FALSE(Has(render(), "EFT:")) << "the plain driver has no bill references";
  YQEft::EftReset();
  // From here on driver_ no longer names the driver in use; the receipt code gets the reference
  // through Eft().driver.
  Eft().driver = new ReferenceDriver;
  EXPECT_TRUE(Has(render(), "\x1b!bold\n\x1b!wide\n\x1b!tall\nEFT: 4321\n\x1b!nottall\n\x1b!notwide\n\x1b!notbold\n"));
  // The hook tables are shared by the whole process, so they are emptied again for the tests that
  // run after this one.
  brenlo::printing::PrintingHooksGet() = brenlo::printing::PrintingHooks{};
  Hooks() = ShellHooks{};
}

}  // namespace
