#include "till/peripherals/Indicators.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "touch/KWTouchPlusBind.h"

namespace {

constexpr const char* kCell = "TDTopBar.INDICS";
constexpr int kWifiPictures[6] = {252, 253, 254, 255, 256, 258};
constexpr int kCritical = 261, kLow = 264, kMedium = 265, kHigh = 266, kCharging = 267;
constexpr const char* kCriticalText = " Battery Critical!";

struct IndicatorState {
  bool initialised = false;
  bool demo = false;
  bool wifiOn = false;
  bool batteryOn = false;
  bool redraw = true;
  bool cellWanted = false;   // an indicator is configured: the screen's cell gets its zones
  int critical = 0, low = 0, high = 0;
  int lastLevel = -1;
  int prevFlag = -1, prevAc = -1;
  std::string sysRoot;
  void (*slot)(int, const char*) = nullptr;
  const brenlo::touch::KWTouchPlusApi* engine = nullptr;
  CIndicators::Shown shown;
};

// The polls run on the service thread, Initialize and Close on the main thread: one lock for all.
std::mutex g_Lock;
IndicatorState g_State;

std::string ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// Called with the lock held.
void SetupCell(const IndicatorState& s) {
  const auto* api = s.engine;
  if (!api || !s.cellWanted || !api->KWTSetZones || !api->KWTZoneSize2) return;
  api->KWTSetZones(kCell, 0, 4);
  api->KWTSetZones(kCell, 1, 4);
  api->KWTZoneSize2(kCell, 1, 1, 0, 0, 100, 100);
  api->KWTZoneSize2(kCell, 1, 2, 0, 0, 100, 100);
}

void Picture(const IndicatorState& s, int cell, int zone, int picture) {
  if (!s.engine) return;
  const auto& api = *s.engine;
  if (!api.KWTZoneBackColor || !api.KWTSetImageStyle || !api.KWTSetImageFromResource) return;
  api.KWTZoneBackColor(kCell, cell, zone, -1);
  api.KWTSetImageStyle(kCell, cell, zone, 0, 1);
  api.KWTSetImageFromResource(kCell, cell, zone, nullptr, picture);
}

void Slot9(IndicatorState& s, const char* text) {
  s.shown.slot9 = text;
  if (s.slot) s.slot(9, text);
}

}  // namespace

int IndicatorsBatteryFlag(const std::string& sysRoot, int* percent, int* acOnline) {
  const std::string folder = sysRoot + "/sys/class/power_supply";
  if (percent) *percent = 255;
  if (acOnline) *acOnline = 0;
  bool battery = false;
  int capacity = -1;
  std::string status;
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string type = ReadLine(folder + "/" + name + "/type");
    if (type == "Mains") {
      if (acOnline && ReadLine(folder + "/" + name + "/online") == "1") *acOnline = 1;
    } else if (type == "Battery" && !battery) {
      battery = true;
      const std::string text = ReadLine(folder + "/" + name + "/capacity");
      char* end = nullptr;
      long v = std::strtol(text.c_str(), &end, 10);
      if (!text.empty() && end && *end == 0 && v >= 0 && v <= 100) capacity = static_cast<int>(v);
      status = ReadLine(folder + "/" + name + "/status");
    }
  }
  if (!battery) return 128;
  if (capacity < 0) return 255;
  if (percent) *percent = capacity;
  int flag = 0;
  if (capacity > 66) flag |= 1;
  if (capacity < 33) flag |= 2;
  if (capacity < 5) flag |= 4;
  if (status == "Charging") flag |= 8;
  return flag;
}

int IndicatorsWifiQuality(const std::string& sysRoot) {
  std::ifstream in(sysRoot + "/proc/net/wireless");
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(in, line); ++skip) {
  }
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, status;
    double link = 0;
    if (!(words >> name >> status >> link) || name.empty() || name.back() != ':') continue;
    int quality = static_cast<int>(link) * 100 / 70;
    return quality < 0 ? 0 : quality > 100 ? 100 : quality;
  }
  return -1;
}

int CIndicators::Initialize() {
  std::lock_guard<std::mutex> hold(g_Lock);
  IndicatorState& s = g_State;
  if (s.initialised) return 0;
  s.initialised = true;
  int mode = 0, level = 0;
  IniGetInt(nullptr, "INDICATORS", &mode);
  IniGetInt(nullptr, "INDICATORS_BATTMODELEVEL", &level);
  if (level < 1 || level > 90) level = 0;
  s.critical = level;
  s.low = level + (100 - level) / 3;
  s.high = level + 2 * (100 - level) / 3;
  if (mode == 0) return 0;   // a till without indicators never touches the screen's cell
  s.cellWanted = true;
  SetupCell(s);
  s.demo = (mode & 0x80) != 0;
  if (mode & 1) {
    s.wifiOn = true;
    if (IndicatorsWifiQuality(s.sysRoot) < 0) {
      LogPrintf("CIndicators::Initialize WlanEnumInterfaces failed with error: %u", 2u);
      s.wifiOn = s.demo;   // the demonstration shows full strength without asking
    }
  }
  if (mode & 2) s.batteryOn = true;
  return 1;
}

int CIndicators::Close() {
  std::lock_guard<std::mutex> hold(g_Lock);
  g_State.wifiOn = false;
  g_State.batteryOn = false;
  return 1;
}

void CIndicators::PollWiFi() {
  std::lock_guard<std::mutex> hold(g_Lock);
  IndicatorState& s = g_State;
  int quality;
  if (s.demo && s.wifiOn) quality = 100;
  else if (s.wifiOn) quality = IndicatorsWifiQuality(s.sysRoot);
  else return;
  if (quality < 0) quality = 0;
  int level = (quality + 10) / 20;
  if (level < 0 || level > 5) level = 0;
  if (level == s.lastLevel) return;
  Picture(s, 0, 0, kWifiPictures[level]);
  s.shown.wifiPicture = kWifiPictures[level];
  s.lastLevel = level;
}

void CIndicators::PollPower() {
  std::lock_guard<std::mutex> hold(g_Lock);
  IndicatorState& s = g_State;
  if (!s.batteryOn) return;
  int percent = 255, ac = 0;
  const int flag = IndicatorsBatteryFlag(s.sysRoot, &percent, &ac);
  if (flag == 255) {
    LogPrintf("CIndicators::PollPower GetSystemPowerStatus unknown BatteryFlag");
    s.batteryOn = false;
    return;
  }
  if (!s.demo && !s.redraw && flag == s.prevFlag && ac == s.prevAc) return;
  if (s.redraw) LogPrintf("CIndicators::PollPower: BLPC=%d  BLT=%d BFLT=%d", percent, -1, -1);
  int picture;
  if (s.critical) {
    picture = percent < s.critical ? kCritical : percent <= s.low ? kLow : percent > s.high ? kHigh : kMedium;
    Slot9(s, picture == kCritical ? kCriticalText : "");
  } else {
    const bool criticalBit = flag != 128 && (flag & 4);
    picture = criticalBit ? kCritical : flag != 128 && (flag & 2) ? kLow : flag != 128 && (flag & 1) ? kHigh : kMedium;
    const bool wasCritical = s.prevFlag >= 0 && s.prevFlag != 128 && (s.prevFlag & 4);
    if (criticalBit && !wasCritical) Slot9(s, kCriticalText);
    if (!criticalBit && wasCritical) Slot9(s, "");
  }
  Picture(s, 1, 1, picture);
  const bool charging = flag != 128 && (flag & 8);
  if (charging) Picture(s, 1, 2, kCharging);
  s.shown.batteryPicture = picture;
  s.shown.charging = charging ? 1 : 0;
  s.prevFlag = flag;
  s.prevAc = ac;
  s.redraw = false;
}

void CIndicators::SetSysRoot(const std::string& root) {
  std::lock_guard<std::mutex> hold(g_Lock);
  g_State.sysRoot = root;
}

void CIndicators::SetStatusSlot(void (*show)(int slot, const char* text)) {
  std::lock_guard<std::mutex> hold(g_Lock);
  g_State.slot = show;
}

void CIndicators::SetScreen(const brenlo::touch::KWTouchPlusApi* engine) {
  std::lock_guard<std::mutex> hold(g_Lock);
  IndicatorState& s = g_State;
  if (s.engine == engine) return;
  s.engine = engine;
  if (!engine) return;
  SetupCell(s);
  s.redraw = true;
  s.lastLevel = -1;
}

CIndicators::Shown CIndicators::State() {
  std::lock_guard<std::mutex> hold(g_Lock);
  return g_State.shown;
}

void CIndicators::Reset() {
  std::lock_guard<std::mutex> hold(g_Lock);
  const std::string root = g_State.sysRoot;
  auto slot = g_State.slot;
  g_State = IndicatorState{};
  g_State.sysRoot = root;
  g_State.slot = slot;
}
