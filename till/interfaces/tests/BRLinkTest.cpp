// The loyalty server link against a loopback peer: states, replies in pieces, the exchange logs and
// their counter, failures, and the "BLUER" printer's delivery through the link.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/net/TcpSocket.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPeer.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

const char kEnquiry[] = "  <request type=\"ENQCRD\">\n    <wsid>POS.3</wsid>\n    <swipe>6001234567</swipe>\n  </request>\n";
const char kReply[] = "<response type=\"ENQCRD\"><code>1</code><rmno>6001234567</rmno></response>";

class BRLinkTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    BRLinkReset();
    SysSetting("LoyType", 3);
    Sql("UPDATE CfgSys SET BlueRunnerIp='127.0.0.1' WHERE Numb=1");
  }
  void TearDown() override {
    BRLinkStop();
    peer_.Stop();
    BRLinkReset();
    SaleTest::TearDown();
  }
  // The peer on a free port and the link started towards it.
  void Serve(const BRPeer::Options& options) {
    ASSERT_TRUE(peer_.Listen(0, options));
    peer_.Start();
    WriteSettings("BR_PORT=" + std::to_string(peer_.Port()) + "\r\n");
    ASSERT_EQ(BRLinkInit(), 1);
    ASSERT_TRUE(BRLinkStart());
  }
  // Polls a link until it is in `state` (generous cap).
  static bool Reaches(int id, int state) {
    for (int i = 0; i < 2000; ++i) {
      if (BRLinkState(id) == state) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string Log(bool reply, int number) { return root_->Read(LogName(reply, number)); }
  static std::string LogName(bool reply, int number) {
    return brenlo::text::Format("Data/Log/BR/%s003_%04d.XML", reply ? "BRRX" : "BRTX", number);
  }

  BRPeer peer_;
};

TEST_F(BRLinkTest, ReplyInPiecesIsJoinedAndCutAfterItsTag) {
  BRPeer::Options o;
  o.reply = std::string(kReply) + "trailing junk";
  o.pieces = 4;
  o.gapMs = 50;
  Serve(o);
  BRLinkLogOn();
  const int id = BRLinkSend(kEnquiry, sizeof kEnquiry - 1);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(Reaches(id, kBRComplete));
  int length = 0;
  const char* reply = BRLinkReply(id, &length);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::string(reply, static_cast<size_t>(length)), kReply);
  EXPECT_EQ(BRLinkClose(id), 1);
  ASSERT_TRUE(peer_.WaitConnections(1, 20000));
  EXPECT_EQ(peer_.Connections()[0], kEnquiry) << "the bytes as given, nothing added";
  EXPECT_EQ(BRLinkState(id), kBRUnknown);
  EXPECT_EQ(BRLinkClose(id), 0);
  // The logs mask the card number to its last four characters and are the till user's only.
  EXPECT_EQ(Log(false, 0), "  <request type=\"ENQCRD\">\n    <wsid>POS.3</wsid>\n    <swipe>******4567</swipe>\n  </request>\n");
  EXPECT_EQ(Log(true, 0), "<response type=\"ENQCRD\"><code>1</code><rmno>******4567</rmno></response>");
  struct stat st {};
  ASSERT_EQ(::stat(root_->Path(LogName(true, 0)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(BRLinkTest, PartOfAReplyKeepsStateThreeAndAnEmptyRequestOnlyConnects) {
  BRPeer::Options o;
  o.reply = "<response type=\"ENQCRD\"><code>1</code>";   // never ends
  Serve(o);
  BRLinkLogOn();
  const int id = BRLinkSend(kEnquiry, sizeof kEnquiry - 1);
  ASSERT_TRUE(Reaches(id, kBRPartReply));
  EXPECT_EQ(BRLinkReply(id, nullptr), nullptr);
  BRLinkClose(id);
  const int empty = BRLinkSend("", 0);
  ASSERT_NE(empty, 0);
  ASSERT_TRUE(Reaches(empty, kBRConnected));
  BRLinkClose(empty);
  ASSERT_TRUE(peer_.WaitConnections(2, 20000));
  EXPECT_EQ(peer_.Connections()[1], "");
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(LogName(false, 1)))) << "an empty request writes no log";
}

TEST_F(BRLinkTest, AReplyPastTheCapFailsTheLinkAndDropsItsConnection) {
  const std::string head = "<response type=\"ENQCRD\"><code>1</code><msg>";
  BRPeer::Options o;
  o.replyByType["ENQCRD"] = head + std::string(kBRReplyCap, 'x');   // never ends
  o.replyByType["STRPMT"] = head + std::string(kBRReplyCap - 100, 'x') + "</msg></response>";
  o.pieces = 8;
  Serve(o);
  const int id = BRLinkSend(kEnquiry, sizeof kEnquiry - 1);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(Reaches(id, kBRFailed));
  EXPECT_EQ(BRLinkReply(id, nullptr), nullptr);
  EXPECT_NE(root_->Read("DATA/LOG/CURRENT.TXT").find("more than 65536 bytes without \"</response>\"; connection dropped"),
            std::string::npos);
  EXPECT_EQ(BRLinkClose(id), 1);
  // A reply just below the cap is still read whole.
  const std::string payment = "<request type=\"STRPMT\"><wsid>POS.3</wsid></request>";
  const int second = BRLinkSend(payment.data(), static_cast<int>(payment.size()));
  ASSERT_TRUE(Reaches(second, kBRComplete));
  int length = 0;
  ASSERT_NE(BRLinkReply(second, &length), nullptr);
  EXPECT_EQ(static_cast<size_t>(length), o.replyByType["STRPMT"].size());
  BRLinkClose(second);
}

TEST_F(BRLinkTest, CounterWrapsAndTheReusedNumbersLogsAreDeleted) {
  BRPeer::Options o;
  o.reply = kReply;
  CTillVars().SetValue("BR_Link_Seqno", 0, 9999);
  root_->Write(LogName(false, 0), "old request");
  root_->Write(LogName(true, 0), "old reply");
  Serve(o);
  // Before the first card operation no log is written; the numbers are taken all the same.
  BRExchange first = BRLinkExchange(kEnquiry);
  EXPECT_EQ(first.outcome, BRExchange::kReplied);
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(LogName(false, 9999))));
  EXPECT_EQ(CTillVars().Value("BR_Link_Seqno", 0), 0);
  BRLinkLogOn();
  BRLinkSetTimeoutMs(200);
  BRExchange second = BRLinkExchange("");
  EXPECT_EQ(second.outcome, BRExchange::kNoReply);
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(LogName(false, 0)))) << "deleted when number 0 was taken again";
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path(LogName(true, 0))));
  EXPECT_EQ(CTillVars().Value("BR_Link_Seqno", 0), 1);
}

TEST_F(BRLinkTest, FailuresOfTheLink) {
  // No link thread: nothing is sent.
  EXPECT_EQ(BRLinkSend(kEnquiry, sizeof kEnquiry - 1), 0);
  EXPECT_EQ(BRLinkState(12345), kBRUnknown);
  // Nobody listens: the connection fails later, the link reports 1 and the connected flag is cleared.
  brenlo::net::TcpSocket closed;
  ASSERT_EQ(closed.Listen(0x7F000001, 0), 0);
  const uint16_t port = closed.LocalPort();
  closed.Close();
  WriteSettings("BR_PORT=" + std::to_string(port) + "\r\n");
  ASSERT_EQ(BRLinkInit(), 1);
  ASSERT_TRUE(BRLinkStart());
  const int id = BRLinkSend(kEnquiry, sizeof kEnquiry - 1);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(Reaches(id, kBRFailed));
  EXPECT_FALSE(BRLinkConnected());
  EXPECT_EQ(BRLinkClose(id), 1);
  // An address that cannot be looked up: no link, logged with the address and what went wrong.
  Sql("UPDATE CfgSys SET BlueRunnerIp='no.such.host.invalid' WHERE Numb=1");
  ASSERT_EQ(BRLinkInit(), 1);
  EXPECT_EQ(BRLinkSend(kEnquiry, sizeof kEnquiry - 1), 0);
  EXPECT_NE(root_->Read("DATA/LOG/CURRENT.TXT").find("CBR_Link::CBR_Link Connect no.such.host.invalid:" + std::to_string(port) +
                                                      ": host not found"),
            std::string::npos);
  // Without "LoyType" 3 the link is not configured.
  SysSetting("LoyType", 1);
  EXPECT_EQ(BRLinkInit(), 0);
}

TEST_F(BRLinkTest, SilentServerRunsTheCallersTimeOut) {
  BRPeer::Options o;
  o.silent = true;
  Serve(o);
  BRLinkSetTimeoutMs(300);
  const BRExchange x = BRLinkExchange(kEnquiry);
  EXPECT_EQ(x.outcome, BRExchange::kNoReply);
  EXPECT_EQ(x.lastState, kBRConnected);
  EXPECT_LE(x.remainingMs, 0);
}

TEST(BRSocketErrorName, LinuxWordsAndTheCodeBack) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{10061, "connection refused"}, {10050, "network down"}, {11001, "host not found"}, {0, ""}};
  for (const auto& c : cases) {
    std::string name = "x";
    EXPECT_EQ(BRSocketErrorName(c.code, name), c.code);
    EXPECT_EQ(name, c.name) << c.code;
  }
}

TEST(BRLogMasked, CardNumbersOnlyAndShortOnesKept) {
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {"<hSW>1234567890</hSW><hCL>12.00</hCL><cardno>123</cardno><name>Ann</name>",
       "<hSW>******7890</hSW><hCL>12.00</hCL><cardno>123</cardno><name>Ann</name>"},
      {"<swipe>", "<swipe>"},
      // A value that ends the text or its line is masked too (it was kept whole).
      {"<swipe>4111111111111111", "<swipe>************1111"},
      {"<rmno>4111111111111111\r\n<name>Ann</name>", "<rmno>************1111\r\n<name>Ann</name>"},
      {"<cardno>5555555555554444\n", "<cardno>************4444\n"},
      {"<hSW>12345", "<hSW>*2345"},
  };
  for (const auto& c : cases) EXPECT_EQ(BRLogMasked(c.text), c.logged) << c.text;
}

}  // namespace
