// The site key's seal on the tills' datagrams: what is taken and what is refused, a peer without the
// key refused every command, and a till without the key on a network of several tills.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>

#include "platform/crypto/Hmac.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/PacketSeal.h"
#include "NetTestSupport.h"

using namespace nettest;

namespace {

int64_t Now() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<uint8_t> Sealed(const CPacketSeal& seal, const std::string& hex, uint64_t stamp) {
  std::vector<uint8_t> d = Hex(hex);
  const size_t size = d.size();
  d.resize(size + kSealSize);
  seal.Seal(d.data(), static_cast<int>(size), stamp);
  return d;
}

const char kEcho[] = "ef cd 09 01 00 00 00 01 00 06 00 00 01 03 02 00 68 69";

// Each datagram as it reaches the receiving seal, and whether it is taken.
TEST(PacketSealTest, OnlyAFreshDatagramUnderTheSiteKeyIsTaken) {
  CPacketSeal sender, receiver, stranger;
  ASSERT_TRUE(sender.SetKey(TestSiteKey()));
  ASSERT_TRUE(receiver.SetKey(TestSiteKey()));
  ASSERT_TRUE(stranger.SetKey(std::string(32, 'x')));
  EXPECT_FALSE(CPacketSeal().SetKey("short"));
  const uint64_t now = static_cast<uint64_t>(Now());
  const std::vector<uint8_t> good = Sealed(sender, kEcho, now);
  std::vector<uint8_t> payloadChanged = good, headerChanged = good, codeChanged = good;
  payloadChanged[17] ^= 1;
  headerChanged[2] = 2;   // another till's number
  codeChanged.back() ^= 0x80;
  struct Case {
    const char* what;
    std::vector<uint8_t> datagram;
    const char* refusal;   // null: taken
  } cases[] = {
      {"sealed with the site key", good, nullptr},
      {"the same datagram again", good, "sent before (a replay)"},
      {"bare", Hex(kEcho), "no site key's code"},
      {"bare, as long as a seal", Hex(std::string(kEcho) + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
       "wrong site key's code"},
      {"sealed with another key", Sealed(stranger, kEcho, now + 1), "wrong site key's code"},
      {"a payload byte changed", payloadChanged, "wrong site key's code"},
      {"the source changed", headerChanged, "wrong site key's code"},
      {"the code changed", codeChanged, "wrong site key's code"},
      {"sent ten minutes ago", Sealed(sender, kEcho, now - 600'000'000), "sent -"},
      {"sent ten minutes ahead", Sealed(sender, kEcho, now + 600'000'000), "sent +"},
      {"an earlier one that came late", Sealed(sender, kEcho, now - 5), nullptr},
  };
  for (const Case& c : cases) {
    std::string why;
    const int carried = receiver.Open(c.datagram.data(), static_cast<int>(c.datagram.size()), &why);
    if (!c.refusal) {
      EXPECT_EQ(carried, static_cast<int>(c.datagram.size()) - kSealSize) << c.what;
    } else {
      EXPECT_EQ(carried, -1) << c.what;
      EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << c.what << ": " << why;
    }
  }
  EXPECT_FALSE(CPacketSeal().Open(good.data(), static_cast<int>(good.size()), nullptr) >= 0);   // no key: nothing
}

// The last kReplayKept stamps of a sender are kept: a late one among them is taken once, one older
// than all of them is refused, and other senders keep their own.
TEST(PacketSealTest, TheReplayWindowKeepsTheLatestStampsOfEachSender) {
  CPacketSeal sender, receiver;
  sender.SetKey(TestSiteKey());
  receiver.SetKey(TestSiteKey());
  const uint64_t base = static_cast<uint64_t>(Now());
  auto take = [&](uint64_t stamp, const char* hex = kEcho) {
    const std::vector<uint8_t> d = Sealed(sender, hex, stamp);
    return receiver.Open(d.data(), static_cast<int>(d.size()), nullptr) >= 0;
  };
  for (int i = 0; i < kReplayKept; ++i) ASSERT_TRUE(take(base + 10 + 2 * static_cast<uint64_t>(i))) << i;
  EXPECT_TRUE(take(base + 11));    // came late, inside the kept stamps
  EXPECT_FALSE(take(base + 11));   // and only once
  EXPECT_FALSE(take(base + 9));    // older than every kept one
  EXPECT_TRUE(take(base + 9, "ef cd 02 01 00 00 00 01 00 06 00 00 01 03 02 00 68 69"));   // till 2's own
}

uint16_t CountingHandler(uint16_t, const uint8_t*, uint8_t*, uint16_t*);
std::atomic<int> g_Handled{0};
uint16_t CountingHandler(uint16_t, const uint8_t*, uint8_t*, uint16_t*) {
  ++g_Handled;
  return 0;
}

class SiteKeyTest : public NetFixture {};

// A peer without the key, or with another, gets no answer to any command and reaches no handler;
// its datagrams leave one log line a minute. With the key the same requests are answered.
TEST_F(SiteKeyTest, APeerWithoutTheKeyIsRefusedEveryCommand) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  g_Handled = 0;
  for (int code = 12; code < 120; ++code) till1.RegisterHandler(code, CountingHandler);
  root_.Write("DATA/TRN8/A.TRN", "bill");
  std::vector<uint16_t> codes;
  for (int code = 0; code < 120; ++code) codes.push_back(static_cast<uint16_t>(code));
  for (uint16_t code : {768, 769, 1000}) codes.push_back(code);
  struct Peer {
    const char* what;
    std::string key;
  } peers[] = {{"no key", ""}, {"another key", std::string(32, 'k')}};
  for (const Peer& peer : peers) {
    RawTill till9(9, port_, peer.key);
    uint32_t thread = 1;
    for (uint16_t code : codes) {
      std::vector<uint8_t> request(12 + 502, 0);
      EncodeHeader({kMagicRequest, 9, thread++, 1, 0, 502, 0}, request.data());
      PutU16(request.data() + 12, code);
      PutText(request.data() + 14, 250, "\\DATA\\TRN8\\A.TRN");
      ASSERT_TRUE(till9.Send(request, 1, port_));
    }
    // Not one reply, not one handler run.
    EXPECT_TRUE(till9.ReceiveBare(1000).empty()) << peer.what;
    EXPECT_EQ(g_Handled.load(), 0) << peer.what;
  }
  EXPECT_EQ(root_.Read("DATA/TRN8/A.TRN"), "bill");
  EXPECT_TRUE(LogShows("CThreadYQNet: datagram of till 9 from 127.0.0.9 refused: wrong site key's code (1 refused"));
  EXPECT_EQ(CountInLog("CThreadYQNet: datagram of till 9"), 1);   // one line a sender and minute

  // The same requests under the site key: answered, and the handlers run.
  RawTill keyed(9, port_);
  ASSERT_TRUE(keyed.Send(Hex(kEcho), 1, port_));
  EXPECT_EQ(HexOf(keyed.Receive(3000)), "dc fe 01 01 00 00 00 09 00 06 00 00 01 03 02 00 68 69");
  std::vector<uint8_t> request(12 + 2, 0);
  EncodeHeader({kMagicRequest, 9, 5000, 1, 0, 2, 0}, request.data());
  PutU16(request.data() + 12, 88);
  ASSERT_TRUE(keyed.Send(request, 1, port_));
  EXPECT_EQ(keyed.Receive(3000).size(), 12u);
  EXPECT_EQ(g_Handled.load(), 1);
}

// A datagram caught on the way and sent again is refused, though its code is right: the request it
// carries is not answered a second time.
TEST_F(SiteKeyTest, ADatagramSentAgainIsRefused) {
  CYQNet till1;
  ASSERT_EQ(till1.Start(TillOptions(1)), 1);
  RawTill till9(9, port_);
  const std::vector<uint8_t> caught = Sealed(till9.seal, kEcho, static_cast<uint64_t>(Now()));
  ASSERT_TRUE(till9.SendBare(caught, 1, port_));
  EXPECT_EQ(till9.Receive(3000).size(), 18u);
  ASSERT_TRUE(till9.SendBare(caught, 1, port_));
  EXPECT_TRUE(till9.ReceiveBare(500).empty());
  EXPECT_TRUE(LogShows("refused: sent before (a replay)"));
}

// The key comes from the till's settings file; without it a till does not start on a network of
// more than one till, and says why; alone in its map it starts. A settings file that holds the key
// and that others may read is narrowed to its owner.
TEST_F(SiteKeyTest, ATillWithoutTheKeyDoesNotStartOnANetworkOfSeveralTills) {
  const std::string ini = "Data/Till001/Orvant.INI";
  SetTillSettingsPath(root_.Path(ini));
  const std::string hex = crypto::KeyToHex(TestSiteKey());
  struct Case {
    const char* settings;
    bool alone;
    int started;
    const char* says;
  } cases[] = {
      {"[KWNET]\r\nTIMEOUT=2\r\n", false, 0, "without the site key: no site key ([NETKEY] SITEKEY) in"},
      {"[NETKEY]\r\nSITEKEY=12AB\r\n", false, 0, "is not 64 hexadecimal digits"},
      {"[KWNET]\r\n", true, 1, "this till is the only one of its network map"},
      {nullptr, false, 1, nullptr},   // the site key
  };
  for (const Case& c : cases) {
    const std::string settings = c.settings ? c.settings : "[KWNET]\r\n[NETKEY]\r\nSITEKEY=" + hex + "\r\n";
    ASSERT_TRUE(root_.Write(ini, settings));
    ::chmod(root_.Path(ini).c_str(), 0600);
    CYQNet till;
    CYQNet::Options o = TillOptions(1);
    o.siteKey.clear();
    if (c.alone) o.mapEntry = [](int t) { return t == 1 ? std::string("127.0.0.1") : std::string(); };
    EXPECT_EQ(till.Start(o), c.started) << settings;
    if (c.started == 0) {
      EXPECT_EQ(till.GetThreadError(), kNetNoSiteKey);
      EXPECT_NE(till.StartRefusal().find("This till does not start on a network of 4 tills"), std::string::npos);
      EXPECT_NE(till.StartRefusal().find(c.says), std::string::npos) << till.StartRefusal();
    }
    if (c.says) { EXPECT_TRUE(LogShows(c.says)) << c.says; }
  }
  // Started with the key of the settings file: it speaks to a till that holds the same key.
  CYQNet till1, till2;
  CYQNet::Options o = TillOptions(1);
  o.siteKey.clear();
  ASSERT_TRUE(root_.Write(ini, "[NETKEY]\r\nSITEKEY=" + hex + "\r\n"));
  ::chmod(root_.Path(ini).c_str(), 0644);
  ASSERT_EQ(till1.Start(o), 1);
  struct stat st {};
  ASSERT_EQ(::stat(root_.Path(ini).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(LogShows("readable by others, narrowed to its owner"));
  ASSERT_EQ(till2.Start(TillOptions(2)), 1);
  PutU16(till2.GetSendBuffer(), YQCMD_ECHO);
  int error = -1;
  EXPECT_NE(till2.SendWait(1, 4, &error), nullptr);
  EXPECT_EQ(error, 0);
  SetTillSettingsPath("");
}

}  // namespace
