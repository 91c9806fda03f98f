// The booking program's settings and window: Init, Show and the object's state.
#include "till/interfaces/sportsbooking/SportsBooker.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "platform/windows/WindowManager.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"

using brenlo::text::Format;

namespace {

constexpr size_t kMostSetting = 1000;   // the longest setting text taken

std::string SbSetting(const char* key) {
  std::string value;
  IniGetString("KWNET", key, value);
  if (value.size() > kMostSetting) value.resize(kMostSetting);
  return value;
}

int SbSettingInt(const char* key, int fallback) {
  int value = fallback;
  IniGetInt("KWNET", key, &value);
  return value;
}

// A folder given as a system path ("C:\SB\Orders", "SB\Orders") on this machine.
std::string SbFolder(const std::string& systemPath) {
  if (systemPath.empty()) return std::string();
  if (systemPath[0] == '/') return systemPath;
  return brenlo::paths::MapAsWritten(systemPath);
}

std::string SbUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The date-time text product, made or set right at every start of the link.
void DateTimeProduct() {
  CProduct product;
  const bool found = product.Equ(CSportsBooker::kDateTimePlu) != 0;
  if (!found && !product.AddNew()) {
    LogPrintf("SportsBooker: product %llu could not be added",
              static_cast<unsigned long long>(CSportsBooker::kDateTimePlu));
    return;
  }
  prod_def rec{};
  for (int band = 0; band < 4; ++band) rec.Price[band] = product.m_Rec.Price[band];
  rec.PLU = CSportsBooker::kDateTimePlu;
  rec.ProdType = 31;
  rec.ProdCat = static_cast<int8_t>(255);
  rec.VAT = 0xFFFF;
  product.m_Rec = rec;
  product.SetDescription(CSportsBooker::kDateTimeName);
  if (!product.Update(0)) {
    LogPrintf("SportsBooker: product %llu could not be saved", static_cast<unsigned long long>(CSportsBooker::kDateTimePlu));
    return;
  }
  ProductSetDescription(CSportsBooker::kDateTimePlu, CSportsBooker::kDateTimeName);
}

std::mutex& WindowSearchLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

}  // namespace

CSportsBooker& SportsBooker() {
  static CSportsBooker* booker = new CSportsBooker;
  return *booker;
}

int CSportsBooker::Fail(int code, const std::string& text) {
  error_ = code;
  if (!text.empty()) errorText_ = text;
  return 0;
}

void CSportsBooker::Forget() {
  if (programPid_) brenlo::process::Terminate(programPid_, 2000);
  *this = CSportsBooker();
}

int CSportsBooker::IsOn() {
  if (on_ < 0) on_ = SbSettingInt("SB_ON", 0);
  return on_;
}

int CSportsBooker::Init() {
  if (!IsOn()) return 0;
  if (ready_) return 1;
  const std::string area1 = SbSetting("SB_FILEAREA1");
  if (area1.empty()) return Fail(1000);
  DateTimeProduct();
  area_[0] = SbFolder(area1);
  brenlo::paths::MakeDirs(area_[0]);
  keepCopies_ = SbSettingInt("SB_SAVE", 0) > 0;
  const char* keys[] = {"SB_FILEAREA2", "SB_FILEAREA3"};
  for (int i = 1; i < 3; ++i) {
    const std::string given = SbSetting(keys[i - 1]);
    area_[i] = given.empty() ? area_[0] : SbFolder(given);
    if (!given.empty()) brenlo::paths::MakeDirs(area_[i]);
  }
  for (int i = 0; i < 2; ++i) {
    save_[i] = area_[i] + "/Save";
    if (keepCopies_) brenlo::paths::MakeDirs(save_[i]);
  }
  screen_ = SbSettingInt("SB_SCREEN", 0);
  onTop_ = SbSettingInt("SB_TOPMOST", 0) != 0;
  windowTag_ = SbUpper(SbSetting("SB_WINDOWTAG"));
  if (windowTag_.empty()) windowTag_ = "WEB BROWSER";
  orderFile_ = area_[0] + "/OrderData.Xml";
  resultFile_ = area_[1] + "/ReturnedOrderData.Xml";
  productFile_ = area_[2] + "/Products.xml";
  if (area_[0].empty() || !brenlo::paths::FileExists(area_[0])) return Fail(1010);
  if (brenlo::file::IsRegularFile(area_[0])) return Fail(1020);
  exe_[0] = SbSetting("SB_EXE1");
  exe_[1] = SbSetting("SB_EXE2");
  exe_[2] = SbSetting("SB_EXE3");
  if (exe_[0].empty()) return Fail(1031);
  if (exe_[1].empty()) return Fail(1032);
  const std::string plu = SbSetting("SB_TEMPLATEPLU");
  if (plu.empty()) return Fail(1033, "Template PLU not configured");
  char* end = nullptr;
  templatePlu_ = std::strtoull(plu.c_str(), &end, 10);
  CProduct product;
  if (!end || *end || !product.Equ(templatePlu_))
    return Fail(1035, Format("Template PLU %llu not available", static_cast<unsigned long long>(templatePlu_)));
  ready_ = true;
  return 1;
}

int CSportsBooker::Show() {
  if (!Init()) return 0;
  // The program runs when a process of its file does, or the one this till started.
  std::vector<std::string> argv;
  std::vector<int> pids;
  if (brenlo::process::CommandLine(exe_[0], {}, argv) && !argv.empty() && argv.size() == 1)
    pids = brenlo::process::ProcessesRunning(argv[0]);
  if (programPid_ && brenlo::process::StillRunning(programPid_)) pids.push_back(programPid_);
  if (!pids.empty()) {
    std::lock_guard<std::mutex> hold(WindowSearchLock());
    brenlo::wm::WindowManager& wm = brenlo::wm::TheWindowManager();
    for (const brenlo::wm::TopWindow& w : wm.List()) {
      bool ours = false;
      for (int pid : pids) ours = ours || w.pid == pid;
      if (!ours || SbUpper(w.title).find(windowTag_) == std::string::npos) continue;
      wm.Show(w.id, w.minimized ? brenlo::wm::WindowManager::Placement::Restored
                                : brenlo::wm::WindowManager::Placement::Normal);
      wm.Raise(w.id, onTop_);
      lastShow_ = Format("shown %d", w.pid);
      started_ = true;
      return 1;
    }
  }
  // No window of it: the program this till started is left running (a desktop without windows to
  // list), any other start of it ended before it is started again.
  if (programPid_ && brenlo::process::StillRunning(programPid_)) {
    lastShow_ = Format("running %d", programPid_);
    started_ = true;
    return 1;
  }
  if (programPid_) brenlo::process::Terminate(programPid_, 2000);
  programPid_ = 0;
  std::string error;
  const std::vector<std::string> args = {area_[0], Format("%d", screen_), onTop_ ? "1" : "0"};
  if (!brenlo::process::StartTracked(exe_[0], args, &programPid_, &error)) {
    programPid_ = 0;
    LogPrintf("SportsBooker: %s", error.c_str());
    return Fail(1040, Format("Could not start process\n%s\n(%d)", exe_[0].c_str(), errno));
  }
  lastShow_ = "started " + exe_[0];
  for (const std::string& a : args) lastShow_ += " " + a;
  started_ = true;
  return 1;
}

bool CSportsBooker::Copy(const std::string& from, const std::string& saveFolder, const char* kind) {
  if (!keepCopies_) return true;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &parts);
  const std::string to = saveFolder + Format("/%s%s_%u.xml", kind, stamp, counter_);
  if (brenlo::file::CopyFileReplacing(from, to)) return true;
  LogPrintf("SportsBooker: copy %s failed", to.c_str());
  return false;
}
