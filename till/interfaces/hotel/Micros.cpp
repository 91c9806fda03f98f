// The Micros link's files and line: storing and forwarding request files, the owning till's sends with
// their acknowledgements and time-outs, the answers written back, the answer slot and command 78, and
// the line's log file.
#include "till/interfaces/hotel/Micros.h"

#include <algorithm>
#include <ctime>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/devsio/DevSio.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/LinkFiles.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/ParamMaster.h"
#include "till/network/YQNet.h"

using brenlo::text::Format;
namespace net = brenlo::network;

namespace micros {

bool ParseRequestName(const std::string& name, RequestName& out) {
  hotellink::NameFields f;
  if (!hotellink::ReadNameFields(name, 0, 4, f)) return false;
  out = RequestName{f.till, f.hex, f.kind};
  return true;
}

}  // namespace micros

namespace {

constexpr const char* kMicrosPrefix = "Micros: ";

const hotellink::RequestFolder kMicrosFolder{micros::kFolder};

std::string MicrosFolderDisk() { return kMicrosFolder.Disk(); }
std::string MicrosDataPath(const std::string& name) { return std::string("DATA\\").append(name); }
std::string MicrosResponseName(int till) { return Format("%03d.RSP", till); }

bool MicrosName(const std::string& name, int& fileNo) {
  micros::RequestName parsed;
  if (!micros::ParseRequestName(name, parsed)) return false;
  fileNo = parsed.fileNo;
  return true;
}

// The log's form of the bytes: the frame characters by name, other control bytes in hexadecimal.
std::string MicrosLogText(const std::string& bytes) {
  static const char* const kNames[] = {"<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>"};
  std::string out;
  for (unsigned char c : bytes) {
    if (c <= 4) out += kNames[c];
    else if (c >= 32 && c <= 126) out.push_back(static_cast<char>(c));
    else out += Format("<%02X>", c);
  }
  return out;
}

}  // namespace

uint16_t MicrosNotifyHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  CMicros::Instance().SetAnswer(static_cast<int16_t>(net::GetU16(request + 2)));
  net::PutU16(reply, net::YQCMD_PMSNOTIFY);
  *replyLength = 2;
  return 0;
}

CMicros& CMicros::Instance() {
  static CMicros link;
  return link;
}

bool CMicros::OwningTill() const { return owner != 0 && owner == static_cast<int>(g_TillNo); }

void CMicros::Reset() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (open_) DevSioClose(port);
  initDone_ = open_ = failed_ = false;
  enabled = owner = port = groupCheck = tax = log = 0;
  timeoutS = 30;
  otherPayPost = 1;
  newrct = 3;
  id.clear();
  forwardMs_ = forwardIntervalMs_ = 0;
  LineIdle();
  rx_.Reset();
  rxLog_.clear();
  std::lock_guard<std::mutex> slot(slotLock_);
  ready_ = false;
  status_ = 0;
}

void CMicros::Init() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (initDone_) return;
  initDone_ = true;
  enabled = CfgSysInt("MFEnable");
  if (!enabled) return;
  owner = CfgSysInt("MFTill");
  port = OwningTill() ? CfgSysInt("MFPort") : 0;
  CfgSysGetString("MFID", id);
  id = brenlo::text::TrimRight(id).substr(0, 30);
  int t = 30;
  net::ParamGetMaster("MFTMO", t);
  timeoutS = std::max(t, 5);
  groupCheck = CfgSysInt("MFGCon");
  tax = CfgSysInt("MFTax");
  log = hotelstd::IniSetting("MICROSLOG", 0);
  otherPayPost = hotelstd::IniSetting("MFOTHERPAYPOST", 1);
  newrct = hotelstd::IniSetting("NEWRCT", 3);
  net::YQNetRegisterHandler(net::YQCMD_PMSNOTIFY, &MicrosNotifyHandler);
  brenlo::paths::MakeDirs(MicrosFolderDisk());
  if (OwningTill() && port != 0) open_ = hotellink::OpenLine(port, kMicrosFolder, kMicrosPrefix);
}

int CMicros::NextFileNo() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return hotellink::NextCounter("MicrosFileNo", 65536);
}

void CMicros::SetAnswer(int status) {
  std::lock_guard<std::mutex> hold(slotLock_);
  status_ = status;
  ready_ = true;
}

bool CMicros::AnswerReady(int& status) {
  std::lock_guard<std::mutex> hold(slotLock_);
  status = status_;
  return ready_;
}

void CMicros::Tick(int elapsedMs) {
  Init();
  if (!enabled || owner == 0) return;
  forwardMs_ += elapsedMs;
  if (forwardMs_ > forwardIntervalMs_) {
    forwardMs_ = 0;
    forwardIntervalMs_ = 60000;
    Forward();
  }
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  char buffer[256];
  for (int n; (n = DevSioReadx(port, buffer, sizeof buffer)) > 0;)
    for (int i = 0; i < n; ++i) Feed(buffer[i]);
  if (rx_.State() != 0 && (rxMs_ -= elapsedMs) <= 0) {
    LogPrintf("%s MFRx timeout %d", kMicrosPrefix, rx_.State());
    rx_.Reset();
    LogReceived();
  }
  if (lineState_ == 1 && (txMs_ -= elapsedMs) <= 0) Resend();
  if (lineState_ == 2 && (answerMs_ -= elapsedMs) <= 0) {
    LogPrintf("%s no response", kMicrosPrefix);
    const int till = reqTill_;
    LineIdle();
    if (till) Notify(till, micros::kNoAnswer);
  }
}

void CMicros::Forward() {
  if (OwningTill()) return;
  if (hotellink::ForwardOne(kMicrosFolder, owner, &MicrosName)) forwardIntervalMs_ = 1000;
}

void CMicros::Poll() {
  Init();
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (lineState_ != 0) return;
  const std::string folder = MicrosFolderDisk();
  const std::string name = hotellink::NextRequest(kMicrosFolder, &MicrosName);
  micros::RequestName parsed;
  if (!micros::ParseRequestName(name, parsed)) return;
  std::vector<uint8_t> bytes;
  reqPath_ = folder + "/" + name;
  if (!brenlo::file::ReadWholeFile(reqPath_, bytes)) return;
  lineState_ = 1;
  reqTill_ = parsed.kind == '1' ? parsed.till : 0;
  nameTill_ = parsed.till;
  if (reqTill_) brenlo::file::FileRemove(folder + "/" + MicrosResponseName(reqTill_));
  Send(std::string(bytes.begin(), bytes.end()));
}

void CMicros::Send(const std::string& data) {
  txFrame_ = micros::Frame(micros::Identification(nameTill_, id), data);
  sends_ = 0;
  Resend();
}

void CMicros::Resend() {
  if (sends_ >= micros::kMaxSends) {
    TxFailed();
    return;
  }
  ++sends_;
  DevSioWrite(port, txFrame_.data(), static_cast<int>(txFrame_.size()), static_cast<int>(txFrame_.size()) * 30 / 1000 + 20);
  LogBytes("TX: ", txFrame_);
  txMs_ = micros::kTxTimeoutMs;
}

void CMicros::TxFailed() {
  if (!failed_) LogPrintf("%s tx failed", kMicrosPrefix);
  failed_ = true;
  const int till = reqTill_;
  const std::string path = reqPath_;
  LineIdle();
  if (till) {
    brenlo::file::FileRemove(path);
    Notify(till, micros::kTxFailed);
  }
}

void CMicros::LineIdle() {
  lineState_ = 0;
  reqTill_ = nameTill_ = 0;
  reqPath_.clear();
}

void CMicros::Feed(char byte) {
  if (rx_.State() == 0 && (byte == micros::kAck || byte == micros::kNak)) {
    rxLog_.push_back(byte);
    LogReceived();
    if (lineState_ != 1) return;
    if (byte == micros::kNak) {
      Resend();
      return;
    }
    lineState_ = 2;
    answerMs_ = timeoutS * 1000;
    if (failed_) LogPrintf("%s tx OK", kMicrosPrefix);
    failed_ = false;
    return;
  }
  const bool starting = rx_.State() == 0;
  if (!starting || byte == micros::kSoh) rxLog_.push_back(byte);
  switch (rx_.Feed(byte)) {
    case micros::Receiver::kNothing:
      if (starting && rx_.State() != 0) rxMs_ = micros::kRxTimeoutMs;
      return;
    case micros::Receiver::kError: {
      LogReceived();
      LogPrintf("Micros: MFRxProc error %d", rx_.error);
      if (rx_.error == micros::kErrChecksum) {
        const char nak = micros::kNak;
        DevSioWrite(port, &nak, 1, 20);
      }
      return;
    }
    case micros::Receiver::kFrame: {
      LogReceived();
      const char ack = micros::kAck;
      DevSioWrite(port, &ack, 1, 20);
      Received();
      return;
    }
  }
}

void CMicros::Received() {
  if (lineState_ != 2) {
    LogPrintf("%s unexpected msg", kMicrosPrefix);
    return;
  }
  const int till = reqTill_;
  brenlo::file::FileRemove(reqPath_);
  LineIdle();
  if (!till) return;
  if (!hotellink::WriteText(MicrosFolderDisk() + "/" + MicrosResponseName(till), rx_.data)) {
    LogPrintf("%s rsp write fail", kMicrosPrefix);
    return;
  }
  Notify(till, micros::kAnswered);
}

void CMicros::LogBytes(const char* direction, const std::string& bytes) {
  if (!log) return;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", &tm);
  brenlo::text::TextFileWriter f;
  if (!f.Open(brenlo::paths::Map("Data\\MicrosLog.TXT"), true)) return;
  f.WriteLine(std::string(stamp).append(" ").append(direction).append(MicrosLogText(bytes)));
  f.Close();
}

void CMicros::LogReceived() {
  if (!rxLog_.empty()) LogBytes("RX: ", rxLog_);
  rxLog_.clear();
}

void CMicros::Notify(int till, int status) {
  if (till == static_cast<int>(g_TillNo)) {
    SetAnswer(status);
    return;
  }
  hotellink::SendNotify(
      till, micros::kNotifyPayload,
      [status](uint8_t* p) { net::PutU16(p + 2, static_cast<uint16_t>(static_cast<int16_t>(status))); }, kMicrosPrefix);
}

int CMicros::PutRequest(const std::string& text, int kind) {
  Init();
  if (!enabled || owner == 0) return -1;
  const std::string base = Format("%03d%04X", static_cast<int>(g_TillNo), NextFileNo());
  if (kind == micros::kInteractive) {
    std::lock_guard<std::mutex> hold(slotLock_);
    ready_ = false;
  }
  return hotellink::StoreRequest(kMicrosFolder, owner, OwningTill(), base, kind == micros::kInteractive, text,
                                 kMicrosPrefix);
}

int CMicros::WaitResponse(std::string& path) {
  constexpr int kNotYet = 3;
  return hotellink::WaitCollect(2 * timeoutS, kNotYet, [this, &path] {
    int status = 0;
    if (!AnswerReady(status)) return kNotYet;
    if (status != micros::kAnswered) return status;
    const std::string name = MicrosResponseName(static_cast<int>(g_TillNo));
    if (OwningTill()) {
      path = MicrosFolderDisk() + "/" + name;
      return 0;
    }
    if (net::TheYQNet().NetFetch(owner, kMicrosFolder.Sys(name).c_str(), MicrosDataPath("MF.RSP").c_str(), "F") != 0)
      return micros::kNoAnswer;
    path = brenlo::paths::Map(MicrosDataPath("MF.RSP"));
    return 0;
  });
}

void MicrosTick(int ms) { CMicros::Instance().Tick(ms); }
void MicrosPoll() { CMicros::Instance().Poll(); }
void MicrosPost(CTransaction& tran) { CMicros::Instance().PostOtherPayments(tran); }
