#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Library.h"
#include "platform/paths/TempRoot.h"
#include "platform/posio/Posio.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/DevDrawer.h"
#include "till/peripherals/DevMcr.h"
#include "till/peripherals/DevMisc.h"
#include "till/peripherals/Opos.h"
#include "till/peripherals/TerminalSim.h"

namespace {

struct PrinterCall {
  std::string printer;
  int drawer, on, off;
};
std::vector<PrinterCall> g_PrinterCalls;

int RecordPrinter(const char* printer, int drawer, int onMs, int offMs) {
  g_PrinterCalls.push_back({printer, drawer, onMs, offMs});
  return 0;
}

// An OPOS device that remembers the drawers it was asked to open and reads a card.
class FakeOpos : public CDeviceOPOS {
 public:
  int DrawerOpenDrawer(int drawer) override {
    opened.push_back(drawer);
    return 1;
  }
  int DrawerIsOpen(int drawer) override { return drawer == 2 ? 1 : 0; }
  int McrRead(char* t1, int* l1, char* t2, int* l2, char* t3, int* l3) override {
    if (t2 && l2) {
      std::strcpy(t2, "999");
      *l2 = 3;
    }
    if (l1) *l1 = 0;
    return 1;
  }
  int KeyLockEStatus(uint8_t* value, int& length) override {
    if (!key) return 0;
    value[0] = 0xAB;
    value[1] = 0xCD;
    length = 2;
    return 1;
  }
  std::vector<int> opened;
  bool key = false;
};

class DeviceLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brenlo::devpanel5::ResetLibrary();
    DevDrawerSimReset();
    g_PrinterCalls.clear();
    g_Platform = 0;
    Settings("");
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    DevDrawerSetPrinterCommand(nullptr);
    OposSetDevice(nullptr);
    SetTillSettingsPath("");
    DevMcrTypeSet(1);
    g_Platform = -1;
    brenlo::devpanel5::ResetLibrary();
    DevDrawerSimReset();
  }
  void Settings(const std::string& lines) {
    ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\n" + lines));
    SetTillSettingsPath(root_.Path("Orvant.INI"));
  }
  int LogCount(const std::string& text) {
    LogFlushPending();
    const std::string log = root_.Read("DATA/LOG/CURRENT.TXT");
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  std::vector<std::string> DriverLines() {
    std::vector<std::string> out;
    for (const auto& r : TerminalSim().Requests()) {
      char code[16];
      std::snprintf(code, sizeof code, "%x ", r.code);
      out.push_back(code + brenlo::posio::ToHex(r.request.data(), r.request.size()));
    }
    return out;
  }

  brenlo::paths::TempRoot root_;
};

TEST_F(DeviceLayerTest, DrawerRoutes) {
  struct Case {
    const char* settings;
    int platform;
    bool opos;
    int drawer;
    const char* driver;        // the terminal's request, "" none
    const char* printer;       // "name on off" of the printer command, "" none
    int oposDrawer;            // the OPOS drawer opened, 0 none
  };
  const Case cases[] = {
      {"", 0, false, 0, "22200c 0001", "", 0},
      {"", 0, false, 1, "22200c 0002", "", 0},
      {"DRAWER2FOR1=1\r\n", 0, false, 0, "22200c 0002", "", 0},
      {"DRAWER=RECEIPT\r\n", 0, false, 1, "", "RECEIPT 1 100 200", 0},
      {"DRAWER=RECEIPT,50\r\n", 0, false, 0, "", "RECEIPT 0 50 200", 0},
      {"DRAWER=RECEIPT 80 160\r\nDRAWER2FOR1=1\r\n", 0, false, 0, "", "RECEIPT 0 80 160", 0},
      {"", 5, true, 0, "", "", 1},
      {"DRAWER2FOR1=1\r\n", 5, true, 0, "", "", 2},
  };
  DevDrawerSetPrinterCommand(&RecordPrinter);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " platform " + std::to_string(c.platform));
    Settings(c.settings);
    g_Platform = c.platform;
    FakeOpos opos;
    OposSetDevice(c.opos ? &opos : nullptr);
    TerminalSim().Reset();
    g_PrinterCalls.clear();
    EXPECT_EQ(0, DevDrawerOpen(c.drawer));
    const auto lines = DriverLines();
    EXPECT_EQ(std::string(c.driver), lines.empty() ? "" : lines[0]);
    std::string printed;
    for (const auto& p : g_PrinterCalls)
      printed += p.printer + " " + std::to_string(p.drawer) + " " + std::to_string(p.on) + " " + std::to_string(p.off);
    EXPECT_EQ(std::string(c.printer), printed);
    EXPECT_EQ(c.oposDrawer ? std::vector<int>{c.oposDrawer} : std::vector<int>{}, opos.opened);
    OposSetDevice(nullptr);
  }
}

TEST_F(DeviceLayerTest, SensorAndNoSensor) {
  DevDrawerOpen(0);
  EXPECT_EQ(1, LogCount("Drawer 1 opened"));
  EXPECT_EQ(1, DevDrawerIsOpen(0));
  EXPECT_EQ(1, DevDrawerSimOpenCount(0));
  DevDrawerSimSetOpen(0, false);
  EXPECT_EQ(0, DevDrawerIsOpen(0));
  Settings("DRAWERNOSENSOR=1\r\n");
  const size_t asked = TerminalSim().Requests().size();
  EXPECT_EQ(1, DevDrawerIsOpen(1));
  EXPECT_EQ(asked, TerminalSim().Requests().size());   // no device was asked
  FakeOpos opos;
  Settings("");
  g_Platform = 7;
  OposSetDevice(&opos);
  EXPECT_EQ(1, DevDrawerIsOpen(1));   // OPOS drawer 2
  EXPECT_EQ(0, DevDrawerIsOpen(0));
}

TEST_F(DeviceLayerTest, DirectDrawerLibraryMissingIsLoggedOnce) {
  CDrawerDirect::Reset();
  g_Platform = 9;
  EXPECT_EQ(1, DevDrawerOpen(0));
  EXPECT_EQ(1, DevDrawerOpen(0));
  EXPECT_EQ(0, DevDrawerIsOpen(0));
  EXPECT_EQ(1, LogCount("CDrawerDirect load fail 1"));
  EXPECT_TRUE(TerminalSim().Requests().empty());
}

TEST_F(DeviceLayerTest, DrawerSettingParse) {
  std::string printer;
  int on = 0, off = 0;
  EXPECT_FALSE(DevDrawerSetting(printer, on, off));
  EXPECT_EQ(100, on);
  EXPECT_EQ(200, off);
  Settings("DRAWER=BAR\t 30 , 40\r\n");
  EXPECT_TRUE(DevDrawerSetting(printer, on, off));
  EXPECT_EQ("BAR", printer);
  EXPECT_EQ(30, on);
  EXPECT_EQ(40, off);
}

TEST_F(DeviceLayerTest, CardReadRoutes) {
  // The terminal's reader: track 2's 4-bit digits as characters and a zero byte after them.
  DevMcrSimSwipe("B4711^X", "123");
  char t1[100] = {}, t2[100];
  std::memset(t2, 'z', sizeof t2);
  int l1 = sizeof t1, l2 = sizeof t2;
  EXPECT_EQ(1, DevMcrRead(t1, &l1, t2, &l2));
  EXPECT_EQ("B4711^X", std::string(t1, static_cast<size_t>(l1)));
  ASSERT_EQ(3, l2);
  EXPECT_STREQ("123", t2);
  l1 = l2 = 50;
  EXPECT_EQ(1, DevMcrRead(t1, &l1, t2, &l2));   // nothing more
  EXPECT_EQ(0, l1);
  EXPECT_EQ(0, l2);

  // The keyboard wedge on platform 2, whatever the reader type.
  g_Platform = 2;
  DevMcrTypeSet(7);
  DevWedgeMcrSet("T1", "5555");
  l1 = l2 = 50;
  EXPECT_EQ(1, DevMcrRead(t1, &l1, t2, &l2));
  EXPECT_EQ(4, l2);
  EXPECT_EQ("5555", std::string(t2, 4));

  // OPOS on platform 6: lengths 0 without the device, its tracks with it.
  g_Platform = 6;
  DevMcrTypeSet(1);
  l1 = l2 = 50;
  EXPECT_EQ(1, DevMcrRead(t1, &l1, t2, &l2));
  EXPECT_EQ(0, l2);
  FakeOpos opos;
  OposSetDevice(&opos);
  l1 = l2 = 50;
  EXPECT_EQ(1, DevMcrRead(t1, &l1, t2, &l2));
  EXPECT_EQ(3, l2);
  // Another reader type on a terminal: nothing read.
  g_Platform = 0;
  DevMcrTypeSet(5);
  DevMcrSimSwipe("", "9");
  l1 = l2 = 50;
  EXPECT_EQ(1, DevMcrRead(t1, &l1, t2, &l2));
  EXPECT_EQ(0, l2);
}

TEST_F(DeviceLayerTest, OposRouterPassesByOperation) {
  FakeOpos first, second;
  COPOSQ9Helper router;
  EXPECT_EQ(0, router.DrawerOpenDrawer(1));   // no target: the default
  int32_t result = 0, extended = 5;
  router.GetReturnCodes(&result, &extended);
  EXPECT_EQ(999, result);
  router.SetTargets(&first, &second);
  EXPECT_EQ(1, router.DrawerOpenDrawer(2));
  EXPECT_EQ(std::vector<int>{2}, first.opened);
  EXPECT_TRUE(second.opened.empty());
  EXPECT_EQ(0, router.DispClose());
  uint8_t key[8];
  int length = 8;
  first.key = second.key = true;
  EXPECT_EQ(0, router.KeyLockEStatus(key, length));

  // Message 1810 opens through the device object; another request does nothing.
  OposSetDevice(&router);
  oposDrawerOpen(1, 1);
  oposDrawerOpen(2, 1);
  EXPECT_EQ((std::vector<int>{2, 1}), first.opened);
  EXPECT_EQ(1, LogCount("oposDrawerOpen: request 2 1 ignored"));

  // Platform 4's clerk key: all 0xFF without a key, a short key padded with 0.
  OposSetDevice(nullptr);
  EXPECT_EQ(0, OposClerkKey(key));
  EXPECT_EQ("ffffffffffffffff", brenlo::posio::ToHex(key, 8));
  OposSetDevice(&first);
  EXPECT_EQ(1, OposClerkKey(key));
  EXPECT_EQ("abcd000000000000", brenlo::posio::ToHex(key, 8));
}

}  // namespace

namespace {

TEST(DeviceLayerMisc, PcFlagAndTheOldDisplay) {
  EXPECT_EQ(1, DevNotPcMode());
  DevSetPcMode(true);
  EXPECT_EQ(0, DevNotPcMode());
  DevSetPcMode(false);
  EXPECT_EQ(1, DevNotPcMode());
}

}  // namespace
