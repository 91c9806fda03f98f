// Distribution between tills: the data master's hand-out into one outbox per till, the other tills'
// poll of their outbox, the counters of the status exchange and the full configuration script.
#include <algorithm>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/zip/Zip.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TillLookups.h"
#include "till/base/YQUtil.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/exchange/YQUtil.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/TillStatus.h"
#include "till/network/YQNet.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillData.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::text::Format;

namespace {

const char* const kImageExtensions[] = {".BMP", ".JPG", ".JPEG", ".GIF", ".PNG", ".ICO", ".TIF", ".TIFF", ".WMF", ".EMF"};

bool IsImageName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  for (const char* ext : kImageExtensions)
    if (brenlo::text::EqualNoCase(name.substr(dot), ext)) return true;
  return false;
}

bool HasExtension(const std::string& name, const char* ext) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && brenlo::text::EqualNoCase(name.substr(dot), ext);
}

void NextCount(std::atomic<int32_t>& counter) {
  const int32_t v = counter.load();
  counter = v >= 2147483646 || v < 0 ? 0 : v + 1;
}

// The line that ends a script's segment in an outbox, before "--ENDSEGMENT": it names the script and
// the version of its file in the distribution folder, so that a hand-out cut short between writing
// the segment and recording it is recognised (the tills' runs take it for a comment).
std::string HandOutTag(const std::string& name, const std::string& path) {
  brenlo::file::FileStamp stamp;
  brenlo::file::StampOf(path, stamp);
  return Format("-- handed out %s %llx.%llx", name.c_str(), static_cast<unsigned long long>(stamp.inode),
                static_cast<unsigned long long>(stamp.modifiedNs));
}

bool HoldsLine(const std::string& path, const std::string& wanted) {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(path, lines)) return false;
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Whether an outbox's update file already holds the segment of a tag, or "UPD.SQM" that the till is
// fetching does: asked only of a hand-out that an earlier run of the monitor began.
bool OutboxHolds(const std::string& path, const std::string& tag) {
  std::string fetching = path;
  fetching.back() = 'M';
  return HoldsLine(path, tag) || HoldsLine(fetching, tag);
}

// A script's segment as the outboxes take it: its lines, its tag and "--ENDSEGMENT".
std::string SegmentOf(const std::vector<std::string>& lines, const std::string& tag) {
  std::string segment;
  for (const std::string& line : lines) segment.append(line).append("\r\n");
  return segment.append(tag).append("\r\n--ENDSEGMENT\r\n");
}

// Appends a segment to an outbox's update file under its lock, so that the fetching till never takes
// it half written; a write that fails leaves the file as it was. The scripts hold the servers'
// passwords and the customers: the file is for the till's user alone. A missing outbox folder is made.
bool AppendSegment(const std::string& folder, const std::string& segment) {
  const std::string path = folder + "/UPD.SQL";
  int error = brenlo::file::AppendLocked(path, segment.data(), segment.size(), 0600);
  if (error == ENOENT) {
    brenlo::paths::MakeDirs(folder);
    error = brenlo::file::AppendLocked(path, segment.data(), segment.size(), 0600);
  }
  return error == 0;
}

// The record of a script's hand-out, "Handout\<name>" in the distribution folder: its tag, then the
// number of each till whose outbox took it. It is written with the tag alone before the first outbox
// takes the script, and with the tills after a pass that left some outboxes out: a record of the tag
// found by a monitor that did not write it tells of a hand-out that a run ended, whose outboxes not on
// record are then looked at. A record of another tag (an earlier script of the name) counts for nothing.
std::string HandOutRecordPath(const std::string& distFolder, const std::string& name) {
  return distFolder + "/Handout/" + name;
}

bool HandOutRead(const std::string& record, const std::string& tag, std::bitset<256>& done) {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(record, lines) || lines.empty() || lines[0] != tag) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    long long till = 0;
    if (brenlo::text::ParseInt(lines[i], till) && till >= 0 && till < 256) done[static_cast<size_t>(till)] = true;
  }
  return true;
}

// Written whole or not at all, without a sync: the outboxes' appends are not synced either.
bool HandOutWrite(const std::string& record, const std::string& tag, const std::bitset<256>& done) {
  std::vector<std::string> lines{tag};
  for (size_t t = 0; t < done.size(); ++t)
    if (done[t]) lines.push_back(std::to_string(t));
  if (brenlo::text::WriteTextFileAtomic(record, lines, 0, false)) return true;
  brenlo::paths::MakeDirs(record.substr(0, record.find_last_of('/')));
  return brenlo::text::WriteTextFileAtomic(record, lines, 0, false);
}

bool NetStopping() { return !brenlo::network::TheYQNet().Running(); }

// A name from the data master's listing that names a file of the listed folder and nothing else.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() >= 250 || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// The names of the data master's files that match a pattern below its distribution folder; each that
// is not a plain file name is logged and left out.
std::vector<std::string> ListOnMaster(int source, const std::string& pattern) {
  std::vector<std::string> names;
  const std::string list = brenlo::paths::Map(brenlo::text::Format("DATA\\DM%03d.LST", static_cast<int>(g_TillNo)));
  brenlo::file::FileRemove(list);
  if (brenlo::network::TheYQNet().DirList(source, pattern.c_str(), list.c_str()) != 0) return names;
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(list, lines)) return names;
  brenlo::file::FileRemove(list);
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (PlainName(line)) names.push_back(line);
    else LogPrintf("DataMon:PollSlave refused the listed name %s", line.c_str());
  }
  return names;
}

}  // namespace

void CDataMon::PollNow(int respectOffList) {
  if (!ThisIsDataMaster()) return;
  std::vector<std::string> names;
  brenlo::file::FileNames(distFolder, "*", [&](const std::string& name) { names.push_back(name); });
  if (names.empty()) return;
  // The tills that take files: all but this one and the proxy tills (the master works for those), read
  // again a minute later or when a script changed the till settings.
  const auto now = std::chrono::steady_clock::now();
  if (takersStale_.exchange(false) || now - takersRead_ > std::chrono::seconds(60)) {
    takers_.reset();
    for (int t = TillLow; t <= TillHigh && t <= 255; ++t) takers_[t] = t != g_TillNo && !GetProxyTill(t);
    takersRead_ = now;
  }
  const std::bitset<256> takers = takers_;
  for (const std::string& name : names) {
    if (Stopping()) return;
    const std::string path = distFolder + "/" + name;
    Delivery& handOut = delivered_[name];
    std::bitset<256>& done = handOut.done;
    bool all = true;
    if (!HasExtension(name, ".SQL")) {
      const bool image = IsImageName(name) && name.compare(0, 4, "YQX_") != 0;
      for (int t = TillLow; t <= TillHigh && t <= 255; ++t) {
        if (!takers[t] || done[t]) continue;
        const std::string folder = distFolder + Format(image ? "/Till%03d/Images" : "/Till%03d", t);
        if (!brenlo::paths::FileExists(folder)) brenlo::paths::MakeDirs(folder);
        if (brenlo::file::CopyFileReplacing(path, folder + "/" + name)) {
          done[t] = true;
          NextCount(tillCounter[t]);
        } else {
          LogPrintf("PollNow copy fail (%d) %s", t, name.c_str());
          all = false;
        }
      }
    } else {
      std::vector<std::string> lines;
      if (!brenlo::text::ReadLines(path, lines)) continue;   // the next cycle tries again
      if (dataDebug) {
        brenlo::paths::MakeDirs(distFolder + "/DataDebug");
        brenlo::text::TextFileWriter debug;
        if (debug.Open(distFolder + "/DataDebug/UPD.SQL", true)) {
          for (const std::string& line : lines) debug.WriteLine(line);
          if (!debug.Close() || brenlo::file::FileNarrowToOwner(distFolder + "/DataDebug/UPD.SQL") < 0)
            LogPrintf("PollNow: debug copy not written");
        } else {
          LogPrintf("PollNow open fail 10 (debug)");
        }
      }
      // What the outboxes took is on record: a restart neither skips nor doubles one.
      const std::string tag = HandOutTag(name, path);
      const std::string record = HandOutRecordPath(distFolder, name);
      bool begunBefore = false;   // by an earlier run of the monitor, which a kill may have ended
      if (handOut.tag != tag) {
        handOut.tag = tag;
        done.reset();
        begunBefore = HandOutRead(record, tag, done);
        if (!begunBefore && !HandOutWrite(record, tag, done)) {
          LogPrintf("PollNow: hand-out of %s not recorded", name.c_str());
          delivered_.erase(name);
          continue;   // the next cycle tries again
        }
      }
      const std::string segment = SegmentOf(lines, tag);
      for (int t = TillLow; t <= TillHigh && t <= 255; ++t) {
        if (!takers[t] || (respectOffList && !SlaveUpdateAllowed(t)) || done[t]) continue;
        const std::string folder = distFolder + Format("/Till%03d", t);
        if ((begunBefore && OutboxHolds(folder + "/UPD.SQL", tag)) || AppendSegment(folder, segment)) {
          done[t] = true;
          NextCount(tillCounter[t]);
        } else {
          LogPrintf("PollNow open fail 10 (%d)", t);
          all = false;
        }
      }
      // The tills of the off list take it at the hand-out to all.
      if (respectOffList && slaveOffAny_) all = false;
      if (!all && !HandOutWrite(record, tag, done)) LogPrintf("PollNow: hand-out of %s not recorded", name.c_str());
    }
    if (!all) continue;   // kept until every outbox took it
    // The script goes before its record: a script without a record is one no outbox took.
    brenlo::file::FileRemove(path);
    brenlo::file::FileRemove(HandOutRecordPath(distFolder, name));
    delivered_.erase(name);
  }
}

bool CDataMon::FetchSlaveFile(int fromTill, const std::string& remote, const std::string& local) {
  int slaveNew = 0;
  IniGetInt(nullptr, "DATAMONSLAVENEW", &slaveNew);
  int error = 0;
  if (slaveNew) {
    const std::string share = "\\Tpro" + remote;
    if (CYQUtil::GetFile(fromTill, share.c_str(), local.c_str(), &error)) return true;
  } else {
    error = brenlo::network::TheYQNet().NetFetch(fromTill, remote.c_str(), local.c_str(), "F");
    if (error == 0) return true;
  }
  LogPrintf("DataMon:PollSlave(%d) fetch fail %d %s", slaveNew, error, remote.c_str());
  return false;
}

void CDataMon::CheckMasterDayEnd() {
  brenlo::exchange::ExchangeHooks& h = brenlo::exchange::ExchHooks();
  const int open = MasterDayStarted() ? 1 : 0;
  if (dayWasOpen_ == 1 && open == 0) {
    if (TillStateCached(g_TillNo) != 0) {
      LogPrintf("CDataMon::PollSlave EOD detected but session still open!");
    } else {
      LogPrintf("CDataMon::PollSlave EOD detected, attempting EFT EOD processing");
      const int rc = h.eftEndOfDay ? h.eftEndOfDay() : 0;
      if (!h.eftEndOfDay) brenlo::exchange::NotAvailable("Card terminal end of day");
      if (rc) LogPrintf("EFT EOD Error %d at EOD", rc);
    }
  }
  dayWasOpen_ = open;
}

bool CDataMon::PollSlave(bool force, int fromTill) {
  using namespace brenlo::network;
  const int source = fromTill ? fromTill : MasterTill();
  if (!force && masterCounter.load() == seenCounter) return true;
  seenCounter = masterCounter.load();
  if (NetStopping()) return false;
  CYQNet& net = TheYQNet();
  const std::string sql = Format("\\DistSQL\\Till%03d\\UPD.SQL", static_cast<int>(g_TillNo));
  const std::string sqm = Format("\\DistSQL\\Till%03d\\UPD.SQM", static_cast<int>(g_TillNo));
  bool there = net.FileExists(source, sqm.c_str()) == 0;
  if (NetStopping() || !g_MasterReachable.load()) return false;
  if (!there) {
    there = net.NetRename(source, sql.c_str(), sqm.c_str()) == 0;
    if (NetStopping()) return false;
  }
  CheckMasterDayEnd();
  if (there) {
    const std::string local = brenlo::paths::Map("DATA\\UPD.SQL");
    if (!FetchSlaveFile(source, sqm, "DATA\\UPD.SQL")) return true;
    if (logLevel > 0) LogPrintf("CDataMon: found %s (mode=%d)", local.c_str(), transactionMode);
    SplitAndExecSQL(local);
    if (logLevel > 0) LogPrintf("CDataMon: finished %s", local.c_str());
    brenlo::file::FileRemove(local);
    if (NetStopping()) return false;
    net.RemoveFile(source, sqm.c_str());
  }
  if (CfgSysInt("MasterBackupTill") == g_TillNo) PollMBUAccountEvents(source);
  if (NetStopping() || !g_MasterReachable.load()) return false;
  const std::string box = Format("\\DistSQL\\Till%03d\\", static_cast<int>(g_TillNo));
  // Product-information pages and pictures: fetched, then deleted on the data master.
  struct Plain {
    const char* pattern;
    const char* from;
    const char* to;
  };
  for (const Plain& kind : {Plain{"YQX_*.*", "", "DATA\\ProdInfo\\"}, Plain{"*.*", "Images\\", "DATA\\Images\\"}}) {
    for (const std::string& name : ListOnMaster(source, box + kind.from + kind.pattern)) {
      if (NetStopping() || !g_MasterReachable.load()) return false;
      const std::string remote = box + kind.from + name;
      if (net.NetFetch(source, remote.c_str(), (std::string(kind.to) + name).c_str(), "F") != 0) continue;
      net.RemoveFile(source, remote.c_str());
      if (name.size() > 4 && brenlo::text::EqualNoCase(name.substr(name.size() - 4), ".ZIP")) {
        const std::string zip = brenlo::paths::Map(std::string(kind.to) + name);
        if (!brenlo::zip::KWUnzip(zip, brenlo::paths::Map("DATA\\ProdInfo")))
          LogPrintf("DataMon:PollSlave %s not unpacked", name.c_str());
        brenlo::file::FileRemove(zip);
      }
    }
  }
  // Key lists and screen definitions: renamed on the data master first, so that a newer copy handed out
  // meanwhile is kept; key lists are loaded into the list tables and not kept.
  bool screens = false;
  for (const char* pattern : {"L*.LST", "SCRDEF*.DEF"}) {
    const bool lists = pattern[0] == 'L';
    for (const std::string& name : ListOnMaster(source, box + pattern)) {
      if (NetStopping() || !g_MasterReachable.load()) return false;
      std::string taken = name;
      taken.back() = '1';
      if (taken == name) continue;
      const std::string remote = box + name, remoteTaken = box + taken;
      if (net.NetRename(source, remote.c_str(), remoteTaken.c_str()) != 0) continue;
      if (net.NetFetch(source, remoteTaken.c_str(), ("DATA\\" + taken).c_str(), "F") != 0) continue;
      net.RemoveFile(source, remoteTaken.c_str());
      const std::string local = brenlo::paths::Map("DATA\\" + name);
      brenlo::file::FileRemove(local);
      brenlo::file::FileRename(brenlo::paths::Map("DATA\\" + taken), local);
      if (!lists) {
        screens = true;
        continue;
      }
      int number = 0;
      char tail = 0;
      if (std::sscanf(brenlo::text::ToUpper(name).c_str(), "L%d.LS%c", &number, &tail) == 2 && tail == 'T') {
        if (ListToDB(0, brenlo::paths::Map("DATA").c_str(), number) == 0) brenlo::exchange::KeyListChanged(number);
        else LogPrintf("DataMon:PollSlave list %d not loaded from %s", number, name.c_str());
      }
      brenlo::file::FileRemove(local);
    }
  }
  if (screens) DataMonSetFlag(kReloadPass);
  // Printer definitions.
  const std::string printer = Format("\\DistSQL\\Till%03d\\PRINTER.DEF", static_cast<int>(g_TillNo));
  if (net.FileExists(source, printer.c_str()) == 0) {
    const int error = net.NetFetch(source, printer.c_str(), "DATA\\PRINTER.DEG", "F");
    if (error) {
      LogPrintf("DataMon:PollSlave fetch fail %d %s", error, printer.c_str());
    } else {
      net.RemoveFile(source, printer.c_str());
      brenlo::file::FileRename(brenlo::paths::Map("DATA\\PRINTER.DEG"), brenlo::paths::Map("DATA\\PRINTER.DEF"));
    }
  }
  // The loyalty hot list.
  const std::string hot = Format("\\DistSQL\\Till%03d\\LOYHOT.TXT", static_cast<int>(g_TillNo));
  if (NetStopping() || !g_MasterReachable.load()) return false;
  if (net.FileExists(source, hot.c_str()) == 0) {
    const int error = net.NetFetch(source, hot.c_str(), "DATA\\LOYHOT.TXT", "F");
    if (error) {
      LogPrintf("DataMon:PollSlave fetch fail %d %s", error, hot.c_str());
    } else {
      const std::string local = brenlo::paths::Map("DATA\\LOYHOT.TXT");
      brenlo::transaction::TransactionHooks& th = brenlo::transaction::TranHooks();
      if (!th.loyaltyHotListLoad) brenlo::exchange::NotAvailable("Loyalty hot list");
      else if (!th.loyaltyHotListLoad(local.c_str())) LogPrintf("DataMon:PollSlave %s not loaded", local.c_str());
      net.RemoveFile(source, hot.c_str());
      brenlo::file::FileRemove(local);
    }
  }
  return true;
}

int CDataMon::PollMBUAccountEvents(int source) {
  using namespace brenlo::network;
  if (NetStopping() || !g_MasterReachable.load()) return 0;
  CYQNet& net = TheYQNet();
  const std::string sql = Format("\\DistSQL\\Till%03d\\DB2\\AccountEvents.SQL", static_cast<int>(g_TillNo));
  const std::string sqm = Format("\\DistSQL\\Till%03d\\DB2\\AccountEvents.SQM", static_cast<int>(g_TillNo));
  bool there = net.FileExists(source, sqm.c_str()) == 0;
  if (NetStopping()) return 0;
  if (!there) there = net.NetRename(source, sql.c_str(), sqm.c_str()) == 0;
  if (!there || NetStopping()) return 0;
  const int error = net.NetFetch(source, sqm.c_str(), "DATA\\AccountEvents.SQL", "F");
  if (error) {
    LogPrintf("DataMon:PollMBUAccountEvents fetch fail %d %s", error, sqm.c_str());
    return 0;
  }
  const std::string local = brenlo::paths::Map("DATA\\AccountEvents.SQL");
  if (logLevel > 0) LogPrintf("CDataMon::PollMBUAccountEvents(1): executing %s", local.c_str());
  ExecDB2SQL(local);
  brenlo::file::FileRemove(local);
  if (NetStopping()) return 0;
  net.RemoveFile(source, sqm.c_str());
  return 1;
}

void CDataMon::MakeDBScripts() {
  const std::string common = distFolder + "/Common";
  brenlo::paths::MakeDirs(common);
  // The whole configuration lies here only while it is copied for the tills that asked; each copy is
  // its till's alone (the folder table of the file commands) and goes once fetched or too old.
  const std::string whole = common + "/DB.SQL";
  brenlo::file::FileRemove(whole);
  const bool made = CYQUtil::BackupDB1(whole, 1, 0) != 0;
  dbUpdateRequested = 0;
  std::bitset<256> requests;
  {
    std::lock_guard<std::mutex> lock(requestLock);
    requests = dbRequests;
  }
  for (int t = 1; t <= 255; ++t) {
    if (!requests[t] && !brenlo::network::TillFlagGet(t)) continue;
    const std::string tmp = common + Format("/DB%03d.TMP", t);
    const std::string final = common + Format("/DB%03d.SQL", t);
    const bool ok = made && brenlo::file::CopyFileReplacing(whole, tmp) && brenlo::file::FileNarrowToOwner(tmp) >= 0;
    LogPrintf("Update local database request from till %d %s", t, ok ? "OK" : "Fail");
    brenlo::file::FileRemove(final);
    if (!ok) {
      brenlo::file::FileRemove(tmp);
      continue;
    }
    brenlo::file::FileRename(tmp, final);
    {
      std::lock_guard<std::mutex> lock(requestLock);
      dbRequests[t] = false;
      brenlo::network::TillFlagSet(t, 0);
    }
    SendPagesToTill(t);
  }
  brenlo::file::FileRemove(whole);
}

int CDataMon::ExpireDBScripts(uint32_t now) {
  const std::string common = distFolder + "/Common";
  int removed = 0;
  brenlo::file::FileList(common, "DB???.SQL", [&](const std::string& name, uint32_t mtime) {
    if (mtime + kDBScriptLifeSeconds > now || brenlo::file::FileRemove(common + "/" + name) != 0) return;
    LogPrintf("CDataMon: %s not fetched within %d minutes, removed", name.c_str(), kDBScriptLifeSeconds / 60);
    ++removed;
  });
  return removed;
}

void CDataMon::SendPagesToTill(int till) {
  const std::string box = distFolder + Format("/Till%03d", till);
  brenlo::paths::MakeDirs(box + "/Images");
  bool handed = false;
  const std::string images = brenlo::paths::Map("Data\\Images");
  brenlo::file::FileList(images, "*", [&](const std::string& name, uint32_t) {
    if (brenlo::file::CopyFileReplacing(images + "/" + name, box + "/Images/" + name)) handed = true;
    else LogPrintf("CDataMon::SendPagesToTill(%d) copy fail %s", till, name.c_str());
  });
  // Pages with a folder of their own travel packed, as the import hands them out.
  const std::string pages = brenlo::paths::Map("Data\\Prodinfo");
  brenlo::file::FileList(pages, "*", [&](const std::string& name, uint32_t) {
    const std::string upper = brenlo::text::ToUpper(name);
    if (upper.compare(0, 3, "YQX") != 0) return;
    std::string out;
    const bool packed = YQXtoTill(pages + "/" + name, upper, out) != 0;
    std::string target = name;
    if (packed) target.replace(target.size() - 3, 3, "ZIP");
    if (brenlo::file::CopyFileReplacing(out, box + "/" + target)) handed = true;
    else LogPrintf("CDataMon::SendPagesToTill(%d) copy fail %s", till, name.c_str());
    if (packed) brenlo::file::FileRemove(out);
  });
  if (handed) NextCount(tillCounter[till]);
}

namespace brenlo::exchange {

int DBUpdateRequest(int till, int step) {
  CDataMon* mon = DataMon();
  if (!mon) return -99;
  if (step == 0) {
    if (till < 1 || till > 255) return -1;
    std::lock_guard<std::mutex> lock(mon->requestLock);
    mon->dbRequests[till] = true;
    network::TillFlagSet(till, 1);
    mon->dbUpdateRequested = 1;
    return 0;
  }
  if (step == 1) {
    std::lock_guard<std::mutex> lock(mon->requestLock);
    return mon->dbRequests.any() || mon->dbUpdateRequested.load() ? 1 : 0;
  }
  return -1;
}

namespace {
int Command89(int step, int* answer) {
  network::CYQNet& net = network::TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  network::PutU16(request, network::YQCMD_DBSCRIPT);
  network::PutU16(request + 2, static_cast<uint16_t>(step));
  int error = 0, length = 0;
  const uint8_t* reply = net.SendWaitLen(network::MasterTill(), 4, &length, &error);
  if (error) return error;
  if (!reply || length < 4) return network::kNetNoReply;
  *answer = network::GetS16(reply + 2);   // signed: -99 is no monitor there
  return 0;
}
}  // namespace

int RequestLocalDBUpdate() {
  if (network::IsMasterTill()) return -1;
  CDataMon* mon = DataMon();
  if (!mon) return -2;
  file::FileRemove(mon->distFolder + Format("/Common/DB%03d.SQL", static_cast<int>(g_TillNo)));
  int answer = 0;
  const int error = Command89(0, &answer);
  return error ? error : answer;
}

int CheckLocalDBUpdate() {
  if (network::IsMasterTill()) return -1;
  int answer = 0;
  const int error = Command89(1, &answer);
  return error ? error : answer;
}

int FetchLocalDBUpdate() {
  CDataMon* mon = DataMon();
  if (!mon) return -99;
  const std::string name = Format("\\DistSQL\\Common\\DB%03d.SQL", static_cast<int>(g_TillNo));
  const std::string local = name.substr(1);   // the same place below this till's root
  const int error = network::TheYQNet().NetFetch(network::MasterTill(), name.c_str(), local.c_str(), "F");
  if (error) {
    LogPrintf("DB database %s fetch fail %d", name.c_str(), error);
    return error;
  }
  // Fetched: it goes from the master at once, and here once run.
  network::TheYQNet().RemoveFile(network::MasterTill(), name.c_str());
  const bool ran = mon->ExecSQL(paths::Map(local)) == 1;
  file::FileRemove(paths::Map(local));
  if (!ran) {
    LogPrintf("DB database %s execute fail", name.c_str());
    return -700;
  }
  CYQUtil::SetDBLoadInfo("Manual Update DB", "from Master", "");
  return 0;
}

}  // namespace brenlo::exchange
