// The serial card terminal driver: its frames and the response parse; the exchange on a pseudo-terminal
// the test plays as the terminal, step by step through Tick with the milliseconds the test gives it
// (every state, its time-outs and repeats, EOT at each state, an invalid response, a repeated ETX), and
// the payment screen's wait.
#include <chrono>
#include <thread>

#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/devsio/DevSio.h"
#include "till/eft/EftVf.h"
#include "till/eft/tests/EftTestSupport.h"

namespace {

using namespace efttest;

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

TEST(EftVfLines, RequestFrames) {
  const struct {
    int32_t amount, cashback;
    std::string frame;
  } cases[] = {
      {1000, 0, "\x02" "01\x1c" "1000\x03"},
      {-500, 0, "\x02" "03\x1c" "500\x03"},
      {-500, 200, "\x02" "03\x1c" "500\x03"},
      {2000, 500, "\x02" "02\x1c" "2000\x1c" "500\x03"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.frame, eftvf::RequestFrame(c.amount, c.cashback)) << c.amount << " " << c.cashback;
}

TEST(EftVfLines, ResponseTexts) {
  const struct {
    std::string text;
    bool valid;
    int result;
    int32_t gratuity;
    std::string message;
  } cases[] = {
      {"0\x1c" "150\x1c" "APPROVED", true, 0, 150, "APPROVED"},
      {"5\x1c" "0\x1c" "DECLINED BY BANK", true, 5, 0, "DECLINED BY BANK"},
      {"0\x1c\x1c", true, 0, 0, ""},
      {"0\x1c" "0\x1c" + std::string(40, 'x'), true, 0, 0, std::string(32, 'x')},
      {"0\x1c" "150", false, -1, 0, ""},
      {"APPROVED", false, -1, 0, ""},
  };
  for (const auto& c : cases) {
    const eftvf::Response r = eftvf::ParseResponse(c.text);
    EXPECT_EQ(c.valid, r.valid) << c.text;
    if (!c.valid) continue;
    EXPECT_EQ(c.result, r.result) << c.text;
    EXPECT_EQ(c.gratuity, r.gratuity) << c.text;
    EXPECT_EQ(c.message, r.text) << c.text;
  }
}

// Port 1 is the slave of a pseudo-terminal; the test is the terminal on its master.
class EftVfTest : public EftTest {
 protected:
  void SetUp() override {
    EftTest::SetUp();
    ASSERT_TRUE(pty_.Ok());
    WriteSettings("COMPORT1=" + pty_.SlavePath() + "\r\n");
    SysSetting("EftPort", 1);
    Sql("UPDATE CfgTills SET EftType=7 WHERE TillNo=3");
    YQEft::EftSetType();
    driver_ = dynamic_cast<CYQEftVF01*>(Eft().driver);
    ASSERT_NE(nullptr, driver_);
    EXPECT_EQ(2, driver_->mode);
    EXPECT_EQ(1, driver_->port);
  }
  void TearDown() override {
    YQEft::EftReset();
    DevSioCloseAll();
    EftTest::TearDown();
  }
  // A sale of `amount` with `cashback` asked: the request started.
  void Start(int32_t amount, int32_t cashback = 0) {
    EftRecord& r = YQEft::Record();
    r = EftRecord{};
    r.amount = amount;
    r.cashback = cashback;
    ASSERT_EQ(0, driver_->Send(amount < 0 ? eftsend::kRefund : eftsend::kSale));
    EXPECT_NE(0, r.flags & eftflags::kNoSignature);
    EXPECT_EQ(1, driver_->state);
  }
  // What the till sent, as it comes through the line.
  std::string Sent(size_t count) { return pty_.ReceiveAtLeast(count, 10000); }
  // The terminal's bytes, then ticks without time passing until the state moves on from `from` (or, for
  // bytes that leave it, until `logged` is in the log).
  void Answer(const std::string& bytes, int from, const char* logged = nullptr) {
    ASSERT_EQ(static_cast<long>(bytes.size()), pty_.Send(bytes));
    auto waiting = [&] { return logged ? Logged(logged) == 0 : driver_->state == from && !driver_->done; };
    for (int i = 0; i < 10000 && waiting(); ++i) {
      driver_->Tick(0);
      if (waiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  int Logged(const std::string& text) {
    LogFlushPending();
    return LogCount(text);
  }
  // The exchange up to the response awaited (state 5).
  void UpToTheResponse(int32_t amount, int32_t cashback = 0) {
    Start(amount, cashback);
    driver_->Tick(100);
    EXPECT_EQ(Bytes({0x05}), Sent(1));
    EXPECT_EQ(2, driver_->state);
    Answer(Bytes({0x06}), 2);
    EXPECT_EQ(eftvf::RequestFrame(amount, cashback), Sent(eftvf::RequestFrame(amount, cashback).size()));
    EXPECT_EQ(4, driver_->state);
    Answer(Bytes({0x06}), 4);
    EXPECT_EQ(5, driver_->state);
  }
  brenlo::testkit::PtyPair pty_;
  CYQEftVF01* driver_ = nullptr;
};

// A sale of 20.00 with 5.00 cash back approved with a tip of 1.50: the card is charged 26.50.
TEST_F(EftVfTest, ApprovedWithATipAtTheTerminal) {
  UpToTheResponse(2000, 500);
  Answer(Bytes({0x02}) + "0\x1c" "150\x1c" "APPROVED" + Bytes({0x03}), 5);
  EXPECT_EQ(7, driver_->state);
  EXPECT_EQ(Bytes({0x06}), Sent(1)) << "the response acknowledged";
  Answer(Bytes({0x03}), 7, "YQEftVF01: Response repeated (ETX)");   // the terminal repeats its ETX
  EXPECT_EQ(Bytes({0x06}), Sent(1)) << "acknowledged again";
  EXPECT_EQ(1, Logged("YQEftVF01: Response repeated (ETX)")) << LogText();
  EXPECT_EQ(7, driver_->state);
  Answer(Bytes({0x04}), 7);
  EXPECT_EQ(1, driver_->done);
  EXPECT_EQ(0, driver_->state);
  const EftRecord& r = YQEft::Record();
  EXPECT_EQ(2650, r.payment.Amount);
  EXPECT_EQ(2650, r.payment.Tender);
  EXPECT_EQ(150, r.payment.Gratuity);
  EXPECT_EQ(500, r.payment.Cashback);
  EXPECT_EQ("APPROVED", FixedGet(r.responseText));
  EXPECT_EQ(1, driver_->Wait(1));
  EXPECT_EQ(1, driver_->Wait(0));
  EXPECT_EQ(0, driver_->Wait(2));
}

TEST_F(EftVfTest, AnInvalidResponseWaitsForAnother) {
  UpToTheResponse(1000);
  Answer(Bytes({0x02}) + "0\x1c" "150" + Bytes({0x03}), 5, "YQEftVF01: Invalid response");
  EXPECT_EQ(5, driver_->state);
  EXPECT_EQ(0, driver_->done);
  // A declined one after it: acknowledged, nothing added, the operator told.
  Answer(Bytes({0x02}) + "5\x1c" "0\x1c" "DECLINED" + Bytes({0x03}), 5);
  EXPECT_EQ(Bytes({0x06}), Sent(1));
  Answer(Bytes({0x04}), 7);
  EXPECT_EQ(1000, YQEft::Record().payment.Amount);
  EXPECT_EQ(2, driver_->Wait(1));
  EXPECT_EQ("DECLINED", driver_->message);
}

// The terminal's EOT before its response ends the exchange in every state that waits for it.
TEST_F(EftVfTest, AnEotBeforeTheResponseEndsTheExchange) {
  for (const int at : {2, 4, 5, 6}) {
    SCOPED_TRACE(at);
    Start(1000);
    driver_->Tick(100);
    Sent(1);
    if (at >= 4) {
      Answer(Bytes({0x06}), 2);
      Sent(eftvf::RequestFrame(1000, 0).size());
    }
    if (at >= 5) Answer(Bytes({0x06}), 4);
    if (at >= 6) Answer(Bytes({0x02}) + "0\x1c", 5);
    ASSERT_EQ(at, driver_->state);
    Answer(Bytes({0x04}), at);
    EXPECT_EQ(1, driver_->done);
    EXPECT_EQ(0, driver_->state);
    EXPECT_NE(0, driver_->status & eftvf::kUnexpectedEot);
    EXPECT_EQ(1, Logged(brenlo::text::Format("DVEftVF01: unexpected EOT received %d", at)));
    EXPECT_EQ(2, driver_->Wait(1));
  }
}

// No answer to ENQ: sent again after each 3 s, three times; the fourth time-out ends it, 12.8 s in ticks
// of 100 ms after the first. The request data the same way.
TEST_F(EftVfTest, UnansweredSendsAreRepeatedThreeTimes) {
  Start(1000);
  int ms = 0;
  driver_->Tick(100);
  while (!driver_->done && ms < 60000) {
    driver_->Tick(100);
    ms += 100;
  }
  EXPECT_EQ(12800, ms);
  EXPECT_EQ(Bytes({0x05, 0x05, 0x05, 0x05}), Sent(4));
  EXPECT_EQ(3, Logged("DVEftVF01: repeating ENQ"));
  EXPECT_EQ(1, Logged("DVEftVF01: no response to ENQ"));
  EXPECT_NE(0, driver_->status & eftstatus::kNoResponse);
  EXPECT_EQ(2, driver_->Wait(1));

  Start(1000);
  driver_->Tick(100);
  Sent(1);
  Answer(Bytes({0x06}), 2);
  const std::string frame = eftvf::RequestFrame(1000, 0);
  Sent(frame.size());
  while (!driver_->done) driver_->Tick(100);
  EXPECT_EQ(frame + frame + frame, Sent(3 * frame.size()));
  EXPECT_EQ(3, Logged("DVEftVF01: repeating request data"));
  EXPECT_EQ(1, Logged("DVEftVF01: no response to request data"));
}

// No EOT within 9 s of the acknowledged response (the 92nd tick of 100 ms): the cashier says whether the payment went through.
TEST_F(EftVfTest, AMissingEotIsTheCashiersToDecide) {
  for (const bool paid : {true, false}) {
    SCOPED_TRACE(paid);
    UpToTheResponse(1000);
    Answer(Bytes({0x02}) + "7\x1c" "0\x1c" "LINE DOWN" + Bytes({0x03}), 5);
    Sent(1);
    int ms = 0;
    while (!driver_->done && ms < 60000) {
      driver_->Tick(100);
      ms += 100;
    }
    EXPECT_EQ(9200, ms);
    EXPECT_NE(0, driver_->status & eftvf::kEotMissing);
    ui_.Add(paid ? "button 0" : "button 1");
    EXPECT_EQ(paid ? 1 : 2, driver_->Wait(1));
    EXPECT_TRUE(Saw("ask: Communication to terminal interrupted.|Did EFT Payment complete successfully?|"));
  }
  EXPECT_EQ(2, Logged("YQEftVF01: EOT missing"));
}

// The operator leaves the wait: asked first; yes ends it (the terminal goes on by itself).
TEST_F(EftVfTest, LeavingTheWait) {
  Start(1000);
  ui_.Add("press cancel");
  ui_.Add("button 0");
  EXPECT_EQ(0, driver_->Wait(1));
  EXPECT_NE(0, driver_->status & eftstatus::kCancelled);
  EXPECT_TRUE(Saw("ask: Do you really want to exit?|This will not stop the EFT terminal|continuing to process payment. -> yes"));
  // Other kinds send nothing.
  EXPECT_EQ(0, driver_->Send(eftsend::kConfirmSale));
}

}  // namespace
