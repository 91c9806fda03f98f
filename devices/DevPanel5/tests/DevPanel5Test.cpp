/*
 * Drives the exported functions of DevPanel5 and checks what reaches the driver, what comes back
 * and which error is left. Most tests put a simulated device under the name the library opens,
 * call the exports, then compare the control codes and bytes the device logged. The standard ports
 * run over a pseudo-terminal instead, and one test passes requests through a real socket served by
 * a second thread. The library and the table of fakes are shared by the whole process, so they are
 * reset around the tests; the order of reset, install and first call matters, because the library
 * remembers a failed open.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Devices.h"
#include "devices/DevPanel5/Library.h"
#include "platform/beep/Beep.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "platform/serial/SerialPort.h"
#include "platform/testkit/RawIo.h"

namespace dp = brenlo::devpanel5;
namespace posio = brenlo::posio;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; bad text marks the
// test as failed and the function still returns.
std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(posio::FromHex(text, bytes)) << text;
  return bytes;
}

// Gives the form the expected strings are written in: the code in hex without a prefix, a blank,
// then the request bytes, as in "222020 00000a".
std::string Logged(const posio::SimDevice::Logged& r) {
  char code[16];
  std::snprintf(code, sizeof code, "%x", r.code);
  return std::string(code) + " " + posio::ToHex(r.request.data(), r.request.size());
}

// Waits (up to a generous cap) until the device has logged at least n requests.
bool WaitForRequests(const posio::SimDevice& device, size_t n) {
  // The buzzer sends from its own thread, so its requests turn up some time after the export has
  // returned. The cap makes a missing request a failed test instead of a hang.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (device.Requests().size() < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class DevPanel5Test : public ::testing::Test {
 protected:
  // The reset comes first so that the next call opens the driver afresh and finds this fake, not a
  // result kept from an earlier test.
  void SetUp() override {
    dp::ResetLibrary();
    sim_ = std::make_shared<posio::SimDevice>();
    posio::InstallFake("\\\\.\\POSIO_2K", sim_);
  }
  void TearDown() override {
    // A beep may still be running on the buzzer's thread; it has to end before the library is
    // reset and the fakes go, or its requests could fall into the next test.
    dp::Buzzer().Join();
    dp::ResetLibrary();
    posio::RemoveFake("POSIO_2K");
    posio::RemoveFake("POSIO_NT");
    posio::RemoveFake("POSIO_98");
    posio::RemoveFake("CLC_2K");
    // Undoes what DriverNameFollowsTheSystem sets; with another identity left behind, the next
    // test's library would look for a name other than POSIO_2K.
    dp::SetOsIdentity(2, 10);
    brenlo::serial::ClearComMap();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& r : sim_->Requests()) out.push_back(Logged(r));
    return out;
  }

  std::shared_ptr<posio::SimDevice> sim_;
};

// Each export's request as the driver sees it: the control code and the buffer.
TEST_F(DevPanel5Test, RequestLayouts) {
  // The calls are lambdas without captures, which convert to plain function pointers, so each row
  // can hold its own check of the return value.
  struct Case {
    const char* what;
    void (*call)();
    const char* logged;
  };
  // The card reader rows show the length following the mode: mode 2 sends one byte and four
  // framing bytes, mode 3 sends six. That is why the 5 and 6 given to McrOpenEx with mode 2 do not
  // appear.
  const Case cases[] = {
      {"serial channel speed", [] { EXPECT_EQ(1, SioInit(7, 19200, 1)); }, "222018 000206000a0a"},
      {"serial channel 9600 8N1", [] { EXPECT_EQ(1, SioInit(7, 9600, 0)); }, "222018 00020c00030a"},
      {"serial channel 7E1", [] { EXPECT_EQ(1, SioInit(7, 9600, 3)); }, "222018 00020c001a0a"},
      {"serial channel write", [] { EXPECT_EQ(2, SioWrite(7, "AB", 2, 100)); }, "222018 010202004142"},
      {"printer channel write", [] { EXPECT_EQ(2, SioWrite(8, "AB", 2, 100)); }, "222004 0002004142"},
      {"serial channel lines", [] { EXPECT_EQ(1, SioModout(7, 3)); }, "222018 030203"},
      {"serial channel modem in", [] { SioModin(7); }, "222018 04020000000000"},
      {"drawer 0", [] { DrawerOpen(0); }, "22200c 0001"},
      {"drawer 1", [] { DrawerOpen(1); }, "22200c 0002"},
      {"drawer 5 as drawer 1", [] { DrawerOpen(5); }, "22200c 0002"},
      {"drawer sensor", [] { DrawerIsOpen(1); }, "22200c 0100"},
      {"buzzer on", [] { BuzzOn(1000); }, "222020 00000a"},
      {"buzzer off", [] { BuzzOff(); }, "222020 00ff00"},
      {"card reader mode 2", [] { EXPECT_EQ(1, McrOpen(2)); }, "222000 00051f0b0f"},
      {"card reader mode 3", [] { EXPECT_EQ(1, McrOpen(3)); }, "222000 04051f0b0f0b0f"},
      {"card reader own framing", [] { EXPECT_EQ(1, McrOpenEx(2, 1, 2, 3, 4, 5, 6)); }, "222000 0001020304"},
      {"keylock on", [] { KeyOpen(1); }, "22201c 0001"},
      {"matrix enable", [] { MatrixEnable(1); }, "222010 0001"},
      {"back-light", [] { EXPECT_EQ(1, LCDBrightness(7)); }, "222024 010107"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row starts from a fresh library and an empty log, so request 0 belongs to the row's
    // own call.
    dp::ResetLibrary();
    sim_->Reset();
    ASSERT_EQ(1, DevicesInit(1));
    EXPECT_EQ(1, SioOpen(7));
    c.call();
    // Also shows that DevicesInit and SioOpen(7) sent nothing themselves, and guards the index in
    // the next line.
    ASSERT_EQ(1u, sim_->Requests().size());
    EXPECT_EQ(c.logged, Lines()[0]);
  }
}

TEST_F(DevPanel5Test, DriverChannelsRefuseWhatTheyCannotDo) {
  DevicesInit(1);
  // 300 bytes allow tries on both sides of the limit: 300 and 0 are refused with 7777, 256 is the
  // largest that goes through.
  std::string big(300, 'x');
  EXPECT_EQ(0, SioWrite(8, big.data(), 300, 100));
  EXPECT_EQ(7777, DevError());
  EXPECT_EQ(0, SioWrite(7, big.data(), 0, 100));
  EXPECT_EQ(7777, DevError());
  EXPECT_EQ(256, SioWrite(8, big.data(), 256, 100));
  EXPECT_EQ(0, DevError());
  char buffer[16];
  // The serial channel cannot read: nothing read, and the error says so.
  EXPECT_EQ(0, SioReadw(7, buffer, sizeof buffer, 100));
  EXPECT_EQ(7778, DevError());
  EXPECT_EQ(0, SioReadx(7, buffer, sizeof buffer));
  EXPECT_EQ(7778, DevError());
  // Port 9 has no object on type 1: 0, and the error is left alone.
  EXPECT_EQ(0, SioOpen(9));
  EXPECT_EQ(7778, DevError());
  // Of all these calls one reached the driver, the 256-byte write: 3 header bytes and the data
  // make 259.
  ASSERT_EQ(1u, sim_->Requests().size());
  EXPECT_EQ(259u, sim_->Requests()[0].request.size());
}

TEST_F(DevPanel5Test, MatrixKeyboardMapAndEnableState) {
  EXPECT_EQ(1, MatrixOpen());
  ASSERT_EQ(1u, sim_->Requests().size());
  const auto sent = sim_->Requests()[0].request;
  // Two leading bytes and a map of 128 keys, 8 rows of 16 columns. Row 4 therefore starts at 2 + 4
  // * 16, and the last key is at 2 + 127.
  ASSERT_EQ(130u, sent.size());
  EXPECT_EQ("01002b24232132 1cbf", posio::ToHex(sent.data(), 7) + " " + posio::ToHex(sent.data() + 7, 2));
  // Row 4: P P O, keypad point, 0, 0; columns past 5 carry no key.
  EXPECT_EQ("4d4d44717070bf", posio::ToHex(sent.data() + 2 + 64, 7));
  EXPECT_EQ(0xBF, sent[2 + 127]);
  // The answer is the state before the call, not the new one: enabling twice gives 0 then 1,
  // disabling twice gives 1 then 0.
  EXPECT_EQ(0, MatrixEnable(1));
  EXPECT_EQ(1, MatrixEnable(1));
  EXPECT_EQ(1, MatrixEnable(0));
  EXPECT_EQ(0, MatrixEnable(0));
}

TEST_F(DevPanel5Test, NoDriverFailsOnceAndIsNeverTriedAgain) {
  posio::RemoveFake("POSIO_2K");
  // Without a fake the library falls back to the socket under the installation root; the empty
  // temporary root makes sure that this fails too.
  brenlo::paths::TempRoot root;   // no socket under it
  EXPECT_EQ(0, McrOpen(0));
  EXPECT_NE(0, DevError());
  const int saved = DevError();
  posio::InstallFake("POSIO_2K", sim_);   // the driver turns up later: not seen
  EXPECT_EQ(0, McrOpen(0));
  EXPECT_EQ(saved, DevError());
  DrawerOpen(0);
  EXPECT_EQ(0, DrawerIsOpen(0));
  EXPECT_EQ(0u, KeyCode());
  char t1[80], t2[40];
  // Start values other than 0, so the checks below prove that the failed read cleared the lengths.
  int l1 = 5, l2 = 5;
  EXPECT_EQ(0, McrReadx(t1, &l1, t2, &l2));
  EXPECT_EQ(0, l1);
  EXPECT_EQ(0, l2);
  int raw = 10;
  EXPECT_EQ(0, McrRead3Raw(t1, &raw));
  // The raw read puts its own error in place of the one saved from the failed open.
  EXPECT_EQ(-112, DevError());
  EXPECT_TRUE(sim_->Requests().empty());
}

TEST_F(DevPanel5Test, DriverNameFollowsTheSystem) {
  struct Case {
    int platform, major;
    const char* name;
    const char* drawer;
  };
  // Platform 1 differs in the control code as well as in the name: 8003 instead of 22200c, with
  // the same two bytes behind it.
  const Case cases[] = {{2, 10, "POSIO_2K", "22200c 0001"}, {2, 6, "POSIO_2K", "22200c 0001"},
                        {2, 4, "POSIO_NT", "22200c 0001"}, {1, 4, "POSIO_98", "8003 0001"}};
  // The fixture's fake has to go, or a row could find the driver under a name it is not testing.
  posio::RemoveFake("POSIO_2K");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dp::ResetLibrary();
    dp::SetOsIdentity(c.platform, c.major);
    sim_->Reset();
    posio::InstallFake(c.name, sim_);
    DrawerOpen(0);
    posio::RemoveFake(c.name);
    ASSERT_EQ(1u, sim_->Requests().size());
    EXPECT_EQ(c.drawer, Lines()[0]);
  }
  dp::ResetLibrary();
  dp::SetOsIdentity(1, 4);
  posio::InstallFake("POSIO_98", sim_);
  EXPECT_EQ(0, LCDBrightness(5));   // no back-light request on 95/98
}

TEST_F(DevPanel5Test, CardTracks) {
  // Track 1 bad, track 2 good (4-bit digits 1 2 3).
  sim_->SetScript({});
  std::vector<posio::ScriptRule> rules;
  std::string error;
  // Each rule is a code, the first bytes of the request and the bytes to put at an offset of the
  // answer. At 79 stands a length, high byte first, then the data: 0003 is 3 bytes, 0025 is 37,
  // which the 74 digits fill. Of the two raw rules the "once" one answers the first request, and
  // later ones get the other.
  ASSERT_TRUE(posio::ParseScript("222000 02 1=07 79=0003010203\n"
                                 "222000 06 1=07 79=0025" + std::string(74, '1') + "\n"
                                 "222000 08 261=02 once\n"
                                 "222000 08 261=00 262=03 263=414243\n",
                                 rules, &error)) << error;
  sim_->SetScript(rules);
  char t1[80] = {}, t2[40] = {};
  int l1 = -1, l2 = -1;
  // A bad track does not fail the read: the call answers 1 and track 1 shows its state by the
  // length 0.
  EXPECT_EQ(1, McrReadx(t1, &l1, t2, &l2));
  EXPECT_EQ(0, l1);
  ASSERT_EQ(3, l2);
  EXPECT_EQ(std::string("\x01\x02\x03", 3), std::string(t2, 3));

  char e1[80], e2[40], e3[110];
  // The counts go in as capacities and come back as lengths: room for 10 bytes of track 2 and none
  // for the others. The states start at -1 so that a 0 must have been written.
  int c1 = 0, c2 = 10, c3 = 0, s1 = -1, s2 = -1, s3 = -1;
  EXPECT_EQ(1, McrReadEx(e1, &c1, &s1, e2, &c2, &s2, e3, &c3, &s3));
  EXPECT_EQ(7, s1);
  EXPECT_EQ(0, s2);
  EXPECT_EQ(37, c2);   // the full length, though 10 bytes were copied
  EXPECT_EQ(0, c1);

  char raw[8];
  // Refused before a request is sent; otherwise it would use up the "once" rule that the next read
  // needs for its 1002.
  EXPECT_EQ(0, McrRead3Raw(raw, nullptr));
  EXPECT_EQ(345, DevError());
  int rl = 8;
  EXPECT_EQ(1, McrRead3Raw(raw, &rl));
  EXPECT_EQ(1002, DevError());
  EXPECT_EQ(0, rl);
  // Room for 2 of the 3 bytes: "AB" is copied, while the length reports 3.
  rl = 2;
  EXPECT_EQ(1, McrRead3Raw(raw, &rl));
  EXPECT_EQ(0, DevError());
  EXPECT_EQ(3, rl);
  EXPECT_EQ("AB", std::string(raw, 2));
}

TEST_F(DevPanel5Test, ClerkKeysFromTheContactlessReaderElseTheKeylock) {
  uint8_t key[8] = {};
  DevicesInit(0);
  EXPECT_EQ(0, GetClerkKey(key));
  EXPECT_EQ(0, CLCKeyAvailable());

  DevicesInit(1);   // contactless reader, none on this terminal
  sim_->SetKeyCode(0x0105);
  // With no contactless reader the keylock's code serves as a two-byte key, low byte first: 0x0105
  // gives 05 01.
  ASSERT_EQ(2, GetClerkKey(key));
  EXPECT_EQ(0x05, key[0]);
  EXPECT_EQ(0x01, key[1]);
  EXPECT_EQ(0x0105, KeyCode());

  // The library has already looked for the contactless reader and found none; after the reset it
  // looks again and meets the new fake.
  dp::ResetLibrary();
  auto clc = std::make_shared<posio::SimDevice>();
  clc->SetClerkKey(Hex("1122334455667788"));
  posio::InstallFake("CLC_2K", clc);
  DevicesInit(1);
  EXPECT_EQ(1, CLCKeyAvailable());
  ASSERT_EQ(8, GetClerkKey(key));
  EXPECT_EQ("1122334455667788", posio::ToHex(key, 8));
  // Asking whether a key is there and then fetching it cost one request together.
  ASSERT_EQ(1u, clc->Requests().size());
  EXPECT_EQ("222000 01000000000000000000", Logged(clc->Requests()[0]));
}

TEST_F(DevPanel5Test, DrawerSensor) {
  EXPECT_EQ(0, DrawerIsOpen(0));
  DrawerOpen(1);
  EXPECT_EQ(1, DrawerIsOpen(0));   // one sensor for both drawers
  EXPECT_EQ(1, sim_->DrawerOpenCount(1));
  // Drawer 1 is the one that was opened, so closing it is enough to turn the shared sensor off.
  sim_->SetDrawerOpen(1, false);
  EXPECT_EQ(0, DrawerIsOpen(1));
  CloseAllDevices();
  DrawerOpen(0);   // after close-down nothing reaches the driver
  EXPECT_EQ(0, sim_->DrawerOpenCount(0));
}

TEST_F(DevPanel5Test, DriverBuzzerMergesOverlappingBeeps) {
  DevicesInit(1);
  BuzzOneShot(1000, 1000);
  BuzzOneShot(100, 1000);   // while the first still sounds: one longer beep
  // The second beep sends its own "on", but there is a single "off" at the end, which makes three
  // requests instead of four.
  ASSERT_TRUE(WaitForRequests(*sim_, 3));
  dp::Buzzer().Join();
  const auto lines = Lines();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("222020 00000a", lines[0]);
  EXPECT_EQ("222020 00000a", lines[1]);
  EXPECT_EQ("222020 00ff00", lines[2]);
  // The off came no sooner than the two beeps' time together.
  EXPECT_GE(sim_->Requests()[2].ms - sim_->Requests()[0].ms, 1100);
}

TEST_F(DevPanel5Test, PcBuzzerSoundsTheSpeakerWithoutTheDriver) {
  posio::RemoveFake("POSIO_2K");
  brenlo::beep::ClearSink();
  DevicesInit(0);
  BuzzOneShot(200, 2500);
  // The tone is made on the buzzer's thread, so the sink can be read only after the join.
  dp::Buzzer().Join();
  const auto tones = brenlo::beep::SinkTones();
  ASSERT_EQ(1u, tones.size());
  EXPECT_EQ(2500, tones[0].pitchHz);
  EXPECT_EQ(200, tones[0].ms);
  EXPECT_TRUE(sim_->Requests().empty());
}

// A standard port on a pseudo-terminal named by the COM map.
class StandardPortTest : public DevPanel5Test {
 protected:
  void SetUp() override {
    // The override replaces the base version, so the reset of the library has to be called here,
    // before the port is mapped. TearDown is inherited and clears the map again.
    DevPanel5Test::SetUp();
    ASSERT_TRUE(pty_.Ok());
    slave_ = pty_.SlavePath();
    brenlo::serial::SetComPath(1, slave_);
  }
  brenlo::testkit::PtyPair pty_;
  std::string slave_;
};

TEST_F(StandardPortTest, OpenFramingAndReads) {
  DevicesInit(1);
  ASSERT_EQ(1, SioOpen(1));
  EXPECT_EQ(1, SioOpen(1));   // already open
  // 0x81 asks for 8 data bits (0x80) with odd parity (low bits 1), which the framing read back
  // from the device must show.
  ASSERT_EQ(1, SioInitEx(1, 9600, 0x81, 0));
  brenlo::testkit::LineFraming framing;
  ASSERT_TRUE(brenlo::testkit::ReadLineFraming(slave_, framing));
  EXPECT_EQ(8, framing.dataBits);
  // A pseudo-terminal keeps no parity-enable bit of its own (the kernel clears it); the odd bit stays.
  EXPECT_TRUE(framing.parityOdd);
  EXPECT_FALSE(framing.twoStopBits);
  EXPECT_FALSE(framing.hardwareFlow);
  // Mode 0 would have cleared the odd bit, so finding it still set proves that the refused call
  // changed nothing.
  EXPECT_EQ(0, SioInitEx(1, 4000, 0, 0));   // not a rate of the list: nothing changes
  ASSERT_TRUE(brenlo::testkit::ReadLineFraming(slave_, framing));
  EXPECT_TRUE(framing.parityOdd);

  char in[8] = {};
  EXPECT_EQ(0, SioReadx(1, in, 3));
  ASSERT_EQ(5, pty_.Send("12345"));
  EXPECT_EQ(5, SioReadw(1, in, 8, 2000));
  ASSERT_EQ(5, pty_.Send("abcde"));
  // Readx takes only what is waiting: wait for the bytes to arrive, then 3 of them, then the rest.
  ASSERT_EQ(3, [&] {
    // Sent bytes may take a moment to arrive and Readx does not wait, so it is tried up to 1000
    // times, 2 ms apart.
    for (int i = 0; i < 1000; ++i) {
      int n = SioReadx(1, in, 3);
      if (n) return n;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
  }());
  EXPECT_EQ("abc", std::string(in, 3));
  EXPECT_EQ(2, SioReadx(1, in, 8));
  EXPECT_EQ("de", std::string(in, 2));
  EXPECT_EQ(3, SioWrite(1, "xyz", 3, 100));
  EXPECT_EQ("xyz", pty_.ReceiveAtLeast(3, 10000));

  EXPECT_EQ(1, SioClose(1));
  EXPECT_EQ(0, SioClose(1));
  EXPECT_EQ(0, SioReadx(1, in, 3));
  EXPECT_EQ(101, DevError());
  EXPECT_EQ(1, SioReopen(1)) << DevError();   // the framing of the last InitEx comes back
  ASSERT_TRUE(brenlo::testkit::ReadLineFraming(slave_, framing));
  EXPECT_TRUE(framing.parityOdd);
}

TEST_F(StandardPortTest, PortNumbersByDeviceType) {
  DevicesInit(1);
  EXPECT_EQ(0, SioOpen(9));   // empty slot
  DevicesInit(10);            // objects for 7 to 9, but type 10 opens only 1 to 6
  EXPECT_EQ(0, SioOpen(7));
  // 100 comes from the check of the number against the device type, before any path is opened; the
  // missing device below gives the system's own ENOENT.
  EXPECT_EQ(100, DevError());
  DevicesInit(3);
  EXPECT_EQ(0, SioOpen(7));
  brenlo::serial::SetComPath(2, "/nonexistent/tty");
  EXPECT_EQ(0, SioOpen(2));
  EXPECT_EQ(ENOENT, DevError());
}

// The simulator's socket: the same requests through a SEQPACKET socket below the root.
TEST(PosioSocket, RequestsReachTheServedDeviceAndFailuresComeBack) {
  dp::ResetLibrary();
  brenlo::paths::TempRoot root;
  posio::SimDevice device;
  std::vector<posio::ScriptRule> rules;
  // The keylock's answer is read low byte first, so 3412 becomes 0x1234. The second rule fits only
  // drawer requests that begin with 01, the sensor query; opening a drawer begins with 00 and is
  // left to the simulated device.
  ASSERT_TRUE(posio::ParseScript("22201c 01 1=3412\n22200c 01 fail=31\n", rules, nullptr));
  device.SetScript(rules);
  posio::SocketServer server;
  std::string error;
  ASSERT_TRUE(server.Listen("\\\\.\\POSIO_2K", &error)) << error;
  EXPECT_EQ(root.Path("dev/POSIO_2K"), server.Path());
  std::atomic<bool> stop{false};
  // Until the join below, only EXPECT is used: an ASSERT would leave the function while the thread
  // is still joinable, and its destructor would then end the whole process.
  std::thread serve([&] {
    while (!stop)
      server.Poll(10, [](void* c, uint32_t code, uint8_t* b, size_t n, int* e) {
        return static_cast<posio::SimDevice*>(c)->Answer(code, b, n, e);
      }, &device);
  });
  EXPECT_EQ(0x1234, KeyCode());
  DrawerOpen(0);
  EXPECT_EQ(0, DrawerIsOpen(0));
  EXPECT_EQ(31, DevError());
  // The server thread is stopped before the device's log is read, so nothing is added during the
  // checks.
  stop = true;
  serve.join();
  ASSERT_EQ(3u, device.Requests().size());
  EXPECT_EQ("22200c 0001", Logged(device.Requests()[1]));
  EXPECT_EQ(1, device.DrawerOpenCount(0));
  dp::ResetLibrary();
}

TEST(PosioScript, BadLinesAreNamed) {
  std::vector<posio::ScriptRule> rules;
  std::string error;
  EXPECT_FALSE(posio::ParseScript("# fine\n22200c * 1=01\nzz 01\n", rules, &error));
  EXPECT_EQ("line 3: bad code zz", error);
  EXPECT_FALSE(posio::ParseScript("22200c 0 1=01\n", rules, &error));
  EXPECT_FALSE(posio::ParseScript("22200c * 1=0g\n", rules, &error));
  EXPECT_FALSE(posio::ParseScript("22200c * fail=x\n", rules, &error));
}

}  // namespace
