// devdrive: drives the terminal library and the till's device layer step by step, one line of output
// per step, for checks against posiosim's log and serial pseudo-terminals.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "devices/DevPanel5/DevPanel5.h"
#include "devices/DevPanel5/Devices.h"
#include "devices/DevPanel5/Library.h"
#include "platform/beep/Beep.h"
#include "platform/paths/Paths.h"
#include "platform/posio/Posio.h"
#include "platform/serial/SerialPort.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "devices/OsProbe/OsProbe.h"
#include "till/peripherals/CLKeyQ5.h"
#include "till/peripherals/DevDrawer.h"
#include "till/peripherals/Indicators.h"
#include "till/peripherals/Scanner.h"
#include "till/peripherals/iButtonSer.h"
#include "till/peripherals/tools/Ds2480Player.h"
#include "till/peripherals/DevMcr.h"
#include "till/peripherals/Install.h"
#include "till/peripherals/OposStart.h"
#include "till/spooler/SpoolFiles.h"
#include "till/spooler/tools/DevdriveOpos.h"
#include "till/spooler/tools/DevdriveSmartCard.h"

namespace {

const char kUsage[] =
    "usage: devdrive [--root DIR] [--type N] [--platform N] [--map COMn=PATH]... [--ini KEY=VALUE]...\n"
    "                [--sysroot DIR] STEP...\n"
    "Drives the terminal library DevPanel5 and the till's device layer, one output line per step:\n"
    "  <Export> ARGS...    a DevPanel5 export by name: '<Export> <result> <DevError> [outputs in hex]'\n"
    "                      (data arguments in hex, or *N for N bytes 'A'; '-' for the result of an\n"
    "                      export without one)\n"
    "  DevMcrRead          the device layer's card read: 'DevMcrRead 1 t1=<text> t2=<text>'\n"
    "  DevDrawerOpen D     the device layer's drawer: 'DevDrawerOpen <result>'\n"
    "  DevDrawerIsOpen D   'DevDrawerIsOpen <result>'\n"
    "  wait MS             sleeps\n"
    "  beeps               the PC speaker's tones so far, 'pitch ms' a line\n"
    "  scan PORT S         polls the scanner on PORT for S seconds: '308 <text> <value>' per code\n"
    "  clkey S             polls the platform-6 key reader (port 6) for S seconds: each new key in hex\n"
    "  ibutton PORT S      runs the iButton reader on PORT for S seconds: each new identity in hex\n"
    "  indicators          'wifi=<picture> battery=<picture> charging=<0|1> slot9=<text>'\n"
    "  osprobe             '<result> <major> <minor>' of GetOSVersion2\n"
    "%s"
    "devdrive ds2480 DEVICE --rom HEX [--rom HEX]... [--seconds S]: plays a DS2480B 1-Wire adapter\n"
    "with those buttons on the serial device until stopped (or S seconds).\n"
    "--root is the installation root (posiosim's sockets below it), --type the device type given to\n"
    "DevicesInit (default the platform), --platform the till's platform code (default 0), --map a serial\n"
    "port's device, --ini a line of the till's settings file (section KWNET).\n";

std::string g_Error;

// The usage with the OPOS words in their place.
std::string Usage() {
  const std::string usage = kUsage;
  const size_t at = usage.find("%s");
  return usage.substr(0, at)
      .append(devdrive::kOposUsage)
      .append(devdrive::kSmartCardUsage)
      .append(usage.substr(at + 2));
}

bool Int(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (!end || *end) return false;
  out = static_cast<int>(v);
  return true;
}

bool Data(const std::string& text, std::string& out) {
  if (!text.empty() && text[0] == '*') {
    int n = 0;
    if (!Int(text.substr(1), n) || n < 0 || n > 65536) return false;
    out.assign(static_cast<size_t>(n), 'A');
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!brenlo::posio::FromHex(text, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

std::string Hex(const char* data, int n) {
  return n > 0 ? brenlo::posio::ToHex(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(n)) : "";
}

void Print(const std::string& name, const std::string& result, const std::string& outputs = "") {
  std::cout << name << " " << result << " " << DevError() << (outputs.empty() ? "" : " " + outputs) << "\n";
}

// One export step: its arguments from args (moved past); false for a bad step.
bool Export(const std::string& name, std::vector<std::string>& args, size_t& at) {
  auto need = [&](size_t n, std::vector<int>& ints) {
    ints.clear();
    for (size_t i = 0; i < n; ++i) {
      int v = 0;
      if (at >= args.size() || !Int(args[at], v)) return false;
      ints.push_back(v);
      ++at;
    }
    return true;
  };
  std::vector<int> a;
  using One = int (*)(int);
  static const std::map<std::string, One> ones = {
      {"SioOpen", SioOpen},     {"SioClose", SioClose},     {"SioReopen", SioReopen},   {"SioClear", SioClear},
      {"SioModin", SioModin},   {"McrOpen", McrOpen},       {"DrawerIsOpen", DrawerIsOpen}, {"MatrixEnable", MatrixEnable},
      {"LCDBrightness", LCDBrightness}, {"DevicesInit", DevicesInit}};
  if (auto it = ones.find(name); it != ones.end()) {
    if (!need(1, a)) return false;
    Print(name, std::to_string(it->second(a[0])));
    return true;
  }
  if (name == "SioInit" || name == "SioInitEx") {
    const bool ex = name == "SioInitEx";
    if (!need(ex ? 4 : 3, a)) return false;
    Print(name, std::to_string(ex ? SioInitEx(a[0], a[1], a[2], a[3]) : SioInit(a[0], a[1], a[2])));
    return true;
  }
  if (name == "SioModout" || name == "SioSetBreak") {
    if (!need(2, a)) return false;
    Print(name, std::to_string(name == "SioModout" ? SioModout(a[0], a[1]) : SioSetBreak(a[0], a[1])));
    return true;
  }
  if (name == "SioWrite") {
    if (!need(1, a)) return false;
    std::string data;
    if (at >= args.size() || !Data(args[at], data)) return false;
    ++at;
    int timeout = 1000;
    if (at < args.size() && Int(args[at], timeout)) ++at;
    Print(name, std::to_string(SioWrite(a[0], data.data(), static_cast<int>(data.size()), timeout)));
    return true;
  }
  if (name == "SioReadx" || name == "SioReadw") {
    const bool w = name == "SioReadw";
    if (!need(w ? 3 : 2, a) || a[1] < 0 || a[1] > 65536) return false;
    std::string buffer(static_cast<size_t>(a[1]), '\0');
    int n = w ? SioReadw(a[0], buffer.data(), a[1], a[2]) : SioReadx(a[0], buffer.data(), a[1]);
    Print(name, std::to_string(n), Hex(buffer.data(), n));
    return true;
  }
  if (name == "McrOpenEx") {
    if (!need(7, a)) return false;
    Print(name, std::to_string(McrOpenEx(a[0], a[1], a[2], a[3], a[4], a[5], a[6])));
    return true;
  }
  if (name == "McrReadx") {
    char t1[80], t2[40];
    int l1 = 0, l2 = 0;
    int r = McrReadx(t1, &l1, t2, &l2);
    Print(name, std::to_string(r), Hex(t1, l1) + " " + Hex(t2, l2));
    return true;
  }
  if (name == "McrRead3Raw") {
    char raw[128];
    int length = sizeof raw;
    int r = McrRead3Raw(raw, &length);
    Print(name, std::to_string(r), Hex(raw, std::min(length, 128)));
    return true;
  }
  if (name == "BuzzOneShot") {
    if (!need(2, a)) return false;
    BuzzOneShot(a[0], a[1]);
    Print(name, "-");
    return true;
  }
  if (name == "BuzzOn" || name == "KeyOpen" || name == "DrawerOpen") {
    if (!need(1, a)) return false;
    if (name == "BuzzOn") BuzzOn(a[0]);
    else if (name == "KeyOpen") KeyOpen(a[0]);
    else DrawerOpen(a[0]);
    Print(name, "-");
    return true;
  }
  if (name == "BuzzOff") {
    BuzzOff();
    Print(name, "-");
    return true;
  }
  if (name == "CloseAllDevices") {
    CloseAllDevices();
    Print(name, "-");
    return true;
  }
  if (name == "KeyCode" || name == "CLCKeyAvailable" || name == "MatrixOpen" || name == "DevError") {
    int r = name == "KeyCode" ? KeyCode() : name == "CLCKeyAvailable" ? CLCKeyAvailable()
            : name == "MatrixOpen" ? MatrixOpen() : DevError();
    Print(name, std::to_string(r));
    return true;
  }
  if (name == "GetClerkKey") {
    uint8_t key[8] = {};
    int r = GetClerkKey(key);
    Print(name, std::to_string(r), Hex(reinterpret_cast<char*>(key), r));
    return true;
  }
  g_Error = "unknown step " + name;
  return false;
}

int g_PlatformArg = 0;

bool Step(std::vector<std::string>& args, size_t& at) {
  bool ok = true;
  if (devdrive::OposStep(args, at, g_PlatformArg, ok, g_Error)) return ok;
  if (devdrive::SmartCardStep(args, at, ok, g_Error)) return ok;
  const std::string word = args[at++];
  std::vector<int> a;
  auto one = [&](int& v) {
    if (at >= args.size() || !Int(args[at], v)) return false;
    ++at;
    return true;
  };
  if (word == "wait") {
    int ms = 0;
    if (!one(ms)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
  }
  if (word == "beeps") {
    brenlo::devpanel5::Buzzer().Join();
    for (const auto& t : brenlo::beep::SinkTones()) std::cout << t.pitchHz << " " << t.ms << "\n";
    return true;
  }
  if (word == "scan") {
    int port = 0, seconds = 0;
    if (!one(port) || !one(seconds)) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (ScannerPoll(port)) {
        char value[64];
        std::snprintf(value, sizeof value, "%.0f", ScannedValue());
        std::cout << "308 " << ScannedCode() << " " << value << std::endl;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return true;
  }
  if (word == "clkey") {
    int seconds = 0;
    if (!one(seconds)) return false;
    std::string last = "ffffffffffffffff";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      CLKeyQ5::Instance().Poll(10);
      uint8_t key[8];
      CLKeyQ5::Instance().GetKey(key);
      const std::string now = brenlo::posio::ToHex(key, 8);
      if (now != last) std::cout << now << std::endl;
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  if (word == "ibutton") {
    int port = 0, seconds = 0;
    if (!one(port) || !one(seconds)) return false;
    CiButtonSer& reader = CiButtonSer::Instance();
    reader.Start(port);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      uint8_t key[8];
      bool changed = false;
      reader.GetKey(key, &changed);
      if (changed) std::cout << brenlo::posio::ToHex(key, 8) << std::endl;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.Stop();
    return true;
  }
  if (word == "indicators") {
    CIndicators::PollWiFi();
    CIndicators::PollPower();
    const CIndicators::Shown shown = CIndicators::State();
    std::cout << "wifi=" << shown.wifiPicture << " battery=" << shown.batteryPicture << " charging=" << shown.charging
              << " slot9=" << shown.slot9 << "\n";
    return true;
  }
  if (word == "osprobe") {
    int major = 0, minor = 0;
    const int r = GetOSVersion2(&major, &minor);
    std::cout << r << " " << major << " " << minor << "\n";
    return true;
  }
  if (word == "DevMcrRead") {
    char t1[100] = {}, t2[100] = {};
    int l1 = sizeof t1, l2 = sizeof t2;
    int r = DevMcrRead(t1, &l1, t2, &l2);
    std::cout << "DevMcrRead " << r << " t1=" << std::string(t1, l1 > 0 ? l1 : 0)
              << " t2=" << std::string(t2, l2 > 0 ? l2 : 0) << "\n";
    return true;
  }
  if (word == "DevDrawerOpen" || word == "DevDrawerIsOpen") {
    int d = 0;
    if (!one(d)) return false;
    std::cout << word << " " << (word == "DevDrawerOpen" ? DevDrawerOpen(d) : DevDrawerIsOpen(d)) << "\n";
    return true;
  }
  return Export(word, args, at);
}

}  // namespace

// devdrive ds2480 DEVICE --rom HEX...: the adapter played until stopped.
volatile std::sig_atomic_t g_Stop = 0;

int PlayDs2480(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::cerr << Usage();
    return 2;
  }
  std::vector<std::vector<uint8_t>> roms;
  int seconds = 0;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    std::vector<uint8_t> rom;
    if (args[i] == "--rom" && brenlo::posio::FromHex(args[i + 1], rom) && rom.size() == 8) {
      roms.push_back(rom);
    } else if (!(args[i] == "--seconds" && Int(args[i + 1], seconds))) {
      std::cerr << "devdrive ds2480: --rom takes 16 hex digits\n";
      return 2;
    }
  }
  Ds2480Player player(roms);
  if (!player.Open(args[1])) {
    std::cerr << "devdrive ds2480: cannot open " << args[1] << "\n";
    return 1;
  }
  std::signal(SIGINT, [](int) { g_Stop = 1; });
  std::signal(SIGTERM, [](int) { g_Stop = 1; });
  std::atomic<bool> stop{false};
  std::thread watch([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 1000000);
    while (!g_Stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop = true;
  });
  player.Run(stop);
  watch.join();
  return 0;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "ds2480") return PlayDs2480(args);
  std::string root;
  int type = -1, platform = 0;
  std::vector<std::string> ini;
  size_t at = 0;
  for (; at < args.size(); ++at) {
    const std::string& arg = args[at];
    auto value = [&]() -> std::string { return at + 1 < args.size() ? args[++at] : std::string(); };
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage();
      return 0;
    } else if (arg == "--root") {
      root = value();
    } else if (arg == "--type") {
      if (!Int(value(), type)) break;
    } else if (arg == "--platform") {
      if (!Int(value(), platform)) break;
    } else if (arg == "--map") {
      const std::string map = value();
      int n = 0;
      size_t eq = map.find('=');
      if (map.compare(0, 3, "COM") != 0 || eq == std::string::npos || !Int(map.substr(3, eq - 3), n)) {
        std::cerr << "devdrive: --map takes COMn=PATH\n";
        return 2;
      }
      brenlo::serial::SetComPath(n, map.substr(eq + 1));
    } else if (arg == "--ini") {
      ini.push_back(value());
    } else if (arg == "--sysroot") {
      CIndicators::SetSysRoot(value());
    } else if (arg.compare(0, 2, "--") == 0) {
      std::cerr << "devdrive: unknown option " << arg << "\n";
      std::cerr << Usage();
      return 2;
    } else {
      break;
    }
  }
  if (!root.empty()) brenlo::paths::SetInstallRoot(root);
  g_TillNo = 1;
  g_Platform = platform;
  g_PlatformArg = platform;
  brenlo::peripherals::Install();
  brenlo::devpanel5::SetLogSink([](const char* line) {
    LogPrintf("%s", line);
    std::cerr << line << "\n";
  });
  DevDrawerSetPrinterCommand(&brenlo::spooler::OpenDrawerPrinter);
  // The settings lines in a file of their own below the root.
  std::string settings = "[KWNET]\r\n";
  for (const auto& line : ini) settings += line + "\r\n";
  const std::string settingsPath = brenlo::paths::Map("devdrive.ini");
  {
    std::ofstream out(settingsPath, std::ios::binary | std::ios::trunc);
    out << settings;
  }
  SetTillSettingsPath(settingsPath);
  LogOpen();
  DevicesInit(type >= 0 ? type : platform);
  CIndicators::Initialize();
  while (at < args.size()) {
    const std::string word = args[at];
    if (!Step(args, at)) {
      std::cerr << "devdrive: " << (g_Error.empty() ? "bad arguments for " + word : g_Error) << "\n";
      LogClose();
      return 2;
    }
  }
  brenlo::devpanel5::Buzzer().Join();
  CiButtonSer::Instance().Stop();
  OposShutdown();   // as the till ends: the device object finished, the pole display stopped
  LogClose();
  return 0;
}
