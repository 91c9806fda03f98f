// The serial card terminal driver: the frames, the response parse, the exchange's states driven by the
// background tick and the payment screen's wait.
#include "till/eft/EftVf.h"

#include <cstdlib>
#include <mutex>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/devsio/DevSio.h"
#include "till/eft/EftUi.h"

namespace eftvf {

using brenlo::text::Format;

std::string RequestFrame(int32_t amount, int32_t cashback) {
  if (amount < 0) return Format("%c03%c%ld%c", kStx, kFs, std::labs(amount), kEtx);
  if (cashback != 0) return Format("%c02%c%ld%c%ld%c", kStx, kFs, static_cast<long>(amount), kFs, static_cast<long>(cashback), kEtx);
  return Format("%c01%c%ld%c", kStx, kFs, static_cast<long>(amount), kEtx);
}

Response ParseResponse(const std::string& text) {
  Response out;
  const size_t first = text.find(kFs);
  const size_t second = first == std::string::npos ? std::string::npos : text.find(kFs, first + 1);
  if (second == std::string::npos) return out;
  long long result = -1, gratuity = 0;
  brenlo::text::ParseInt(brenlo::text::TrimBlanks(text.substr(0, first)), result);
  brenlo::text::ParseInt(brenlo::text::TrimBlanks(text.substr(first + 1, second - first - 1)), gratuity);
  out.valid = true;
  out.result = static_cast<int>(result);
  out.gratuity = static_cast<int32_t>(gratuity);
  out.text = text.substr(second + 1, 32);
  return out;
}

namespace {
CYQEft* MakeDriver(int) { return new CYQEftVF01; }
}  // namespace

void RegisterDriver() { YQEft::RegisterBuiltInDriver(7, &MakeDriver); }

}  // namespace eftvf

// ---- The driver --------------------------------------------------------------------------------------
namespace {
constexpr int kVfAckWaitMs = 3000, kVfEotWaitMs = 9000, kVfRepeats = 3;
constexpr const char* kVfTitle = "${N} EFT";
}  // namespace

CYQEftVF01::CYQEftVF01() { mode = 2; }

int CYQEftVF01::Configure() {
  if (configured_) return 0;
  configured_ = true;
  CYQEft::Configure();
  started = 1;
  port = 0;
  CfgSysGetInt("EftPort", &port);
  waitAtTerminal = 0;
  if (port != 0) OpenPort();
  return 0;
}

void CYQEftVF01::OpenPort() {
  if (port == 0) return;
  if (DevSioOpenInit(port, 9600, 3, 1) != 0) LogPrintf("DVEftVF01: port %d not opened (%d)", port, DevSioLastError());
  DevSioModout(port, 3);   // DTR and RTS raised
  DevSioClear(port);
}

int CYQEftVF01::BeginRequest() {
  waitAtTerminal = YQEft::TillKey("EFTVFWAIT", 1) ? 1 : 0;
  status = 0;
  OpenPort();
  return 0;
}

int CYQEftVF01::Send(int kind) {
  std::lock_guard<std::mutex> hold(lock);
  Configure();
  if (kind != eftsend::kSale && kind != eftsend::kRefund) return 0;
  BeginRequest();
  EftRecord& r = YQEft::Record();
  done = 0;
  state = 1;
  elapsed = 0;
  repeats = 0;
  receiveLength = 0;
  referral = 0;
  approved = 0;
  message.clear();
  r.flags |= eftflags::kNoSignature;   // the terminal verified the cardholder
  request_ = eftvf::RequestFrame(r.amount, r.amount < 0 ? 0 : r.cashback);
  // What the card is charged, as the payment the driver hands back: the amount and the cash taken with
  // it (the terminal pays the cashback it was asked for); the response adds the tip.
  const int32_t cashback = r.amount < 0 ? 0 : r.cashback;
  r.payment.Amount = r.amount + cashback;
  r.payment.Tender = r.payment.Amount;
  r.payment.Cashback = cashback;
  r.payment.Gratuity = 0;
  return 0;
}

void CYQEftVF01::Write(const std::string& bytes) {
  if (port != 0) DevSioWrite(port, bytes.data(), static_cast<int>(bytes.size()), 20);
}

void CYQEftVF01::UnexpectedEot() {
  status |= eftvf::kUnexpectedEot;
  done = 1;
  LogPrintf("DVEftVF01: unexpected EOT received %d", state);
}

void CYQEftVF01::Received() {
  const eftvf::Response res = eftvf::ParseResponse(std::string(receiveBuffer, receiveLength));
  if (!res.valid) {
    LogPrintf("YQEftVF01: Invalid response");
    state = 5;
    return;
  }
  Write(std::string(1, eftvf::kAck));
  elapsed = 0;
  state = 7;
  EftRecord& r = YQEft::Record();
  r.responseCode = static_cast<int16_t>(res.result);
  FixedSet(r.responseText, res.text);
  message = res.text;
  if (res.result == 0) {
    r.payment.Amount += res.gratuity;
    r.payment.Tender += res.gratuity;
    r.payment.Gratuity = res.gratuity;
    status |= eftstatus::kDriver;
    approved = 1;
  }
}

void CYQEftVF01::Take(char byte) {
  switch (state) {
    case 2:
    case 4:
      if (byte == eftvf::kEot) {
        UnexpectedEot();
      } else if (byte == eftvf::kAck && state == 2) {
        Write(request_);
        state = 4;
        elapsed = 0;
        repeats = 0;
      } else if (byte == eftvf::kAck) {
        state = 5;
      }
      break;
    case 5:
      if (byte == eftvf::kEot) {
        UnexpectedEot();
      } else if (byte == eftvf::kStx) {
        state = 6;
        receiveLength = 0;
      }
      break;
    case 6:
      if (byte == eftvf::kEot) {
        UnexpectedEot();
      } else if (byte == eftvf::kStx) {
        receiveLength = 0;
      } else if (byte == eftvf::kEtx) {
        Received();
      } else {
        receiveBuffer[receiveLength < 99 ? receiveLength++ : 98] = byte;
      }
      break;
    case 7:
      if (byte == eftvf::kEot) {
        done = 1;
      } else if (byte == eftvf::kEtx) {
        LogPrintf("YQEftVF01: Response repeated (ETX)");
        Write(std::string(1, eftvf::kAck));
      }
      break;
    default:
      break;
  }
}

void CYQEftVF01::NoAck(int ms, const char* repeating, const char* noResponse, uint16_t again) {
  if (elapsed <= kVfAckWaitMs) {
    elapsed += ms;
    return;
  }
  ++repeats;
  elapsed = 0;
  if (repeats > kVfRepeats) {
    LogPrintf("%s", noResponse);
    status |= eftstatus::kNoResponse;
    done = 1;
    return;
  }
  LogPrintf("%s", repeating);
  // Sent again at once: ENQ in state 1, the request in state 3.
  if (again == 1) {
    Write(std::string(1, eftvf::kEnq));
    state = 2;
  } else {
    Write(request_);
    state = 4;
  }
}

int CYQEftVF01::Tick(int ms) {
  std::lock_guard<std::mutex> hold(lock);
  std::string inbox;
  if (port != 0) {
    char buffer[128];
    for (int n; (n = DevSioReadx(port, buffer, sizeof buffer)) > 0;) inbox.append(buffer, static_cast<size_t>(n));
  }
  if (state == 0) {
    elapsed = 0;
    repeats = 0;
    return 1;   // what came is dropped
  }
  if (state == 1) {
    Write(std::string(1, eftvf::kEnq));   // what came before it answers nothing
    state = 2;
    elapsed = 0;
    return 1;
  }
  for (size_t i = 0; i < inbox.size() && !done; ++i) Take(inbox[i]);
  if (inbox.empty() && !done) {
    if (state == 2) NoAck(ms, "DVEftVF01: repeating ENQ", "DVEftVF01: no response to ENQ", 1);
    else if (state == 4) NoAck(ms, "DVEftVF01: repeating request data", "DVEftVF01: no response to request data", 3);
    else if (state == 7 && elapsed <= kVfEotWaitMs) elapsed += ms;
    else if (state == 7) {
      LogPrintf("YQEftVF01: EOT missing");
      status |= eftvf::kEotMissing;
      done = 1;
    }
  }
  if (done) {
    state = 0;
    receiveLength = 0;
    elapsed = 0;
    repeats = 0;
  }
  return 1;
}

int CYQEftVF01::Wait(int phase) {
  if (phase == 0) return 1;
  if (phase != 1) return 0;
  EftUi& ui = YQEft::Ui();
  auto finished = [this] {
    std::lock_guard<std::mutex> hold(lock);
    return done != 0;
  };
  ui.Show(kVfTitle, "Waiting for EFT terminal..");
  while (!finished()) {
    bool cancelled = false;
    // The background tick runs the exchange meanwhile.
    YQEft::WaitFor(100, 100, finished, [&ui, &cancelled] { return cancelled = ui.CancelPressed(); });
    if (!cancelled) continue;
    ui.Close();
    if (ui.AskYesNo(kVfTitle, "Do you really want to exit?\nThis will not stop the EFT terminal\ncontinuing to process payment.")) {
      std::lock_guard<std::mutex> hold(lock);
      status |= eftstatus::kCancelled;
      return 0;
    }
    ui.Show(kVfTitle, "Waiting for EFT terminal..");
  }
  ui.Close();
  int ended = 0;
  {
    std::lock_guard<std::mutex> hold(lock);
    ended = status;
  }
  // Asked without the lock: the box's own wait runs the background tick.
  if (!(ended & eftstatus::kDriver) && (ended & eftvf::kEotMissing) &&
      ui.AskYesNo(kVfTitle, "Communication to terminal interrupted.\nDid EFT Payment complete successfully?\n")) {
    std::lock_guard<std::mutex> hold(lock);
    ended = status |= eftstatus::kDriver;
  }
  if (ended & eftstatus::kCancelled) return 0;
  return (ended & eftstatus::kDriver) ? 1 : 2;
}
