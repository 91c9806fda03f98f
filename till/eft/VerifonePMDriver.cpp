// The payment-manager driver: its start (the bill-manager till, the lodge method, command 110 and the
// link thread), the refusal of payments started at the till, the cancel of a lodged bill with its wait,
// the pending-payment dialogue and command 110 between the tills.
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/eft/EftUi.h"
#include "till/eft/VerifonePM.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace vfpm {
namespace {
// The argument is ignored, as the driver is the same whatever number the caller passes.
CYQEft* MakeDriver(int) { return new CYQEftVerifonePM; }
}  // namespace
void RegisterDriver() { YQEft::RegisterBuiltInDriver(30, &MakeDriver); }
}  // namespace vfpm

namespace vfdriver {

using brenlo::text::Format;
constexpr char kVfPaymentsTitle[] = "${N} Payments";
constexpr char kVfTradingTitle[] = "${N} Trading";
constexpr int kCancelWaitMs = 3000, kCancelStepMs = 100;
constexpr char kNotPresent[] = "Job not present";
constexpr char kNoStatus[] = "Could not fetch status from PM Server";

// The function-local static exists from the first call, whatever the initialisation order of other
// files. It is atomic because Configure writes it while the link thread reads it when it books a
// payment.
std::atomic<int>& LodgeMethod() {
  static std::atomic<int> method{0};
  return method;
}

// The top 8 bits print as at least three digits and the low 24 bits as at least six: 0x0100002A
// gives "001000042".
std::string NumberText(uint32_t trnno) {
  return Format("%03d%06d", static_cast<int>(trnno >> 24), static_cast<int>(trnno & 0xFFFFFF));
}

// The driver of this process, for the inter-till handler.
std::atomic<CYQEftVerifonePM*>& Current() {
  static std::atomic<CYQEftVerifonePM*> d{nullptr};
  return d;
}

}  // namespace vfdriver

using namespace vfdriver;
using brenlo::registry::Registry;
namespace regf = brenlo::registry::regflags;

int VerifonePMLodgeMethod() { return LodgeMethod().load(); }

CYQEftVerifonePM::CYQEftVerifonePM() {
  mode = 0;
  cashbackAllowed = 0;
  Current() = this;
}

// The pointer for command 110 is cleared only if it still names this driver; one constructed later
// has replaced it and stays. It goes before the link is stopped, so a request arriving from then
// on gets -775 instead of reaching a driver on its way out.
CYQEftVerifonePM::~CYQEftVerifonePM() {
  CYQEftVerifonePM* self = this;
  Current().compare_exchange_strong(self, nullptr);
  if (link_) link_->Stop();
  link_.reset();
}

bool CYQEftVerifonePM::IsBillManager() const { return billManagerTill == static_cast<int>(g_TillNo); }

// Logon, CardPrompt and PendingPaymentQuery all come through here, so it must be cheap to repeat.
// `configured_` is set only on the full path: without a lodge method the function returns early
// and the next call looks for one again.
int CYQEftVerifonePM::Configure() {
  if (configured_) return 0;
  message.clear();
  YQEft::GetCfgInt("EftBillManagerTill", billManagerTill);
  // 0 stands for "not configured"; the master till then acts as bill manager.
  if (billManagerTill == 0) billManagerTill = brenlo::network::MasterTill();
  if (const char* address = NetMapEntry(billManagerTill)) billManagerAddress = address;
  const int method = YQEft::FindEftPayMeth();
  if (method == 0) {
    LogPrintf("CYQEftIngPaTSock::Start no payment method EFT Shared (lodge) configured");
    return 0;
  }
  lodgeMethod = method;
  LodgeMethod() = method;
  EftGlobals& g = Eft();
  g.saveFiles = YQEft::TillKey("EFTSAVEFILES", 1);
  // Only the bill manager owns a link and answers command 110. On the other tills `link_` stays
  // null and requests go out through Ask.
  if (IsBillManager()) {
    brenlo::network::YQNetRegisterHandler(brenlo::network::YQCMD_EFTPAT, &vfpm::Command110);
    if (!link_) {
      link_ = std::make_unique<CYQEftVerifonePMThread>();
      link_->Start(CYQEftVerifonePMThread::ReadSettings(billManagerAddress));
    }
  }
  configured_ = true;
  started = 1;
  return 0;
}

int CYQEftVerifonePM::Wait(int) { return 0; }

// The link object is kept, only its thread ends. The Stop in the destructor then finds no joinable
// thread and returns at once.
void CYQEftVerifonePM::StopMonitor() {
  if (link_) link_->Stop();
}

int CYQEftVerifonePM::Logon() {
  Configure();
  return 0;
}

int CYQEftVerifonePM::StartUp() {
  Logon();
  return 1;
}

int CYQEftVerifonePM::CardPrompt() {
  Configure();
  return 0;
}

// A payment begun at the till is refused with a message and the non-zero code 7767; nothing is
// sent to the PM.
int CYQEftVerifonePM::eftpos_do2(int, int) {
  YQEft::Ui().MessageOk(kVfPaymentsTitle, "With Payment Manager you must start payment from the PED!");
  LogPrintf("eftpos_do2: exiting %d", vfpm::kRefusedAtTill);
  return vfpm::kRefusedAtTill;
}

int CYQEftVerifonePM::AfterPayment(payment3_def&) { return 1; }

// ---- Cancel and status -------------------------------------------------------------------------------------
namespace vfdriver {

// Command 110 to the bill-manager till: the reply, or null with the send error.
const uint8_t* Ask(int billManager, int operation, uint32_t trnno, int& error) {
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, vfpm::kPayloadSize);
  brenlo::network::PutU16(request, brenlo::network::YQCMD_EFTPAT);
  brenlo::network::PutU32(request + 2, static_cast<uint32_t>(operation));
  brenlo::network::PutU32(request + 6, trnno);
  int length = 0;
  error = 0;
  const uint8_t* reply = net.SendWaitLen(billManager, vfpm::kPayloadSize, &length, &error);
  if (!reply || error) {
    // A missing reply without an error code gets one here. CancelRequest returns this value, and 0
    // would tell its caller that the cancel is under way.
    if (!error) error = brenlo::network::kNetNoReply;
    return nullptr;
  }
  // Callers read the result at byte 10 and the 194 status bytes from byte 14, so up to byte 208. A
  // reply shorter than the full 414 bytes is treated as none.
  if (length < vfpm::kPayloadSize) {
    error = brenlo::network::kNetNoReply;
    return nullptr;
  }
  return reply;
}

}  // namespace vfdriver

int CYQEftVerifonePM::CancelRequest(uint32_t trnno) {
  if (IsBillManager()) {
    vfpm::vfparam_def job;
    if (!vfpm::Jobs().Get(trnno, job)) return vfpm::kNoJob;
    // A cancel already sent or confirmed is not sent twice; the caller goes on to CancelWait and
    // sees the state there. After a refusal the job is back in its earlier state, so a retry does
    // send again.
    if (job.state == vfpm::kCancelSent || job.state == vfpm::kCancelled || !link_) return 0;
    // The state changes at once (an answer of an earlier cancel no longer counts); the link sends.
    vfpm::Jobs().SetState(trnno, vfpm::kCancelSent);
    link_->Post(vfpm::kMsgCancel, job.entry);
    return 0;
  }
  int error = 0;
  const uint8_t* reply = Ask(billManagerTill, vfpm::kOpCancel, trnno, error);
  if (!reply) return error;
  // The result travels as unsigned 32 bits and the cast restores its sign: 0xFFFFFCF9 becomes
  // -775.
  return static_cast<int32_t>(brenlo::network::GetU32(reply + 10));
}

int CYQEftVerifonePM::JobStatus(uint32_t trnno, vfpm::vfparam_def& out) {
  out = vfpm::vfparam_def{};
  if (IsBillManager()) {
    if (vfpm::Jobs().Get(trnno, out)) return 1;
    out.text = kNotPresent;
    return 0;
  }
  int error = 0;
  const uint8_t* reply = Ask(billManagerTill, vfpm::kOpStatus, trnno, error);
  if (!reply) {
    out.result = error;
    out.text = kNoStatus;
    return 0;
  }
  // In the reply 0 means the job was found, whereas this method returns 1 for it.
  if (brenlo::network::GetU32(reply + 10) == 0) {
    out = vfpm::vfparam_def::Decode(reply + 14);
    return 1;
  }
  out.text = kNotPresent;
  return 0;
}

bool CYQEftVerifonePM::CancelWait(uint32_t trnno, int& code, std::string& text) {
  // These values stand if neither callback below ends the wait, which makes them the timeout's
  // answer.
  code = vfpm::kCancelTimedOut;
  text = "KW: Cancel request timed out";
  int outcome = -1;   // -1 waiting, 0 failed, 1 done
  const bool ended = YQEft::WaitFor(kCancelWaitMs, kCancelStepMs, [&] {
    vfpm::vfparam_def job;
    // On a till other than the bill manager each poll is a command 110 exchange. A missing job or
    // a failed exchange ends the wait as failed, with code 0 and no text.
    if (!JobStatus(trnno, job)) {
      code = 0;
      text.clear();
      outcome = 0;
      return true;
    }
    if (job.state == vfpm::kCancelled || job.state == vfpm::kLodgeFailed) {
      outcome = 1;
      return true;
    }
    // The link sets `answered` when the PM refuses a cancel, and puts the job back to its earlier
    // state. The state alone would therefore look like a bill still waiting.
    if (job.answered) {
      code = job.result;
      text = job.text;
      outcome = 0;
      return true;
    }
    return false;
  }, [&] {
    if (!YQEft::Ui().CancelPressed()) return false;
    code = 0;
    text.clear();
    return true;
  });
  return ended && outcome == 1;
}

int CYQEftVerifonePM::PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) {
  Configure();
  EftUi& ui = YQEft::Ui();
  if (!(entry.StateFlags & regf::kPaymentPending)) return 1;
  // The transaction is checked after the operator has answered, since it may have changed while
  // the question stood on the screen.
  if (!ui.AskYesNo(kVfTradingTitle, "This transaction has been submitted for payment\nCancel payment?\n") ||
      !CheckTranStillValid(1, entry))
    return 0;
  for (;;) {
    ui.Show(kVfTradingTitle, "Attempting to cancel payment\nplease wait...");
    int code = CancelRequest(entry.TrnNo);
    std::string text;
    bool done = false;
    if (code != 0) {
      text = Format("Cancel error %d", code);
    } else {
      ui.Close();
      ui.Show(kVfTradingTitle, "Please wait...");
      done = CancelWait(entry.TrnNo, code, text);
    }
    ui.Close();
    if (done) return 1;
    // The answer is the button's index: 0 goes round again, 1 falls through to the forced opening,
    // and anything else leaves the transaction pending.
    const int choice = ui.AskChoice(kVfTradingTitle, "Retry", "Force Open", "Cancel",
                                    Format("Could not delete from EFT system! (%d)\n%s", code, text.c_str()));
    if (choice == 0) continue;
    if (choice != 1) return 0;
    static const char kOp[] = "CYQEftVerifonePM::PendingPaymentQuery";
    CTransaction t(1);
    if (!Registry().TranOpen(t, entry.TrnNo)) {
      LogPrintf("%s TranOpen failed %s %d", kOp, NumberText(entry.TrnNo).c_str(), Registry().GetLastError());
      return 1;
    }
    if (!t.Started()) {
      LogPrintf("%s Tran not loaded failed %s %d", kOp, NumberText(entry.TrnNo).c_str(), Registry().GetLastError());
      // TranOpen succeeded, so the lock has to be given back here; this path never reaches
      // TranDispatch.
      Registry().TrnnoUnlock(entry.TrnNo);
      return 1;
    }
    // These are the two marks the link sets when the PM accepts a lodge. Force Open clears them in
    // the transaction only: nothing is sent to the PM and the job table is not touched.
    t.head.StateFlags &= static_cast<uint16_t>(~regf::kPaymentPending);
    t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftSuspended);
    t.Save(1);
    Registry().TranDispatch(t);
    // The caller's entry is read again so that it carries the cleared flags.
    Registry().GetByNumber(entry.TrnNo, entry);
    return 1;
  }
}

// ---- Command 110 ------------------------------------------------------------------------------------------
namespace vfpm {

uint16_t Command110(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  std::memset(reply, 0, kPayloadSize);
  brenlo::network::PutU16(reply, brenlo::network::YQCMD_EFTPAT);
  const int operation = static_cast<int32_t>(brenlo::network::GetU32(request + 2));
  const uint32_t trnno = brenlo::network::GetU32(request + 6);
  brenlo::network::PutU32(reply + 6, trnno);
  // An operation other than cancel or status is answered with -1.
  int32_t result = -1;
  CYQEftVerifonePM* d = vfdriver::Current().load();
  if (operation == kOpCancel) {
    result = d ? d->CancelRequest(trnno) : kNoJob;
  } else if (operation == kOpStatus) {
    vfparam_def job;
    result = Jobs().Get(trnno, job) ? 0 : 1;
    // The status fills bytes 14 to 207 of the reply; without a job they stay zero from the memset.
    if (result == 0) job.Encode(reply + 14);
  }
  brenlo::network::PutU32(reply + 10, static_cast<uint32_t>(result));
  *replyLength = static_cast<uint16_t>(kPayloadSize);
  return 0;
}

}  // namespace vfpm
