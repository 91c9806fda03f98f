// The contactless reader's thread over the reader library linked in, itself over a PC/SC service the
// test plays: the readers of each reader type, one report per placement of a card, the UID as read and
// reversed, the read stages' failures, the card-event mode, and the input layer's report of a card.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "devices/DevChipCard/DevChipCard.h"
#include "devices/DevChipCard/PcscApi.h"
#include "till/base/Globals.h"
#include "till/base/tests/ShellDbTest.h"
#include "till/peripherals/SCControl.h"
#include "till/peripherals/SCLink.h"
#include "till/peripherals/SmartCard.h"

namespace {

// Readers by name, each with a card (its UID) or none; the reader thread and the test share it.
struct ScReaders : devsc::PcscApi {
  // Not recursive: a test that holds it must let go before it calls Put, Take, Queries or
  // Connects, or it blocks itself.
  std::mutex lock;
  std::vector<std::string> names;
  std::map<std::string, std::vector<uint8_t>> cards;
  // Transmit is given a card handle but no reader name, and each Connect hands out the same handle
  // 5, so the reader connected last is remembered here to find its card.
  std::string connected;
  uint32_t connectResult = 0;
  // Appended to each Transmit reply. 90 00 reports success; a test puts another pair here to make
  // the read fail after a connect that worked.
  std::vector<uint8_t> status = {0x90, 0x00};
  int queries = 0, connects = 0;

  void Put(const std::string& reader, std::vector<uint8_t> uid) {
    std::lock_guard<std::mutex> hold(lock);
    cards[reader] = std::move(uid);
  }
  void Take(const std::string& reader) {
    std::lock_guard<std::mutex> hold(lock);
    cards.erase(reader);
  }
  int Queries() {
    std::lock_guard<std::mutex> hold(lock);
    return queries;
  }
  int Connects() {
    std::lock_guard<std::mutex> hold(lock);
    return connects;
  }

  uint32_t Establish(intptr_t& context) override {
    context = 3;
    return 0;
  }
  uint32_t Release(intptr_t) override { return 0; }
  // With no names set the call fails instead of succeeding with an empty list.
  uint32_t ListReaders(intptr_t, std::vector<std::string>& out) override {
    std::lock_guard<std::mutex> hold(lock);
    out = names;
    return names.empty() ? 0x8010002Eu : 0;
  }
  // Answers at once whatever wait is asked for, so the pace of the polls comes from the interval
  // the fixture sets. Presence is simply whether the reader has an entry in cards.
  uint32_t GetStatus(intptr_t, const std::string& reader, uint32_t, devsc::ReaderState& out) override {
    std::lock_guard<std::mutex> hold(lock);
    ++queries;
    out.present = cards.count(reader) > 0;
    out.empty = !out.present;
    return 0;
  }
  uint32_t Connect(intptr_t, const std::string& reader, intptr_t& card, uint32_t& protocol) override {
    std::lock_guard<std::mutex> hold(lock);
    // Counted before the refusal below, so that a failed attempt shows in Connects() as well; the
    // test of failed reads depends on it.
    ++connects;
    if (connectResult) return connectResult;
    connected = reader;
    card = 5;
    protocol = devsc::kProtocolT1;
    return 0;
  }
  uint32_t Disconnect(intptr_t) override { return 0; }
  // Each command gets the same answer, the UID and then the status: card 0A 1B 2C 3D gives 0A 1B
  // 2C 3D 90 00. If the card has been taken meanwhile, only the two status bytes remain.
  uint32_t Transmit(intptr_t, uint32_t, const std::vector<uint8_t>&, std::vector<uint8_t>& out, size_t) override {
    std::lock_guard<std::mutex> hold(lock);
    out = cards.count(connected) ? cards[connected] : std::vector<uint8_t>{};
    out.insert(out.end(), status.begin(), status.end());
    return 0;
  }
  uint32_t GetAtr(intptr_t, std::vector<uint8_t>& out) override {
    out = {0x3B, 0x80, 0x80, 0x01, 0x01};
    return 0;
  }
};

// Waits by the thread's own count instead of by time, so a slow machine can't make a check run too
// early. It needs a running reader thread; without one the count stands still and the loop doesn't
// end.
void PollsOf(int more) {
  const long until = CDevSCControl::Polls() + more;
  while (CDevSCControl::Polls() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The table points at the functions linked into this program, so the calls made through CDevSCLink
// reach the same copy of the library that devsc::SetApi has given the played readers.
CDevSCLink::Entries LinkedLibrary() {
  CDevSCLink::Entries e;
  e.GetError = &DevSC_GetError;
  e.Init = &DevSC_Init;
  e.Connect = &DevSC_Connect;
  e.Disconnect = &DevSC_Disconnect;
  e.Close = &DevSC_Close;
  e.IsCardPresent = &DevSC_IsCardPresent;
  e.IsCardRemoved = &DevSC_IsCardRemoved;
  e.GetUID = &DevSC_GetUID;
  e.GetAtrString = &DevSC_GetAtrString;
  e.getClessCardType = &DevSC_getClessCardType;
  e.GetReaderCount = &DevSC_GetReaderCount;
  e.SelectReader = &DevSC_SelectReader;
  return e;
}

std::string Hex(const uint8_t* bytes, int n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

class SCControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // The played readers go in before anything can call the library. The short poll interval keeps
    // the many waits for eight polls brief; TearDown puts 250 back, as the setting is static and
    // would carry over into other tests.
    devsc::SetApi(&readers_);
    CDevSCLink::Bind(LinkedLibrary());
    CDevSCControl::SetPollInterval(2);
    CDevSCControl::SimPresentUID({});
  }
  void TearDown() override {
    // The thread has to end first, because it calls through the link into readers_, which is
    // destroyed with the fixture. The library is closed while it still has the played service, and
    // only then is that pointer withdrawn.
    EXPECT_EQ(CDevSCControl::Stop(), 1);
    CDevSCLink::Unload();
    DevSC_Close();
    devsc::SetApi(nullptr);
    CDevSCControl::SetPollInterval(250);
  }
  // Waits (without a time limit of its own: ctest's ends a hung run) until the thread has polled
  // `more` more times; a card put on before is then seen if it ever will be.
  void Polls(int more) { PollsOf(more); }
  // Polls until a new card is reported: its UID as read.
  std::string NextCard() {
    while (!CDevSCControl::TakeNewCard()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Uid(0);
  }
  std::string Uid(int reverse) {
    uint8_t uid[10];
    // Goes in as the room available and comes back as the UID's own length, which Hex then trusts:
    // a UID longer than the 10 bytes here would be read past the end.
    int length = sizeof uid;
    CDevSCControl::GetUID(uid, length, reverse);
    return Hex(uid, length);
  }
  ScReaders readers_;
};

// Types 1 and 2 pick their reader by name, and type -1 goes through all of them. In the third case
// both OMNIKEY readers are there and the Prox-DU is taken, so the card on the Prox-SU goes unseen.
TEST_F(SCControl, EachReaderTypeReadsItsReaders) {
  struct Case {
    int type;
    std::vector<std::string> names;
    std::string cardOn;
    bool read;
  } cases[] = {
      {1, {"OMNIKEY Prox-DU 0"}, "OMNIKEY Prox-DU 0", true},
      {1, {"OMNIKEY Prox-SU 0"}, "OMNIKEY Prox-SU 0", true},   // no Prox-DU: the Prox-SU
      {1, {"OMNIKEY Prox-DU 0", "OMNIKEY Prox-SU 0"}, "OMNIKEY Prox-SU 0", false},
      {2, {"ACS ACR1251 1S CL Reader PICC 0"}, "ACS ACR1251 1S CL Reader PICC 0", true},
      {2, {"OMNIKEY Prox-DU 0"}, "OMNIKEY Prox-DU 0", false},
      {-1, {"Reader A 0", "Reader B 0", "Reader C 0"}, "Reader B 0", true},   // each in turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.cardOn);
    // Set without the lock, which is fine only because no reader thread runs between a Stop and
    // the next Start.
    readers_.names = c.names;
    readers_.cards.clear();
    readers_.Put(c.cardOn, {0x04, 0x11, 0x22, 0x33});
    ASSERT_EQ(CDevSCControl::Start(c.type), 1);
    if (c.read) {
      EXPECT_EQ(NextCard(), "04112233");
    } else {
      // Nothing signals that a card is ignored, so the thread gets eight polls in which it could
      // have reported it.
      Polls(8);
      EXPECT_EQ(CDevSCControl::TakeNewCard(), 0);
    }
    EXPECT_EQ(CDevSCControl::ReaderType(), c.type);
    EXPECT_EQ(CDevSCControl::Stop(), 1);
    DevSC_Close();
    CDevSCControl::SimPresentUID({});
  }
}

TEST_F(SCControl, ATypeWithoutReaderPollsNothing) {
  readers_.names = {"OMNIKEY Prox-DU 0"};
  readers_.Put("OMNIKEY Prox-DU 0", {1, 2, 3, 4});
  for (int type : {0, 3}) {
    ASSERT_EQ(CDevSCControl::Start(type), 1);
    // Stopped before the count is read, so the thread can't add a query afterwards. The count
    // isn't reset between the two types and has to be 0 after both.
    EXPECT_EQ(CDevSCControl::Stop(), 1);
    EXPECT_EQ(readers_.Queries(), 0) << type;
  }
  EXPECT_EQ(CDevSCControl::Stop(), 1) << "no thread";
}

TEST_F(SCControl, EachPlacementOfACardIsReportedOnce) {
  const std::string reader = "ACS ACR1251 1S CL Reader PICC 0";
  readers_.names = {reader};
  ASSERT_EQ(CDevSCControl::Start(2), 1);
  EXPECT_EQ(CDevSCControl::Start(2), 1) << "started already";
  readers_.Put(reader, {0x0A, 0x1B, 0x2C, 0x3D});
  EXPECT_EQ(NextCard(), "0A1B2C3D");
  EXPECT_EQ(Uid(1), "3D2C1B0A");
  Polls(8);
  EXPECT_EQ(CDevSCControl::TakeNewCard(), 0) << "left on the reader";
  // Presence was asked for on each of those polls, but the card was connected to just once:
  // staying on the reader doesn't cause another read.
  EXPECT_EQ(readers_.Connects(), 1);
  readers_.Take(reader);
  // The thread has to see the reader empty before the card returns. Put back between two polls,
  // the same card would look as if it had never left, and NextCard would wait for ever.
  Polls(8);
  EXPECT_EQ(Uid(0), "0A1B2C3D") << "the UID stays until the next card";
  readers_.Put(reader, {0x0A, 0x1B, 0x2C, 0x3D});
  EXPECT_EQ(NextCard(), "0A1B2C3D") << "put on again";
  readers_.Take(reader);
  Polls(8);
  readers_.Put(reader, {0x04, 0xA2, 0x1B, 0x7C, 0x55, 0x66, 0x77});
  EXPECT_EQ(NextCard(), "04A21B7C556677");
  // A UID of 7 bytes into room for 3: the first three are copied, and length still says 7. A
  // caller must compare the length with its own room before using it as a count of valid bytes.
  uint8_t room[3] = {0xEE, 0xEE, 0xEE};
  int length = sizeof room;
  CDevSCControl::GetUID(room, length, 0);
  EXPECT_EQ(length, 7) << "the UID's length, more than the room";
  EXPECT_EQ(Hex(room, 3), "04A21B");
}

TEST_F(SCControl, AFailedReadIsLoggedAndNotTriedAgainWhileTheCardStaysOn) {
  const std::string reader = "OMNIKEY Prox-DU 0";
  readers_.names = {reader};
  ASSERT_EQ(CDevSCControl::Start(1), 1);
  readers_.Put(reader, {0x01, 0x02, 0x03, 0x04});
  // A good read comes first, so that there is a previous UID which the failures below must leave
  // alone.
  EXPECT_EQ(NextCard(), "01020304");
  struct Case {
    uint32_t connect;
    std::vector<uint8_t> status;
    // A failed connect passes on the service's code as a signed int, hence the cast; a reply with
    // a bad status is -2.
    int error;
    const char* text;
  } cases[] = {
      {0x80100069u, {0x90, 0x00}, static_cast<int>(0x80100069u), "SCard warning removed card"},  // stage 10
      {0, {0x6A, 0x82}, -2, "Invalid response"},   // stage 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    readers_.Take(reader);
    Polls(8);
    {
      // The block ends the hold before Connects() below takes the same lock. Both settings are in
      // place before the card goes on, so its first read already meets them.
      std::lock_guard<std::mutex> hold(readers_.lock);
      readers_.connectResult = c.connect;
      readers_.status = c.status;
    }
    const int before = readers_.Connects();
    readers_.Put(reader, {0x09, 0x09, 0x09, 0x09});
    while (CDevSCControl::LastError() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the thread time for a second attempt, which the count of connects would then show as
    // before + 2.
    Polls(8);
    std::string text;
    EXPECT_EQ(CDevSCControl::LastError(&text), c.error);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(CDevSCControl::TakeNewCard(), 0);
    EXPECT_EQ(readers_.Connects(), before + 1) << "read once while on the reader";
    EXPECT_EQ(Uid(0), "01020304") << "the previous card's UID kept";
    // Success is restored before any later card. The lock is released at the end of the loop body,
    // in time for the next Take.
    std::lock_guard<std::mutex> hold(readers_.lock);
    readers_.connectResult = 0;
    readers_.status = {0x90, 0x00};
  }
  readers_.Take(reader);
  Polls(8);
  readers_.Put(reader, {0x05, 0x06, 0x07, 0x08});
  EXPECT_EQ(NextCard(), "05060708");
  EXPECT_EQ(CDevSCControl::LastError(), 0);
}

TEST_F(SCControl, TheCardEventModeIsPutBackByItsGuard) {
  // Starts with a value other than 0 to show that CardEvent also writes the code when it has no
  // event to report.
  uint16_t code = 0x1234;
  EXPECT_EQ(CDevSCControl::CardEvent(code), 0);
  EXPECT_EQ(code, 0);
  {
    CInputFlagGuard guard(CDevSCControl::CardEventMode(), 1);
    EXPECT_EQ(CDevSCControl::CardEvent(code), 1);
    EXPECT_EQ(code, 0x3D00);
  }
  EXPECT_EQ(CDevSCControl::CardEventMode().load(), 0);
  EXPECT_EQ(CDevSCControl::TakeNewCard(), 0) << "no thread";
}

// The input layer's report: a card naming a server with smart-card logon, any other card, and every
// card while the card-event mode is on.
class SmartCardReport : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    g_TillNo = 1;
    // The key column holds 8 bytes with the UID at the top: 0A 1B 2C 3D becomes
    // 0x0A1B2C3D00000000, the missing four bytes being zeros on the right.
    ASSERT_EQ(DBExec("INSERT INTO CLCKeys (KeyValue, SrvNo) VALUES (0x0A1B2C3D00000000, 7)"), 1);
    devsc::SetApi(&readers_);
    CDevSCLink::Bind(LinkedLibrary());
    CDevSCControl::SetPollInterval(2);
    readers_.names = {"Virtual PCD 00"};
  }
  void TearDown() override {
    CDevSCControl::Stop();
    CDevSCLink::Unload();
    DevSC_Close();
    devsc::SetApi(nullptr);
    CDevSCControl::SetPollInterval(250);
    g_TillNo = 0;
    ShellDbTest::TearDown();
  }
  ScReaders readers_;
};

TEST_F(SmartCardReport, ACardOfAServerTypesItsNumber) {
  // server is the number expected from the poll. A card that names nobody is still reported, with
  // 0, so each case waits for the report and then compares the number.
  struct Case {
    int logon;
    int eventMode;
    std::vector<uint8_t> uid;
    int server;
  } cases[] = {
      {1, 0, {0x0A, 0x1B, 0x2C, 0x3D}, 7},
      {1, 0, {0x3D, 0x2C, 0x1B, 0x0A}, 0},   // nobody's key
      {0, 0, {0x0A, 0x1B, 0x2C, 0x3D}, 0},   // no smart-card logon at this till
      {1, 1, {0x0A, 0x1B, 0x2C, 0x3D}, 0},   // the caller reads the card itself
  };
  ASSERT_EQ(CDevSCControl::Start(-1), 1);
  int server = -1;
  EXPECT_FALSE(SmartCardPoll(&server));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logon * 10 + c.eventMode);
    ASSERT_EQ(DBExec("DELETE FROM CfgTills"), 1);
    const std::string row = "INSERT INTO CfgTills (TillNo, SmartCardLogon) VALUES (1, " + std::to_string(c.logon) + ")";
    ASSERT_EQ(DBExec(row.c_str()), 1);
    // Must follow the insert, or the poll could still go by the previous case's SmartCardLogon.
    ConfigSlotsForget();
    // Set before the card goes on, since the card could otherwise be reported under the old mode.
    // It lasts to the end of the pass and is then put back for the next case.
    CInputFlagGuard mode(CDevSCControl::CardEventMode(), c.eventMode);
    readers_.Put("Virtual PCD 00", c.uid);
    // No case expects -1, so a 0 afterwards is known to come from the poll.
    server = -1;
    while (!SmartCardPoll(&server)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(server, c.server);
    EXPECT_FALSE(SmartCardPoll(&server)) << "once a card";
    readers_.Take("Virtual PCD 00");
    // Lets the thread notice the empty reader, so that the next case's card counts as newly placed
    // even when its UID is the same.
    PollsOf(8);
  }
}

}  // namespace
