// The terminal-library driver: the request records by position, the answer's items, the frames of the
// pay-at-table link; the driver through the terminal library played on a folder (a payment, its result
// codes, the lodging key, the end of day's steps, the pending-payment dialogue); the pay-at-table
// server's messages on the registry's tables (list, lock, unlock, bill, outcome, split sale and their
// refusals) and over loopback sockets (a round trip, the peer check, the slot limit, the receive cap).
#include <cstdlib>
#include <thread>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/net/SocketError.h"
#include "platform/paths/Paths.h"
#include "till/eft/Ingenico.h"
#include "till/eft/IngenicoPaT.h"
#include "till/eft/testing/ConnectSim.h"
#include "till/eft/tests/EftTestSupport.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

namespace {

using namespace efttest;
using brenlo::registry::Registry;
using brenlo::text::Format;
namespace regf = brenlo::registry::regflags;

// Checks a card terminal driver from the inside out: plain functions that build and parse bytes,
// then a driver whose terminal is a folder of request and answer files, then table messages handed
// straight to a server object, then that server behind real sockets. Each fixture extends the one
// before, so a socket test also has the local registry, the products and the terminal folder. The
// registry, the log, the hooks and the CONCERTSIM_DIR variable are shared by the whole process, so
// tests reset them or compare counts before and after. The answering thread and the code under
// test meet only through files, and its results may be read only once it is joined.
std::string Bytes(const ingenico::Record& r) { return std::string(r.data(), r.size()); }

TEST(IngenicoRecords, RequestRecordsByPosition) {
  // A transaction number carries the till in its top eight bits and the running number in the
  // lower 24. Till 3 and number 45 therefore appear in the record as 003 and 000045, joined to
  // ID003000045.
  const uint32_t trnno = (3u << 24) | 45;
  const std::string sale = Bytes(ingenico::PaymentRecord(3, 1234, trnno));
  // The length 32 is given because the record holds zero bytes at which a plain literal would end:
  // 3 + 9 + 3 + 4 + 11 + 2. The literal is cut after each \0 because digits directly behind it
  // would be read as part of an octal escape.
  EXPECT_EQ(std::string("03\0" "00001234\0" "100" "826\0" "ID003000045" "00", 32), sale);
  const std::string refund = Bytes(ingenico::PaymentRecord(3, -500, trnno));
  EXPECT_EQ(std::string("00000500\0", 9), refund.substr(3, 9)) << "the absolute amount in eight digits";
  EXPECT_EQ('1', refund[14]) << "a refund";
  EXPECT_EQ("23", Bytes(ingenico::PaymentRecord(123, 100, trnno)).substr(0, 2)) << "the till modulo 100";
  // The end of day uses the payment layout with a zero amount, and EOD0000000 with its zero byte
  // fills the same 11 bytes as ID and the nine digits. The fields behind it keep their positions.
  EXPECT_EQ(std::string("03\0" "00000000\0" "100" "826\0" "EOD0000000\0" "00", 32), Bytes(ingenico::EndOfDayRecord(3)));
}

TEST(IngenicoRecords, AnswerItems) {
  using namespace std::string_literals;
  // An item is a letter, two digits of length and the value, so C06123456 is C with six characters
  // and P0207 gives 7. cardFlags go into the record's flags and payFlags into its payment's,
  // before the answer is applied; the other columns are what the record must hold afterwards.
  struct Case {
    std::string items;
    uint16_t cardFlags, payFlags;
    int code, amount, gratuity, cashback, place;
    const char* auth;
  } cases[] = {
      {"C06123456M041234Y03150", 0, 0, 0, 1234, 150, 0, 0, "123456"},
      {"M041234Z03500P0207", 0, 0, 0, 1234, 50, 500, 7, ""},          // the gratuity already there is replaced
      {"Y03150", 0, 0x0008, 0, 0, 200, 0, 0, ""},                     // added to it with bit 3
      {"M041234", 0x0004, 0, 0, -1234, 50, 0, 0, ""},                 // a refund record
      {"C0212M0G1234", 0, 0, 0, 0, 50, 0, 0, "12"},                   // a bad length ends the list
      {"M041234\0Y03150"s, 0, 0, 0, 1234, 50, 0, 0, ""},             // so does a zero tag
      {"M04123" + std::string(60, '4'), 0, 0, 0, 0, 50, 0, 0, ""},    // an item past byte 69 is not read
  };
  for (const Case& c : cases) {
    std::string answer = "0000" + std::string(10, ' ') + c.items;
    if (answer.size() > 69 && c.items[0] == 'M') answer = "0000" + std::string(10, ' ') + std::string(53, 'Q') + "M041234";
    // The zero bytes up to 128 put a zero tag behind the items, and a zero tag ends the list.
    answer.resize(128, '\0');
    EftRecord r;
    r.flags = c.cardFlags;
    r.payment.PayFlags = c.payFlags;
    // Starting from 50 tells three outcomes apart: Y03150 replaces it to give 150, adds to it to
    // give 200 when bit 3 of PayFlags is set, and an answer without a Y item leaves 50.
    r.payment.Gratuity = 50;
    ingenico::ApplyAnswer(answer.data(), answer.size(), r);
    EXPECT_EQ(c.code, r.responseCode) << c.items;
    EXPECT_EQ(c.amount, r.payment.Amount) << c.items;
    EXPECT_EQ(c.amount, r.payment.Tender) << c.items;
    EXPECT_EQ(c.gratuity, r.payment.Gratuity) << c.items;
    EXPECT_EQ(c.cashback, r.payment.Cashback) << c.items;
    EXPECT_EQ(c.place, r.payment.PlaceIx) << c.items;
    EXPECT_EQ(c.auth, FixedGet(r.authCode)) << c.items;
  }
  EftRecord declined;
  // Only the four result characters are passed, with no item area behind them, so the code must be
  // found within that length.
  ingenico::ApplyAnswer("0007", 4, declined);
  EXPECT_EQ(7, declined.responseCode) << "the result digit at byte 3";
}

TEST(IngenicoFrames, CheckByteLengthsAndBadCheck) {
  // 0x41 ^ 0x42 is 0x03, and the closing 0x03 taken in as well makes 0x00. A check byte can thus
  // be zero, which is why the expected frame below is built with its length of 5.
  EXPECT_EQ(0x00, ingenico::CheckByte("AB"));
  EXPECT_EQ(std::string("\x02" "AB\x03\x00", 5), ingenico::Frame("AB"));
  // Framing adds three bytes: the 0x02 in front, and the 0x03 and the check byte behind, so a
  // request of 26 becomes 29.
  EXPECT_EQ(29u, ingenico::Frame(std::string(26, '0')).size());
  struct Case {
    std::string buffer;
    ingenico::Scan scan;
    const char* payload;
    std::string left;
  } cases[] = {
      {"", ingenico::Scan::kNothing, "", ""},
      {ingenico::Frame("HELLO"), ingenico::Scan::kFrame, "HELLO", ""},
      {"xx" + ingenico::Frame("HELLO") + "\x02" "NE", ingenico::Scan::kFrame, "HELLO", "\x02" "NE"},
      {"\x02HEL", ingenico::Scan::kPartial, "", "\x02HEL"},
      {"junk\x02HEL\x03", ingenico::Scan::kPartial, "", "\x02HEL\x03"},   // no check byte yet
      {std::string("\x02" "AB\x03\x01", 5), ingenico::Scan::kBad, "", ""},
      {"no frame here", ingenico::Scan::kBad, "", ""},
  };
  for (const Case& c : cases) {
    std::string buffer = c.buffer, payload, dropped;
    // TakeFrame works on the buffer itself. A whole frame is removed together with the junk before
    // it, and what follows stays for the next call; an unfinished frame stays from its 0x02 on, so
    // that later bytes can complete it. A bad one is removed, since leaving it would stop the
    // frames behind it from being reached.
    EXPECT_EQ(c.scan, ingenico::TakeFrame(buffer, payload, dropped)) << c.buffer;
    if (c.scan == ingenico::Scan::kFrame) {
      EXPECT_EQ(c.payload, payload);
    }
    if (c.scan == ingenico::Scan::kBad) {
      EXPECT_FALSE(dropped.empty()) << "what was dropped is logged";
    }
    EXPECT_EQ(c.left, buffer) << c.buffer;
  }
  // The reply is the amount in eleven digits, one digit set by the second argument, 826, and a
  // text filled to ten characters that the third argument chooses. The second argument is the one
  // used when a split sale still has its report to come.
  EXPECT_EQ("00000002550" "0" "826" "CONF_OK   ", ingenico::Confirmation(2550, false, true));
  EXPECT_EQ("00000000000" "1" "826" "CONF_NOK  ", ingenico::Confirmation(0, true, false));
  EXPECT_EQ("<LN LEN=12 W=\"YES\" H=\"YES\">" + std::string(10, '?') + "</LN>", ingenico::RefusalLine());
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", ingenico::XmlHeader());
  const std::string line = ingenico::LogLine(0, 3, "RX", "0000", "\x02\x41");
  EXPECT_NE(std::string::npos, line.find(" [03] RX 0000 02 41 ")) << line;
}

// A site with a till registry of its own and the terminal library played on a folder.
class IngenicoTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    UseLocalRegistry();
    // Type 20 must match the number under which Driver registers its factory. Port 4 is what the
    // library is later seen to be started with, and the end of day test sets it to 0 for a till
    // with no terminal.
    Sql("UPDATE CfgTills SET EftType=20, EFTTerminalComPort=4 WHERE TillNo=3");
    PayMeth(2, false, false, 2);
    PayMeth(9, false, false, 9);
    Product(2010, "Fish", {2550});
    Product(2011, "Soup", {1234});
    terminalDir_ = root_->Path("TERMINAL");
    brenlo::paths::MakeDirs(terminalDir_);
    ::setenv("CONCERTSIM_DIR", terminalDir_.c_str(), 1);
  }
  void TearDown() override {
    // The thread uses terminalDir_ and request_, so it has to end before anything is taken down;
    // destroying a std::thread that is still joinable would also end the program.
    if (answering_.joinable()) answering_.join();
    ::unsetenv("CONCERTSIM_DIR");
    // The driver layer is given no transaction before tran_ is destroyed, so that it is not left
    // with a pointer to a deleted one.
    YQEft::SetTransaction(nullptr);
    tran_.reset();
    EftHooksGet().authoriseFunction = nullptr;
    YQEft::EftReset();
    Registry().Reset();
    // Takes back the override of 1 that UseLocalRegistry set, as the registry outlives this test.
    Registry().SetLocalOverride(-1);
    EftTest::TearDown();
  }
  CYQEftIngenico1* Driver(const std::string& settings = "") {
    // The settings must be written before EftSetType makes the driver. A test that wants other
    // settings in the same run calls EftReset first and then comes here again.
    WriteSettings("ING_PORT=0\r\n" + settings);
    YQEft::RegisterDriver(20, [](int) -> CYQEft* { return new CYQEftIngenico1; });
    YQEft::EftSetType();
    auto* d = dynamic_cast<CYQEftIngenico1*>(Eft().driver);
    EXPECT_NE(nullptr, d);
    return d;
  }
  // The terminal answering the next request with `answer` once it has come (the library numbers the
  // requests of the whole process); the request's bytes are kept in request_.
  void Answer(const std::string& answer) {
    request_.clear();
    // A previous answering thread must be joined before this assignment, because assigning over a
    // joinable std::thread ends the program. The thread looks every 10 ms, up to 1000 times, so
    // about 10 s; if no request comes it ends quietly and request_ stays empty.
    answering_ = std::thread([this, answer] {
      for (int i = 0; i < 1000; ++i) {
        std::string name;
        brenlo::file::FileNames(terminalDir_, "REQ*.BIN", [&name](const std::string& n) { name = n; });
        if (!name.empty()) {
          request_ = Read(name);
          // Removed once read, so that a later search of the folder finds only a newer request.
          brenlo::file::FileRemove(terminalDir_ + "/" + name);
          // The answer keeps the number and ending of the request's name and changes just the
          // first three letters, which is how it is matched to its request. The atomic write keeps
          // a half-written answer from being picked up.
          const std::string ans = "ANS" + name.substr(3);
          brenlo::file::WriteFileAtomic(terminalDir_ + "/" + ans, answer.data(), answer.size());
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  // Waits for the request that has no answer and takes it.
  std::string Unanswered() {
    // Gives up after about 5 s with an empty text, which then fails the caller's check on the
    // request's 32 bytes. Taking the file away also matters for later cases, whose answering
    // thread would otherwise reply to this old request.
    for (int i = 0; i < 500; ++i) {
      std::string name;
      brenlo::file::FileNames(terminalDir_, "REQ*.BIN", [&name](const std::string& n) { name = n; });
      if (!name.empty()) {
        const std::string bytes = Read(name);
        brenlo::file::FileRemove(terminalDir_ + "/" + name);
        return bytes;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  static std::string AnswerText(char digit, const std::string& items) {
    // The result digit is at byte 3 and the items start at byte 14, behind ten blanks; the closing
    // zero ends the list. A digit of '6' gives 0006 and then the blanks.
    return std::string("000") + digit + std::string(10, ' ') + items + std::string(1, '\0');
  }
  // A table's transaction, saved and left by the till (else kept in tran_); its number.
  uint32_t Table(int table, int split, uint64_t plu, bool leave = true) {
    // With leave false the transaction stays open on this till in tran_, and whatever tran_ held
    // before is destroyed. A pointer to the old one given to SetTransaction must not be used after
    // that.
    return TableTran(table, split, plu, leave ? nullptr : &tran_);
  }
  brenlo::registry::yqtrx_def Entry(uint32_t trnno) {
    brenlo::registry::yqtrx_def e;
    // The entry is a copy taken at this moment, so a test has to call this again to see flags that
    // changed afterwards.
    EXPECT_TRUE(Registry().GetByNumber(trnno, e));
    return e;
  }
  std::unique_ptr<CTransaction> Stored(uint32_t trnno) {
    auto s = std::make_unique<CTransaction>(1);
    // A new object is filled from the registry by number, so the checks see what was saved and not
    // what a transaction in memory still holds.
    EXPECT_TRUE(Registry().TranOpen(*s, trnno));
    return s;
  }
  std::string Read(const std::string& name) const {
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(terminalDir_ + "/" + name, bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  std::string terminalDir_;
  std::thread answering_;
  std::string request_;
  std::unique_ptr<CTransaction> tran_;
};

TEST_F(IngenicoTest, SaleAtTheTerminalThroughTheLibrary) {
  CYQEftIngenico1* d = Driver();
  ASSERT_TRUE(d->LibraryBound()) << "libComConcert.so beside the program";
  EXPECT_EQ(0, d->mode);
  Table(12, 0, 2011, false);
  CTransaction& t = *tran_;
  t.eftpend = EftRecord{};
  t.eftpend.amount = 1234;
  YQEft::SetTransaction(&t);
  EXPECT_EQ(0, d->CardPrompt()) << "the terminal reads the card";
  Answer(AnswerText('0', "C06123456M041234Y03150"));
  // The answering thread has to be running already, as this call returns only when the exchange
  // has ended.
  ASSERT_EQ(0, d->eftpos_do2(0, 0));
  EXPECT_TRUE(Saw("show: Waiting for EFT Terminal...")) << ui_.seen.size();
  EXPECT_EQ("4 9600 7 2 0 0\n", Read("START.TXT")) << "the port and its line settings as they stand";
  const std::string trn = Format("%03d%06d", static_cast<int>(t.head.TrnNo >> 24), static_cast<int>(t.head.TrnNo & 0xFFFFFF));
  // request_ is written by the other thread, so it may be read only after this join.
  answering_.join();
  EXPECT_EQ(std::string("03\0" "00001234\0" "100" "826\0" "ID", 21) + trn + "00", request_);
  EXPECT_NE(0, t.head.StateFlags2 & trnflags::kEftPendingInFile);
  payment3_def p;
  // Payment takes two steps: eftpos_do2 runs the exchange, and AfterPayment hands the result to
  // the payment screen. It returns 0 when there is a payment to add, here 1234 with a tip of 150,
  // and 1 when the table was only lodged.
  ASSERT_EQ(0, d->AfterPayment(p));
  EXPECT_EQ(1234, p.Amount);
  EXPECT_EQ(150, p.Gratuity);
  EXPECT_EQ("123456", FixedGet(t.eftpend.authCode));
  EXPECT_NE(0, t.head.StateFlags2 & trnflags::kExtPayDone);
  EXPECT_EQ(1, d->terminalPayment) << "the payment screen adds the terminal's payment as it stands";
}

TEST_F(IngenicoTest, ResultCodesAndTerminalErrors) {
  struct Case {
    const char* settings;
    bool simulator;
    char digit;
    int result;
    const char* shown;
  } cases[] = {
      {"", true, '6', 6, "ok: Transaction cancelled by user"},
      {"", true, '7', 7, "ok: Transaction failed"},
      {"", true, '9', 9, "ok: Unknown error 9"},
      {"INGENICO_TIMEOUT=1\r\n", true, 0, 4, "ok: Comms error 4"},   // no answer within its time
      {"", false, 0, 2, "ok: Comms error 2"},                         // no terminal on the port
  };
  for (const Case& c : cases) {
    // The driver of the last case is dropped, so that the next one is made with this case's
    // settings. The operator's texts are emptied too, otherwise a message from an earlier case
    // could satisfy the check.
    YQEft::EftReset();
    ui_.seen.clear();
    if (c.simulator) ::setenv("CONCERTSIM_DIR", terminalDir_.c_str(), 1);
    else ::unsetenv("CONCERTSIM_DIR");
    CYQEftIngenico1* d = Driver(c.settings);
    CTransaction t(1);
    t.head.TrnNo = (3u << 24) | 1;
    t.eftpend.amount = 500;
    YQEft::SetTransaction(&t);
    // A digit of binary 0, unlike the character '0', means that nobody answers. With the simulator
    // that becomes a time-out and result 4; without it the port has no terminal and the result is
    // 2.
    if (c.digit) Answer(AnswerText(c.digit, ""));
    const int n = d->eftpos_do2(0, 0);
    if (answering_.joinable()) answering_.join();
    if (c.simulator && !c.digit) {
      EXPECT_EQ(32u, Unanswered().size()) << "the request unanswered";
    }
    EXPECT_EQ(c.result, n) << c.shown;
    EXPECT_TRUE(Saw(c.shown)) << c.shown;
    // The transaction is local to this pass of the loop, so the driver layer must let go of it
    // before it disappears.
    YQEft::SetTransaction(nullptr);
  }
}

TEST_F(IngenicoTest, PaymentKeyOfTypeNineLodgesTheTableOrIsRefusedAtTheBar) {
  CYQEftIngenico1* d = Driver();
  CTransaction bar(1);
  bar.head.TblNo = 0;
  YQEft::SetTransaction(&bar);
  // A first argument of 1 takes the lodging path, where 0 went to the terminal. Lodging needs a
  // table, so table number 0 is refused with -457.
  EXPECT_EQ(-457, d->eftpos_do2(1, 0));
  EXPECT_TRUE(Saw("ok: Payment method not allowed at bar!"));
  const uint32_t trnno = Table(12, 0, 2010, false);
  YQEft::SetTransaction(tran_.get());
  ASSERT_EQ(0, d->eftpos_do2(1, 0));
  payment3_def p;
  EXPECT_EQ(1, d->AfterPayment(p)) << "the payment screen leaves the table waiting";
  EXPECT_FALSE(tran_->Started()) << "no current transaction afterwards";
  // Read only after AfterPayment, when the table has left this till: payment pending is set and
  // TillActive is 0, so a terminal can take it.
  const brenlo::registry::yqtrx_def e = Entry(trnno);
  EXPECT_NE(0, e.StateFlags & regf::kPaymentPending);
  EXPECT_EQ(0, e.TillActive);
  std::string asked;
  brenlo::file::FileNames(terminalDir_, "REQ*.BIN", [&asked](const std::string& n) { asked = n; });
  EXPECT_EQ("", asked) << "nothing asked of the terminal";
}

TEST_F(IngenicoTest, EndOfDayStepsAndResults) {
  struct Case {
    const char* settings;
    bool simulator, answer;
    int comPort, result;
    std::vector<int> steps;
  } cases[] = {
      {"", true, true, 0, 0, {}},                                      // no terminal: nothing to do
      {"EODLOGLEVEL=1\r\n", true, true, 4, 0, {10, 30, 40, 50}},
      {"EODLOGLEVEL=1\r\nINGENICO_EODTIMEOUT=1\r\n", true, false, 4, 4, {10, 30, 31, 32}},
      {"EODLOGLEVEL=1\r\n", false, false, 4, 2, {10, 15}},
      {"INGENICO_EODTIMEOUT=1\r\n", true, false, 4, 4, {}},            // the steps logged only when asked
  };
  for (const Case& c : cases) {
    YQEft::EftReset();
    // The log grows across the cases, so the number of steps is checked as a difference. The check
    // of each single step can only ask for at least one line, since step 10, for one, was logged
    // by earlier cases too.
    const int before = LogCount("CYQEftIngenico1::EOD @");
    Sql(Format("UPDATE CfgTills SET EFTTerminalComPort=%d WHERE TillNo=3", c.comPort));
    // The port was changed directly in the database, so the cached configuration must be forgotten
    // before the driver is made.
    ConfigCacheForget();
    if (c.simulator) ::setenv("CONCERTSIM_DIR", terminalDir_.c_str(), 1);
    else ::unsetenv("CONCERTSIM_DIR");
    CYQEftIngenico1* d = Driver(c.settings);
    // With port 0 no request comes, and a thread started here would hold up the join for its full
    // 10 s.
    if (c.answer && c.comPort) Answer(AnswerText('0', ""));
    EXPECT_EQ(c.result, d->EOD()) << c.settings << c.comPort;
    if (answering_.joinable()) answering_.join();
    // An answered request was kept by the thread, and a timed-out one still lies in the folder and
    // has to be taken from it. In the other cases nothing was asked and the text is empty.
    const std::string asked = c.answer ? request_ : c.simulator && c.comPort ? Unanswered() : std::string();
    EXPECT_EQ(static_cast<int>(c.steps.size()), LogCount("CYQEftIngenico1::EOD @") - before) << c.settings;
    for (int step : c.steps) EXPECT_GE(LogCount(Format("CYQEftIngenico1::EOD @%d", step)), 1) << step;
    if (c.comPort && c.simulator) {
      EXPECT_EQ(std::string("03\0" "00000000\0" "100" "826\0" "EOD0000000\0" "00", 32), asked) << c.settings;
    }
  }
}

// ---- The pay-at-table server's messages ----------------------------------------------------------------
class PayAtTableTest : public IngenicoTest {
 protected:
  void SetUp() override {
    IngenicoTest::SetUp();
    // Method 1, set up on the next line, is for split-sale parts not marked as card. Payments
    // store methods counted from 0, so it shows up there as 0 and the card method 9 as 8.
    server_.settings.otherMethod = 1;
    PayMeth(1, true, true, 0);
  }
  std::string Send(const std::string& payload, CYQEftIngPaTSock* on = nullptr) {
    CYQEftIngPaTSock& c = on ? *on : *conn_;
    // server_ is not started here, so the message is handled on the test's own thread and the
    // reply is complete on return. An ignored message must leave the reply empty, not holding the
    // one before it.
    server_.ProcessMessage(c, payload);
    return c.reply;
  }
  static std::string Request(char function, const std::string& argument) {
    // The function stands at byte 11 and the argument starts at byte 16, filled with blanks to 26
    // in all. The functions used are '1' lock, '2' unlock, '3' bill and '4' list; a lock takes
    // table and split as 12.0.
    std::string p = std::string(11, '0') + function + "0000" + argument;
    p.resize(26, ' ');
    return p;
  }
  static std::string Outcome(char result, const std::string& items) {
    // The result is at byte 2 and the items start at byte 12. The length of 80 sets an outcome
    // apart from a request of 26, and the zeros behind the items end them.
    std::string p = "00" + std::string(1, result) + std::string(9, '0') + items;
    p.resize(80, '\0');
    return p;
  }
  // A new terminal connection in place of the last.
  void Fresh() { conn_ = std::make_unique<CYQEftIngPaTSock>(); }
  CYQEftIngPaTthread server_;
  std::unique_ptr<CYQEftIngPaTSock> conn_ = std::make_unique<CYQEftIngPaTSock>();
};

TEST_F(PayAtTableTest, TableListOffersTheOpenTablesAsTheRulesSay) {
  Table(12, 0, 2010);
  Table(14, 1, 2010);
  Table(15, 0, 2010, false);   // open on this till
  const std::string all = Send(Request('4', " "));
  EXPECT_EQ(0u, all.find(ingenico::XmlHeader() + "<EPOS_TABLE_LIST>\n")) << all;
  EXPECT_NE(std::string::npos, all.find("<TABLE>12</TABLE>\n")) << all;
  EXPECT_NE(std::string::npos, all.find("<TABLE>14.1</TABLE>\n")) << all;
  EXPECT_EQ(std::string::npos, all.find("<TABLE>15")) << "open on a till and not lodged";
  EXPECT_NE(std::string::npos, Send(Request('4', "7")).find("<TABLE>12</TABLE>")) << "server 7's";
  EXPECT_EQ(std::string::npos, Send(Request('4', "8")).find("<TABLE>12</TABLE>")) << "not server 8's";
  // None of the three tables has been lodged, so with this setting the list keeps its frame and
  // loses all its entries.
  server_.settings.subtotalOnly = true;
  EXPECT_EQ(ingenico::XmlHeader() + "<EPOS_TABLE_LIST>\n</EPOS_TABLE_LIST>\n", Send(Request('4', " ")))
      << "only tables lodged for payment";
  server_.settings.subtotalOnly = false;
  std::string notZeros = Request('4', " ");
  notZeros[3] = '1';
  EXPECT_EQ("", Send(notZeros)) << "a request not starting with eleven zeros is ignored";
  EXPECT_EQ("", Send(std::string(30, '0'))) << "a length of no message";
}

TEST_F(PayAtTableTest, LockPaysAndClosesTheTable) {
  const uint32_t trnno = Table(12, 0, 2010);
  // The lock replies with the balance due, 2550, and marks the entry both locked and payment
  // pending. The connection remembers its table, which is why the bill and the outcome that follow
  // need not name it.
  const std::string reply = Send(Request('1', "12.0"));
  EXPECT_EQ(ingenico::Confirmation(2550, false, true), reply);
  const brenlo::registry::yqtrx_def e = Entry(trnno);
  EXPECT_NE(0, e.StateFlags & regf::kPayAtTableLock);
  EXPECT_NE(0, e.StateFlags & regf::kPaymentPending);
  EXPECT_EQ(std::string::npos, Send(Request('4', " ")).find("<TABLE>12</TABLE>")) << "locked tables are not offered";
  const std::string bill = Send(Request('3', ""));
  EXPECT_EQ(0u, bill.find(ingenico::XmlHeader() + "<EPOS_RECEIPT>\n<DT>\n<LN LEN=\"")) << bill;
  EXPECT_NE(std::string::npos, bill.find("Fish")) << bill;
  EXPECT_EQ(std::string::npos, bill.find('\x9c')) << "the printer's pound goes as 0xA3";
  // A second connection stands for another terminal; its refusal must leave the first one's lock
  // in force, as the outcome below still pays the table.
  CYQEftIngPaTSock other;
  EXPECT_EQ(ingenico::RefusalLine() + ingenico::Confirmation(0, false, false), Send(Request('1', "12.0"), &other))
      << "a table locked already is refused";

  EXPECT_EQ(ingenico::Confirmation(0, false, true), Send(Outcome('0', "M042550C04AB12")));
  std::unique_ptr<CTransaction> s = Stored(trnno);
  ASSERT_EQ(1, s->PaymentCount());
  EXPECT_EQ(2550, s->GetPayment(0)->Amount);
  EXPECT_EQ(8, s->GetPayment(0)->PayMeth) << "the first card method (type 9)";
  EXPECT_TRUE(s->IsComplete());
  EXPECT_EQ(0, Entry(trnno).StateFlags & regf::kPayAtTableLock);
  EXPECT_TRUE(conn_->paymentMade);
  server_.CloseConnection(*conn_, 0);
  EXPECT_TRUE(Stored(trnno)->IsComplete()) << "a close after the payment leaves it paid";
}

TEST_F(PayAtTableTest, OutcomeItemsAndResults) {
  // The table owes 2550, and it closes when the amount less tip and cash back covers that. 2800
  // with tips of 200 + 50 leaves 2550 and closes; 2550 with 500 cash back leaves 2050 and stays
  // open. Without an amount the due sum is taken and the tip added, 2550 + 150 = 2700.
  struct Case {
    char result;
    const char* items;
    int payments, amount, gratuity, cashback;
    bool closed;
  } cases[] = {
      {'0', "M042550C04AB12", 1, 2550, 0, 0, true},
      {'0', "M042800Y03200Y0250", 1, 2800, 250, 0, true},   // tips add up, and are not the bill's
      {'0', "Y03150", 1, 2700, 150, 0, true},               // no amount: what was due and the tip
      {'0', "M041000", 1, 1000, 0, 0, false},               // part paid: the rest is the till's
      {'0', "M042550Z03500", 1, 2550, 0, 500, false},
      {'5', "M042550", 0, 0, 0, 0, false},                  // declined: no payment, the lock released
      {'0', "M00", 1, 2550, 0, 0, true},                    // an empty value ends the items
  };
  for (const Case& c : cases) {
    // Each case gets a new connection, so that the payment made and the message state of the last
    // one do not carry over.
    Fresh();
    const uint32_t trnno = Table(12, 0, 2010);
    ASSERT_EQ(ingenico::Confirmation(2550, false, true), Send(Request('1', "12.0"))) << c.items;
    EXPECT_EQ(ingenico::Confirmation(0, false, true), Send(Outcome(c.result, c.items))) << c.items;
    std::unique_ptr<CTransaction> s = Stored(trnno);
    ASSERT_EQ(c.payments, s->PaymentCount()) << c.items;
    if (c.payments) {
      EXPECT_EQ(c.amount, s->GetPayment(0)->Amount) << c.items;
      EXPECT_EQ(c.gratuity, s->GetPayment(0)->Gratuity) << c.items;
      EXPECT_EQ(c.cashback, s->GetPayment(0)->Cashback) << c.items;
    }
    EXPECT_EQ(c.closed, s->IsComplete()) << c.items;
    const brenlo::registry::yqtrx_def e = Entry(trnno);
    EXPECT_EQ(0, e.StateFlags & regf::kPayAtTableLock) << c.items;
    if (!c.closed) {
      EXPECT_EQ(0, e.StateFlags & regf::kPaymentPending) << "open again at the tills: " << c.items;
      EXPECT_EQ(0, e.TillActive) << c.items;
      // The next case takes a table of its own.
      CTransaction t(1);
      // A case that left table 12 open has to be closed by hand: Table would otherwise open the
      // same transaction and add another 2550 to it, and the next lock would no longer reply 2550.
      ASSERT_TRUE(Registry().TranOpen(t, 12, 0, 7, true, false, false));
      t.head.StateFlags |= trnflags::kClosed;
      t.Save(1);
      Registry().TranDispatch(t);
    }
  }
  Fresh();
  EXPECT_EQ(ingenico::Confirmation(0, false, false), Send(Outcome('0', "M042550"))) << "no table locked";
}

TEST_F(PayAtTableTest, LockRefusalsUnlockAndTheBillSetting) {
  // Balance due 0 is accepted, a negative one refused.
  const uint32_t zero = Table(20, 0, 2010, false);
  payment3_def paid;
  paid.PayMeth = 0;
  paid.Amount = paid.Tender = 2550;
  tran_->AppendPayment(paid);
  // The payment must be saved before the till lets go of the table, because the lock works from
  // the registry's copy. Clear then frees it; a table still open on a till is refused, as table 22
  // shows below.
  tran_->Save(1);
  Registry().Clear(*tran_);
  EXPECT_EQ(ingenico::Confirmation(0, false, true), Send(Request('1', "20.0")));
  server_.ReleaseTableLock(zero);
  const uint32_t over = Table(21, 0, 2010, false);
  paid.Amount = paid.Tender = 3000;
  tran_->AppendPayment(paid);
  tran_->Save(1);
  Registry().Clear(*tran_);
  // The overpaid table is tried on a new connection. Its balance is 2550 - 3000 = -450, the figure
  // expected in the log, and the refused entry must not keep a lock.
  Fresh();
  EXPECT_EQ(ingenico::RefusalLine() + ingenico::Confirmation(0, false, false), Send(Request('1', "21.0")));
  EXPECT_GE(LogCount("CYQEftIngPaTSock::ProcessTableLock amount<=0 21.0 -450"), 1);
  EXPECT_EQ(0, Entry(over).StateFlags & regf::kPayAtTableLock);
  EXPECT_EQ(ingenico::RefusalLine() + ingenico::Confirmation(0, false, false), Send(Request('1', "33.0")));
  EXPECT_GE(LogCount("CYQEftIngPaTSock::ProcessTableLock TranOpen fail 33.0"), 1);
  Table(22, 0, 2010, false);   // open on this till
  EXPECT_EQ(ingenico::RefusalLine() + ingenico::Confirmation(0, false, false), Send(Request('1', "22.0")));
  tran_.reset();

  const uint32_t trnno = Table(12, 0, 2010);
  Fresh();
  ASSERT_EQ(ingenico::Confirmation(2550, false, true), Send(Request('1', "12.0")));
  server_.settings.noBill = true;
  // The bill request is still answered when bills are switched off, with a receipt that has no
  // lines.
  EXPECT_EQ(ingenico::XmlHeader() + "<EPOS_RECEIPT>\n<DT>\n</DT>\n</EPOS_RECEIPT>\n", Send(Request('3', "")));
  EXPECT_EQ("", Send(Request('2', "12.0"))) << "no reply to an unlock";
  const brenlo::registry::yqtrx_def e = Entry(trnno);
  EXPECT_EQ(0, e.StateFlags & (regf::kPayAtTableLock | regf::kPaymentPending));
  EXPECT_EQ(0, e.TillActive);
  EXPECT_NE(std::string::npos, Send(Request('4', " ")).find("<TABLE>12</TABLE>")) << "offered again";
  // A lock released when its connection closes without a payment.
  ASSERT_EQ(ingenico::Confirmation(2550, false, true), Send(Request('1', "12.0")));
  // Closing releases the lock because no payment was made on this connection; after a payment, a
  // close leaves the table paid.
  server_.CloseConnection(*conn_, 0);
  EXPECT_EQ(0, Entry(trnno).StateFlags & regf::kPayAtTableLock);
}

TEST_F(PayAtTableTest, SplitSaleReportAndItsErrors) {
  server_.settings.additionalMessages = true;
  const std::string request = ingenico::XmlHeader() + "<ADDITIONAL_DATA>request</ADDITIONAL_DATA>";
  // Builds a report of two parts, 1000 by card and 500 with a tip of 100, and on request a third
  // of 1050 that brings the bill to 2550. The stated count is a separate argument, so that it can
  // disagree with the parts: 3 stated with two present gives error 14020.
  auto report = [](int counts, bool third) {
    return ingenico::XmlHeader() + Format("<Split_sale><Transactions><counts>%d</counts>", counts) +
           "<Transaction><Amount>1000</Amount><Transaction_type>ICC</Transaction_type></Transaction>"
           "<Transaction><Amount>500</Amount><Gratuity_amount>100</Gratuity_amount></Transaction>" +
           (third ? "<Transaction><Amount>1050</Amount></Transaction>" : "") + "</Transactions></Split_sale>";
  };
  // state is the step the connection is put in before the document is sent: 1 expects the
  // terminal's request and 2 its report. An error gives no reply and leaves the step as it was, so
  // the terminal can send again.
  struct Case {
    std::string document;
    int state;
    int error;
  } errors[] = {
      {ingenico::XmlHeader() + "<ADDITIONAL_DATA>REQUEST</OTHER>", 1, 11000},
      {ingenico::XmlHeader() + "<OTHER>REQUEST</OTHER>", 1, 11001},
      {ingenico::XmlHeader() + "<ADDITIONAL_DATA>RESPONSE</ADDITIONAL_DATA>", 1, 11002},
      {ingenico::XmlHeader() + "<Report/>", 2, 14001},
      {ingenico::XmlHeader() + "<Split_sale/>", 2, 14010},
      {ingenico::XmlHeader() + "<Split_sale><Transactions/></Split_sale>", 2, 14015},
      {report(3, false), 2, 14020},
  };
  const uint32_t trnno = Table(12, 0, 2010);
  ASSERT_EQ(ingenico::Confirmation(2550, false, true), Send(Request('1', "12.0")));
  // An S item announces a split sale: the reply carries 1 in its flag digit and nothing is paid
  // yet. The connection then goes from step 1, the request, through the report to 3, and a last
  // request takes it to 4, where further requests get no reply.
  EXPECT_EQ(ingenico::Confirmation(0, true, true), Send(Outcome('0', "S041000"))) << "more to come";
  EXPECT_EQ(1, conn_->messageState);
  EXPECT_EQ(0, Stored(trnno)->PaymentCount());
  for (const Case& c : errors) {
    conn_->messageState = c.state;
    EXPECT_EQ("", Send(c.document)) << c.error;
    EXPECT_EQ(c.state, conn_->messageState) << c.error;
    EXPECT_GE(LogCount(Format("CYQEftIngPaTSock::ProcessAdditional error %d", c.error)), 1) << c.error;
  }
  EXPECT_EQ(0, Stored(trnno)->PaymentCount()) << "no counts that agree, no payment";
  // The error cases left the connection at step 2, so it is put back to where a real exchange
  // would be.
  conn_->messageState = 1;
  EXPECT_EQ(ingenico::XmlHeader() + "<ADDITIONAL_DATA>RESPONSE\n<TYPE>SPLITSALE_REPORT</TYPE>\n<TYPE>END</TYPE>\n"
                                    "</ADDITIONAL_DATA>\n",
            Send(request));
  EXPECT_EQ(ingenico::Confirmation(0, false, true), Send(report(2, false)));
  EXPECT_EQ(3, conn_->messageState);
  std::unique_ptr<CTransaction> s = Stored(trnno);
  // The tip is added to the second part, 500 + 100 = 600, but does not count towards the bill, so
  // 1000 + 500 leaves 1050 for the till.
  ASSERT_EQ(2, s->PaymentCount());
  EXPECT_EQ(1000, s->GetPayment(0)->Amount);
  EXPECT_EQ(600, s->GetPayment(1)->Amount);
  EXPECT_EQ(100, s->GetPayment(1)->Gratuity);
  EXPECT_EQ(0, s->GetPayment(1)->PayMeth) << "not a card part: the ING_PMOTHER method";
  EXPECT_FALSE(s->IsComplete()) << "15.00 of 25.50";
  EXPECT_GE(LogCount("CYQEftIngPaTSock::ProcessSplitSaleReport Insufficient payments"), 1);
  EXPECT_EQ(ingenico::XmlHeader() + "<ADDITIONAL_DATA>RESPONSE\n<TYPE>END</TYPE>\n</ADDITIONAL_DATA>\n", Send(request));
  EXPECT_EQ(4, conn_->messageState);
  EXPECT_EQ("", Send(request)) << "done";
}

TEST_F(IngenicoTest, PendingPaymentDialogueReleasesTheTerminalsLock) {
  CYQEftIngenico1* d = Driver();
  CYQEftIngPaTthread* server = d->PayAtTable();
  ASSERT_NE(nullptr, server);
  const uint32_t trnno = Table(12, 0, 2010);
  {
    // The server's slots are changed under its lock, as they may be used from its own thread. The
    // slot is filled by hand to give the driver a connection that holds a table without a socket.
    std::lock_guard<std::recursive_mutex> hold(server->lock);
    server->slots[0] = std::make_unique<CYQEftIngPaTSock>();
    server->slots[0]->slot = 0;
  }
  CYQEftIngPaTSock& c = *server->slots[0];
  std::string lock = std::string(11, '0') + "10000" + "12.0";
  lock.resize(26, ' ');
  server->ProcessMessage(c, lock);
  ASSERT_EQ(ingenico::Confirmation(2550, false, true), c.reply);
  brenlo::registry::yqtrx_def e = Entry(trnno);
  // A result of 0 keeps the till out of the transaction and 1 lets it go on. With no button
  // scripted the question ends as No.
  EXPECT_EQ(0, d->PendingPaymentQuery(e)) << "No";
  EXPECT_TRUE(Saw("ask: This transaction has a payment pending.|Proceed?|Suggested action: NO"));
  ui_.Add("button 0");
  EXPECT_EQ(0, d->PendingPaymentQuery(e)) << "not authorised";
  EXPECT_TRUE(Saw("ok: Authorization failed"));
  EftHooksGet().authoriseFunction = [](int function) { return function == 47 ? 1 : 0; };
  brenlo::registry::yqtrx_def elsewhere = e;
  elsewhere.TillActive = 5;
  ui_.Add("button 0");
  // The hook reports the table as active on till 5, so even an authorised Yes is refused. It is
  // cleared again below because TearDown does not restore it, and the next query has to find the
  // real entry.
  EftHooksGet().findTable = [](int, int, brenlo::registry::yqtrx_def& out) {
    out.StateFlags = regf::kPaymentPending;
    out.TillActive = 5;
    return true;
  };
  EXPECT_EQ(0, d->PendingPaymentQuery(elsewhere));
  EXPECT_TRUE(Saw("It is on till 5 and cannot be accessed from this till"));
  EftHooksGet().findTable = nullptr;
  ui_.Add("button 0");
  EXPECT_EQ(1, d->PendingPaymentQuery(e));
  EXPECT_EQ(0, Entry(trnno).StateFlags & regf::kPayAtTableLock) << "the terminal's lock released";
  EXPECT_FALSE(c.held);
  brenlo::registry::yqtrx_def free = Entry(trnno);
  // No button is scripted for this call, so the result of 1 also shows that an entry with nothing
  // pending passes without a question.
  EXPECT_EQ(1, d->PendingPaymentQuery(free)) << "nothing pending";

  // Lodged by the Card key and held by no terminal: the till takes it back.
  const uint32_t lodged = Table(14, 0, 2010, false);
  YQEft::SetTransaction(tran_.get());
  ASSERT_EQ(0, d->eftpos_do2(1, 0));
  YQEft::SetTransaction(nullptr);
  brenlo::registry::yqtrx_def waiting = Entry(lodged);
  ASSERT_NE(0, waiting.StateFlags & regf::kPaymentPending);
  ui_.Add("button 0");
  EXPECT_EQ(1, d->PendingPaymentQuery(waiting));
  EXPECT_EQ(0, waiting.StateFlags & regf::kPaymentPending) << "the caller's entry is the new one";
  std::unique_ptr<CTransaction> back = Stored(lodged);
  EXPECT_EQ(0, back->head.StateFlags & regf::kPaymentPending);
  EXPECT_EQ(0, back->head.StateFlags2 & trnflags::kEftPendingInFile) << "no lodged record to settle at the till";
}

// ---- Over loopback sockets -------------------------------------------------------------------------------
class PayAtTableSocketTest : public PayAtTableTest {
 protected:
  bool Start(std::vector<uint32_t> terminals = {}) {
    CYQEftIngPaTthread::Settings s;
    // Port 0 lets the system choose a free port, which Play then reads back with Port(). An empty
    // terminal list accepts the loopback peer, while a filled one admits only the addresses in it.
    s.port = 0;
    brenlo::net::ParseIpv4("127.0.0.1", s.address);
    s.terminals = std::move(terminals);
    return live_.Start(s);
  }
  std::vector<std::string> Play(const std::vector<std::string>& script) {
    brenlo::eft::testing::ConnectSim sim("127.0.0.1", live_.Port());
    sim.waitLimitMs = 20000;
    std::vector<std::string> out;
    sim.Play(script, [&out](const std::string& line) { out.push_back(line); });
    return out;
  }
  // Hides the inherited Has for two texts inside this class; here the part is looked for in each
  // line of the script's output.
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  CYQEftIngPaTthread live_;
};

TEST_F(PayAtTableSocketTest, ListLockAndPayOverTheLink) {
  const uint32_t trnno = Table(12, 0, 2010);
  ASSERT_TRUE(Start());
  const std::string list = "sendframe 00000000000" "4" "0000" + std::string(10, ' ');
  // The second frame locks table 12 and the third is its outcome: twelve zeros, 14 characters of
  // items and 54 blanks make the required 80. All three go over one connection, since the outcome
  // applies to the table that connection has locked.
  const std::vector<std::string> out =
      Play({list, "recvframe", "sendframe 00000000000" "1" "0000" "12.0      ", "recvframe",
            "sendframe 000000000000M042550C04AB12" + std::string(80 - 26, ' '), "recvframe", "close"});
  EXPECT_TRUE(Has(out, "<TABLE>12</TABLE>")) << out.size();
  EXPECT_TRUE(Has(out, "< 00000002550" "0" "826" "CONF_OK   "));
  EXPECT_TRUE(Has(out, "< 00000000000" "0" "826" "CONF_OK   "));
  // The server is stopped before the registry and the log are looked at, so that its work is
  // finished by then.
  live_.Stop();
  EXPECT_TRUE(Stored(trnno)->IsComplete());
  EXPECT_GE(LogCount("CYQEftIngPaTSock::OnAccept new terminal address 127.0.0.1"), 1);
}

TEST_F(PayAtTableSocketTest, PeersOutsideTheListAreRefused) {
  brenlo::net::Ipv4 other = 0;
  brenlo::net::ParseIpv4("127.0.0.2", other);
  ASSERT_TRUE(Start({other}));
  const std::vector<std::string> out = Play({"sendframe 00000000000" "4" "0000" + std::string(10, ' '), "recvframe"});
  EXPECT_FALSE(Has(out, "EPOS_TABLE_LIST")) << "no reply to a peer not listed";
  live_.Stop();
  EXPECT_GE(LogCount("CYQEftIngPaTSock::OnAccept refused 127.0.0.1: not in ING_TERMINALS"), 1);
}

TEST_F(PayAtTableSocketTest, SlotLimitBadCheckAndReceiveCap) {
  ASSERT_TRUE(Start());
  brenlo::net::Ipv4 local = 0;
  brenlo::net::ParseIpv4("127.0.0.1", local);
  std::vector<std::unique_ptr<brenlo::net::TcpSocket>> held;
  // One connection more than there are slots is opened, and all are held so that none becomes
  // free. The refusal is logged from the server's side, so the test waits up to about 5 s for it.
  for (int i = 0; i < ingenico::kSlots + 1; ++i) {
    held.push_back(std::make_unique<brenlo::net::TcpSocket>());
    held.back()->Connect(local, live_.Port());
  }
  for (int i = 0; i < 500 && LogCount("CYQEftIngPaTSock::OnAccept no free connection slots") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(LogCount("CYQEftIngPaTSock::OnAccept no free connection slots"), 1) << "the eleventh";
  held.clear();
  // The server notices the closed sockets in its own time, and a connection made before then could
  // still be refused. The lock is let go before each sleep, so that the server can empty its
  // slots.
  for (int i = 0; i < 500; ++i) {
    bool empty = true;
    {
      std::lock_guard<std::recursive_mutex> hold(live_.lock);
      for (auto& s : live_.slots) empty = empty && !s;
    }
    if (empty) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::vector<std::string> bad = Play({"send \\x02AB\\x03\\x01", "sendframe 00000000000" "4" "0000" + std::string(10, ' '),
                                             "recvframe"});
  EXPECT_TRUE(Has(bad, "EPOS_TABLE_LIST")) << "a bad frame is dropped, the next answered";
  // More than 64 KiB without a whole frame: the connection is dropped.
  brenlo::net::TcpSocket flood;
  flood.Connect(local, live_.Port());
  const std::string chunk(8192, 'x');
  int sendError = 0;
  // With this byte and eight chunks of 8192 the server holds 65537 bytes, one more than the limit
  // of 65536. Without the opening byte the data would be dropped as no frame and would not pile
  // up.
  flood.Send("\x02", 1, &sendError);   // a frame begun and never ended
  bool closed = false;
  for (int i = 0; i < 2000 && !closed; ++i) {
    int error = 0;
    // A full send buffer is no sign of a close, so that error just means another try. The close
    // shows either as another send error or as a receive of 0 bytes, whichever comes first.
    if (flood.Send(chunk.data(), chunk.size(), &error) < 0 && error != brenlo::net::kWsaEwouldblock) closed = true;
    char b[16];
    if (flood.Receive(b, sizeof b, &error) == 0) closed = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(closed) << "the server closed the connection";
  live_.Stop();
  EXPECT_GE(LogCount("more than 65536 bytes without a frame, connection dropped"), 1);
}

}  // namespace
