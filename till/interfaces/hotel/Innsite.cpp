// The Innsite link's files and line: storing and forwarding request files, the owning till's sends
// with their acknowledgements, repeats and time-outs, the answers written back and command 78.
#include "till/interfaces/hotel/Innsite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/devsio/DevSio.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"

using brenlo::text::Format;
namespace net = brenlo::network;

namespace innsite {

bool ParseRequestName(const std::string& name, RequestName& out) {
  if (name.size() != 15 || name[11] != '.' || std::toupper(static_cast<unsigned char>(name[12])) != 'I' ||
      std::toupper(static_cast<unsigned char>(name[13])) != 'N')
    return false;
  for (int i = 0; i < 7; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  for (int i = 7; i < 11; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  out.till = std::stoi(name.substr(0, 3));
  out.request = std::stoi(name.substr(3, 4));
  out.fileNo = std::stoi(name.substr(7, 4), nullptr, 16);
  out.kind = name[14];
  return true;
}

}  // namespace innsite

namespace {

constexpr const char* kPrefix = "Innsite: ";

std::string FolderDisk() { return brenlo::paths::Map(innsite::kFolder); }
std::string SysPath(const std::string& name) { return std::string(innsite::kFolder) + "\\" + name; }
// The same from the installation root, as a rename names it.
std::string RootedPath(const std::string& name) { return std::string(1, '\\').append(SysPath(name)); }
// A file of the installation's DATA folder.
std::string DataPath(const std::string& name) { return std::string("DATA\\").append(name); }
std::string ResponseName(int till, int request) { return Format("%03d%04d.RSP", till, request); }

bool ReadFileText(const std::string& path, std::string& text, size_t most) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(path, bytes)) return false;
  text.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), most)));
  return true;
}

bool WriteText(const std::string& path, const std::string& text) {
  return brenlo::file::WriteFileAtomicUnsynced(path, text.data(), text.size()).error == 0;
}

// The names of the folder matching the pattern, in name order.
std::vector<std::string> Names(const std::string& folder, const char* pattern) {
  std::vector<std::string> names;
  brenlo::file::FileNames(folder, pattern, [&names](const std::string& n) { names.push_back(n); });
  std::sort(names.begin(), names.end());
  return names;
}

int IniInt(const char* key, int fallback) { return hotelstd::IniSetting(key, fallback); }

}  // namespace

uint16_t InnsiteNotifyHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  CPMSCommon::hotelreqinfo_def info;
  const int32_t status = net::GetS32(request + 2), number = net::GetS32(request + 6);
  // A notification of a request this till no longer waits for is dropped.
  if (CPMSCommon::ReqFind(number, info)) {
    info.status = status;
    info.done = 1;
    CPMSCommon::ReqSet(info);
  }
  net::PutU16(reply, net::YQCMD_PMSNOTIFY);
  *replyLength = 2;
  return 0;
}

CInnsite& CInnsite::Instance() {
  static CInnsite link;
  return link;
}

bool CInnsite::OwningTill() const { return owner != 0 && owner == static_cast<int>(g_TillNo); }

void CInnsite::Reset() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (open_) DevSioClose(port);
  initDone_ = open_ = false;
  enabled = owner = port = 0;
  forwardMs_ = forwardIntervalMs_ = headerCounter_ = 0;
  lineState_ = reqTill_ = reqNo_ = 0;
  reqPath_.clear();
  lastRxSeq_ = -1;
  rx_.Reset();
}

void CInnsite::Init() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (initDone_) return;
  initDone_ = true;
  enabled = CfgSysInt("InnEnable");
  if (!enabled) return;
  owner = CfgSysInt("InnTill");
  port = OwningTill() ? CfgSysInt("InnPort") : 0;
  std::string s;
  shift = IniGetString(nullptr, "INNSHIFT", s) == 0 ? s.substr(0, 1) : "0";
  timeoutS = IniInt("INNTMO", 20);
  newrct = IniInt("NEWRCT", 3);
  net::YQNetRegisterHandler(net::YQCMD_PMSNOTIFY, &InnsiteNotifyHandler);
  brenlo::paths::MakeDirs(FolderDisk());
  if (!OwningTill() || port == 0) return;
  if (DevSioOpenMode(port, 9600, 0) != 0) {
    LogPrintf("%sport %d not opened (%d)", kPrefix, port, DevSioLastError());
    return;
  }
  DevSioModout(port, 3);   // DTR and RTS raised
  DevSioClear(port);
  open_ = true;
  // What a previous run left half written or waiting for its till goes; postings are sent again.
  for (const std::string& n : Names(FolderDisk(), "*.IN?")) {
    const char last = n.back();
    if (last == '0' || last == '1') brenlo::file::FileRemove(FolderDisk() + "/" + n);
  }
}

int CInnsite::NextSeqNo() {
  CTillVars vars;
  int32_t seq = 0;
  vars.GetValue("InnsiteSeqNo", 0, seq);
  seq = std::clamp(seq, 0, 1023);
  vars.SetValue("InnsiteSeqNo", 0, (seq + 1) % 1024);
  return seq;
}

int CInnsite::NextFileNo() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  CTillVars vars;
  int32_t n = 0;
  vars.GetValue("InnsiteFileNo", 0, n);
  n = std::clamp(n, 0, 65535);
  vars.SetValue("InnsiteFileNo", 0, (n + 1) % 65536);
  return n;
}

void CInnsite::Tick(int elapsedMs) {
  Init();
  if (!enabled || owner == 0) return;
  forwardMs_ += elapsedMs;
  if (forwardMs_ > forwardIntervalMs_) {
    forwardMs_ = 0;
    forwardIntervalMs_ = 60000;
    if (!OwningTill()) Forward();
  }
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  char buffer[256];
  for (int n; (n = DevSioReadx(port, buffer, sizeof buffer)) > 0;)
    for (int i = 0; i < n; ++i) Feed(buffer[i]);
  if (rx_.State() != 0 && (rxMs_ -= elapsedMs) <= 0) {
    LogPrintf("%s Rx timeout %d", kPrefix, rx_.State());
    rx_.Reset();
  }
  if (lineState_ == 1 && (txMs_ -= elapsedMs) <= 0) Resend();
  if (lineState_ == 2 && (answerMs_ -= elapsedMs) <= 0) {
    LogPrintf("%s no response", kPrefix);
    const int till = reqTill_, request = reqNo_;
    LineIdle();
    if (till) ISNotify(till, innsite::kNoAnswer, request);
  }
}

void CInnsite::Forward() {
  const std::string folder = FolderDisk();
  std::vector<std::string> chosen = Names(folder, "*.IN1");
  if (chosen.empty()) chosen = Names(folder, "*.IN2");
  if (chosen.empty()) return;
  // An interactive request at once, else the last posting of the listing.
  const std::string name = chosen.front().back() == '1' ? chosen.front() : chosen.back();
  innsite::RequestName parsed;
  if (!innsite::ParseRequestName(name, parsed)) {
    brenlo::file::FileRemove(folder + "/" + name);
    return;
  }
  net::CYQNet& n = net::TheYQNet();
  std::string staged = name;
  staged.back() = '0';
  if (n.NetPut(owner, SysPath(name).c_str(), SysPath(staged).c_str(), "F") != 0) return;
  if (n.NetRename(owner, RootedPath(staged).c_str(), name.c_str()) != 0) return;
  brenlo::file::FileRemove(folder + "/" + name);
  forwardIntervalMs_ = 1000;
}

void CInnsite::Poll() {
  Init();
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (lineState_ != 0) return;
  const std::string folder = FolderDisk();
  std::string name;
  innsite::RequestName parsed;
  for (const std::string& n : Names(folder, "*.IN1")) {
    if (innsite::ParseRequestName(n, parsed)) {
      name = n;
      break;
    }
    brenlo::file::FileRemove(folder + "/" + n);
  }
  if (name.empty()) {
    int lowest = 0x10000;
    for (const std::string& n : Names(folder, "*.IN2")) {
      innsite::RequestName p;
      if (!innsite::ParseRequestName(n, p)) {
        brenlo::file::FileRemove(folder + "/" + n);
      } else if (p.fileNo < lowest) {
        lowest = p.fileNo;
        name = n;
        parsed = p;
      }
    }
  }
  if (name.empty()) return;
  std::string data;
  reqPath_ = folder + "/" + name;
  if (!ReadFileText(reqPath_, data, innsite::kMaxData)) return;
  lineState_ = 1;
  reqTill_ = parsed.kind == '1' ? parsed.till : 0;
  reqNo_ = parsed.request;
  Send(data);
  brenlo::file::FileRemove(folder + "/" + ResponseName(parsed.till, parsed.request));
}

void CInnsite::Send(const std::string& data) {
  txFrame_ = innsite::Frame(NextSeqNo(), data);
  DevSioWrite(port, txFrame_.data(), static_cast<int>(txFrame_.size()), static_cast<int>(data.size()) * 30 / 1000 + 20);
  txMs_ = innsite::kTxTimeoutMs;
  sends_ = 1;
}

void CInnsite::Resend() {
  if (sends_ >= innsite::kMaxSends) {
    TxFailed();
    return;
  }
  ++sends_;
  DevSioWrite(port, txFrame_.data(), static_cast<int>(txFrame_.size()), static_cast<int>(txFrame_.size()) * 30 / 1000 + 20);
  txMs_ = innsite::kTxTimeoutMs;
}

void CInnsite::TxFailed() {
  LogPrintf("%s tx failed", kPrefix);
  const int till = reqTill_, request = reqNo_;
  const std::string path = reqPath_;
  LineIdle();
  if (till) {
    brenlo::file::FileRemove(path);
    ISNotify(till, innsite::kTxFailed, request);
  }
}

void CInnsite::LineIdle() {
  lineState_ = 0;
  reqTill_ = reqNo_ = 0;
  reqPath_.clear();
}

void CInnsite::Feed(char byte) {
  if (rx_.State() == 0 && (byte == innsite::kAck || byte == innsite::kNak)) {
    if (lineState_ != 1) return;
    if (byte == innsite::kNak) {
      Resend();
    } else {
      lineState_ = 2;
      answerMs_ = timeoutS * 1000;
    }
    return;
  }
  const bool starting = rx_.State() == 0;
  switch (rx_.Feed(byte)) {
    case innsite::Receiver::kNothing:
      if (starting && rx_.State() != 0) rxMs_ = innsite::kRxTimeoutMs;
      return;
    case innsite::Receiver::kError:
      LogPrintf("Innsite: RxProc error %d", rx_.error);
      return;
    case innsite::Receiver::kFrame: {
      const char ack = innsite::kAck;
      DevSioWrite(port, &ack, 1, 20);
      if (rx_.seq == lastRxSeq_) return;   // the hotel system's repeat: acknowledged, dropped
      lastRxSeq_ = rx_.seq;
      Received();
      return;
    }
  }
}

void CInnsite::Received() {
  if (lineState_ != 2) {
    LogPrintf("%s unexpected msg", kPrefix);
    LineIdle();
    return;
  }
  const int till = reqTill_, request = reqNo_;
  brenlo::file::FileRemove(reqPath_);
  LineIdle();
  if (!till) return;
  if (!WriteText(FolderDisk() + "/" + ResponseName(till, request), rx_.data)) {
    LogPrintf("%s rsp write fail", kPrefix);
    return;
  }
  ISNotify(till, innsite::kAnswered, request);
}

void CInnsite::ISNotify(int till, int status, int request) {
  if (till == static_cast<int>(g_TillNo)) {
    uint8_t payload[innsite::kNotifyPayload] = {}, reply[4] = {};
    net::PutU32(payload + 2, static_cast<uint32_t>(status));
    net::PutU32(payload + 6, static_cast<uint32_t>(request));
    uint16_t length = 0;
    InnsiteNotifyHandler(till, payload, reply, &length);   // as command 78 would, on this till
    return;
  }
  net::CYQNet& n = net::TheYQNet();
  uint8_t* p = n.GetSendBuffer();
  std::memset(p, 0, innsite::kNotifyPayload);
  net::PutU16(p, net::YQCMD_PMSNOTIFY);
  net::PutU32(p + 2, static_cast<uint32_t>(status));
  net::PutU32(p + 6, static_cast<uint32_t>(request));
  int error = 0;
  if (!n.SendWait(till, innsite::kNotifyPayload, &error) || error)
    LogPrintf("%snotify till %d of request %d failed (%d)", kPrefix, till, request, error);
}

int CInnsite::PutRequest(const std::string& text, int kind, int request) {
  Init();
  if (!enabled || owner == 0) return -1;
  const std::string base = Format("%03d%04d%04X", static_cast<int>(g_TillNo), request % 10000, NextFileNo());
  const std::string final = base + (kind == innsite::kInteractive ? ".IN1" : ".IN2");
  const std::string staged = base + ".IN0";
  const std::string folder = FolderDisk();
  if (kind == innsite::kInteractive) ReqAdd(request);
  int error = 0;
  if (OwningTill()) {
    if (!WriteText(folder + "/" + staged, text)) error = 123;
    else error = brenlo::file::FileRename(folder + "/" + staged, folder + "/" + final);
  } else {
    const std::string temp = brenlo::paths::Map(DataPath(base + ".TMP"));
    if (!WriteText(temp, text)) {
      error = 123;
    } else {
      net::CYQNet& n = net::TheYQNet();
      error = n.NetPut(owner, DataPath(base + ".TMP").c_str(), SysPath(staged).c_str(), "F");
      if (error == 0) error = n.NetRename(owner, RootedPath(staged).c_str(), final.c_str());
      if (error != 0) LogPrintf("%s%s not handed to till %d (%d)", kPrefix, final.c_str(), owner, error);
      // A posting waits here for the forwarder when the owning till cannot take it now.
      if (error != 0 && kind == innsite::kPosting &&
          brenlo::file::FileRename(temp, folder + "/" + final) == 0)
        error = 0;
      brenlo::file::FileRemove(temp);
    }
  }
  if (error != 0 && kind == innsite::kInteractive) ReqRemove(request);
  return error;
}

int CInnsite::Collect(int request, std::string& path) {
  hotelreqinfo_def info;
  if (!ReqFind(request, info)) return -6;
  if (!info.done) return innsite::kNotYet;
  if (info.status != 0) {
    ReqRemove(request);
    return info.status;
  }
  const std::string name = ResponseName(static_cast<int>(g_TillNo), request);
  if (OwningTill()) {
    path = FolderDisk() + "/" + name;
  } else {
    if (net::TheYQNet().NetFetch(owner, SysPath(name).c_str(), DataPath(name).c_str(), "F") != 0)
      return innsite::kNotYet;   // fetched again at the next round
    path = brenlo::paths::Map(DataPath(name));
  }
  ReqRemove(request);
  return 0;
}

int CInnsite::WaitResponse(std::string& path) {
  SysLockHandBack released;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2 * timeoutS);
  for (;;) {
    const int r = Collect(0, path);
    if (r != innsite::kNotYet) return r;
    // A request given up is forgotten: a late notification of it must not end the next one.
    if (std::chrono::steady_clock::now() >= until) {
      ReqRemove(0);
      return 1;
    }
    InputEvent e;
    if (KWTouch().PollInputEvent(false, e) && e.code == kCodeCancel) {
      ReqRemove(0);
      return 2;
    }
    net::YQNetDelay(1);
  }
}

void InnsiteTick(int ms) { CInnsite::Instance().Tick(ms); }
void InnsitePoll() { CInnsite::Instance().Poll(); }
void InnsitePost(CTransaction& tran) { CInnsite::Instance().PostIPP(tran); }
