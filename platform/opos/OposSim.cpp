#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/opos/Opos.h"
#include "platform/paths/Paths.h"
#include "platform/watch/ArrivalWatch.h"

namespace brenlo::opos {

namespace {

enum class Kind { kMsr, kDisplay, kDrawer, kKeylock };

// One class's dispatch ids: methods and properties by OPOS name, and its event ids (0 none).
struct ClassTable {
  Kind kind;
  std::map<int, std::string> methods;
  std::map<int, std::string> properties;
  int dataEvent = 0, directIoEvent = 0, errorEvent = 0, statusEvent = 0;
};

// The terminals' standard controls, then the vendor controls of the bridge library.
const std::map<std::string, ClassTable>& Classes() {
  static const auto* classes = new std::map<std::string, ClassTable>([] {   // read by the event thread to the end
    std::map<std::string, ClassTable> c;
    const std::map<int, std::string> common = {{37, "Open"}, {32, "ClaimDevice"}, {35, "Close"}};
    auto with = [&](std::map<int, std::string> more) {
      more.insert(common.begin(), common.end());
      return more;
    };
    c["{CCB90122-B81E-11D2-AB74-0040054C3719}"] = {
        Kind::kMsr, common,
        {{17, "DeviceEnabled"}, {16, "DataEventEnabled"}, {10, "Property10"}, {65, "Track1Data"},
         {67, "Track2Data"}, {69, "Track3Data"}},
        1, 2, 3, 5};
    c["{CCB90042-B81E-11D2-AB74-0040054C3719}"] = {Kind::kDrawer, with({{38, "ReleaseDevice"}, {60, "OpenDrawer"}}),
                                                   {{17, "DeviceEnabled"}, {51, "DrawerOpened"}}, 0, 0, 0, 5};
    c["{CCB90102-B81E-11D2-AB74-0040054C3719}"] = {Kind::kDisplay, with({{81, "ClearText"}, {85, "DisplayTextAt"}}),
                                                   {{17, "DeviceEnabled"}}, 0, 0, 0, 5};
    c["{D6810AA3-45D7-11CF-88F3-02608CA3BE43}"] = {
        Kind::kMsr, {{34, "Open"}, {35, "Close"}, {57, "ClaimDevice"}},
        {{3, "DataEventEnabled"}, {4, "DeviceEnabled"}, {44, "Property44"}, {21, "Track1Data"}, {22, "Track2Data"},
         {23, "Track3Data"}},
        1, 2, 3, 4};
    c["{CE3694E3-0FC2-11D0-8370-444553540000}"] = {
        Kind::kDisplay,
        {{39, "Open"}, {40, "ClaimDevice"}, {42, "Close"}, {46, "CreateWindow"}, {47, "DestroyWindow"},
         {49, "DisplayTextAt"}, {50, "ClearText"}},
        {{2, "DeviceEnabled"}, {27, "CurrentWindow"}, {33, "MarqueeType"}, {34, "MarqueeUnitWait"},
         {35, "MarqueeRepeatWait"}},
        0, 0, 0, 0};
    c["{38081423-01E0-11D0-9DD7-48543300406B}"] = {Kind::kDrawer,
                                                   {{21, "Open"}, {17, "ClaimDevice"}, {18, "Close"}, {22, "OpenDrawer"}},
                                                   {{6, "DeviceEnabled"}, {13, "DrawerOpened"}}, 1, 0, 0, 0};
    c["{1531CAC3-0494-11D0-99CF-00403321A243}"] = {Kind::kKeylock, {{16, "Open"}, {17, "Close"}},
                                                   {{3, "DeviceEnabled"}, {40, "KeyValue"}}, 0, 0, 0, 2};
    return c;
  }());
  return *classes;
}

void (*g_LogSink)(const char*) = nullptr;

void Log(const std::string& line) {
  if (g_LogSink) g_LogSink(line.c_str());
  else std::fprintf(stderr, "%s\n", line.c_str());
}

bool IsFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool KnownName(const std::string& name) {
  static const std::set<std::string> standard = {
      "DefaultMsr", "MSR210D", "DefaultCashDrawer", "PexonDrawer1", "PexonDrawer2", "OspreyDraw1", "OspreyDraw2",
      "HeronDrawer1", "HeronDrawer2", "CashDrawer1", "CashDrawer2", "JENCD", "JENCD2", "CD01", "CD02",
      "DefaultLineDisplay", "itronGU7LineDisplay", "EnnoVFD-OPOS", "VFD01", "MCRRMS", "LIUST51", "DRWST", "DRWEX",
      "STA10EKEY"};
  if (name.empty()) return false;
  if (standard.count(name)) return true;
  FILE* f = std::fopen((SimFolder() + "/devices.txt").c_str(), "r");
  if (!f) return false;
  char line[256];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    std::string l = line;
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r' || l.back() == ' ')) l.pop_back();
    found = l == name;
  }
  std::fclose(f);
  return found;
}

std::string Shown(const Value& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  return std::to_string(std::get<int32_t>(v));
}

std::mutex g_LogLock;

void WriteCall(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_LogLock);
  const std::string folder = SimFolder();
  if (!IsFolder(folder)) return;
  if (FILE* f = std::fopen((folder + "/calls.log").c_str(), "a")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

class SimControl;

// The open controls by device name (several controls may share one), for the events.
struct Registry {
  std::mutex lock;
  std::multimap<std::string, SimControl*> open;
};
Registry& Opened() {
  static Registry* r = new Registry;   // lives as long as the event thread that reads it
  return *r;
}

void StartEventThread();

struct PendingData {
  int32_t status;
  std::string tracks[3];
};

class SimControl : public IOposControl {
 public:
  explicit SimControl(const ClassTable& table) : table_(table) {}
  ~SimControl() override {
    Advise(nullptr);
    Unregister();
  }

  int32_t Invoke(int dispid, const std::vector<Value>& args) override {
    auto m = table_.methods.find(dispid);
    if (m == table_.methods.end()) return kIllegal;
    const std::string& op = m->second;
    std::string shown;
    for (size_t i = op == "Open" ? 1 : 0; i < args.size(); ++i) {
      if (!shown.empty()) shown += ',';
      shown += Shown(args[i]);
    }
    std::unique_lock<std::mutex> hold(lock_);
    if (op == "Open") {
      const std::string name = args.empty() ? "" : AsText(args[0]);
      WriteCall(name + " Open()");
      if (!name_.empty()) return kIllegal;
      if (!IsFolder(SimFolder()) || !KnownName(name)) return kNoExist;
      name_ = name;
      hold.unlock();
      Register();
      StartEventThread();
      return kSuccess;
    }
    WriteCall((name_.empty() ? "-" : name_) + " " + op + "(" + shown + ")");
    if (name_.empty()) return kClosed;
    if (op == "Close") {
      Reset();
      hold.unlock();
      Unregister();
      return kSuccess;
    }
    if (op == "ClaimDevice") {
      claimed_ = true;
      return kSuccess;
    }
    if (op == "ReleaseDevice") {
      if (!claimed_) return kNotClaimed;
      claimed_ = enabled_ = false;
      return kSuccess;
    }
    if (!enabled_) return kDisabled;
    if (op == "OpenDrawer") drawerOpened_ = 1;
    if (op == "CreateWindow") values_[PropertyId("CurrentWindow")] = 1;
    if (op == "DestroyWindow") values_[PropertyId("CurrentWindow")] = 0;
    return kSuccess;
  }

  int32_t Set(int dispid, const Value& value) override {
    auto p = table_.properties.find(dispid);
    if (p == table_.properties.end()) return kIllegal;
    {
      std::lock_guard<std::mutex> hold(lock_);
      WriteCall((name_.empty() ? "-" : name_) + " " + p->second + "=" + AsText(value));
      if (name_.empty()) return kClosed;
      if (p->second == "DeviceEnabled") {
        if (table_.kind != Kind::kKeylock && !claimed_ && AsInt(value)) return kNotClaimed;
        enabled_ = AsInt(value) != 0;
      } else if (p->second == "DataEventEnabled") {
        dataEvents_ = AsInt(value) != 0;
      } else {
        values_[dispid] = value;
        return kSuccess;
      }
    }
    // A host that turns data events on from inside an event gets the next one when that event returns.
    if (deliveringOn_ != std::this_thread::get_id()) DeliverPending();
    return kSuccess;
  }

  Value Get(int dispid) override {
    std::lock_guard<std::mutex> hold(lock_);
    auto p = table_.properties.find(dispid);
    if (p == table_.properties.end()) return 0;
    if (p->second == "DeviceEnabled") return enabled_ ? 1 : 0;
    if (p->second == "DataEventEnabled") return dataEvents_ ? 1 : 0;
    if (p->second == "DrawerOpened") return drawerOpened_;
    for (int t = 0; t < 3; ++t)
      if (p->second == "Track" + std::to_string(t + 1) + "Data") return tracks_[t];
    auto v = values_.find(dispid);
    return v == values_.end() ? Value(0) : v->second;
  }

  void Advise(IOposEvents* sink) override {
    if (sink == nullptr && deliveringOn_ != std::this_thread::get_id()) {
      std::lock_guard<std::recursive_mutex> wait(deliver_);   // an event in flight ends first
      sink_ = nullptr;
      return;
    }
    sink_ = sink;
  }

  // One event line's verb and the rest, for this control (on any thread).
  void Play(const std::string& verb, const std::string& rest, const std::string& line) {
    std::istringstream in(rest);
    if (verb == "data" && table_.kind == Kind::kMsr) {
      PendingData d{};
      std::string status;
      in >> status;
      char* end = nullptr;
      d.status = static_cast<int32_t>(std::strtoul(status.c_str(), &end, 16));
      if (status.empty() || (end && *end)) return Bad(line);
      std::string tracks;
      std::getline(in >> std::ws, tracks);
      if (tracks.size() > 1 && tracks[0] == '|' && std::count(tracks.begin(), tracks.end(), '|') > 2) tracks.erase(0, 1);
      for (int t = 0, at = 0; t < 3; ++t) {
        const size_t bar = tracks.find('|', static_cast<size_t>(at));
        d.tracks[t] = tracks.substr(static_cast<size_t>(at), bar == std::string::npos ? std::string::npos : bar - at);
        at = bar == std::string::npos ? static_cast<int>(tracks.size()) : static_cast<int>(bar) + 1;
      }
      {
        std::lock_guard<std::mutex> hold(lock_);
        pending_.push_back(d);
      }
      DeliverPending();
      return;
    }
    if (verb == "directio" && table_.directIoEvent) {
      int32_t number = 0;
      if (!(in >> number)) return Bad(line);
      std::string text;
      std::getline(in >> std::ws, text);
      std::vector<Value> args = {number, 0, text};
      Fire(table_.directIoEvent, args);
      return;
    }
    if (verb == "error" && table_.errorEvent) {
      int32_t result = 0, extended = 0;
      if (!(in >> result >> extended)) return Bad(line);
      std::vector<Value> args = {result, extended, 1, 12};   // locus input, response clear
      Fire(table_.errorEvent, args);
      return;
    }
    if (verb == "drawer" && table_.kind == Kind::kDrawer) {
      int32_t open = -1;
      if (!(in >> open) || (open != 0 && open != 1)) return Bad(line);
      {
        std::lock_guard<std::mutex> hold(lock_);
        drawerOpened_ = open;
      }
      std::vector<Value> args = {open};
      if (table_.statusEvent) Fire(table_.statusEvent, args);
      else if (table_.dataEvent) Fire(table_.dataEvent, args);
      return;
    }
    if (verb == "key" && table_.kind == Kind::kKeylock) {
      std::string text;
      std::getline(in >> std::ws, text);
      {
        std::lock_guard<std::mutex> hold(lock_);
        values_[PropertyId("KeyValue")] = text;
      }
      std::vector<Value> args = {0};
      Fire(table_.statusEvent, args);
      return;
    }
    Bad(line);
  }

 private:
  int PropertyId(const std::string& name) const {
    for (const auto& [id, n] : table_.properties)
      if (n == name) return id;
    return -1;
  }
  void Reset() {
    name_.clear();
    claimed_ = enabled_ = dataEvents_ = false;
    pending_.clear();
  }
  void Register() {
    std::lock_guard<std::mutex> hold(Opened().lock);
    Opened().open.emplace(name_, this);
  }
  void Unregister() {
    std::lock_guard<std::mutex> hold(Opened().lock);
    for (auto it = Opened().open.begin(); it != Opened().open.end();) {
      if (it->second == this) it = Opened().open.erase(it);
      else ++it;
    }
  }
  // Data events go one at a time: a delivered one turns data events off until the host turns them on.
  void DeliverPending() {
    std::lock_guard<std::recursive_mutex> one(deliver_);
    for (;;) {
      PendingData d;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (pending_.empty() || !dataEvents_ || !enabled_) return;
        d = pending_.front();
        pending_.erase(pending_.begin());
        dataEvents_ = false;
        for (int t = 0; t < 3; ++t) tracks_[t] = d.tracks[t];
      }
      std::vector<Value> args = {d.status};
      Fire(table_.dataEvent, args);
    }
  }
  void Fire(int dispid, std::vector<Value>& args) {
    std::lock_guard<std::recursive_mutex> hold(deliver_);
    IOposEvents* sink = sink_;
    if (!sink || !dispid) return;
    const std::thread::id outer = deliveringOn_;
    deliveringOn_ = std::this_thread::get_id();
    sink->OnOposEvent(dispid, args);
    deliveringOn_ = outer;
  }
  void Bad(const std::string& line) { Log("OPOS simulator: event line not understood: " + line); }

  const ClassTable& table_;
  std::mutex lock_;
  std::recursive_mutex deliver_;
  std::atomic<IOposEvents*> sink_{nullptr};
  std::atomic<std::thread::id> deliveringOn_{};
  std::string name_;
  bool claimed_ = false, enabled_ = false, dataEvents_ = false;
  int32_t drawerOpened_ = 0;
  std::string tracks_[3];
  std::vector<PendingData> pending_;
  std::map<int, Value> values_;
};

std::atomic<void (*)()> g_TestPress{nullptr};

void PlayLine(const std::string& raw) {
  std::string line = raw;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.empty()) return;
  std::istringstream in(line);
  std::string device, verb;
  in >> device >> verb;
  std::string rest;
  std::getline(in, rest);
  if (device == "Test" && verb == "press") {
    if (auto press = g_TestPress.load()) press();
    return;
  }
  std::vector<SimControl*> targets;
  {
    std::lock_guard<std::mutex> hold(Opened().lock);
    auto [from, to] = Opened().open.equal_range(device);
    for (auto it = from; it != to; ++it) targets.push_back(it->second);
  }
  if (targets.empty() || verb.empty()) {
    Log("OPOS simulator: no open device for event line: " + line);
    return;
  }
  for (SimControl* c : targets) c->Play(verb, rest, line);
}

std::mutex g_PollLock;

int PollFolder() {
  std::lock_guard<std::mutex> hold(g_PollLock);
  const std::string folder = SimFolder() + "/events";
  int lines = 0;
  for (const std::string& name : watch::FilesInNameOrder(folder)) {
    if (name[0] == '.') continue;   // a file still being written under a hidden name
    const std::string path = folder + "/" + name;
    std::vector<std::string> taken;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      char buffer[1024];
      while (std::fgets(buffer, sizeof buffer, f)) taken.emplace_back(buffer);
      std::fclose(f);
    }
    ::unlink(path.c_str());
    for (const std::string& l : taken) {
      PlayLine(l);
      ++lines;
    }
  }
  return lines;
}

std::once_flag g_EventThread;

void StartEventThread() {
  std::call_once(g_EventThread, [] {
    std::thread([] {
      watch::ArrivalWatch w;
      std::string watched;
      for (;;) {
        const std::string folder = SimFolder() + "/events";
        if (folder != watched) {
          ::mkdir(folder.c_str(), 0777);
          w.Open(folder);
          watched = folder;
        }
        PollFolder();
        w.Wait(250);
      }
    }).detach();
  });
}

}  // namespace

std::unique_ptr<IOposControl> CreateControl(const std::string& classId) {
  std::string id = classId;
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
  auto it = Classes().find(id);
  if (it == Classes().end()) return nullptr;
  return std::make_unique<SimControl>(it->second);
}

void SetLogSink(void (*sink)(const char* line)) { g_LogSink = sink; }

void SetTestButtonSink(void (*press)()) { g_TestPress = press; }

std::string SimFolder() { return paths::InstallRoot() + "/sim/opos"; }

int SimPoll() {
  if (!IsFolder(SimFolder())) return 0;
  return PollFolder();
}

}  // namespace brenlo::opos
