#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/peripherals/Indicators.h"
#include "touch/KWTouchPlusBind.h"

namespace {

// A system's files below a folder of the test's own: one battery, a mains supply, a wireless card.
class IndicatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CIndicators::Reset();
    CIndicators::SetSysRoot(root_.Path("sys-root"));
    CIndicators::SetStatusSlot(&Slot);
    g_Slot9.clear();
  }
  void TearDown() override {
    CIndicators::Reset();
    CIndicators::SetSysRoot("");
    CIndicators::SetStatusSlot(nullptr);
    SetTillSettingsPath("");
  }
  void Settings(const std::string& lines) {
    ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\n" + lines));
    SetTillSettingsPath(root_.Path("Orvant.INI"));
  }
  void Battery(const std::string& capacity, const std::string& status) {
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/BAT0/type", "Battery\n"));
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/BAT0/capacity", capacity + "\n"));
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/BAT0/status", status + "\n"));
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/AC/type", "Mains\n"));
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/AC/online", status == "Charging" ? "1\n" : "0\n"));
  }
  static void Slot(int slot, const char* text) {
    if (slot == 9) g_Slot9 = text;
  }
  static std::string g_Slot9;
  brenlo::paths::TempRoot root_;
};
std::string IndicatorsTest::g_Slot9;

TEST_F(IndicatorsTest, BatteryFlags) {
  struct Case {
    const char* capacity;
    const char* status;
    int flag;
  };
  const Case cases[] = {{"67", "Discharging", 1}, {"66", "Discharging", 0}, {"32", "Discharging", 2},
                        {"4", "Discharging", 6},  {"90", "Charging", 9},    {"x", "Full", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    Battery(c.capacity, c.status);
    int percent = 0, ac = 0;
    EXPECT_EQ(c.flag, IndicatorsBatteryFlag(root_.Path("sys-root"), &percent, &ac));
  }
  EXPECT_EQ(128, IndicatorsBatteryFlag(root_.Path("nothing-here"), nullptr, nullptr));
}

TEST_F(IndicatorsTest, OwnLevelsPicturesAndTheCriticalMessage) {
  Settings("INDICATORS=2\r\nINDICATORS_BATTMODELEVEL=40\r\n");
  ASSERT_EQ(1, CIndicators::Initialize());
  EXPECT_EQ(0, CIndicators::Initialize());   // once
  struct Case {
    const char* capacity;
    int picture;
    const char* slot9;
  };
  const Case cases[] = {{"39", 261, " Battery Critical!"}, {"40", 264, ""}, {"60", 264, ""},
                        {"61", 265, ""},                    {"80", 265, ""}, {"81", 266, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    // Each capacity on its own start: a poll draws only when the flag or the mains changes.
    CIndicators::Reset();
    CIndicators::SetSysRoot(root_.Path("sys-root"));
    CIndicators::Initialize();
    Battery(c.capacity, "Discharging");
    CIndicators::PollPower();
    EXPECT_EQ(c.picture, CIndicators::State().batteryPicture);
    EXPECT_EQ(c.slot9, CIndicators::State().slot9);
    EXPECT_EQ(c.slot9, g_Slot9);
    EXPECT_EQ(0, CIndicators::State().charging);
  }
  Battery("70", "Charging");
  CIndicators::PollPower();
  EXPECT_EQ(1, CIndicators::State().charging);
}

TEST_F(IndicatorsTest, SystemFlagsWithoutOwnLevels) {
  Settings("INDICATORS=3\r\nINDICATORS_BATTMODELEVEL=95\r\n");   // 95 counts as none
  ASSERT_TRUE(root_.Write("sys-root/proc/net/wireless",
                          "Inter-| sta-|   Quality        |\n face | tus | link level noise |\n"
                          " wlan0: 0000   35.  -56.  -256        0      0      0      0      0        0\n"));
  Battery("3", "Discharging");
  ASSERT_EQ(1, CIndicators::Initialize());
  CIndicators::PollWiFi();
  EXPECT_EQ(255, CIndicators::State().wifiPicture);   // 35 x 100 / 70 = 50: level 3
  CIndicators::PollPower();
  EXPECT_EQ(261, CIndicators::State().batteryPicture);
  EXPECT_EQ(" Battery Critical!", g_Slot9);
  Battery("50", "Discharging");
  CIndicators::PollPower();
  EXPECT_EQ(265, CIndicators::State().batteryPicture);
  EXPECT_EQ("", g_Slot9);
}

// A touch engine that writes down what is drawn: "zones <cell>", "picture <cell>.<zone> <picture>".
std::vector<std::string> g_Drawn;
brenlo::touch::KWTouchPlusApi RecordingEngine() {
  brenlo::touch::KWTouchPlusApi api;
  api.KWTSetZones = [](const char* address, int cell, int) {
    g_Drawn.push_back(std::string(address) + " zones " + std::to_string(cell));
  };
  api.KWTZoneSize2 = [](const char*, int, int, float, float, float, float) {};
  api.KWTZoneBackColor = [](const char*, int, int, int) {};
  api.KWTSetImageStyle = [](const char*, int, int, int, int) {};
  api.KWTSetImageFromResource = [](const char* address, int cell, int zone, KWTModule, int picture) {
    g_Drawn.push_back(std::string(address) + " picture " + std::to_string(cell) + "." + std::to_string(zone) + " " +
                      std::to_string(picture));
  };
  return api;
}

// Without a screen the indicators keep their state and draw nothing; once the shell signals the open
// screen its cell is set up and the next polls draw in full; from the close on nothing is drawn again.
TEST_F(IndicatorsTest, DrawsOnlyWhileTheScreenIsOpen) {
  const brenlo::touch::KWTouchPlusApi engine = RecordingEngine();
  g_Drawn.clear();
  Settings("INDICATORS=3\r\n");
  ASSERT_TRUE(root_.Write("sys-root/proc/net/wireless", "h1\nh2\n wlan0: 0000   35.  -56.  -256 0 0 0 0 0 0\n"));
  Battery("90", "Charging");
  ASSERT_EQ(1, CIndicators::Initialize());
  CIndicators::PollWiFi();
  CIndicators::PollPower();
  EXPECT_EQ(255, CIndicators::State().wifiPicture);
  EXPECT_EQ(266, CIndicators::State().batteryPicture);
  EXPECT_TRUE(g_Drawn.empty());

  CIndicators::SetScreen(&engine);
  CIndicators::PollWiFi();
  CIndicators::PollPower();
  EXPECT_EQ((std::vector<std::string>{"TDTopBar.INDICS zones 0", "TDTopBar.INDICS zones 1",
                                      "TDTopBar.INDICS picture 0.0 255", "TDTopBar.INDICS picture 1.1 266",
                                      "TDTopBar.INDICS picture 1.2 267"}),
            g_Drawn);

  g_Drawn.clear();
  CIndicators::SetScreen(nullptr);
  Battery("3", "Discharging");
  CIndicators::PollPower();
  EXPECT_EQ(261, CIndicators::State().batteryPicture);
  EXPECT_EQ(" Battery Critical!", g_Slot9);   // the status line is not the screen's cell
  EXPECT_TRUE(g_Drawn.empty());
}

TEST_F(IndicatorsTest, WifiQuality) {
  EXPECT_EQ(-1, IndicatorsWifiQuality(root_.Path("sys-root")));
  ASSERT_TRUE(root_.Write("sys-root/proc/net/wireless", "h1\nh2\n wlan0: 0000   70.  -56.  -256 0 0 0 0 0 0\n"));
  EXPECT_EQ(100, IndicatorsWifiQuality(root_.Path("sys-root")));
}

}  // namespace
