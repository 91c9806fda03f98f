// The Yespay driver: its request lines per type and table form, the blocks and keys of an output file,
// the result texts and the masked copies; a table's sale lodged, taken and settled by the monitor's
// check (and the outputs it refuses); the poll and delete of a pending payment per answer code.
#include <thread>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/eft/Yespay.h"
#include "till/eft/tests/EftTestSupport.h"

namespace {

using namespace efttest;
using brenlo::registry::Registry;
using brenlo::text::Format;

// A request is a run of key=value lines closed by 99=0: key 1 the transaction number, 2 the
// request type, 3 the amount, 4 the cashback and 97 the table. The type follows from the record: 9
// for a sale with cashback, 0 for one without, 20 for a refund.
TEST(YespayLines, RequestsPerTypeAndTableForm) {
  const uint32_t trnno = (3u << 24) | 17;
  EftRecord r;
  r.amount = 1234;
  r.cashback = 500;
  EXPECT_EQ("1=003000017\n2=9\n3=12.34\n4=5.00\n97=12.2\n99=0\n",
            yespay::SaleRequest(trnno, r, yespay::TableText(12, 2, 7)));
  r.cashback = 0;
  // With no table the text names the server instead, the number padded to three places: "SV  7",
  // "SV 12". A split of 0 drops the ".2" part.
  EXPECT_EQ("1=003000017\n2=0\n3=12.34\n97=SV  7\n99=0\n", yespay::SaleRequest(trnno, r, yespay::TableText(0, 0, 7)));
  EXPECT_EQ("12", yespay::TableText(12, 0, 7));
  // A refund carries its direction in type 20 and sends the amount unsigned, -300 as 3.00. The
  // cancel request below keeps the sign and has no table line.
  r.amount = -300;
  EXPECT_EQ("1=003000017\n2=20\n3=3.00\n97=4\n99=0\n", yespay::SaleRequest(trnno, r, "4"));
  EXPECT_EQ("1=003000017\n2=3\n3=-3.00\n99=0\n", yespay::CancelRequest(trnno, r));
  // The card-check flag wins over the amount, which is still negative here and would otherwise
  // give a refund.
  r.flags |= eftflags::kCardCheck;
  EXPECT_EQ(yespay::kCardCheck, yespay::RequestType(r));
  EXPECT_EQ("1=003000017\n2=40\n97=12.2\n99=0\n", yespay::QueryRequest(trnno, yespay::kPoll, "12.2"));
  EXPECT_EQ("1=003000017\n2=41\n97=SV 12\n99=0\n", yespay::QueryRequest(trnno, yespay::kDelete, yespay::TableText(0, 0, 12)));
  uint32_t back = 0;
  EXPECT_TRUE(yespay::ParseNumberText("003000017", back));
  EXPECT_EQ(trnno, back);
  // Exactly nine digits are accepted: one digit fewer, or a letter among them, is refused.
  EXPECT_FALSE(yespay::ParseNumberText("03000017", back));
  EXPECT_FALSE(yespay::ParseNumberText("00300001x", back));
}

// Feeds ReadBlock lines as an output file holds them and checks the entry mode for each code, then
// how blocks are split and which record field each key fills. In an output, key 1 is the entry
// mode, not the transaction number as in a request.
TEST(YespayLines, BlocksKeysAndEntryModes) {
  struct Case {
    int value;
    uint16_t mode;
    bool swiped;
  } modes[] = {{1, 'K', false}, {2, 'S', true}, {5, 'P', true}, {81, 'C', true}, {7, 'Q', true}};
  for (const Case& c : modes) {
    EftRecord r;
    // Starts at a letter no known code gives, so code 7 shows that an unlisted value leaves the
    // mode as it was.
    r.entryMode = 'Q';
    // Starts as the opposite of the expected flag, so a pass proves that ReadBlock wrote it. Only
    // code 1 clears the flag; the unlisted 7 still sets it.
    r.flags = c.swiped ? 0 : eftflags::kSwiped;
    yespay::Block b;
    size_t at = 0;
    ASSERT_TRUE(yespay::ReadBlock({Format("1=%d", c.value)}, at, r, b));
    EXPECT_EQ(c.mode, r.entryMode) << c.value;
    EXPECT_EQ(c.swiped, (r.flags & eftflags::kSwiped) != 0) << c.value;
  }
  // Four blocks in one list. A 99 line ends a block, and so does a line that is not key=value,
  // such as "--" or "junk". An empty line or an unlisted key does not, and spaces around key and
  // value are dropped.
  const std::vector<std::string> lines = {
      " 2 = 9 ", "3=1", "4=AUTH9", "5=4111111111111111", "6=VISA DEBIT CARD PLUS", "12=M1", "15=0125", "26=CALL",
      "37=2712", "38=1734", "39=500", "40=150", "97=x", "98=003000017", "77=ignored", "", "99=1",
      "3=x", "--", "3=5", "junk", "3=6", "99=0"};
  // Carried from call to call: ReadBlock moves it past the lines it used, so each call goes on
  // with the next block.
  size_t at = 0;
  EftRecord r;
  yespay::Block b;
  ASSERT_TRUE(yespay::ReadBlock(lines, at, r, b));
  EXPECT_EQ(9, b.type);
  // The type is also kept in the record's driver data, where it outlives the Block.
  EXPECT_EQ(9, r.driverData221[yespay::kTypeAt]);
  EXPECT_EQ(1, r.responseCode);
  EXPECT_EQ("AUTH9", FixedGet(r.authCode));
  EXPECT_EQ("4111111111111111", FixedGet(r.cardNumber));
  EXPECT_EQ("VISA DEBIT CARD", FixedGet(r.cardType)) << "at most its width less one";
  EXPECT_EQ("M1", FixedGet(r.merchantId));
  EXPECT_EQ("0125", FixedGet(r.startDate));
  EXPECT_EQ("CALL", FixedGet(r.referralText));
  EXPECT_EQ("2712", FixedGet(r.expiry));
  EXPECT_EQ(1734, r.payment.Amount);
  EXPECT_EQ(500, r.payment.Cashback);
  EXPECT_EQ(150, r.payment.Gratuity);
  EXPECT_EQ(0, r.tableNumber) << "not a number";
  EXPECT_TRUE(b.hasNumber);
  // Key 98 carries the transaction number in the same nine-digit form as a request: 003000017 is
  // till 3, number 17.
  EXPECT_EQ((3u << 24) | 17, b.trnno);
  EXPECT_EQ(1, b.result);
  EXPECT_TRUE(b.hasFields);
  ASSERT_TRUE(yespay::ReadBlock(lines, at, r, b));   // "3=x" then "--"
  EXPECT_EQ(-1, r.responseCode) << "a value without a digit";
  // The same Block is passed again, so this shows that the number found in the previous block is
  // cleared.
  EXPECT_FALSE(b.hasNumber);
  ASSERT_TRUE(yespay::ReadBlock(lines, at, r, b));   // "3=5" then a line of another form
  EXPECT_EQ(5, r.responseCode);
  ASSERT_TRUE(yespay::ReadBlock(lines, at, r, b));
  EXPECT_EQ(6, r.responseCode);
  // The value on the 99 line itself: 1 in the first block, 0 here.
  EXPECT_EQ(0, b.result);
  EXPECT_FALSE(yespay::ReadBlock(lines, at, r, b)) << "nothing left";
  size_t only = 0;
  ASSERT_TRUE(yespay::ReadBlock({"99=0"}, only, r, b));
  EXPECT_FALSE(b.hasFields) << "a block of its end line alone";
}

// Codes without a text of their own, 0 included, come out as "Error" and the number. Masking
// touches only the value of key 5 and keeps each line end as it was, CR LF or LF.
TEST(YespayLines, ResultTextsAndMaskedCopies) {
  const std::pair<int, const char*> texts[] = {{1, "Approved Online"},  {5, "Declined Online"},
                                               {25, "Transaction ibvalid for request"},
                                               {49, "Transaction already deleted"},
                                               {50, "AVS details required"}, {77, "Error 77"}, {0, "Error 0"}};
  for (const auto& [code, text] : texts) EXPECT_EQ(text, yespay::ErrorText(code)) << code;
  EXPECT_EQ("1=2\n5=************1111\r\n3=1\n", yespay::MaskedCopy("1=2\n5=4111111111111111\r\n3=1\n"));
  // A value this short is left alone, and no line end is added to text that had none.
  EXPECT_EQ("5=12", yespay::MaskedCopy("5=12"));
}

// Sets up a till with the Yespay driver on a folder below the test root and plays the payment
// program itself. Lodged() leaves a sale pending, a test writes an output file, and EftCheck(),
// called by hand, settles or refuses it. Poll and delete block until they are answered, so for
// those Program() answers from a second thread.
class YespayTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    UseLocalRegistry();
    // The type must match the number the driver is registered under below, and the folder the one
    // in Input() and OutputName(). Both must be in place before EftSetType reads them.
    Sql("UPDATE CfgTills SET EftType=2, EftReq='YESPAY' WHERE TillNo=3");
    PayMeth(9, false, false, 9);
    Product(2010, "Fish", {1234});
    YQEft::RegisterDriver(2, [](int) -> CYQEft* { return new CYQEftYespay; });
    YQEft::EftSetType();
    driver_ = dynamic_cast<CYQEftYespay*>(Eft().driver);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use driver_
    // without checking it.
    ASSERT_NE(nullptr, driver_);
    // The checks run here, one at a time, not on the driver's own monitor thread.
    EndMonitorThread(*driver_);
    driver_->StartUp();
  }
  void TearDown() override {
    // Joined before anything else is torn down: the thread uses driver_ and root_, and destroying
    // a std::thread that is still joinable ends the process.
    if (program_.joinable()) program_.join();
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    Registry().Reset();
    // Takes back the local-registry setting made in SetUp, so it does not leak into other tests.
    Registry().SetLocalOverride(-1);
    EftTest::TearDown();
  }
  // Table 12 split 2 with a sale of 12.34 (5.00 cash back), its request handed over, taken and the
  // payment left pending as the payment screen leaves it; its number.
  uint32_t Lodged(int32_t amount = 1234, int32_t cashback = 500) {
    const uint32_t trnno = TableTran(12, 2, 2010, &tran_);
    CTransaction& t = *tran_;
    EftRecord& r = t.eftpend;
    r = EftRecord{};
    r.amount = amount;
    r.cashback = cashback;
    r.payment.PayMeth = 8;
    r.payment.pymtype = 9;
    YQEft::SetTransaction(&t);
    // Send writes the request file. It is read before being removed, since its removal is the sign
    // that the program took it, which Wait then reports as 1.
    EXPECT_EQ(0, driver_->Send(eftsend::kSale));
    request_ = Read(Input(trnno));
    brenlo::file::FileRemove(Input(trnno));   // taken by the program
    EXPECT_EQ(1, driver_->Wait(0));
    payment3_def p;
    // Comes before Save, so that the stored transaction already carries the pending state the
    // monitor looks for.
    EXPECT_EQ(1, driver_->AfterPayment(p));
    t.Save(1);
    // The transaction is handed back to the registry, so that the driver's check and Stored() can
    // open it by number.
    Registry().TranDispatch(t);
    Registry().Clear(t);
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    return trnno;
  }
  // A full path such as .../INPUT003003000017.TXT: the till, then the nine-digit transaction
  // number. OutputName() stays relative because root_->Write wants it so.
  std::string Input(uint32_t trnno) const { return root_->Path("YESPAY/INPUT003" + yespay::NumberText(trnno) + ".TXT"); }
  std::string OutputName(uint32_t trnno) const { return "YESPAY/OUTPUT003" + yespay::NumberText(trnno) + ".TXT"; }
  static std::string Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(path, bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  // The monitor's pass until the output is handled (its first look leaves it until its size held).
  void Check() {
    // The first pass notes the size and the second handles the file; the third is spare.
    for (int i = 0; i < 3; ++i) driver_->EftCheck();
  }
  // Opens the transaction through the registry anew, so the checks see what the driver saved and
  // not an object the test still holds.
  std::unique_ptr<CTransaction> Stored(uint32_t trnno) {
    auto s = std::make_unique<CTransaction>(1);
    EXPECT_TRUE(Registry().TranOpen(*s, trnno));
    return s;
  }
  // The program answering the next request with `output` once it has taken it, and the monitor's
  // passes that read the answer (the monitor thread is stopped in these tests).
  void Program(uint32_t trnno, const std::string& output) {
    // The number and the answer are captured by value, since Program() returns while the thread is
    // still running.
    program_ = std::thread([this, trnno, output] {
      const std::string in = Input(trnno);
      if (!YQEft::WaitFor(5000, 10, [&in] { return brenlo::paths::FileExists(in); })) return;
      programSaw_ = Read(in);
      brenlo::file::FileRemove(in);
      // An empty output means the request is taken and never answered, which the timeout test
      // needs.
      if (output.empty()) return;
      EXPECT_TRUE(root_->Write(OutputName(trnno), output));
      const std::string out = root_->Path(OutputName(trnno));
      // The checks run on this thread because the test's own thread is blocked in the poll or
      // delete call. They repeat until the output file is gone, the sign that it was handled.
      YQEft::WaitFor(5000, 20, [&] {
        driver_->EftCheck();
        return !brenlo::paths::FileExists(out);
      });
    });
  }
  CYQEftYespay* driver_ = nullptr;
  std::unique_ptr<CTransaction> tran_;
  // programSaw_ is written by the program thread, so it is read only after program_.join().
  std::string request_, programSaw_;
  std::thread program_;
};

// Follows one sale from the request to the stored payment. The answer's key 38 is 12.34 + 5.00 =
// 17.34 and becomes the payment's amount, with the cashback of 5.00 recorded beside it, not added
// again.
TEST_F(YespayTest, TableSaleLodgedAndSettledByItsOutput) {
  const uint32_t trnno = Lodged();
  EXPECT_EQ("1=" + yespay::NumberText(trnno) + "\n2=9\n3=12.34\n4=5.00\n97=12.2\n99=0\n", request_);
  EXPECT_TRUE(Stored(trnno)->head.StateFlags & trnflags::kPaymentPending);
  ASSERT_TRUE(root_->Write(OutputName(trnno), "1=2\n2=9\n3=1\n4=A1\n5=4111111111111111\n38=1734\n39=500\n99=0\n"));
  driver_->EftCheck();
  EXPECT_TRUE(brenlo::paths::FileExists(root_->Path(OutputName(trnno)))) << "read once its size held";
  driver_->EftCheck();
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(OutputName(trnno))));

  std::unique_ptr<CTransaction> s = Stored(trnno);
  ASSERT_EQ(1, s->PaymentCount());
  EXPECT_EQ(1734, s->GetPayment(0)->Amount);
  EXPECT_EQ(500, s->GetPayment(0)->Cashback);
  EXPECT_FALSE(s->head.StateFlags & trnflags::kPaymentPending);
  EXPECT_GE(LogCount("CYQEftYespay::EftCheck tran response OUTPUT003" + yespay::NumberText(trnno) + ".TXT 1"), 1);
  // The kept copies: the request, and the output with its card number masked.
  bool masked = false, request = false;
  // Both files are expected in the saved folder under names that still begin with the original
  // prefix.
  brenlo::file::FileNames(Eft().savedFilesFolder, "*.TXT", [&](const std::string& n) {
    const std::string text = Read(Eft().savedFilesFolder + "/" + n);
    if (n.rfind("OUTPUT003", 0) == 0) masked = text.find("5=************1111") != std::string::npos &&
                                                text.find("4111111111111111") == std::string::npos;
    if (n.rfind("INPUT003", 0) == 0 && n.find("_0") != std::string::npos) request = true;
  });
  EXPECT_TRUE(masked);
  EXPECT_TRUE(request);
}

// Each output must leave the table without a payment. Whether the sale stays pending depends on
// the answer: a decline or a bare end line clears it. An approval without an amount, a transaction
// in progress, code 44 or a wrong type keeps it, so a later output can still settle it.
TEST_F(YespayTest, OutputsThatPayNothing) {
  struct Case {
    const char* output;
    bool pending;
    // Text expected in the log; an empty string skips that check. In "incorrect tran type 0 9" the
    // answer's type comes first, then the lodged one, 9 because Lodged() asks for cashback.
    const char* log;
  } cases[] = {
      {"2=9\n3=1\n38=0\n99=0\n", true, "Eft not accepted. 1 Approved Online"},            // approved without amount
      {"2=9\n3=5\n99=0\n", false, "Eft not accepted. 5 Declined Online"},                  // declined: not pending
      {"2=9\n3=48\n99=0\n", true, "Eft not accepted. 48 Transaction in progress"},
      {"2=9\n3=44\n99=0\n", true, ""},
      {"2=0\n3=1\n38=1234\n99=0\n", true, "incorrect tran type 0 9"},
      {"99=0\n", false, "kludge cancel"},
  };
  for (const Case& c : cases) {
    const uint32_t trnno = Lodged();
    ASSERT_TRUE(root_->Write(OutputName(trnno), c.output));
    Check();
    std::unique_ptr<CTransaction> s = Stored(trnno);
    EXPECT_EQ(0, s->PaymentCount()) << c.output;
    EXPECT_EQ(c.pending, (s->head.StateFlags & trnflags::kPaymentPending) != 0) << c.output;
    if (*c.log) {
      EXPECT_GE(LogCount(c.log), 1) << c.output;
    }
    // Close the table for the next case.
    CTransaction t(1);
    // Every case lodges on table 12 split 2, so the bill must be closed before the next one can
    // begin.
    ASSERT_TRUE(Registry().TranOpen(t, trnno));
    t.head.StateFlags |= trnflags::kClosed;
    t.Save(1);
    Registry().TranDispatch(t);
  }
  // The output of a closed transaction is logged and deleted; a name without a number needs key 98.
  const uint32_t closed = (3u << 24) | 1;
  ASSERT_TRUE(root_->Write(OutputName(closed), "2=9\n3=1\n38=100\n99=0\n"));
  Check();
  EXPECT_GE(LogCount("CYQEftYespay::EftCheck TranOpen failed " + OutputName(closed).substr(7) + " 55"), 1)
      << "a closed transaction the registry no longer holds";
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(OutputName(closed))));
  // Neither the name nor the content holds a number: the name fails first, then the missing key 98
  // is logged.
  ASSERT_TRUE(root_->Write("YESPAY/OUTPUT003X.TXT", "2=9\n3=1\n99=0\n"));
  Check();
  EXPECT_GE(LogCount("couldn't extract trnno from filename OUTPUT003X.TXT"), 1);
  EXPECT_GE(LogCount("Missing trnno in OUTPUT003X.TXT"), 1);
  ASSERT_TRUE(root_->Write("YESPAY/OutputNull.TXT", "99=0\n"));
  Check();
  EXPECT_GE(LogCount("CYQEftYespay::EftCheck OutputNull.txt detected"), 1);
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("YESPAY/OutputNull.TXT")));
}

// Maps each answer code to the poll's result: 44 to 0, 45 to 1, 48 to 2, 1 to 3 and the unlisted
// 77 to 4. The raw code comes back through error. Two timeouts follow, -1 for a request not taken
// and -2 for one taken but not answered.
TEST_F(YespayTest, PollAnswersPerCode) {
  driver_->pollAnswerMs = 3000;
  const std::pair<int, int> cases[] = {{1, 3}, {44, 0}, {45, 1}, {48, 2}, {77, 4}};
  for (const auto& [code, result] : cases) {
    const uint32_t trnno = Lodged();
    brenlo::registry::yqtrx_def e;
    ASSERT_TRUE(Registry().GetByNumber(trnno, e));
    // Started before the poll, which does not return until its request is answered or a limit runs
    // out.
    Program(trnno, Format("2=9\n3=%d\n99=0\n", code));
    int error = 0;
    EXPECT_EQ(result, driver_->PollTransaction(e, error)) << code;
    EXPECT_EQ(code, error);
    // Needed before programSaw_ is read, and before the next round assigns program_: assigning to
    // a thread still joinable ends the process.
    program_.join();
    EXPECT_EQ("1=" + yespay::NumberText(trnno) + "\n2=40\n97=12.2\n99=0\n", programSaw_);
    // The busy mark must be released after every answer, whatever its code.
    EXPECT_EQ(0, driver_->queryBusy.load());
    CTransaction t(1);
    ASSERT_TRUE(Registry().TranOpen(t, trnno));
    t.head.StateFlags |= trnflags::kClosed;
    t.Save(1);
    Registry().TranDispatch(t);
  }
  // Not taken within its limit, and taken but never answered.
  driver_->takeLimitMs = 200;
  driver_->pollAnswerMs = 200;
  const uint32_t trnno = Lodged();
  brenlo::registry::yqtrx_def e;
  ASSERT_TRUE(Registry().GetByNumber(trnno, e));
  int error = 0;
  EXPECT_EQ(-1, driver_->PollTransaction(e, error));
  EXPECT_GE(LogCount("EFT PollTransaction file not processed"), 1);
  Program(trnno, "");
  EXPECT_EQ(-2, driver_->PollTransaction(e, error));
  EXPECT_EQ(-2, error);
  EXPECT_GE(LogCount("EFT PollTransaction response timeout 12.2"), 1);
}

// Only code 45 returns 1 and leaves the payment pending. Codes 46 and 47 and the unlisted 77
// return 0, and the stored transaction is no longer pending.
TEST_F(YespayTest, DeleteAnswersPerCode) {
  driver_->deleteAnswerMs = 3000;
  const std::pair<int, int> cases[] = {{46, 0}, {47, 0}, {45, 1}, {77, 0}};
  for (const auto& [code, result] : cases) {
    const uint32_t trnno = Lodged();
    brenlo::registry::yqtrx_def e;
    ASSERT_TRUE(Registry().GetByNumber(trnno, e));
    Program(trnno, Format("2=9\n3=%d\n99=0\n", code));
    EXPECT_EQ(result, driver_->DeleteTransaction(e)) << code;
    program_.join();
    EXPECT_EQ("1=" + yespay::NumberText(trnno) + "\n2=41\n97=12.2\n99=0\n", programSaw_);
    const bool pending = (Stored(trnno)->head.StateFlags & trnflags::kPaymentPending) != 0;
    EXPECT_EQ(code == 45, pending) << "deleted, or no such transaction: no longer pending; " << code;
    // Only the bill that is still pending is closed by hand before the next round.
    if (!pending) continue;
    CTransaction t(1);
    ASSERT_TRUE(Registry().TranOpen(t, trnno));
    t.head.StateFlags |= trnflags::kClosed;
    t.Save(1);
    Registry().TranDispatch(t);
  }
  EXPECT_GE(LogCount("EFT DeleteTransaction 12.2 No such Transaction"), 1);
  EXPECT_GE(LogCount("EFT DeleteTransaction unexpected response 12.2 77"), 1);
}

}  // namespace
