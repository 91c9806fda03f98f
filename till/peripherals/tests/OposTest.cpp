#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/OposBridge/DeviceTECOPOS.h"
#include "platform/dynlib/DynLib.h"
#include "platform/opos/Opos.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/OposDialog.h"
#include "till/peripherals/OposStart.h"

namespace {

// A site whose OPOS simulator is on: its calls log read back, event lines played at once.
class OposSite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Write("sim/opos/devices.txt", "Dunlin-R\n"));
    brenlo::opos::SetLogSink([](const char* line) { LogPrintf("%s", line); });
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    SetTillSettingsPath("");
    OposMsrLogSet(0);
  }
  void Play(const std::string& line) {
    static int n = 0;
    ASSERT_TRUE(root_.Deliver("sim/opos/events/" + std::to_string(1000 + ++n) + ".txt", line + "\n"));
    brenlo::opos::SimPoll();
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::ifstream in(root_.Path("sim/opos/calls.log"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  bool Called(const std::string& line) {
    for (const std::string& l : Calls())
      if (l == line) return true;
    return false;
  }
  std::string Log() {
    LogFlushPending();
    return root_.Read("DATA/LOG/CURRENT.TXT");
  }
  brenlo::paths::TempRoot root_;
};

// ---- the simulated controls

TEST_F(OposSite, TheSimulatorAnswersAsOposDoes) {
  using namespace brenlo::opos;
  EXPECT_EQ(nullptr, CreateControl("{00000000-0000-0000-0000-000000000000}"));
  auto drawer = CreateControl("{ccb90042-b81e-11d2-ab74-0040054c3719}");   // any case
  ASSERT_NE(nullptr, drawer);
  EXPECT_EQ(kClosed, drawer->Invoke(60));                   // OpenDrawer on a closed device
  EXPECT_EQ(kNoExist, drawer->Invoke(37, {std::string("NoSuchDrawer")}));
  EXPECT_EQ(kSuccess, drawer->Invoke(37, {std::string("OspreyDraw1")}));
  EXPECT_EQ(kIllegal, drawer->Invoke(37, {std::string("OspreyDraw1")}));   // open twice
  EXPECT_EQ(kNotClaimed, drawer->Set(17, 1));               // enabled before its claim
  EXPECT_EQ(kDisabled, drawer->Invoke(60));
  EXPECT_EQ(kSuccess, drawer->Invoke(32, {1000}));
  EXPECT_EQ(kSuccess, drawer->Set(17, 1));
  EXPECT_EQ(kSuccess, drawer->Invoke(60));
  EXPECT_EQ(1, AsInt(drawer->Get(51)));
  EXPECT_EQ(kIllegal, drawer->Invoke(999));
  auto display = CreateControl("{CCB90102-B81E-11D2-AB74-0040054C3719}");
  ASSERT_EQ(kSuccess, display->Invoke(37, {std::string("DefaultLineDisplay")}));
  display->Invoke(32, {1000});
  display->Set(17, 1);
  display->Invoke(85, {1, 0, std::string("HELLO"), 0});
  const std::vector<std::string> want = {
      "- OpenDrawer()", "NoSuchDrawer Open()", "OspreyDraw1 Open()", "OspreyDraw1 Open()",
      "OspreyDraw1 DeviceEnabled=1", "OspreyDraw1 OpenDrawer()", "OspreyDraw1 ClaimDevice(1000)",
      "OspreyDraw1 DeviceEnabled=1", "OspreyDraw1 OpenDrawer()", "DefaultLineDisplay Open()",
      "DefaultLineDisplay ClaimDevice(1000)", "DefaultLineDisplay DeviceEnabled=1",
      "DefaultLineDisplay DisplayTextAt(1,0,\"HELLO\",0)"};
  EXPECT_EQ(want, Calls());
}

TEST(OposSimulator, WithoutItsFolderEveryOpenFails) {
  brenlo::paths::TempRoot root;
  auto msr = brenlo::opos::CreateControl("{CCB90122-B81E-11D2-AB74-0040054C3719}");
  EXPECT_EQ(brenlo::opos::kNoExist, msr->Invoke(37, {std::string("DefaultMsr")}));
}

// A sink that keeps what the control reports.
struct Recorder : brenlo::opos::IOposEvents {
  std::vector<std::string> seen;
  brenlo::opos::IOposControl* control = nullptr;
  bool reenable = false;
  void OnOposEvent(int dispid, std::vector<brenlo::opos::Value>& args) override {
    std::string line = std::to_string(dispid);
    for (auto& a : args) line.append(" ").append(brenlo::opos::AsText(a));
    if (dispid == 1 && control) line.append(" t2=").append(brenlo::opos::AsText(control->Get(67)));
    seen.push_back(line);
    if (reenable && control) control->Set(16, 1);   // from inside the event, as the hosts do
  }
};

TEST_F(OposSite, CardsWaitForDataEventsAndBadLinesAreLoggedOnce) {
  Recorder r;   // outlives the control, which may still hold it
  auto msr = brenlo::opos::CreateControl("{CCB90122-B81E-11D2-AB74-0040054C3719}");
  r.control = msr.get();
  msr->Advise(&r);
  ASSERT_EQ(0, msr->Invoke(37, {std::string("DefaultMsr")}));
  msr->Invoke(32, {1000});
  msr->Set(17, 1);
  Play("DefaultMsr data 1f |;111=1?|\nDefaultMsr data 0 |;222=2?|");
  EXPECT_TRUE(r.seen.empty());   // data events are off
  msr->Set(16, 1);
  ASSERT_EQ(1u, r.seen.size());  // one at a time: a delivered event turns them off
  EXPECT_EQ("1 31 t2=;111=1?", r.seen[0]);
  r.reenable = true;
  msr->Set(16, 1);               // the second, and a host that turns them on inside the event
  Play("DefaultMsr data 0 |;333=3?|");
  EXPECT_EQ((std::vector<std::string>{"1 31 t2=;111=1?", "1 0 t2=;222=2?", "1 0 t2=;333=3?"}), r.seen);
  Play("DefaultMsr directio 7 a!12?\nDefaultMsr error 111 5");
  ASSERT_EQ(5u, r.seen.size());
  EXPECT_EQ("2 7 0 a!12?", r.seen[3]);
  EXPECT_EQ("3 111 5 1 12", r.seen[4]);
  Play("DefaultMsr data zz |x|\nNobody drawer 1\nDefaultMsr drawer 1\n\nDefaultMsr");
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("event line not understood: DefaultMsr data zz |x|"));
  EXPECT_NE(std::string::npos, log.find("no open device for event line: Nobody drawer 1"));
  EXPECT_NE(std::string::npos, log.find("event line not understood: DefaultMsr drawer 1"));
  EXPECT_NE(std::string::npos, log.find("no open device for event line: DefaultMsr"));
  EXPECT_EQ(5u, r.seen.size());
  msr->Advise(nullptr);
}

// ---- the router

// A device object that writes down every operation it is given.
struct Recording : CDeviceOPOS {
  std::string name;
  std::vector<std::string>* log;
  Recording(const char* n, std::vector<std::string>* l) : name(n), log(l) {}
  int Note(const char* op) {
    log->push_back(name + " " + op);
    return 7;
  }
  int GetReturnCodes(int32_t*, int32_t*) override { return Note("GetReturnCodes"); }
  int McrOpen(void*) override { return Note("McrOpen"); }
  int McrClose() override { return Note("McrClose"); }
  int McrRead(char*, int*, char*, int*, char*, int*) override { return Note("McrRead"); }
  void McrClear() override { Note("McrClear"); }
  int McrIButtonStatus(std::string&, int&) override { return Note("McrIButtonStatus"); }
  int McrIButtonSeen() override { return Note("McrIButtonSeen"); }
  int DispOpen(void*) override { return Note("DispOpen"); }
  void DisplayText(int, int, const char*) override { Note("DisplayText"); }
  void DisplayClear() override { Note("DisplayClear"); }
  void DisplayMarquee(int, const char*) override { Note("DisplayMarquee"); }
  int DispClose() override { return Note("DispClose"); }
  void DispSetDirection(int) override { Note("DispSetDirection"); }
  void DispSetUnitWait(int) override { Note("DispSetUnitWait"); }
  void DispSetRepeatWait(int) override { Note("DispSetRepeatWait"); }
  int DrawerOpenDrawer(int) override { return Note("DrawerOpenDrawer"); }
  int DrawerIsOpen(int) override { return Note("DrawerIsOpen"); }
  int DrawerOpen(void*, int) override { return Note("DrawerOpen"); }
  int DrawersClose() override { return Note("DrawersClose"); }
  int KeyLockOpen(void*) override { return Note("KeyLockOpen"); }
  int KeyLockClose() override { return Note("KeyLockClose"); }
  int KeyLockEStatus(uint8_t*, int&) override { return Note("KeyLockEStatus"); }
  void Finish() override { Note("Finish"); }
};

TEST(OposRouter, PassesEachOperationToItsHostAndAnswersTheRestItself) {
  std::vector<std::string> log;
  Recording reader("reader", &log), display("display", &log);
  COPOSQ9Helper router;
  char t[8];
  int l = 8, present = 0;
  std::string key;
  uint8_t value[8];
  struct Case {
    const char* op;
    std::function<int()> call;
    const char* target;   // null: the router answers 0 itself
  };
  const std::vector<Case> cases = {
      {"GetReturnCodes", [&] { return router.GetReturnCodes(nullptr, nullptr); }, "reader"},
      {"McrOpen", [&] { return router.McrOpen(nullptr); }, "reader"},
      {"McrClose", [&] { return router.McrClose(); }, "reader"},
      {"McrRead", [&] { return router.McrRead(t, &l, t, &l, nullptr, nullptr); }, "reader"},
      {"McrClear", [&] { return router.McrClear(), 7; }, "reader"},
      {"McrIButtonStatus", [&] { return router.McrIButtonStatus(key, present); }, "reader"},
      {"McrIButtonSeen", [&] { return router.McrIButtonSeen(); }, "reader"},
      {"DispOpen", [&] { return router.DispOpen(nullptr); }, "display"},
      {"DisplayText", [&] { return router.DisplayText(1, 1, "x"), 7; }, "display"},
      {"DisplayClear", [&] { return router.DisplayClear(), 7; }, "display"},
      {"DisplayMarquee", [&] { return router.DisplayMarquee(1, "x"), 7; }, "display"},
      {"DispClose", [&] { return router.DispClose(); }, nullptr},
      {"DispSetDirection", [&] { return router.DispSetDirection('R'), 7; }, "display"},
      {"DispSetUnitWait", [&] { return router.DispSetUnitWait(5), 7; }, "display"},
      {"DispSetRepeatWait", [&] { return router.DispSetRepeatWait(5), 7; }, "display"},
      {"DrawerOpenDrawer", [&] { return router.DrawerOpenDrawer(1); }, "reader"},
      {"DrawerIsOpen", [&] { return router.DrawerIsOpen(1); }, "reader"},
      {"DrawerOpen", [&] { return router.DrawerOpen(nullptr, 1); }, "reader"},
      {"DrawersClose", [&] { return router.DrawersClose(); }, "reader"},
      {"KeyLockOpen", [&] { return router.KeyLockOpen(nullptr); }, nullptr},
      {"KeyLockClose", [&] { return router.KeyLockClose(); }, nullptr},
      {"KeyLockEStatus", [&] { return router.KeyLockEStatus(value, l); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    router.SetTargets(nullptr, nullptr);   // missing targets: defaults, nothing passed on
    log.clear();
    const int missing = c.call();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(std::string(c.op) == "McrClear" || std::string(c.op) == "DisplayText" ||
                      std::string(c.op) == "DisplayClear" || std::string(c.op) == "DisplayMarquee" ||
                      std::string(c.op).rfind("DispSet", 0) == 0
                  ? 7
                  : 0,
              missing);
    router.SetTargets(&reader, &display);
    const int r = c.call();
    if (c.target) {
      EXPECT_EQ((std::vector<std::string>{std::string(c.target) + " " + c.op}), log);
      EXPECT_EQ(7, r);
    } else {
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(0, r);
    }
  }
  log.clear();
  router.Finish();
  EXPECT_EQ((std::vector<std::string>{"display Finish", "reader Finish"}), log);
}

TEST(OposStart, DeviceNamesPerPlatform) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Orvant.INI", "[KWNET]\r\nDunlin_MSR_NAME=DunlinMsr\r\nGodwit_MSR_NAME=GodwitMsr\r\n"));
  SetTillSettingsPath(root.Path("Orvant.INI"));
  struct Row {
    int platform;
    const char *msr, *drawer1, *drawer2, *display;
  };
  const Row rows[] = {
      {5, "DefaultMsr", "DefaultCashDrawer", "DefaultCashDrawer", "DefaultLineDisplay"},
      {6, "DefaultMsr", "PexonDrawer1", "PexonDrawer2", "DefaultLineDisplay"},
      {7, "DefaultMsr", "OspreyDraw1", "OspreyDraw2", "DefaultLineDisplay"},
      {8, "DefaultMsr", "HeronDrawer1", "HeronDrawer2", "DefaultLineDisplay"},
      {9, "DefaultMsr", "CashDrawer1", "CashDrawer2", "DefaultLineDisplay"},
      {10, "MSR210D", "JENCD", "JENCD", "itronGU7LineDisplay"},
      {11, "DunlinMsr", "JENCD", "JENCD2", "EnnoVFD-OPOS"},
      {13, "GodwitMsr", "CD01", "CD02", "VFD01"},
      {4, "", "", "", ""},
      {12, "", "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.platform);
    const OposNames n = OposNamesFor(r.platform);
    EXPECT_EQ(r.msr, n.msr);
    EXPECT_EQ(r.drawer1, n.drawer1);
    EXPECT_EQ(r.drawer2, n.drawer2);
    EXPECT_EQ(r.display, n.display);
  }
  SetTillSettingsPath("");
}

// ---- the first host: card reader, iButtons, drawers

class OposDialogTest : public OposSite {
 protected:
  std::unique_ptr<COPOSDialog> Host(int platform, bool ibutton = false) {
    auto d = std::make_unique<COPOSDialog>(platform, ibutton);
    EXPECT_TRUE(d->Create());
    return d;
  }
  std::string Read(CDeviceOPOS& d, int c1, int c2, int* result) {
    char t1[64] = "x", t2[64] = "x";
    int l1 = c1, l2 = c2;
    *result = d.McrRead(t1, &l1, t2, &l2, nullptr, nullptr);
    return std::to_string(l1) + ":" + (l1 ? t1 : "") + " " + std::to_string(l2) + ":" + (l2 ? t2 : "");
  }
};

TEST_F(OposDialogTest, ACardIsReadOnceWholeAndNeverLoggedWhole) {
  auto d = Host(7);
  ASSERT_EQ(1, d->MsrStartup("DefaultMsr"));
  int r = -1;
  EXPECT_EQ("0: 0:", Read(*d, 40, 40, &r));
  EXPECT_EQ(0, r);
  OposMsrLogSet(1);
  Play("DefaultMsr data 0 %B4929000000006^X^25?|;4929000000006=2512?|");
  EXPECT_EQ("21:%B4929000000006^X^25? 20:;4929000000006=2512?", Read(*d, 40, 40, &r));
  EXPECT_EQ(1, r);
  EXPECT_EQ("0: 0:", Read(*d, 40, 40, &r));   // forgotten once fetched
  EXPECT_EQ(0, r);
  Play("DefaultMsr data 0 |;4929000000006=2512?|");
  EXPECT_EQ("0: 0:", Read(*d, 40, 20, &r));   // 20 characters do not fit 20: length 0
  EXPECT_EQ(1, r);
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("COPOSDialog::DataEventMsr1 Msr: status=00000000 Trk2: [20] ...0006"));
  EXPECT_EQ(std::string::npos, log.find("4929000000006"));
}

TEST_F(OposDialogTest, IButtonsOnTheCardReader) {
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\n"));
  auto d11 = Host(11, true);
  ASSERT_EQ(1, d11->MsrStartup("Dunlin-R"));
  std::string key;
  int present = -1;
  EXPECT_EQ(0, d11->McrIButtonStatus(key, present));
  struct Case {
    const char* line;
    int result, present;
    const char* key;
  };
  const Case cases[] = {
      {"Dunlin-R data 0 |+0000001234ABCD01|", 1, 1, "0000001234ABCD01"},
      {"Dunlin-R data 0 |-|", 1, 0, "FFFFFFFFFFFFFFFF"},
      {"Dunlin-R data 0 |+12 34|", 0, -1, ""},   // not a key: no report, one log line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Play(c.line);
    key.clear();
    present = -1;
    EXPECT_EQ(c.result, d11->McrIButtonStatus(key, present));
    EXPECT_EQ(c.present, present);
    EXPECT_EQ(c.key, key);
    EXPECT_EQ(0, d11->McrIButtonStatus(key, present));   // reported once
  }
  EXPECT_EQ(1, d11->McrIButtonSeen());
  EXPECT_EQ(0, d11->McrIButtonSeen());
  EXPECT_NE(std::string::npos, Log().find("COPOSDialog::DataEventMsr1 iBut: key text not understood"));
  int r = -1;
  EXPECT_EQ("0: 0:", Read(*d11, 40, 40, &r));   // none of them was a card
  d11.reset();

  auto d13 = Host(13);
  ASSERT_EQ(1, d13->MsrStartup("Dunlin-R"));
  const Case direct[] = {
      {"Dunlin-R directio 3 a!0000001234ABCD02?x", 1, 1, "0000001234ABCD02"},
      {"Dunlin-R directio 3 a!0000001234ABCD02", 0, -1, ""},   // no "?": ignored
      {"Dunlin-R directio 3 a!?", 0, -1, ""},                   // shorter than 4
      {"Dunlin-R directio 3 u!", 1, 0, "FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : direct) {
    SCOPED_TRACE(c.line);
    Play(c.line);
    key.clear();
    present = -1;
    EXPECT_EQ(c.result, d13->McrIButtonStatus(key, present));
    EXPECT_EQ(c.present, present);
    EXPECT_EQ(c.key, key);
  }
}

TEST_F(OposDialogTest, DrawersAnswerTheStateOfTheRequestBefore) {
  auto d = Host(7);
  ASSERT_EQ(1, d->DrawerStartup(1, "OspreyDraw1"));
  ASSERT_EQ(1, d->DrawerStartup(2, "OspreyDraw2"));
  EXPECT_EQ(0, d->DrawerStartup(3, "OspreyDraw1"));
  Play("OspreyDraw1 drawer 1");
  EXPECT_EQ(0, d->DrawerIsOpen(1));   // the first answer: nothing read yet
  d->Window().Settle(5000);
  EXPECT_EQ(1, d->DrawerIsOpen(1));
  EXPECT_EQ(0, d->DrawerIsOpen(3));
  EXPECT_EQ(1, d->DrawerOpenDrawer(2));
  EXPECT_EQ(1, d->DrawerOpenDrawer(5));   // asked, and ignored
  EXPECT_EQ(1, d->DrawersClose());
  d->Window().Settle(5000);
  EXPECT_TRUE(Called("OspreyDraw2 OpenDrawer()"));
  for (const char* line : {"OspreyDraw1 ReleaseDevice()", "OspreyDraw1 Close()", "OspreyDraw2 ReleaseDevice()",
                           "OspreyDraw2 Close()"})
    EXPECT_TRUE(Called(line)) << line;
  d->DrawerOpenDrawer(1);   // closed now: nothing reaches the control
  d->Window().Settle(5000);
  int opens = 0;
  for (const std::string& l : Calls()) opens += l == "OspreyDraw1 OpenDrawer()";
  EXPECT_EQ(0, opens);
}

// ---- the displays

std::vector<std::string> Frames(const std::vector<std::string>& calls, const std::string& device) {
  std::vector<std::string> frames;
  const std::string prefix = device + " DisplayTextAt(";
  for (const std::string& l : calls)
    if (l.rfind(prefix, 0) == 0) frames.push_back(l.substr(prefix.size()));
  return frames;
}

TEST_F(OposDialogTest, TheMarqueeScrollsTheTextAndItsGapBothWays) {
  COPOSThread thread;
  int ready = -1;
  ASSERT_TRUE(thread.Start("DefaultLineDisplay", [&](int enabled) { ready = enabled; }));
  COPOSDialog2* d = thread.Dialog();
  ASSERT_TRUE(d->Window().Settle(5000));
  for (int i = 0; i < 200 && ready < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(1, ready);
  EXPECT_NE(std::string::npos, Log().find("COPOSDialog2::DispStartup0 1 [0] DefaultLineDisplay"));
  d->Window().SetManualTimer(true);
  d->DisplayMarquee(1, "HI");
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(d->Window().FireTimer());
  std::vector<std::string> frames = Frames(Calls(), "DefaultLineDisplay");
  ASSERT_EQ(24u, frames.size());
  EXPECT_EQ("0,0,\"HI                  \",0)", frames[0]);
  EXPECT_EQ("0,0,\"I                   \",0)", frames[1]);
  EXPECT_EQ("0,0,\" HI                 \",0)", frames[22]);
  EXPECT_EQ(frames[0], frames[23]);   // 23 steps: the text, 18 blanks to 20 and the gap of 3
  d->DisplayText(2, 3, "012345678901234567890123456789");   // ends the marquee, cut to 21
  d->Window().Settle(5000);
  EXPECT_TRUE(d->Window().FireTimer());
  frames = Frames(Calls(), "DefaultLineDisplay");
  ASSERT_EQ(25u, frames.size());
  EXPECT_EQ("1,2,\"012345678901234567890\",0)", frames[24]);
  d->DisplayText(3, 1, "ignored");
  d->DispSetDirection('R');
  d->DisplayMarquee(2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d->Window().FireTimer());
  frames = Frames(Calls(), "DefaultLineDisplay");
  ASSERT_EQ(28u, frames.size());
  EXPECT_EQ("1,0,\"ABCDEFGHIJKLMNOPQRST\",0)", frames[25]);
  EXPECT_EQ("1,0,\" ABCDEFGHIJKLMNOPQRS\",0)", frames[26]);   // to the right: from the last position
  EXPECT_EQ("1,0,\"  ABCDEFGHIJKLMNOPQR\",0)", frames[27]);
  d->DisplayClear();
  d->Finish();
  d->Window().Settle(5000);
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ("DefaultLineDisplay ClearText()", calls[calls.size() - 2]);
  EXPECT_EQ("DefaultLineDisplay Close()", calls.back());
  EXPECT_TRUE(thread.Stop(2000));
}

TEST_F(OposDialogTest, TheFirstHostsDisplayScrollsTheSameWay) {
  auto d = Host(7);
  ASSERT_EQ(1, d->DispStartup("DefaultLineDisplay"));
  d->Window().SetManualTimer(true);
  d->DisplayMarquee(2, "HELLO");
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(d->Window().FireTimer());
  const std::vector<std::string> frames = Frames(Calls(), "DefaultLineDisplay");
  ASSERT_EQ(24u, frames.size());
  EXPECT_EQ("1,0,\"HELLO               \",0)", frames[0]);
  EXPECT_EQ("1,0,\"                  HE\",0)", frames[5]);
  EXPECT_EQ(frames[0], frames[23]);   // the text, 15 blanks to 20 and the gap of 3
  d->DisplayClear();
  EXPECT_TRUE(d->Window().FireTimer());   // the marquee ended: no frame more
  d->Window().Settle(5000);
  EXPECT_EQ(24u, Frames(Calls(), "DefaultLineDisplay").size());
}

TEST(OposWindowStop, AWindowThatDoesNotEndInTimeIsLetGo) {
  std::atomic<bool> release{false};
  std::atomic<bool> inside{false};
  auto window = std::make_unique<COposWindow>();
  ASSERT_TRUE(window->Create("StuckHost", [&](int, int) {
    inside = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }, nullptr));
  window->Post(1, 1);
  while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(window->Destroy(100));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_FALSE(window->Exists());
  window.reset();   // the thread still runs on its kept state
  release = true;
}

// ---- the platform-4 bridge

TEST(OposBridgeKeys, KeyTextsBecomeBytesFromTheEnd) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
    bool bad;
  };
  const Case cases[] = {
      {"0A0B0C", {0x0C, 0x0B, 0x0A}, false},
      {"112233445566", {0x66, 0x55, 0x44, 0x33, 0x22, 0x11}, false},
      {"ABCDEF1", {0xF1, 0xDE, 0xBC}, false},   // odd: the first digit is not used
      {"000000", {}, false},
      {"", {}, false},
      {"00000000000000000000000000000000000000001", {}, false},   // longer than 40
      {"12G4", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t out[20] = {};
    bool bad = false;
    const int n = OposBridgeDecodeKey(c.text, out, &bad);
    EXPECT_EQ(c.bytes, std::vector<uint8_t>(out, out + n));
    EXPECT_EQ(c.bad, bad);
  }
}

TEST_F(OposSite, TheBridgeOpensEverythingAndCutsTrackTwo) {
  CDeviceTECOPOS none;
  none.Finish();   // before any open: nothing
  EXPECT_EQ(1, none.McrClose());
  EXPECT_EQ(0, none.DrawerOpenDrawer(1));
  OposBridgeSetHost(&brenlo::opos::CreateControl, nullptr);
  auto bridge = std::make_unique<CDeviceTECOPOS>();
  OposSetDevice(bridge.get());
  int window = 0;
  EXPECT_EQ(0, bridge->McrOpen(nullptr));   // no window: no host
  EXPECT_EQ(0x37, OposOpenAll(&window));
  int r = -1;
  char t1[40], t2[40];
  int l1 = 40, l2 = 40;
  EXPECT_EQ(0, bridge->McrRead(t1, &l1, t2, &l2, nullptr, nullptr));
  Play("MCRRMS data 5 |%B1234?|4929000000006781=2512101|");
  l1 = l2 = 40;
  r = bridge->McrRead(t1, &l1, t2, &l2, nullptr, nullptr);
  EXPECT_EQ(1, r);
  EXPECT_EQ("%B123", std::string(t1, static_cast<size_t>(l1)));   // track 1's length from the status
  EXPECT_EQ("4929000000006781", std::string(t2, static_cast<size_t>(l2)));
  EXPECT_EQ(0, bridge->McrRead(t1, &l1, t2, &l2, nullptr, nullptr));
  uint8_t key[8];
  int length = 8;
  EXPECT_EQ(0, bridge->KeyLockEStatus(key, length));
  Play("STA10EKEY key 112233445566778899");
  EXPECT_EQ(0, bridge->KeyLockEStatus(key, length));   // 9 bytes do not fit 8
  Play("STA10EKEY key 0A0B0C");
  uint8_t id[8];
  EXPECT_EQ(1, OposClerkKey(id));
  EXPECT_EQ((std::vector<uint8_t>{0x0C, 0x0B, 0x0A, 0, 0, 0, 0, 0}), std::vector<uint8_t>(id, id + 8));
  Play("STA10EKEY key 000000");
  EXPECT_EQ(0, OposClerkKey(id));
  EXPECT_EQ(std::vector<uint8_t>(8, 0xFF), std::vector<uint8_t>(id, id + 8));
  bridge->DispSetDirection('R');
  bridge->DisplayMarquee(1, "HI");
  EXPECT_EQ(1, bridge->DrawerOpenDrawer(1));
  EXPECT_EQ(0, bridge->DrawerOpenDrawer(3));
  bridge->Finish();
  OposSetDevice(nullptr);
  for (const char* line : {"LIUST51 CreateWindow(0,0,2,20,2,3)", "LIUST51 MarqueeType=5", "LIUST51 MarqueeType=4",
                           "DRWST OpenDrawer()", "DRWST Close()", "DRWEX Close()", "LIUST51 Close()",
                           "MCRRMS Close()", "STA10EKEY Close()"})
    EXPECT_TRUE(Called(line)) << line;
  EXPECT_EQ(0, bridge->DrawerOpenDrawer(1));   // the host is gone with Finish
  OposBridgeSetHost(nullptr, nullptr);
}

TEST_F(OposSite, TheBridgeWithoutControlsSaysSoOnce) {
  OposBridgeSetHost(nullptr, [](const char* text) { LogPrintf("%s", text); });
  brenlo::opos::SetTestButtonSink(&OposBridgeTestPress);
  CDeviceTECOPOS bridge;
  int window = 0;
  EXPECT_EQ(0, bridge.DispOpen(&window));
  EXPECT_NE(std::string::npos, Log().find("Create error"));
  const int before = GetTestCnt();   // the test dialog made: its presses counted from now
  Play("Test press\nTest press");
  EXPECT_EQ(before + 2, GetTestCnt());
  OposBridgeSetHost(nullptr, nullptr);
}

}  // namespace
