// The Ocius socket driver: its settings, the payment request and its waits with the automatic logon,
// the result handler on the work thread, the pending-payment dialogue, the hand-held payment, the bill
// reference, Sentinel's window state and receipts, and the close-down of the jobs.
#include <cctype>
#include <cstdio>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "db/records/SalesRuleRecords.h"
#include "till/base/AppServices.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/base/TillLookups.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/eft/Ocius.h"
#include "till/opdb/TillRoutines.h"
#include "till/registry/RegistryTrx.h"
#include "till/spooler/SpoolFiles.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::text::Format;
using brenlo::registry::Registry;
using YQEft::Ui;
using namespace ocius;

constexpr const char* kOciusEftTitle = "${N} EFT";
constexpr const char* kOciusTradingTitle = "${N} Trading";

// The top byte gives three digits and the low 24 bits at least six, so 0x02000123 becomes
// "002000291".
std::string NumberText(uint32_t trnno) {
  return Format("%03d%06d", static_cast<int>(trnno >> 24), static_cast<int>(trnno & 0xFFFFFF));
}

// BuildRequest sets these two marks together. ClearPending removes both or just kEftSuspended,
// because the other one is still needed after a result: TransactionOpened looks for it before it
// reports a stored error code.
constexpr uint16_t kSentMarks = trnflags::kEftSuspended | trnflags::kEftPendingInFile;

// The card payments of a transaction less their gratuity and cashback.
int32_t NetCardTotal(CTransaction& t) {
  int32_t total = 0;
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def* p = t.GetPayment(i);
    if (!p || (p->PayFlags & payflags::kVoid)) continue;
    // Payments of other types do not count towards the card total, so cash on the same sale cannot
    // make ProcessReceive take the card request as settled.
    if (p->pymtype != 2 && p->pymtype != 3 && p->pymtype != 9) continue;
    // An Amount of 2500 with a gratuity of 300 and cashback of 200 counts as 2000, which can then
    // be compared with the amount that was requested.
    total += p->Amount - p->Gratuity - p->Cashback;
  }
  return total;
}

CYQEft* MakeOcius(int type) { return new CYQEftOcius2(type); }

}  // namespace

namespace ocius {
// Both type numbers create the same class. The constructor tells them apart through localSentinel,
// which later decides between the local address and the configured one.
void RegisterDrivers() {
  YQEft::RegisterBuiltInDriver(9, &MakeOcius);
  YQEft::RegisterBuiltInDriver(10, &MakeOcius);
}
}  // namespace ocius

CYQEftOcius2::CYQEftOcius2(int type) {
  mode = 2;
  cashbackAllowed = 0;
  localSentinel = type == 10 ? 1 : 0;
}

// The jobs and the monitor thread work on this object's members, so they have to end before those
// members are destroyed.
CYQEftOcius2::~CYQEftOcius2() { CYQEftOcius2::StopMonitor(); }

// Reads the settings once. Nearly every entry point calls it first and relies on the early return,
// so a setting changed later is not picked up here while started stays set.
int CYQEftOcius2::Configure() {
  if (started) return 0;
  message.clear();
  CYQEft::Configure();
  started = 1;
  autoLogon = YQEft::TillKey("OCIUSAUTOLOGON", 1);
  logonText = LogonLine(localSentinel ? 10 : 9);
  if (localSentinel) {
    terminalAddress = "127.0.0.1";
    if (!monitorThread) StartMonitorThread();   // Sentinel's receipts
  } else {
    YQEft::GetCfgInt("EftBillManagerTill", billManagerTill);
    if (const char* a = NetMapEntry(billManagerTill)) billManagerAddress = a;
    std::string ip;
    if (CfgTillGetString("EFTTerminalIPA", ip)) terminalAddress = std::string(brenlo::text::TrimBlanks(ip));
    YQEft::GetCfgInt("EftBillManagerEnable", billManagerEnable);
    // Any non-zero setting becomes 1, because IsReady hands this value straight to its caller.
    billManagerEnable = billManagerEnable ? 1 : 0;
  }
  // An account code that is already filled in wins over the configured one.
  if (accountCode.empty()) YQEft::GetCfgString("EftAccountAN", accountCode);
  cnpMode = YQEft::TillKey("VF_CNPMODE", 0);
  rxModeNew = YQEft::TillKey("VF_RXMODENEW", 0);
  return 0;
}

int CYQEftOcius2::IsReady() {
  Configure();
  return billManagerEnable;
}

// Asks for the cancel and does not wait for it to take effect. PendingPaymentQuery is the place
// that follows CancelJob with WaitCancel.
int CYQEftOcius2::DeleteTransaction(brenlo::registry::yqtrx_def& entry) { return CancelJob(entry.TrnNo); }

// Nothing goes out from here. The request is built and posted by RequestPayment, which eftpos_do2
// calls.
int CYQEftOcius2::Send(int) {
  Configure();
  return 0;
}

// Returns 1 without waiting for the logon, which runs as a job; its outcome shows later in
// logonAccepted.
int CYQEftOcius2::StartUp() {
  Logon();
  return 1;
}

int CYQEftOcius2::CardPrompt() {
  YQEft::EftSetType();
  return 0;
}

int CYQEftOcius2::WaitAtTerminal() {
  CTransaction* t = YQEft::Transaction();
  if (!t) return 0;
  // The job pointer is used under the lock, since another thread may change the jobs as soon as
  // the lock is released.
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  CJob* job = FindJob(t->head.TrnNo);
  return job ? job->waitForResult : 0;
}

int CYQEftOcius2::Logon() {
  Configure();
  if (!logonText.empty()) {
    // Reset before the job is posted, so that the wait in eftpos_do2 sees the answer to this logon
    // and not an earlier one.
    logonAccepted = 0;
    PostJob(CreateJob(kLogon, 0, logonText, 0));
  }
  return 0;
}

// RequestPayment passes 0 before a card is keyed in Sentinel's window, and AfterPayment passes 1
// once the operator has answered. Without a local Sentinel nothing is posted and -67 comes back.
int CYQEftOcius2::SetWindowState(int state) {
  Configure();
  if (!localSentinel) return -67;
  PostJob(CreateJob(kWindowState, 0, Format("WINSTATE,%d", state), 0));
  return 0;
}

int CYQEftOcius2::BillReference(CTransaction& tran) {
  Configure();
  int refType = 0;
  YQEft::GetCfgInt("EftBillRefType", refType);
  const int digits = YQEft::TillKey("EFTSEQN", 3);
  // Zero stands for no reference: it is returned when the reference type is not 1 or the number of
  // digits lies outside 1 to 6. The limit also keeps power at 1000000 or below.
  if (refType != 1 || digits < 1 || digits > 6) return 0;
  int power = 1;
  for (int i = 0; i < digits; ++i) power *= 10;
  // With 3 digits power is 1000, so till 2 and sequence 4567 give 2 * 1000 + 567 = 2567. Sequence
  // 5567 of the same till gives the same number, so the reference repeats after 1000 sales.
  return TrnnoTill(tran.head.TrnNo) * power + TrnnoSeq(tran.head.TrnNo) % power;
}

// ---- The request -----------------------------------------------------------------------------------
void CYQEftOcius2::ClearPending(CTransaction& t, bool withRequestMark) {
  // Changes the transaction in memory only, so callers must save and dispatch it afterwards. With
  // withRequestMark false, kEftPendingInFile stays set, and the next opening can still report the
  // stored code.
  t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kPaymentPending);
  t.head.StateFlags2 &= static_cast<uint16_t>(~(withRequestMark ? kSentMarks : trnflags::kEftSuspended));
}

// Turns the transaction's pending card record into a lodge or sale text and posts it as a job.
// Failures (-66, -2, -3) return before the pending marks are set, so a request that was never sent
// does not leave the sale waiting.
int CYQEftOcius2::BuildRequest(bool lodge, CTransaction& t, int wait) {
  Configure();
  EftRecord& r = t.eftpend;
  // The flag is set here before the text is built from the record; it is not removed here when the
  // amount is positive.
  if (r.amount < 0) r.flags |= kRefundFlag;
  std::string text;
  if (lodge) {
    if (localSentinel) return -66;
    if (!billManagerEnable) return -2;
    int refType = 0;
    YQEft::GetCfgInt("EftBillRefType", refType);
    const std::string reference =
        BillReferenceField(refType, BillReference(t), t.head.TblNo, t.head.Split, t.head.SrvNo);
    text = LodgeRecord(r, accountCode, reference, BillText(t));
  } else {
    if (terminalAddress.empty()) return -3;
    text = TransactionRecord(r, t.head.TrnNo, cnpMode != 0);
  }
  std::unique_ptr<CJob> job = CreateJob(lodge ? kLodge : kTransaction, t.head.TrnNo, text, wait);
  // The marks must be saved and dispatched before the job is posted. ProcessReceive opens the
  // stored copy and turns away an answer when that copy is not pending, so a fast answer would
  // otherwise be lost.
  t.head.StateFlags |= trnflags::kPaymentPending;
  t.head.StateFlags2 |= kSentMarks;
  t.Save(1);
  Registry().TranDispatch(t);
  PostJob(std::move(job));
  return 0;
}

// Returns 0 when the payment is done or merely sent without waiting, 4 when cancelled, 5 when
// unsuccessful and 6 when a logon should come first. It returns 777 for keyed entry without a
// local Sentinel. Failures to build or send come back as negative codes.
int CYQEftOcius2::RequestPayment(int lodge, int wait, int firstAttempt) {
  Configure();
  EftRecord& r = YQEft::Record();
  EftUi& ui = Ui();
  CTransaction* t = YQEft::Transaction();
  int result = 0;
  paymentInTransaction = 0;
  if (r.flags & eftflags::kManualEntry) {
    if (!localSentinel) {
      LogPrintf("eftpos_do2: exiting %d", 777);
      return 777;
    }
    // Set although no request is posted, because AfterPayment stops at once when currentWait is 0
    // and would then not ask whether the keyed payment succeeded.
    currentWait = 1;
    if (!cnpMode) {
      SetWindowState(0);   // the card is keyed in Sentinel's window
      return 0;
    }
    // With cnpMode the keyed card goes through the normal request below, and the till then waits
    // whatever the caller asked for.
    wait = 1;
  }
  // The record is shared between attempts, so an approval left by an earlier one must not pass for
  // the answer to this request.
  r.flags &= static_cast<uint16_t>(~eftflags::kApproved);
  // A manual payment sends nothing to the terminal. It marks the record as needing an
  // authorisation code and leaves with 0.
  if (EftManualPayment()) {
    r.flags |= eftflags::kAuthCodeNeeded;
    referral = 1;
    message = "Manual EFT";
    return 0;
  }
  ui.Show(kOciusEftTitle, "Sending EFT request...");
  // A non-zero wait from the caller stands. Otherwise the till key for lodging or for direct sales
  // decides, with 0, no waiting, as the default.
  if (!wait) wait = YQEft::TillKey(lodge ? "EFTOCIUSLODGEWAIT" : "EFTOCIUSFIXEDWAIT", 0);
  // Having no current transaction gives -3, the same code BuildRequest uses for a missing terminal
  // address.
  const int built = t ? BuildRequest(lodge != 0, *t, wait) : -3;
  currentWait = wait;
  ui.Close();
  if (built != 0) {
    ui.MessageOk(kOciusEftTitle, Format("Could not send request (%d) ", built));
    LogPrintf("eftpos_do2: exiting %d", built);
    return built;
  }
  // Both values are taken before waiting, because Wait(1) reloads the transaction and its payment
  // count can then include the new payment.
  const uint32_t trnno = t->head.TrnNo;
  const int paymentsBefore = t->PaymentCount();
  ui.Show(kOciusEftTitle, "Waiting for EFT...");
  const int w0 = Wait(0);
  ui.Close();
  if (w0 != 1) {
    // The request did not get through, so its job is told to close and the pending marks saved by
    // BuildRequest are taken back; otherwise the stored sale would go on waiting.
    MessagePost(kMsgClose, static_cast<long>(trnno));
    ClearPending(*t, true);
    t->Save(1);
    Registry().TranDispatch(*t);
    ui.MessageOk(kOciusEftTitle, Format("EFT error %d", w0));
    // Shifts the code away from those of BuildRequest: no response, -99, becomes -1099 and a
    // missing job, -97, becomes -1097.
    result = w0 - 1000;
    LogPrintf("eftpos_do2: exiting %d", result);
    return result;
  }
  if (!wait) {
    t->Discard();   // the stored copy, marked pending, is what the result updates
    return 0;
  }
  ui.Prompt(" Waiting for completion at EFT terminal...");
  const int w1 = Wait(1);
  // Runs for each outcome of the wait, a cancel included, so the stored sale does not stay marked
  // as waiting.
  if (t->Started()) {
    ClearPending(*t, true);
    t->Save(1);
    Registry().TranDispatch(*t);
    // The result handler added the payment to the stored copy that was just reloaded.
    paymentInTransaction = t->PaymentCount() > paymentsBefore ? 1 : 0;
  }
  ui.Prompt("");
  ui.RemovePayGuide();
  // Zero means the operator gave up waiting. A local Sentinel payment then counts as cancelled,
  // while for a separate terminal the operator is asked, since giving up at the till does not stop
  // the terminal.
  if (w1 == 0) {
    if (localSentinel) {
      result = 4;
    } else if (ui.AskYesNo(kOciusEftTitle, "EFT wait cancelled by user.\nWas EFT payment successful?")) {
      LogPrintf("Ocius EFT cancelled by user; payment assumed successful");
      result = 0;
    } else {
      LogPrintf("Ocius EFT cancelled by user; payment not successful");
      result = 4;
    }
  } else if (w1 == 1) {
    result = 0;
  } else if (autoLogon && firstAttempt && logonRequired) {
    // ProcessReceive sets logonRequired on code -85. As firstAttempt is 0 on the repeat, a second
    // -85 falls through to the message below and the logon is not tried over and over.
    result = 6;
  } else {
    // The text is copied under the lock but shown after it is released, since the message box
    // stays up until the operator answers and other threads need the lock meanwhile.
    std::string shown;
    {
      std::lock_guard<std::recursive_mutex> hold(jobLock);   // the result handler writes it
      shown = message;
    }
    ui.MessageOk("${N} Payment", shown.empty() ? std::string("Payment was unsuccessful") : shown);
    result = 5;
  }
  if (result != 0) LogPrintf("eftpos_do2: exiting %d", result);
  return result;
}

// Makes one attempt and, when that ends with 6, logs on and makes one more. An override of 0 or
// more replaces the caller's argument; a negative one leaves it alone.
int CYQEftOcius2::eftpos_do2(int lodge, int wait) {
  Configure();
  if (lodgeOverride >= 0) lodge = lodgeOverride;
  if (waitOverride >= 0) wait = waitOverride;
  EftUi& ui = Ui();
  logonRequired = 0;
  int rc = RequestPayment(lodge, wait, 1);
  if (rc == 6 && !logonText.empty() && logonRequired) {
    ui.Show(kOciusEftTitle, "Logging on...");
    Logon();
    // Waits up to 2 seconds for the logon to be accepted. The delay after it, 1000 ms by default,
    // gives the accepted logon time to settle and is cut short if logonAccepted falls back to 0.
    // The second request follows in either case.
    YQEft::WaitFor(2000, 100, [this] { return logonAccepted.load() != 0; });
    const int delay = YQEft::TillKey("OCIUSLOGONDELAY", 1000);
    if (delay > 0 && logonAccepted) YQEft::WaitFor(delay, 100, [this] { return logonAccepted.load() == 0; });
    ui.Close();
    rc = RequestPayment(lodge, wait, 0);
  }
  ui.FlushCardReader();
  return rc;
}

// Tells through over whether the payment has ended, and returns its code. A failed job ends it
// with the job's own error. A closed job that is still listed ends it when OCIUSCOMPLETIONCHECK is
// on; with the key off, the wait lasts until the job is gone.
int CYQEftOcius2::ResultCode(uint32_t trnno, bool& over) {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  over = false;
  CJob* job = FindJob(trnno);
  const bool completionCheck = YQEft::TillKey("OCIUSCOMPLETIONCHECK", 1) != 0;
  if (job) {
    if (job->state == kFailed) {
      over = true;
      return job->error;
    }
    if (job->state != kClosed || !completionCheck) return 0;
  }
  over = true;
  CTransaction* t = YQEft::Transaction();
  if (!t) return 1;
  // ProcessReceive saves the result to the stored copy and not to this object, so it has to be
  // loaded again before the code is read.
  t->Load();
  const int code = t->eftpend.responseCode;
  // Success is turned from 0 into 1 because Wait(1) returns 0 for a cancel. Other codes pass
  // unchanged, so 7 stays 7 and -85 stays -85.
  return code == 0 ? 1 : code;
}

bool CYQEftOcius2::CancelPressed() { return Ui().CancelPressed(); }

// Phase 0 waits for the request to get through and returns 1, or a job error, -97 or -99. Phase 1
// waits for the payment to end and returns 0 for a cancel, 1 for success or the error code. Other
// phases return 0.
int CYQEftOcius2::Wait(int phase) {
  Configure();
  CTransaction* t = YQEft::Transaction();
  const uint32_t trnno = t ? t->head.TrnNo : 0;
  if (phase == 0) {
    int result = -97;
    const bool done = YQEft::WaitFor(10000, 100, [&] {
      // The lock is taken afresh for each check and released in between, so that the work thread
      // can move the job on. Failure is tested before the state number, so a failed job is not
      // mistaken for one that got through.
      std::lock_guard<std::recursive_mutex> hold(jobLock);
      CJob* job = FindJob(trnno);
      if (!job) {
        result = -97;
        return true;
      }
      if (job->state == kFailed) {
        result = job->error;
        return true;
      }
      if (job->state > 9) {
        result = 1;
        return true;
      }
      return false;
    });
    if (!done) {
      status |= eftstatus::kNoResponse;
      result = -99;
    }
    return result;
  }
  if (phase != 1) return 0;
  // Set for the whole wait. The loop is left by break alone, so the reset after it is reached on
  // each way out.
  busy = 1;
  int result = 0;
  for (;;) {
    int code = 0;
    bool over = false;
    if (YQEft::WaitFor(-1, 100, [&] {
          code = ResultCode(trnno, over);
          return over;
        },
                       [this] { return CancelPressed(); })) {
      result = code;
      break;
    }
    // Without authorisation the cancel is ignored and the wait goes on.
    if (!YQEft::AskAuthorisation()) continue;
    const std::string ask =
        std::string("Payment not complete.\n") +
        (localSentinel ? std::string("Do you really want to cancel payment?\n")
                       : Format("Do you want to cancel payment by %s?\nThis will not stop completion of payment at EFT "
                                "terminal.",
                                "Pexon POS"));
    if (!Ui().AskYesNo("${N} Payments", ask)) {
      LogPrintf("CYQEftOcius::Wait(1) cancel withdrawn");
      continue;
    }
    // The payment may have finished while the question was on the screen. Checking again makes its
    // real result win over the cancel.
    code = ResultCode(trnno, over);
    if (over) {
      LogPrintf("CYQEftOcius::Wait(1) payment completed after pending cancel");
      Ui().MessageOk("${N} Payments", "Payment has now completed");
      result = code;
      break;
    }
    status |= eftstatus::kCancelled;
    CancelJob(trnno);
    std::string text;
    // Gives the cancel up to 3 seconds. The outcome is not used: the operator has already decided,
    // so the result is 0 either way.
    WaitCancel(trnno, 3000, false, code, text);
    LogPrintf("CYQEftOcius::Wait(1) cancelled");
    result = 0;
    break;
  }
  busy = 0;
  return result;
}

// Returns 0 once the job or its connection is gone or closed. Otherwise it returns -1, with the
// status from the connection in code and text, with code -1001 after the time limit, or with code
// 0 when the operator broke off the wait.
int CYQEftOcius2::WaitCancel(uint32_t trnno, int limitMs, bool operatorMayCancel, int& code, std::string& text) {
  int outcome = 1;   // 0 cancelled, -1 failed
  code = 0;
  text.clear();
  const bool done = YQEft::WaitFor(
      limitMs, 100,
      [&] {
        std::lock_guard<std::recursive_mutex> hold(jobLock);
        CJob* job = FindJob(trnno);
        if (!job || !job->conn || job->conn->closed) {
          outcome = 0;
          return true;
        }
        if (job->conn->statusCode != 0) {
          code = job->conn->statusCode;
          text = job->conn->statusText;
          outcome = -1;
          return true;
        }
        return false;
      },
      [&] { return operatorMayCancel && CancelPressed(); });
  if (done) return outcome;
  // WaitFor ends without success both on the time limit and on a cancel, so the key is asked again
  // here to tell the two apart.
  if (operatorMayCancel && CancelPressed()) return -1;
  code = -1001;
  text = "KW: Cancel request timed out";
  return -1;
}

int CYQEftOcius2::AfterPayment(payment3_def& payment) {
  EftRecord& r = YQEft::Record();
  // Nobody waited for this payment, so there is none to hand over yet; ProcessReceive adds it to
  // the stored sale when the answer comes.
  if (!currentWait) return 1;
  if ((r.flags & eftflags::kManualEntry) && !cnpMode) {
    if (!localSentinel) return -777;
    const bool yes = Ui().AskYesNo("${N} Payment", "Was Sentinel payment successful?");
    // Comes before the answer is examined, so the window state is set back whether the payment
    // succeeded or not.
    SetWindowState(1);
    if (!yes) return -1;
  }
  if (CTransaction* t = YQEft::Transaction()) t->head.StateFlags2 |= trnflags::kExtPayDone;
  if (EftHooksGet().freeAuxTransaction) EftHooksGet().freeAuxTransaction();
  payment = r.payment;
  return 0;
}

// ---- Results (work thread) ------------------------------------------------------------------------
bool CYQEftOcius2::OpenStored(uint32_t trnno, CTransaction& t, const char* operation) {
  if (!Registry().TranOpen(t, trnno)) {
    LogPrintf("%s TranOpen failed %s %d", operation, NumberText(trnno).c_str(), Registry().GetLastError());
    return false;
  }
  if (!t.Started()) {
    LogPrintf("%s Tran not loaded failed %s %d", operation, NumberText(trnno).c_str(), Registry().GetLastError());
    // The registry opened the number but nothing was loaded. The caller just sees false and
    // returns, so the number has to be unlocked here.
    Registry().TrnnoUnlock(trnno);
    return false;
  }
  return true;
}

// Applies an answer to the stored transaction; a null text means that the socket closed. The
// checks run before anything is changed, and an answer that fails one leaves the stored sale as it
// was. The status is cleared first so that WaitCancel does not read an old one.
void CYQEftOcius2::ProcessReceive(CConn& conn, const std::string* text) {
  static const char kOp[] = "CYQEftOcius2::ProcessReceive";
  conn.statusCode = 0;
  conn.statusText.clear();
  if (!conn.trnno) return;
  // Once the connection is completing, the sale is no longer touched. The text is parsed into a
  // scratch record merely to see whether it is -99, which closes the connection.
  if (conn.completing) {
    if (text) {
      EftRecord scratch;
      ParseResult(*text, scratch);
      if (scratch.responseCode == -99) CloseConn(conn, FindJob(conn.trnno), false, 0);
    }
    return;
  }
  const std::string number = NumberText(conn.trnno);
  CTransaction t;
  if (!OpenStored(conn.trnno, t, kOp)) return;
  const int table = t.head.TblNo, split = t.head.Split;
  if (t.head.TrnNo != conn.trnno) {
    LogPrintf("%s bad trnno %s/%s (%d.%d)", kOp, number.c_str(), NumberText(t.head.TrnNo).c_str(), table, split);
    return;
  }
  if (t.head.StateFlags & trnflags::kClosed) {
    // A socket closing after the sale has closed is unremarkable and goes unlogged, whereas a late
    // answer gets a line.
    if (text) LogPrintf("%s tran already closed %s (%d.%d)", kOp, number.c_str(), table, split);
    return;
  }
  if (!(t.head.StateFlags & trnflags::kPaymentPending)) {
    LogPrintf("%s tran not pending %s (%d.%d)", kOp, number.c_str(), table, split);
    return;
  }
  // Only the answer to a request of this till touches the transaction.
  if (!(t.head.StateFlags2 & trnflags::kEftPendingInFile)) {
    LogPrintf("%s tran not sent by this till %s (%d.%d)", kOp, number.c_str(), table, split);
    return;
  }
  EftRecord& r = t.eftpend;
  if (!text) {
    ClearPending(t, false);
    // The non-zero code makes ResultCode report a failure to a till that is waiting.
    // TransactionOpened leaves -999 out of its error message.
    r.responseCode = -999;
    t.Save(1);
    Registry().TranDispatch(t);
    LogPrintf("%s socket closed - cancelling pending payment", kOp);
    return;
  }
  // With this setting an answer must begin with a digit; anything else is logged and the sale
  // stays pending. The cast is needed because isdigit is undefined for negative char values.
  if (rxModeNew && (text->empty() || !std::isdigit(static_cast<unsigned char>((*text)[0])))) {
    LogPrintf("CYQEftOcius2::ProcessReceive invalid response: %20.20s...", text->c_str());
    return;
  }
  t.head.ExtraFlags |= kResultMark;
  const int ok = ParseResult(*text, r);
  if (FixedGet(r.responseText).empty()) FixedSet(r.responseText, "--");
  // The message belongs to the payment screen, so an answer for another sale must not replace it.
  CTransaction* current = YQEft::Transaction();
  if (current && current->head.TrnNo == t.head.TrnNo) message = FixedGet(r.responseText);
  // The approval is on disk since it arrived (OnReceive); it is dropped once the sale holds it.
  if (ok) t.AddExternalPayment(r.payment);
  const int32_t net = NetCardTotal(t);
  // For a request of 2000, a net card total of 2000 or more settles it. For a refund of -1500 the
  // comparison turns round, and -1500 or lower settles it.
  const bool settled = ok && (r.amount < 0 ? net <= r.amount : net >= r.amount);
  const int code = r.responseCode;
  logonRequired = code == -85 ? 1 : 0;
  conn.statusCode = code;
  conn.statusText = FixedGet(r.responseText);
  const bool complete = t.IsComplete();
  // When the sale is neither complete nor settled and the code is not -99, it stays pending, so a
  // further answer on this connection is still accepted.
  if (complete || code == -99 || settled) ClearPending(t, false);
  if (YQEft::TillKey("USEEFTLOG", 0)) YQEft::EftLogWrite(this, 1, &t);
  // The file goes only after the sale was saved. If the save fails, the approval stays on disk and
  // KeptApprovalTaken can offer it at the next opening.
  if (t.Save(1) && ok) ocius::DropApproval(t.head.TrnNo);
  Registry().TranDispatch(t);
  LogPrintf("%s: (%d,%d) %s", kOp, code, t.PaymentCount(), FixedGet(r.responseText).c_str());
  if (code == -99)
    CloseConn(conn, FindJob(conn.trnno), false, 0);
  else if (complete)
    MessagePost(kMsgSettled, static_cast<long>(conn.trnno));
  YQEft::Signal();
}

// ---- Opening a pending transaction ----------------------------------------------------------------
// An approval kept on disk for the sale that the sale does not hold (the till was ended before it
// saved the sale): the operator keeps the payment or not; a sale left pending by a request that no
// approval answered is told that nothing was taken. True when the sale was settled or changed here.
bool CYQEftOcius2::KeptApprovalTaken(CTransaction& t) {
  std::string result;
  const bool pending = (t.head.StateFlags & trnflags::kPaymentPending) && (t.head.StateFlags2 & trnflags::kEftPendingInFile);
  if (!ocius::KeptApprovalOf(t.head.TrnNo, result)) {
    if (!pending) return false;
    {
      std::lock_guard<std::recursive_mutex> hold(jobLock);
      if (FindJob(t.head.TrnNo)) return false;   // a request of this run still waits for its answer
    }
    ClearPending(t, true);
    t.eftpend.responseCode = 0;
    t.Save(1);
    Registry().TranDispatch(t);
    LogPrintf("CYQEftOcius2: %s was left waiting for a card payment that no approval answered",
              NumberText(t.head.TrnNo).c_str());
    Ui().MessageOk("${N} EFT Check", "No approved card payment is on file for this sale: nothing was taken");
    return true;
  }
  // The sale's own card record (saved with the request) read with the approval, as the result handler
  // reads it.
  EftRecord kept = t.eftpend;
  // Parsed into a copy, so the sale's own card record stays unchanged for the comparison below and
  // for the case where nothing is added.
  ocius::ParseResult(result, kept);
  const payment3_def& p = kept.payment;
  // Saved with the sale before the end (no longer waiting, closed, or its card record the approval's
  // with the payment taken): nothing to add.
  bool held = (t.head.StateFlags & trnflags::kClosed) != 0;
  // The authorisation code and sequence must match as well as the amount and method. Two separate
  // payments of 10.00 by the same method are therefore not mistaken for one.
  const bool sameRecord = FixedGet(t.eftpend.authCode) == FixedGet(kept.authCode) && t.eftpend.sequence == kept.sequence;
  for (int i = 0; sameRecord && !held && i < t.PaymentCount(); ++i)
    held = t.GetPayment(i)->Amount == p.Amount && t.GetPayment(i)->PayMeth == p.PayMeth;
  if (!pending || held) {
    ocius::DropApproval(t.head.TrnNo);
    return false;
  }
  const std::string amount = Format("%.2f", p.Amount / 100.0);
  const bool keep = Ui().AskYesNo("${N} EFT Check", Format("Card payment of %s approved (auth %s): keep it?",
                                                           amount.c_str(), FixedGet(kept.authCode).c_str()));
  LogPrintf("CYQEftOcius2: the approval of %s for %s (auth %s) %s", amount.c_str(), NumberText(t.head.TrnNo).c_str(),
            FixedGet(kept.authCode).c_str(), keep ? "kept" : "not kept");
  // Either answer ends the waiting and stores the approval's record; the payment itself is added
  // only when the operator keeps it. The file is dropped after a successful save, so a failed one
  // does not lose the approval.
  ClearPending(t, true);
  t.eftpend = kept;
  t.eftpend.responseCode = 0;
  if (keep) t.AddExternalPayment(kept.payment);
  if (t.Save(1)) ocius::DropApproval(t.head.TrnNo);
  Registry().TranDispatch(t);
  return true;
}

// Returns 1 when the transaction may be opened and 0 when it must be left alone.
// CheckTranStillValid runs again after the authorisation, because the entry may have changed while
// the dialogues were open.
int CYQEftOcius2::PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) {
  Configure();
  EftUi& ui = Ui();
  if (!(entry.StateFlags & brenlo::registry::regflags::kPaymentPending)) return 1;
  if (!ui.AskYesNo(kOciusTradingTitle, "This transaction has a payment pending.\nProceed?\nSuggested action: NO") ||
      !CheckTranStillValid(1, entry))
    return 0;
  if (entry.TillActive != 0 && entry.TillActive != g_TillNo) {
    ui.MessageOk(kOciusTradingTitle, Format("This transaction has a payment pending.\nIt is on till %d and cannot be "
                                       "accessed from this till",
                                       entry.TillActive));
    return 0;
  }
  if (!YQEft::AskAuthorisation()) {
    ui.MessageOk(kOciusTradingTitle, "Authorization failed");
    return 0;
  }
  if (!CheckTranStillValid(2, entry)) return 0;
  for (;;) {
    ui.Show(kOciusTradingTitle, "Attempting to delete payment\nplease wait...");
    int code = 0;
    std::string text;
    int outcome = -1;
    // The connection is already gone at -775, so there is nothing to wait for; outcome stays -1
    // and the operator is asked what to do.
    if (CancelJob(entry.TrnNo) == -775) {
      code = -775;
      text = "Transaction connection closed";
    } else {
      outcome = WaitCancel(entry.TrnNo, 3000, true, code, text);
    }
    ui.Close();
    if (outcome == 0) return 1;
    const int choice = ui.AskChoice(kOciusTradingTitle, "Retry", "Force Open", "Cancel",
                                    Format("Could not delete from EFT system! (%d)", code));
    if (choice == 0) continue;
    if (choice != 1) return 0;
    CTransaction t;
    // Forcing the sale open clears the pending mark in the stored copy and then reads the registry
    // entry again, so that the caller's entry shows the new state.
    if (OpenStored(entry.TrnNo, t, "CYQEftOcius2::PendingPaymentQuery")) {
      t.eftpend.responseCode = 0;
      ClearPending(t, false);
      t.Save(1);
      Registry().TranDispatch(t);
      Registry().GetByNumber(entry.TrnNo, entry);
    }
    return 1;
  }
}

// A kept approval is dealt with first, and if it settled or changed the sale no error is shown.
// Otherwise the stored code is reset as it is read, and codes -999 and -99 pass without a message.
void CYQEftOcius2::TransactionOpened() {
  CTransaction* t = YQEft::Transaction();
  if (!t && EftHooksGet().currentTransaction) t = EftHooksGet().currentTransaction();
  if (!t || !t->Started()) return;
  if (KeptApprovalTaken(*t)) return;
  if (!(t->head.StateFlags2 & trnflags::kEftPendingInFile)) return;
  const int code = t->eftpend.responseCode;
  t->eftpend.responseCode = 0;
  if (code != 0 && code != -999 && code != -99)
    Ui().MessageOk("${N} EFT Check", Format("There has been an EFT error %d", code));
}

int CYQEftOcius2::HandheldPayment(CTransaction& tran, uint16_t method, int32_t amount, int32_t gratuity) {
  Configure();
  if (!YQEft::IsEftPayMeth(method) || !billManagerEnable) return 0;
  CPayMeth meth;
  int type = 0;
  if (meth.Equ(method)) meth.GetField("PaymentType", type);
  EftRecord& r = tran.eftpend;
  r = EftRecord{};
  payment3_def& p = r.payment;
  // The payment holds the method number less one, so 5 is stored as 4, while the lookups above
  // take the number as it was passed.
  p.PayMeth = static_cast<uint16_t>(method - 1);
  p.pymtype = static_cast<int16_t>(type);
  p.Tender = amount;
  p.fbasetndr = amount / 100.0;
  p.Amount = amount + gratuity;
  const int32_t sum = amount + gratuity;
  if (sum < 0) r.flags |= kRefundFlag;
  // A bill of 2000 with a gratuity of 200 gives a payment Amount of 2200 but a request for 2000.
  // When the sum is negative, the whole sum is requested.
  r.amount = sum >= 0 ? amount : sum;
  if (tran.head.ModeFlags & trnflags::kReverse) r.amount = -r.amount;
  CTransaction* before = YQEft::Transaction();
  // Code that asks for the current transaction must see this sale while the request is built. The
  // earlier one is put back whether the request succeeded or not.
  YQEft::SetTransaction(&tran);
  const int built = BuildRequest(true, tran, 0);
  YQEft::SetTransaction(before);
  return built == 0 ? 1 : 0;
}

// ---- Close-down and Sentinel's receipts -------------------------------------------------------------
void CYQEftOcius2::StopMonitor() {
  // If this thread holds the system lock, it gives it up while waiting so that the jobs it waits
  // for are not held up by it, and takes it back at the end.
  const bool held = SysReleaseIfOwner() != 0;
  if (started && JobCount() > 0) {
    // Without a work thread to post to, waiting would be pointless, so ShutdownJobs ends the jobs
    // directly.
    if (brenlo::base::App().postWorkMessage) {
      MessagePost(kMsgShutdown, 0);
      YQEft::WaitFor(10000, 50, [this] { return JobCount() == 0; });
    }
    ShutdownJobs();   // what the work thread did not end in time (or a tool's link) ends here
  }
  CYQEft::StopMonitor();
  if (held) SysReserve();
}

// Looks once a second for a receipt file from a local Sentinel and spools one per round. For the
// other driver type it returns at once.
int CYQEftOcius2::ThreadMon(int) {
  if (!localSentinel) return 0;
  std::string folder = YQEft::TillKeyText("OCIUSRECEIPTFOLDER");
  folder = brenlo::paths::Map(folder.empty() ? std::string("Data\\OciusRcpt") : folder);
  brenlo::paths::MakeDirs(folder);
  const std::string named = YQEft::TillKeyText("OCIUSSENTINELPRINTER");
  // The till number goes before the name as two hexadecimal digits: till 26 with "Bar" gives
  // "1ABar".
  const std::string printer = named.empty() ? GetReceiptPrinterNameStr(g_TillNo) : Format("%02X%s", g_TillNo, named.c_str());
  while (!stopMonitor) {
    if (YQEft::WaitFor(1000, 1000, [this] { return stopMonitor.load() != 0; })) break;
    std::string found;
    brenlo::file::FileList(folder, "*.TXT", [&](const std::string& name, uint32_t) {
      if (!found.empty()) return;
      const std::string path = folder + "/" + name;
      // Opening the file is a test that it can be read. One that cannot is passed over and tried
      // again in a later round.
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        found = path;
      }
    });
    if (found.empty()) continue;
    // The file is removed only when spooling returned 2; after any other result it stays in the
    // folder and is picked up again.
    if (brenlo::spooler::SpoolFileAsIs(found, printer.c_str()) == 2) brenlo::file::FileRemove(found);
    LogNote("Receipt file found");
  }
  return 0;
}
