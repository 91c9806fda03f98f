// The Innsite link's files and line: storing and forwarding request files, the owning till's sends
// with their acknowledgements, repeats and time-outs, the answers written back and command 78.
#include "till/interfaces/hotel/Innsite.h"

#include <algorithm>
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
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/LinkFiles.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"

using brenlo::text::Format;
namespace net = brenlo::network;

namespace innsite {

bool ParseRequestName(const std::string& name, RequestName& out) {
  hotellink::NameFields f;
  if (!hotellink::ReadNameFields(name, 4, 4, f)) return false;
  out = RequestName{f.till, f.decimal, f.hex, f.kind};
  return true;
}

}  // namespace innsite

namespace {

constexpr const char* kPrefix = "Innsite: ";
const hotellink::RequestFolder kInnsiteFolder{innsite::kFolder};

std::string FolderDisk() { return kInnsiteFolder.Disk(); }
// A file of the installation's DATA folder.
std::string DataPath(const std::string& name) { return std::string("DATA\\").append(name); }
std::string ResponseName(int till, int request) { return Format("%03d%04d.RSP", till, request); }

bool InnsiteName(const std::string& name, int& fileNo) {
  innsite::RequestName parsed;
  if (!innsite::ParseRequestName(name, parsed)) return false;
  fileNo = parsed.fileNo;
  return true;
}

bool ReadFileText(const std::string& path, std::string& text, size_t most) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(path, bytes)) return false;
  text.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), most)));
  return true;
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

CInnsite::CInnsite() : LinkLine(kPrefix, innsite::kTxTimeoutMs, innsite::kMaxSends) { timeoutS = 20; }

CInnsite& CInnsite::Instance() {
  static CInnsite link;
  return link;
}

void CInnsite::Reset() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  ResetLine();
  headerCounter_ = reqNo_ = 0;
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
  if (OwningTill() && port != 0) open_ = hotellink::OpenLine(port, kInnsiteFolder, kPrefix);
}

int CInnsite::NextSeqNo() { return hotellink::NextCounter("InnsiteSeqNo", 1024); }

int CInnsite::NextFileNo() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return hotellink::NextCounter("InnsiteFileNo", 65536);
}

void CInnsite::Tick(int elapsedMs) {
  Init();
  TickLine(elapsedMs);
}

void CInnsite::RxTimedOut() {
  LogPrintf("%s Rx timeout %d", kPrefix, rx_.State());
  rx_.Reset();
}

void CInnsite::NoAnswer() {
  const int till = reqTill_, request = reqNo_;
  Idle();
  if (till) ISNotify(till, innsite::kNoAnswer, request);
}

bool CInnsite::Forward() { return hotellink::ForwardOne(kInnsiteFolder, owner, &InnsiteName); }

void CInnsite::Poll() {
  Init();
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (lineState_ != 0) return;
  const std::string folder = FolderDisk();
  const std::string name = hotellink::NextRequest(kInnsiteFolder, &InnsiteName);
  innsite::RequestName parsed;
  if (!innsite::ParseRequestName(name, parsed)) return;
  std::string data;
  reqPath_ = folder + "/" + name;
  if (!ReadFileText(reqPath_, data, innsite::kMaxData)) return;
  reqTill_ = parsed.kind == '1' ? parsed.till : 0;
  reqNo_ = parsed.request;
  SendFrame(innsite::Frame(NextSeqNo(), data));
  brenlo::file::FileRemove(folder + "/" + ResponseName(parsed.till, parsed.request));
}

void CInnsite::TxFailed() {
  LogPrintf("%s tx failed", kPrefix);
  const int till = reqTill_, request = reqNo_;
  const std::string path = reqPath_;
  Idle();
  if (till) {
    brenlo::file::FileRemove(path);
    ISNotify(till, innsite::kTxFailed, request);
  }
}

void CInnsite::Idle() {
  LineIdle();
  reqNo_ = 0;
}

void CInnsite::Feed(char byte) {
  if (rx_.State() == 0 && (byte == innsite::kAck || byte == innsite::kNak)) {
    LineByte(byte);
    return;
  }
  const bool starting = rx_.State() == 0;
  switch (rx_.Feed(byte)) {
    case innsite::Receiver::kNothing:
      if (starting && rx_.State() != 0) ReceiveStarted(innsite::kRxTimeoutMs);
      return;
    case innsite::Receiver::kError:
      LogPrintf("Innsite: RxProc error %d", rx_.error);
      return;
    case innsite::Receiver::kFrame: {
      WriteByte(innsite::kAck);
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
    Idle();
    return;
  }
  const int till = reqTill_, request = reqNo_;
  brenlo::file::FileRemove(reqPath_);
  Idle();
  if (!till) return;
  if (!hotellink::WriteText(FolderDisk() + "/" + ResponseName(till, request), rx_.data)) {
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
  hotellink::SendNotify(
      till, innsite::kNotifyPayload,
      [status, request](uint8_t* p) {
        net::PutU32(p + 2, static_cast<uint32_t>(status));
        net::PutU32(p + 6, static_cast<uint32_t>(request));
      },
      kPrefix);
}

int CInnsite::PutRequest(const std::string& text, int kind, int request) {
  Init();
  if (!enabled || owner == 0) return -1;
  const std::string base = Format("%03d%04d%04X", static_cast<int>(g_TillNo), request % 10000, NextFileNo());
  if (kind == innsite::kInteractive) ReqAdd(request);
  const int error =
      hotellink::StoreRequest(kInnsiteFolder, owner, OwningTill(), base, kind == innsite::kInteractive, text, kPrefix);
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
    if (net::TheYQNet().NetFetch(owner, kInnsiteFolder.Sys(name).c_str(), DataPath(name).c_str(), "F") != 0)
      return innsite::kNotYet;   // fetched again at the next round
    path = brenlo::paths::Map(DataPath(name));
  }
  ReqRemove(request);
  return 0;
}

int CInnsite::WaitResponse(std::string& path) {
  const int r = hotellink::WaitCollect(2 * timeoutS, innsite::kNotYet, [this, &path] { return Collect(0, path); });
  // A request given up is forgotten: a late notification of it must not end the next one.
  if (r == 1 || r == 2) ReqRemove(0);
  return r;
}

void InnsiteTick(int ms) { CInnsite::Instance().Tick(ms); }
void InnsitePoll() { CInnsite::Instance().Poll(); }
void InnsitePost(CTransaction& tran) { CInnsite::Instance().PostIPP(tran); }
