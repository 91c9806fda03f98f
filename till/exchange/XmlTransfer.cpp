#include "till/exchange/XmlTransfer.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"

using brenlo::text::Format;

namespace {

constexpr char kRootName[] = "BrenloXMLTransfer";
constexpr char kClosingLine[] = "</BrenloXMLTransfer>\r\n";

CKWOwnerLock& WriterLock() {
  static CKWOwnerLock lock(0);
  return lock;
}

std::time_t (*&ShipClock())() {
  static std::time_t (*clock)() = nullptr;
  return clock;
}
std::time_t ShipNow() { return ShipClock() ? ShipClock()() : std::time(nullptr); }

// The master ships into its own folder; a system that names no master leaves it to the start-up's choice.
bool IsMaster() {
  const int master = brenlo::network::MasterTill();
  return master ? master == g_TillNo : g_IsMaster != 0;
}

bool Exists(const std::string& systemPath) { return brenlo::file::IsRegularFile(brenlo::paths::Map(systemPath)); }

}  // namespace

CXmlRoot::CXmlRoot() : CXml("\r\n") {}

CXmlRoot& CXmlRoot::Get() {
  static CXmlRoot root;
  return root;
}

void CXmlRoot::SetClock(std::time_t (*clock)()) { ShipClock() = clock; }

std::string CXmlRoot::XmlPath() const { return Format("C:\\Tpro\\DATA\\%s.xml", kRootName); }
std::string CXmlRoot::ShipPath() const { return Format("C:\\Tpro\\DATA\\%s.xmm", kRootName); }
std::string CXmlRoot::HistoryPath() const { return Format("C:\\Tpro\\DATA\\%s.his", historyName_.c_str()); }

std::string CXmlRoot::UpliftFolder() const {
  if (IsMaster()) return "C:\\Tpro\\Data\\Uplift\\";
  const char* name = GetTillPCName(brenlo::network::MasterTill());
  if (!name || !*name) return "";
  return Format("\\\\%s\\Tpro\\Data\\Uplift\\", name);
}

void CXmlRoot::Reset() {
  CKWOwnerLocker hold(WriterLock(), 1);
  historyPending_ = false;
  sequence_ = -1;
  lastError_ = 0;
  historyName_ = kRootName;
  kept_[0].clear();
  kept_[1].clear();
  Clear();
}

int CXmlRoot::Open() {
  WriterLock().Lock();
  Clear();
  int raw = 0;
  IniGetInt(nullptr, "XMLRAWTEXT", &raw);
  SetRawText(raw == 1);
  return 1;
}

void CXmlRoot::Abort() {
  Clear();
  if (WriterLock().HeldByMe()) WriterLock().Unlock();
}

// The file is opened without sharing; a new one gets the root and version lines, an existing one has
// its closing line overwritten in place by the records and a new closing line.
bool CXmlRoot::Append(const std::string& systemPath, const std::string& records) {
  const std::string disk = brenlo::paths::Map(systemPath);
  const std::string closing = kClosingLine;
  brenlo::file::ExclusiveFile file;
  int error = 0;
  int64_t at = 0;
  std::string bytes;
  if (file.Open(disk, false, &error)) {
    const int64_t size = file.Size();
    at = size >= static_cast<int64_t>(closing.size()) ? size - static_cast<int64_t>(closing.size()) : size;
  } else if (error == ENOENT && file.Open(disk, true, &error)) {
    bytes = Format("<%s>\r\n  <Version>%s</Version>\r\n", kRootName, g_VersionText.c_str());
  }
  if (!file.IsOpen()) {
    lastError_ = error;
    LogPrintf("CXmlRoot::Close open error %d", error);
    return false;
  }
  bytes += records + closing;
  if (!file.WriteAt(at, bytes.data(), bytes.size(), &error) || !file.Truncate(at + static_cast<int64_t>(bytes.size()))) {
    lastError_ = error ? error : EIO;
    LogPrintf("CXmlRoot::Close write error %d", lastError_);
    return false;
  }
  return true;
}

int CXmlRoot::Close(int history) {
  std::string& kept = kept_[history ? 1 : 0];
  const std::string records = kept + text_;
  Clear();
  const bool ok = Append(history ? HistoryPath() : XmlPath(), records);
  if (ok) {
    kept.clear();
  } else {
    // A moment's lock by the shipper must not lose the record: it goes with the next one.
    kept = records;
    LogPrintf("CXmlRoot::Close: record kept for the next write");
  }
  if (WriterLock().HeldByMe()) WriterLock().Unlock();
  return ok ? 1 : 0;
}

void CXmlRoot::SetHistoryName(const std::string& name) {
  CKWOwnerLocker hold(WriterLock(), 1);
  historyName_ = name;
  brenlo::file::FileRemove(brenlo::paths::Map(HistoryPath()));
}

void CXmlRoot::ResetSequence() {
  sequence_ = 0;
  CTillVars vars;
  vars.SetValue("XmlSeqno", 0, 0);
}

int CXmlRoot::Transfer() {
  if (brenlo::paths::InstallRoot().empty()) return 0;
  if (sequence_ == -1) {
    int32_t value = 0;
    CTillVars vars;
    sequence_ = vars.GetValue("XmlSeqno", 0, value) ? value : 0;
  }
  if (!Exists(ShipPath()) && Exists(XmlPath())) {
    // Taken only while no record is being written into it.
    brenlo::file::ExclusiveFile busy;
    if (busy.Open(brenlo::paths::Map(XmlPath()), false) &&
        !brenlo::file::MoveFile(brenlo::paths::Map(XmlPath()), brenlo::paths::Map(ShipPath())))
      LogPrintf("CXmlRoot::Transfer: the rename to .xmm failed");
  }
  if (!IsMaster() && brenlo::network::g_OfflineFromMaster.load()) return 0;
  if (Exists(ShipPath())) {
    const std::string folder = UpliftFolder();
    if (folder.empty()) return 0;
    // The master's own folder may have gone, or this till became the master since.
    if (IsMaster()) brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\Uplift"));
    std::tm tm{};
    const std::time_t now = ShipNow();
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    const std::string target = brenlo::paths::Map(folder + Format("%s%03d_%d.xml", stamp, g_TillNo, sequence_));
    if (target.empty() || !brenlo::file::CopyFileReplacing(brenlo::paths::Map(ShipPath()), target)) {
      LogPrintf("CXmlRoot::Transfer: copy of sequence %d failed", sequence_);
      return 1;
    }
    brenlo::file::FileRemove(brenlo::paths::Map(ShipPath()));
    ++sequence_;
    CTillVars vars;
    vars.SetValue("XmlSeqno", 0, sequence_);
    return 1;
  }
  if (historyPending_) {
    const std::string folder = UpliftFolder();
    if (folder.empty()) return 0;
    const std::string target = brenlo::paths::Map(folder + historyName_ + ".his");
    if (!target.empty() && brenlo::file::CopyFileReplacing(brenlo::paths::Map(HistoryPath()), target)) {
      historyPending_ = false;
      brenlo::file::FileRemove(brenlo::paths::Map(HistoryPath()));
    }
    return 1;
  }
  return 0;
}

bool XmlTransferAppend(const std::string& record, int history) {
  CXmlRoot& root = CXmlRoot::Get();
  root.Open();
  root.AddRecord(record);
  return root.Close(history) == 1;
}

void XmlFlush() { CXmlRoot::Get().Transfer(); }
