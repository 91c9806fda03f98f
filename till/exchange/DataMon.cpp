// The monitor object, its thread and cycle, and the running of change scripts.
#include "till/exchange/DataMon.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/exchange/NetMapCopy.h"
#include "till/exchange/ScriptDone.h"
#include "till/network/MasterState.h"
#include "till/network/TillName.h"
#include "till/opdb/TillDBConn.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/CellUtil.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Scheduler.h"

using brenlo::text::Format;

namespace {

std::atomic<int> g_Flags[kReloadFlagCount];
std::atomic<int> g_ListDeleteMarker{0};
std::atomic<bool> g_MonStarted{false};

std::mutex g_MonLock;
CDataMon* g_Mon = nullptr;
std::unique_ptr<CDataMon> g_Owned;   // a monitor of a tool or test, or of the thread
std::atomic<bool> g_ThreadEnded{true};
std::atomic<bool> g_StopBeforeMonitor{false};
// The monitor thread's object: joined by the stop that saw it end. It is never destroyed, so that a
// program ending while a monitor is still busy (a stop that timed out) does not abort on it.
std::mutex g_ThreadLock;
std::mutex g_EndLock;
std::condition_variable g_EndSignal;
std::thread& MonThread() {
  static auto* thread = new std::thread;
  return *thread;
}

const char* const kFlagNames[kReloadFlagCount] = {"cfgsys",   "cfgtill",  "texts",       "mixmatch",
                                                  "promos",   "forex",    "plumods",     "packages",
                                                  "printers", "tablestatus", "listsdeleted", "pass"};

// The transfer indicator of the information line, blinking at most twice a second while a long
// script runs.
class Indicator {
 public:
  Indicator() { ShowXferIndicator("INFOLINE", true, 1); }
  ~Indicator() { ShowXferIndicator("INFOLINE", false, 1); }
  void Tick() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(500)) return;
    last_ = now;
    on_ = !on_;
    ShowXferIndicator("INFOLINE", on_, 1);
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  bool on_ = true;
};

// The word at pos (after blanks, tabs and line ends), seen in place; pos moves past it.
std::string_view FirstWord(std::string_view s, size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
  const size_t start = pos;
  while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t' && s[pos] != '\n' && s[pos] != '\r') ++pos;
  return s.substr(start, pos - start);
}

bool StartsNoCase(std::string_view s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return s.size() >= n && brenlo::text::EqualNoCase(s.substr(0, n), prefix);
}

bool IsGoLine(std::string_view line) { return line.starts_with("--->GO"); }

// The leading blanks and line ends cut off in place.
void TrimLeft(std::string& s) { s.erase(0, std::min(s.size(), s.find_first_not_of(" \t\r\n\v\f"))); }

// A line without its trailing blanks, seen in place.
std::string_view TrimmedRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A script's text and its lines, seen in place in it.
struct Script {
  std::vector<uint8_t> text;
  std::vector<std::string_view> lines;
};

// The lines of a script, or false when it cannot be read.
bool ReadScript(const std::string& path, Script& script) {
  if (path.empty() || !brenlo::file::IsRegularFile(path)) return false;
  if (!brenlo::file::ReadWholeFile(path, script.text)) return false;
  brenlo::text::LineViews(std::string_view(reinterpret_cast<const char*>(script.text.data()), script.text.size()),
                          script.lines);
  return true;
}

// "-->FILEBEGIN" opens a file that must end with "-->FILEEND"; any other first line is complete.
bool Complete(const std::vector<std::string_view>& lines) {
  if (lines.empty() || !brenlo::text::EqualNoCase(TrimmedRight(lines[0]), "-->FILEBEGIN")) return true;
  for (size_t i = 1; i < lines.size(); ++i)
    if (brenlo::text::EqualNoCase(TrimmedRight(lines[i]), "-->FILEEND")) return true;
  return false;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A script read whole; false, logged for an incomplete one, when it cannot be run.
bool LoadScript(const std::string& path, const char* who, Script& script) {
  if (!ReadScript(path, script)) return false;
  if (Complete(script.lines)) return true;
  LogPrintf("%s incomplete file %s", who, BaseName(path).c_str());
  return false;
}

}  // namespace

std::atomic<int> g_RecomputeOffers{0};

bool DataMonFlagSet(DataMonFlag flag) { return g_Flags[flag].load() != 0; }
void DataMonSetFlag(DataMonFlag flag) { g_Flags[flag] = 1; }
void ClearReloadFlag(DataMonFlag flag) { g_Flags[flag] = 0; }
void ClearReloadFlags() {
  for (auto& f : g_Flags) f = 0;
}
std::string DataMonFlagNames() {
  std::string out;
  for (int i = 0; i < kReloadFlagCount; ++i)
    if (g_Flags[i].load()) out += (out.empty() ? "" : " ") + std::string(kFlagNames[i]);
  return out;
}

CDataMon::CDataMon() {
  rootFolder = brenlo::paths::InstallRoot();
  updateFolder = brenlo::paths::Map("UPDSQL");
  std::string in;
  if (IniGetString(nullptr, "INPATH", in) == 0 && !in.empty())
    inputFolder = brenlo::paths::Map(in);
  if (inputFolder.empty()) inputFolder = brenlo::paths::Map("COMMSIN");
  rejectFolder = brenlo::paths::Map("INRejects");
  distFolder = brenlo::paths::Map("DistSQL");
  const bool master = brenlo::network::IsMasterTill();
  for (auto& c : tillCounter) c = master ? 0 : -1;
  IniGetInt(nullptr, "DBTRANSACTIONMODE", &transactionMode);
  IniGetInt(nullptr, "DMLOGLEVEL", &logLevel);
  auto make = [](const std::string& folder) {
    brenlo::paths::MakeDirs(folder);
    brenlo::file::FolderSetShared(folder);   // the site's programs, nobody else
  };
  if (master) {
    make(updateFolder + "/NOW");
    make(inputFolder + "/NOW");
    make(rejectFolder);
  }
  InitFolders();
  brenlo::exchange::NetMapWriteCopy(g_TillNo);   // the map this till runs, for the others' check
  make(brenlo::paths::Map("DATA\\Images"));
  make(brenlo::paths::Map("DATA\\ProdInfo"));
  make(distFolder + "/Common");
  if (master) {
    for (int t = TillLow; t <= TillHigh && t <= 255; ++t) make(distFolder + Format("/Till%03d/Images", t));
    make(distFolder + "/DataDebug");
  }
}

bool CDataMon::ThisIsDataMaster() const {
  return brenlo::network::IsMasterTill() && (dataMasterTill == 0 || dataMasterTill == g_TillNo);
}

int CDataMon::ExecSQL(const std::string& path, bool whole, const std::string& recordAs) {
  Script script;
  if (!LoadScript(path, "CDataMon::ExecSQL", script)) return 0;
  const std::vector<std::string_view>& lines = script.lines;
  int execute = 1;
  if (!lines.empty()) {
    const std::string_view first = lines[0];
    if (ThisIsDataMaster() && first.rfind("-->NOTMASTER", 0) == 0) execute = 0;
    if (first.rfind(Format("-->NOT%03d", static_cast<int>(g_TillNo)), 0) == 0) execute = 0;
    if (StartsNoCase(first, "-->DUMMY")) execute = 0;
  }
  const bool transaction = (transactionMode || whole) && execute;
  if (transaction && !DBBeginTrans()) {
    LogPrintf("Datamon:ExecSQL cannot begin a transaction for %s", BaseName(path).c_str());
    return 0;
  }
  // The back office sees the update in the till status table.
  const bool posting = CGlobalStatus::UsePexonBOS();
  if (posting) CGlobalStatus::SetProgramStatus(12);
  g_ListDeleteMarker = 0;
  Indicator indicator;
  int ok = 1, executed = 0, failedLine = 0;
  std::string batch;
  for (size_t i = 0; i < lines.size() && !(transaction && !ok); ++i) {
    const std::string_view line = lines[i];
    if (!line.starts_with("--")) {
      batch += line;
      continue;
    }
    if (line.starts_with("-->TABLE: ")) {
      size_t pos = 10;
      const std::string_view table = FirstWord(line, pos);
      if (!table.empty()) NoteTableChange(table, std::string_view(), 0);
    } else if (line.starts_with("-->CMD: ")) {
      brenlo::exchange::DataMonScriptCommand(std::string(line.substr(8)));
    } else if (IsGoLine(line)) {
      TrimLeft(batch);
      if (!batch.empty()) {
        if (execute) {
          ok = DBExec(batch.c_str());
          if (!ok) failedLine = static_cast<int>(i + 1);
          if (++executed % 11 == 0) indicator.Tick();
        }
        if (!(transaction && !ok)) NoteStatement(batch);
      }
      batch.clear();
    }
  }
  if (ok && !recordAs.empty() && execute && !brenlo::exchange::ScriptDoneWrite(path, recordAs)) {
    LogPrintf("Datamon:ExecSQL cannot record the run of %s", BaseName(path).c_str());
    if (transaction) ok = 0;
  }
  if (transaction) {
    if (ok) {
      if (!DBCommitTrans()) ok = 0;
    }
    if (!ok) {
      int32_t code = 0;
      std::string text;
      DBGetError(code, text);
      LogPrintf("Datamon:ExecSQL Rollback after error %d at line %d", static_cast<int>(code), failedLine);
      if (posting) CGlobalStatus::SetProgramStatus(13);
      ClearReloadFlags();
      g_ListDeleteMarker = 0;
      DBRollbackTrans();
      if (posting) CGlobalStatus::SetProgramStatus(-4);
      return 0;
    }
  }
  if (posting) CGlobalStatus::SetProgramStatus(ok ? 10 : -4);
  if (g_ListDeleteMarker.exchange(0)) {
    DataMonSetFlag(kReloadListsDeleted);
    DataMonSetFlag(kReloadPass);
  }
  return 1;
}

int CDataMon::ExecDB2SQL(const std::string& path) {
  Script script;
  if (!LoadScript(path, "CDataMon::ExecDB2SQL", script)) return 0;
  Indicator indicator;
  std::string batch;
  int executed = 0;
  for (const std::string_view line : script.lines) {
    if (!line.starts_with("--")) {
      batch += line;
      continue;
    }
    if (!IsGoLine(line)) continue;
    TrimLeft(batch);
    if (!batch.empty()) {
      DBExecTill(batch.c_str(), g_TillNo);
      if (++executed % 11 == 0) indicator.Tick();
    }
    batch.clear();
  }
  return 1;
}

int CDataMon::SplitAndExecSQL(const std::string& path) {
  Script script;
  if (!ReadScript(path, script)) {
    LogPrintf("CDataMon::SplitAndExecSQL %s open read fail", path.c_str());
    return 0;
  }
  const std::string segment = brenlo::paths::Map("DATA\\UPDSEG.SQL");
  std::unique_ptr<brenlo::text::TextFileWriter> out;
  int number = 0;
  auto run = [&](int kind) {
    if (!out) return;
    const bool written = out->Close();
    out.reset();
    ++number;
    if (logLevel > 0) LogPrintf("CDataMon::SplitAndExecSQL(%d): executing %s", kind, segment.c_str());
    const int result = written ? ExecSQL(segment) : 0;
    if (logLevel > 0) LogPrintf("CDataMon::SplitAndExecSQL(%d): finished %s [%d]", kind, segment.c_str(), result);
    if (!result) {
      // Kept for the back office to see; the other segments still run.
      brenlo::paths::MakeDirs(rejectFolder);
      const std::string kept = rejectFolder + "/" + Format("UPDSEG-%ld-%d.SQL", static_cast<long>(std::time(nullptr)), number);
      const bool copied = brenlo::file::CopyFileReplacing(segment, kept);
      LogPrintf("CDataMon::SplitAndExecSQL segment %d of %s failed, %s %s", number, BaseName(path).c_str(),
                copied ? "kept as" : "could not keep it as", kept.c_str());
    }
  };
  for (const std::string_view line : script.lines) {
    if (!out) {
      out = std::make_unique<brenlo::text::TextFileWriter>();
      if (!out->Open(segment, false)) {
        LogPrintf("CDataMon::SplitAndExecSQL %s open write fail", segment.c_str());
        out.reset();
        brenlo::file::FileRemove(segment);
        return 1;
      }
    }
    if (brenlo::text::EqualNoCase(TrimmedRight(line), "--ENDSEGMENT")) {
      run(1);
      continue;
    }
    out->WriteLine(line);
  }
  run(2);
  brenlo::file::FileRemove(segment);
  return 1;
}

void CDataMon::NoteStatement(std::string_view batch) {
  // A script's rows of one table that no reload follows: the words up to the table's name as in the
  // last such statement, then a blank or the end, name the same table.
  const size_t quiet = quietHead_.size();
  if (quiet && batch.starts_with(quietHead_) &&
      (batch.size() == quiet || batch[quiet] == ' ' || batch[quiet] == '\t' || batch[quiet] == '\n' || batch[quiet] == '\r'))
    return;
  size_t pos = 0;
  const std::string_view word = FirstWord(batch, pos);
  int kind;
  if (brenlo::text::EqualNoCase(word, "INSERT")) kind = 1;
  else if (brenlo::text::EqualNoCase(word, "UPDATE")) kind = 0;
  else if (brenlo::text::EqualNoCase(word, "DELETE")) kind = -1;
  else return;
  if (kind == -1 && !brenlo::text::EqualNoCase(FirstWord(batch, pos), "FROM")) return;
  const std::string_view table = FirstWord(batch, pos);
  if (!table.empty() && !NoteTableChange(table, batch, kind)) quietHead_.assign(batch.substr(0, pos));
}

bool CDataMon::NoteTableChange(std::string_view tableName, std::string_view statement, int kind) {
  using namespace std::string_view_literals;
  // The table's own name in lower case, without brackets ("dbo.T", "BRENLODB81.dbo.T",
  // "BRENLODB81..T": "t"), read in place. A name longer than any of the tables below is none of them.
  char name[24];
  size_t length = 0;
  bool longer = false;
  for (const char c : tableName) {
    if (c == '.') {
      length = 0;
      longer = false;
    } else if (c != '[' && c != ']') {
      if (length == sizeof name) longer = true;
      else name[length++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  if (longer) return false;
  const std::string_view table(name, length);
  if (table == "printers"sv) DataMonSetFlag(kReloadPrinters);
  else if (table == "forex"sv) DataMonSetFlag(kReloadForex);
  else if (table == "plumodifiers"sv) DataMonSetFlag(kReloadPluMods);
  else if (table == "mixmatchplus"sv || table == "offergroupentries"sv) DataMonSetFlag(kReloadMixMatch);
  else if (table == "promos"sv) DataMonSetFlag(kReloadPromos);
  else if (table == "timeplans"sv || table == "timeplanentrys"sv) {
    brenlo::exchange::TimePlansChanged();
    DataMonSetFlag(kReloadMixMatch);
  } else if (table == "cfgtills"sv) {
    DataMonSetFlag(kReloadCfgTill);
    takersStale_ = true;
  }
  else if (table == "cfgsys"sv) DataMonSetFlag(kReloadCfgSys);
  else if (table == "tables"sv || table == "paymeths"sv) {
    if (table == "tables"sv && brenlo::exchange::ExchHooks().tableInfoInvalidate)
      brenlo::exchange::ExchHooks().tableInfoInvalidate();
  } else if (table == "listhdrs"sv || table == "listitems"sv) {
    if (kind == -1) {
      g_ListDeleteMarker = 1;
    } else if (!statement.empty()) {
      const std::string upper = brenlo::text::ToUpper(statement);
      const size_t at = upper.find("LISTNO");
      if (at != std::string::npos) {
        size_t p = at + 6;
        while (p < upper.size() && (upper[p] == ' ' || upper[p] == '\t' || upper[p] == '=')) ++p;
        if (p < upper.size() && upper[p] >= '0' && upper[p] <= '9') {
          long list = 0;
          while (p < upper.size() && upper[p] >= '0' && upper[p] <= '9' && list < 100000000) list = list * 10 + (upper[p++] - '0');
          brenlo::exchange::KeyListChanged(static_cast<int>(list));
        }
      }
    }
  } else if (table == "servers"sv) brenlo::exchange::KeyListChanged(-1);
  else if (table == "tablestatuslevels"sv) DataMonSetFlag(kReloadTableStatus);
  else if (table == "flextexthdrs"sv || table == "flextextlines"sv) DataMonSetFlag(kReloadTexts);
  else if (table == "promopackages"sv) DataMonSetFlag(kReloadPackages);
  else return false;
  DataMonSetFlag(kReloadPass);
  return true;
}

void CDataMon::LoadSlaveUpdateOff() {
  std::memset(slaveOff_, 0, sizeof slaveOff_);
  slaveOffAny_ = false;
  std::string list;
  if (IniGetString(nullptr, "SLAVEDATAUPDATEOFF", list) != 0) return;
  long number = -1;
  for (size_t i = 0; i <= list.size(); ++i) {
    const char c = i < list.size() ? list[i] : ' ';
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number) * 10 + (c - '0');
      if (number > 100000) number = 100000;
      continue;
    }
    if (number >= 1 && number <= 255) {
      slaveOff_[number] = 1;
      slaveOffAny_ = true;
    }
    number = -1;
  }
}

bool CDataMon::SlaveUpdateAllowed(int till) const { return till >= 1 && till <= 255 && !slaveOff_[till]; }

// This till's pending fingerprint changes into the data master's incoming folder (its computer name
// asked of it; none when this till is the data master). A push refused now is tried on the next pass.
void CDataMon::PushBiometrics() {
  if (!CDevBioFP::Loaded()) return;
  char name[64] = "";
  if (dataMasterTill && dataMasterTill != g_TillNo &&
      brenlo::network::TillComputerName(dataMasterTill, name, sizeof name - 1) != 0)
    return;
  static std::atomic<bool> failing{false};
  if (CDevBioFP::PushDataPoll(name[0] ? name : nullptr)) {
    failing = false;
    return;
  }
  if (failing.exchange(true)) return;   // said once until a push goes through again
  std::string text;
  const int code = CDevBioFP::GetError(text);
  LogPrintf("CDataMon::DataMonDo CDevBioFP::PushDataPoll(%s) fail %d %s", name, code, text.c_str());
}

void CDataMon::Cycle(int& cycleCounter) {
  if (const auto customers = brenlo::exchange::ExchHooks().reservationCustomers) customers();
  const auto warmUp = brenlo::exchange::ExchHooks().listWarmUpRunning;
  if (warmUp && warmUp()) return;   // the trading screen's key lists are still being built
  dataMasterTill = GetDataMasterTill();
  PushBiometrics();
  if (brenlo::network::IsMasterTill()) {
    {
      std::lock_guard<std::mutex> lock(brenlo::exchange::ImportMutex());
      if (!slaveOffAny_) {
        ProcessFolder(inputFolder + "/NOW");
        ProcessFolder(updateFolder + "/NOW");
      } else {
        ProcessFolder(inputFolder + "/NOW");
        PollNow(1);
        ProcessFolder(updateFolder + "/NOW");
      }
      PollNow(0);
    }
    if (dbUpdateRequested) MakeDBScripts();
    ExpireDBScripts(static_cast<uint32_t>(std::time(nullptr)));
    if (dataMasterTill && dataMasterTill != g_TillNo && !Stopping()) PollSlave(true, dataMasterTill);
    return;
  }
  if (brenlo::network::g_MasterReachable.load()) PollSlave(cycleCounter == 0, 0);
  if (++cycleCounter > 30) cycleCounter = 0;
}

void CDataMon::DataMonDo() {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  g_MonStarted = true;
  if (brenlo::network::IsMasterTill()) {
    IniGetInt(nullptr, "DATADEBUG", &dataDebug);
    LoadSlaveUpdateOff();
  }
  dataMasterTill = GetDataMasterTill();
  int counter = 0;
  while (!Stopping()) {
    for (int i = 0; i < 10 && !Stopping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Stopping()) break;
    Cycle(counter);
  }
}

namespace brenlo::exchange {

std::mutex& ImportMutex() {
  static std::mutex mutex;
  return mutex;
}

ExchangeHooks& ExchHooks() {
  static ExchangeHooks hooks;
  return hooks;
}

void NotAvailable(const char* what) {
  if (LogOnce(std::string(what) + " not available")) LogPrintf("%s not available", what);
}

void KeyListChanged(int list) {
  if (ExchHooks().keyListChanged) ExchHooks().keyListChanged(list);
  else NotAvailable("Key list rebuild");
}

void TimePlansChanged() { TimePlanResetStates(); }

void DataMonScriptCommand(const std::string& text) {
  int id = 0, role = 0, finger = 0;
  if (std::sscanf(text.c_str(), "BIOMETRICS %d %d %d", &id, &role, &finger) != 3) return;
  CDevBioFP::RecordUpdateRegister(id, role, finger);
  if (ExchHooks().biometricsChanged) ExchHooks().biometricsChanged();
}

CDataMon* DataMon() {
  std::lock_guard<std::mutex> lock(g_MonLock);
  return g_Mon;
}

CDataMon* DataMonMake() {
  std::lock_guard<std::mutex> lock(g_MonLock);
  g_Owned = std::make_unique<CDataMon>();
  g_Mon = g_Owned.get();
  return g_Mon;
}

void DataMonRelease() {
  std::lock_guard<std::mutex> lock(g_MonLock);
  g_Mon = nullptr;
  g_Owned.reset();
}

bool DataMonStarted() { return g_MonStarted.load(); }

void DataMonStart() {
  std::lock_guard<std::mutex> hold(g_ThreadLock);
  if (!g_ThreadEnded.load()) return;
  // A thread left over from a stop that timed out has ended by now: its object goes.
  if (MonThread().joinable()) MonThread().join();
  g_ThreadEnded = false;
  g_StopBeforeMonitor = false;
  MonThread() = std::thread([] {
    ShowXferIndicator("INFOLINE", false, 1);
    for (int i = 0; i < 30 && !g_StopBeforeMonitor.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!g_StopBeforeMonitor.load()) {
      RegThread("ThreadDataMon");
      auto* mon = new CDataMon;
      {
        std::lock_guard<std::mutex> lock(g_MonLock);
        g_Mon = mon;
      }
      if (g_StopBeforeMonitor.load()) mon->Stop();   // a stop that came while the monitor was made
      LogPrintf("ThreadDataMon started (transaction mode %d)", mon->transactionMode);
      mon->DataMonDo();
      {
        std::lock_guard<std::mutex> lock(g_MonLock);
        g_Mon = nullptr;
      }
      delete mon;
    }
    {
      std::lock_guard<std::mutex> lock(g_EndLock);
      g_ThreadEnded = true;
    }
    g_EndSignal.notify_all();
  });
}

bool DataMonStop() {
  std::lock_guard<std::mutex> hold(g_ThreadLock);
  if (!MonThread().joinable()) return true;
  g_StopBeforeMonitor = true;
  {
    std::lock_guard<std::mutex> lock(g_MonLock);
    if (g_Mon) g_Mon->Stop();
  }
  // At most 5 s; a monitor still busy then keeps its thread object until it ends, and the next stop
  // (the shutdown's) joins it.
  std::unique_lock<std::mutex> wait(g_EndLock);
  if (!g_EndSignal.wait_for(wait, std::chrono::seconds(5), [] { return g_ThreadEnded.load(); })) {
    LogPrintf("ThreadDataMon did not stop within 5 s");
    return false;
  }
  wait.unlock();
  MonThread().join();
  return true;
}

bool DataMonThreadRunning() {
  std::lock_guard<std::mutex> hold(g_ThreadLock);
  return MonThread().joinable();
}

int DataMonDistFolder(std::string& out) {
  CDataMon* mon = DataMon();
  if (!mon) return 0;
  out = mon->distFolder;
  return 1;
}

namespace {
int WriteSoldOut(const char* name, const std::string& statement) {
  CDataMon* mon = DataMon();
  if (!mon) return 1;
  const std::string folder = mon->updateFolder + "/NOW";
  brenlo::paths::MakeDirs(folder);
  const std::string path = folder + "/" + name;
  // The monitor takes the file only when no writer holds its lock.
  brenlo::file::FileLock lock;
  if (!lock.Lock(path, true)) return 2;
  brenlo::text::TextFileWriter out;
  if (!out.Open(path, true)) return 2;
  out.WriteLine(statement);
  out.WriteLine("--->GO");
  return out.Close() ? 0 : 2;
}
}  // namespace

int SoldOutExec(uint64_t plu, int soldOut, bool (*ask)(const char* title, const char* text)) {
  if (ask && !ask("Sold Out Check", soldOut ? "Mark product as sold out?" : "Mark product as NOT sold out?")) return 0;
  const int rc = WriteSoldOut("SoldOut.SQL", Format("UPDATE Products SET [V$SoldOut]=%d WHERE PLU=%llu", soldOut ? 1 : 0,
                                                    static_cast<unsigned long long>(plu)));
  if (rc == 2) LogPrintf("SoldOutExec: couldn't open SoldOut.SQL (%llu %d)", static_cast<unsigned long long>(plu), soldOut);
  return rc;
}

int SoldOutClear() {
  const int rc = WriteSoldOut("SoldOutClear.SQL", "UPDATE Products SET [V$SoldOut]=0");
  if (rc == 0) LogPrintf("SoldOut cleared on all products");
  if (rc == 2) LogPrintf("SoldOutClear: couldn't open SoldOutClear.SQL");
  return rc;
}

int32_t DataMonTillCounter(int till) {
  CDataMon* mon = DataMon();
  if (!mon || till < 1 || till > 255) return -1;
  return mon->tillCounter[till].load();
}

void DataMonSetMasterCounter(int32_t value) {
  if (CDataMon* mon = DataMon()) mon->masterCounter = value;
}

}  // namespace brenlo::exchange
