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
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/LinkFiles.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/ParamMaster.h"
#include "till/network/YQNet.h"

using brenlo::text::Format;
namespace net = brenlo::network;

namespace micros {

// The name has no decimal field: "0120A3F.IN2" is till 12, file number 2623, kind '2'.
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
// Each till has one response name, used again for each answer, which is why Poll removes the old
// file before sending.
std::string MicrosResponseName(int till) { return Format("%03d.RSP", till); }

bool MicrosName(const std::string& name, int& fileNo) {
  micros::RequestName parsed;
  if (!micros::ParseRequestName(name, parsed)) return false;
  fileNo = parsed.fileNo;
  return true;
}

// The log's form of the bytes: the frame characters by name, other control bytes in hexadecimal.
std::string MicrosLogText(const std::string& bytes) {
  // Indexed by the byte itself, so the table and the limit of 4 below belong together. An ACK,
  // 0x06, comes out as "<06>".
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

// Receives what Notify sends from the owning till: the status sits in bytes 2 and 3, and the cast
// to int16_t brings a negative one back. The reply is the command number alone.
uint16_t MicrosNotifyHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  CMicros::Instance().SetAnswer(static_cast<int16_t>(net::GetU16(request + 2)));
  net::PutU16(reply, net::YQCMD_PMSNOTIFY);
  *replyLength = 2;
  return 0;
}

CMicros::CMicros() : LinkLine(kMicrosPrefix, micros::kTxTimeoutMs, micros::kMaxSends) { timeoutS = 30; }

CMicros& CMicros::Instance() {
  static CMicros link;
  return link;
}

void CMicros::Reset() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // ResetLine leaves timeoutS as it was, so the default is set again below.
  ResetLine();
  failed_ = false;
  groupCheck = tax = log = 0;
  timeoutS = 30;
  otherPayPost = 1;
  newrct = 3;
  id.clear();
  rx_.Reset();
  rxLog_.clear();
  // lock_ is taken before slotLock_, the same order as when Notify stores an answer during a tick.
  // Taking them the other way round elsewhere could deadlock.
  std::lock_guard<std::mutex> slot(slotLock_);
  ready_ = false;
  status_ = 0;
}

void CMicros::Init() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (initDone_) return;
  // Set before the settings are read, so a disabled link or a port that failed to open is not
  // tried again until Reset.
  initDone_ = true;
  enabled = CfgSysInt("MFEnable");
  if (!enabled) return;
  owner = CfgSysInt("MFTill");
  port = OwningTill() ? CfgSysInt("MFPort") : 0;
  CfgSysGetString("MFID", id);
  id = brenlo::text::TrimRight(id).substr(0, 30);
  int t = 30;
  net::ParamGetMaster("MFTMO", t);
  // At least 5 seconds: a setting of 2 becomes 5.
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
  // Wraps from 65535 to 0, so the number fits the four hexadecimal digits of the file name.
  return hotellink::NextCounter("MicrosFileNo", 65536);
}

void CMicros::SetAnswer(int status) {
  // The slot has its own mutex, so a till waiting for its answer does not contend with a tick
  // holding lock_. Status and flag change together under it.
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
  TickLine(elapsedMs);
}

// The state is logged before the reset, as it tells how far the frame had got. The line state is
// untouched, so a request waiting for its answer goes on waiting.
void CMicros::RxTimedOut() {
  LogPrintf("%s MFRx timeout %d", kMicrosPrefix, rx_.State());
  rx_.Reset();
  LogReceived();
}

void CMicros::NoAnswer() {
  // Copied because LineIdle sets reqTill_ to 0. For a posting it is 0 already and nobody is
  // notified.
  const int till = reqTill_;
  LineIdle();
  if (till) Notify(till, micros::kNoAnswer);
}

bool CMicros::Forward() { return hotellink::ForwardOne(kMicrosFolder, owner, &MicrosName); }

void CMicros::Poll() {
  Init();
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // One request at a time: the next file is not looked for until the current one has ended in
  // LineIdle.
  if (lineState_ != 0) return;
  const std::string folder = MicrosFolderDisk();
  const std::string name = hotellink::NextRequest(kMicrosFolder, &MicrosName);
  micros::RequestName parsed;
  // Also ends the poll when no request is waiting, since an empty name does not parse.
  if (!micros::ParseRequestName(name, parsed)) return;
  std::vector<uint8_t> bytes;
  reqPath_ = folder + "/" + name;
  if (!brenlo::file::ReadWholeFile(reqPath_, bytes)) return;
  reqTill_ = parsed.kind == '1' ? parsed.till : 0;
  // An earlier answer is removed before the frame goes out, so it cannot be collected as the
  // answer to this request.
  if (reqTill_) brenlo::file::FileRemove(folder + "/" + MicrosResponseName(reqTill_));
  // The frame carries the till of the file name, a posting's too.
  SendFrame(micros::Frame(micros::Identification(parsed.till, id), std::string(bytes.begin(), bytes.end())));
}

void CMicros::Sent(const std::string& frame) { LogBytes("TX: ", frame); }

void CMicros::Acknowledged() {
  // failed_ limits the log to one line when sending starts to fail and one when it works again,
  // however many requests fail in between.
  if (failed_) LogPrintf("%s tx OK", kMicrosPrefix);
  failed_ = false;
}

void CMicros::TxFailed() {
  if (!failed_) LogPrintf("%s tx failed", kMicrosPrefix);
  failed_ = true;
  const int till = reqTill_;
  const std::string path = reqPath_;
  LineIdle();
  // An interactive request is deleted and its till told. A posting's file stays in the folder,
  // where a later Poll finds it and sends it again.
  if (till) {
    brenlo::file::FileRemove(path);
    Notify(till, micros::kTxFailed);
  }
}

void CMicros::Feed(char byte) {
  // Taken as line replies only between frames. Inside a frame the same byte values go to the
  // receiver as part of it.
  if (rx_.State() == 0 && (byte == micros::kAck || byte == micros::kNak)) {
    rxLog_.push_back(byte);
    LogReceived();
    LineByte(byte);
    return;
  }
  const bool starting = rx_.State() == 0;
  // Stray bytes before SOH are kept out of the log.
  if (!starting || byte == micros::kSoh) rxLog_.push_back(byte);
  switch (rx_.Feed(byte)) {
    case micros::Receiver::kNothing:
      // Started only by the byte that takes the receiver out of state 0 and not renewed by later
      // ones, so the limit covers the whole frame.
      if (starting && rx_.State() != 0) ReceiveStarted(micros::kRxTimeoutMs);
      return;
    case micros::Receiver::kError: {
      LogReceived();
      LogPrintf("Micros: MFRxProc error %d", rx_.error);
      // Only a checksum error is answered with NAK; other receive errors are just logged.
      if (rx_.error == micros::kErrChecksum) WriteByte(micros::kNak);
      return;
    }
    case micros::Receiver::kFrame: {
      LogReceived();
      // The ACK goes out before Received does its file and network work, so the hotel system does
      // not wait for that.
      WriteByte(micros::kAck);
      Received();
      return;
    }
  }
}

void CMicros::Received() {
  // An answer counts only after our frame was acknowledged. A frame arriving while the line is
  // idle or still sending is logged and dropped.
  if (lineState_ != 2) {
    LogPrintf("%s unexpected msg", kMicrosPrefix);
    return;
  }
  const int till = reqTill_;
  // Both request fields are used before LineIdle clears them. Deleting the file here is what stops
  // an answered posting from being sent again.
  brenlo::file::FileRemove(reqPath_);
  LineIdle();
  if (!till) return;
  // Written before the notification, because the requesting till fetches the file as soon as it
  // sees the status.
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
  // Emptied even when logging is off; otherwise the buffer would grow with each frame.
  rxLog_.clear();
}

void CMicros::Notify(int till, int status) {
  // The owning till's own request needs no network: the status goes straight into the slot that
  // WaitResponse watches.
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
  // Till 12 with file number 2623 gives "0120A3F".
  const std::string base = Format("%03d%04X", static_cast<int>(g_TillNo), NextFileNo());
  if (kind == micros::kInteractive) {
    std::lock_guard<std::mutex> hold(slotLock_);
    // Cleared before the request is stored. Later, it could wipe out an answer that had already
    // come; not at all, and WaitResponse would take the previous one. A posting leaves the slot
    // alone.
    ready_ = false;
  }
  return hotellink::StoreRequest(kMicrosFolder, owner, OwningTill(), base, kind == micros::kInteractive, text,
                                 kMicrosPrefix);
}

int CMicros::WaitResponse(std::string& path) {
  // Has to differ from each status the collector can return, or WaitCollect would keep waiting on
  // a finished request.
  constexpr int kNotYet = 3;
  // Twice the line's answer time, 60 seconds for a setting of 30, because the owning till starts
  // its own timer only after the request was picked up, sent and acknowledged.
  return hotellink::WaitCollect(2 * timeoutS, kNotYet, [this, &path] {
    int status = 0;
    if (!AnswerReady(status)) return kNotYet;
    if (status != micros::kAnswered) return status;
    const std::string name = MicrosResponseName(static_cast<int>(g_TillNo));
    if (OwningTill()) {
      // The owning till reads the response where it was written; another till first copies it to
      // its own DATA folder. `path` is set only when 0 is returned.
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
