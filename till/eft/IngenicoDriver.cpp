// The terminal-library driver: its start (the settings, the pay-at-table server, the library's four
// functions), the payment on the worker thread, the lodging for pay-at-table, the end of day and the
// pending-payment dialogue.
#include <chrono>
#include <exception>
#include <thread>

#include "devices/ComConcert/ComConcert.h"
#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/eft/Ingenico.h"
#include "till/eft/IngenicoPaT.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace ingenico {
namespace {
CYQEft* MakeDriver(int) { return new CYQEftIngenico1; }
}  // namespace
// Ties the factory to EftType 20. The int the factory receives is ignored, so each call makes a
// fresh driver that has read no settings until Configure runs.
void RegisterDriver() { YQEft::RegisterBuiltInDriver(20, &MakeDriver); }
}  // namespace ingenico

namespace ingdriver {

constexpr char kIngEftTitle[] = "${N} EFT";
constexpr char kIngTradingTitle[] = "${N} Trading";
// Both are returned by eftpos_do2 before the worker thread starts, so a caller that sees one knows
// no terminal exchange took place.
constexpr int kNotStarted = -456, kBarRefused = -457;
// Handed to start_ in this order after the port. The payment and the end of day share them, so
// both open the line alike.
constexpr int kBaud = 9600, kDataBits = 7, kParity = 2, kStopBits = 0, kFlags = 0;

}  // namespace ingdriver

using namespace ingdriver;
using brenlo::registry::Registry;
using brenlo::text::Format;

CYQEftIngenico1::CYQEftIngenico1() {
  mode = 0;
  cashbackAllowed = 0;
  terminalPayment = 1;
}

// The worker uses this object and must be joined first: destroying a joinable std::thread ends the
// program. The server is stopped before its object is released.
CYQEftIngenico1::~CYQEftIngenico1() {
  if (worker_ && worker_->joinable()) worker_->join();
  if (payAtTable_) payAtTable_->Stop();
  payAtTable_.reset();
}

// The copy in the till's Exe folder wins over one found by the system loader. Binding is all or
// nothing: with a single function missing all four pointers are cleared, so a test of start_ alone
// tells whether the library can be used.
void CYQEftIngenico1::Bind() {
  void* lib = nullptr;
  const std::string own = brenlo::paths::Map("Exe\\libComConcert.so");
  if (brenlo::paths::FileExists(own)) lib = brenlo::dynlib::LoadPath(own);
  if (!lib) lib = brenlo::dynlib::Load("libComConcert.so");
  start_ = reinterpret_cast<ConcertStartFn>(brenlo::dynlib::Symbol(lib, "ConcertStart"));
  transaction_ = reinterpret_cast<ConcertTransactionFn>(brenlo::dynlib::Symbol(lib, "ConcertTransaction"));
  stop_ = reinterpret_cast<ConcertStopFn>(brenlo::dynlib::Symbol(lib, "ConcertStop"));
  cancel_ = reinterpret_cast<ConcertCancelFn>(brenlo::dynlib::Symbol(lib, "ConcertCancel"));
  if (!start_ || !transaction_ || !stop_ || !cancel_) {
    LogPrintf("CYQEftIngenico1::Configure %s: the terminal library is not available",
              lib ? "a function of libComConcert.so is missing" : "libComConcert.so not loaded");
    start_ = nullptr;
    transaction_ = nullptr;
    stop_ = nullptr;
    cancel_ = nullptr;
  }
}

// Called at the head of the other entry points and does its work once. It returns 0 even when the
// server or the library fails; a missing library shows up later, as kNoLibrary from a payment or
// the end of day.
int CYQEftIngenico1::Configure() {
  if (configured_) return 0;
  configured_ = true;
  message.clear();
  subtotalOnly = YQEft::TillKey("ING_SUBTOTALONLY", 0);
  noBill = YQEft::TillKey("ING_NOBILL", 0);
  listenPort = YQEft::TillKey("ING_PORT", ingenico::kDefaultPort);
  additionalMessages = YQEft::TillKey("ING_ADDITIONALMESSAGES", 0);
  if (!payAtTable_) {
    // The object is kept when Start fails. It then has no connections, so ReleaseTableLock finds
    // nothing and answers 0.
    payAtTable_ = std::make_unique<CYQEftIngPaTthread>();
    if (!payAtTable_->Start(CYQEftIngPaTthread::ReadSettings()))
      LogPrintf("CYQEftIngenico1::Configure pay-at-table server not started on port %d", listenPort);
  }
  // The common start-up without an exchange folder: the settings and the saved-files folder.
  EftGlobals& g = Eft();
  g.saveFiles = YQEft::TillKey("EFTSAVEFILES", 1);
  g.savedFilesFolder = brenlo::paths::Map("Data\\Log\\EftFiles");
  brenlo::paths::MakeDirs(g.savedFilesFolder);
  YQEft::DeleteOldFiles();
  // Set before Bind and whatever Bind finds, since lodging a table for pay-at-table needs no
  // library.
  started = 1;
  Bind();
  YQEft::GetCfgInt("EFTTerminalComPort", comPort);
  return 0;
}

int CYQEftIngenico1::CardPrompt() {
  Configure();
  return 0;
}

// Runs on the worker thread while the till's thread sits in Wait. The return value is the
// library's error and the terminal's own verdict goes into responseCode, so the code means
// something only when 0 is returned.
int CYQEftIngenico1::DoTransaction(CTransaction& tran) {
  EftRecord& r = tran.eftpend;
  // Cleared so that the code of an earlier payment cannot be taken for this one's answer.
  r.responseCode = 0;
  // A refund's record: the terminal's amount is paid back (a negative payment).
  if (r.amount < 0) r.flags |= ingenico::kCardRefund;
  if (!start_) return ingenico::kNoLibrary;
  const int opened = start_(comPort, kBaud, kDataBits, kParity, kStopBits, kFlags);
  if (opened != 0) return opened;
  // The setting is in seconds and the library takes milliseconds: the default 300 becomes 300000.
  const int seconds = YQEft::TillKey("INGENICO_TIMEOUT", 300);
  const ingenico::Record request = ingenico::PaymentRecord(g_TillNo, r.amount, tran.head.TrnNo);
  char answer[kConcertAnswerSize] = {};
  const int rc = transaction_(request.data(), answer, seconds * 1000);
  if (rc != 0) {
    // Once start_ has succeeded, each way out calls stop_; a failed start_ returns without it.
    stop_();
    return rc;
  }
  ingenico::ApplyAnswer(answer, sizeof answer, r);
  stop_();
  return 0;
}

// Phase 0 answers 1 at once, phase 1 waits for the worker and gives its result, and other phases
// answer 0. Without a worker there is nothing to wait for and the result is 0.
int CYQEftIngenico1::Wait(int phase) {
  if (phase == 0) return 1;
  if (phase != 1) return 0;
  if (!worker_) return 0;
  // Only workerDone_ ends this wait. The second callback returns false each time, so pressing
  // cancel just shows the message while the terminal carries on.
  YQEft::WaitFor(-1, 100, [this] { return workerDone_ != 0; }, [] {
    if (YQEft::Ui().CancelPressed())
      YQEft::Ui().MessageOk("${N} Payments", "You must wait for the EFT system to finish processing");
    return false;
  });
  worker_->join();
  worker_.reset();
  return workerResult_;
}

// Method 1 lodges the table and returns without contacting the serial terminal. Other methods run
// the exchange on a worker and wait for it. The result is 0, one of the negative codes above, the
// library's error or the terminal's response code.
int CYQEftIngenico1::eftpos_do2(int cardTerminalMethod, int) {
  Configure();
  if (!started) return kNotStarted;
  EftUi& ui = YQEft::Ui();
  CTransaction* t = YQEft::Transaction();
  if (!t) return kNotStarted;
  if (cardTerminalMethod == 1) {
    // Table 0 is the bar, which the pay-at-table server neither lists nor accepts as a place.
    if (t->head.TblNo == 0) {
      ui.MessageOk(kIngEftTitle, "Payment method not allowed at bar!");
      return kBarRefused;
    }
    // Lodged for the pay-at-table terminals: the till lets the table go.
    t->head.StateFlags |= brenlo::registry::regflags::kPaymentPending;
    t->head.StateFlags2 |= static_cast<uint16_t>(trnflags::kEftSuspended | trnflags::kEftPendingInFile);
    // With no till active the table can be opened by the server. The flags are saved and
    // dispatched before Discard drops the till's own copy.
    t->head.TillActive = 0;
    t->Save(1);
    Registry().TranDispatch(*t);
    LogPrintf("CYQEftIngenico1 table %d.%d lodged for pay-at-table", static_cast<int>(t->head.TblNo), t->head.Split);
    t->Discard();
    // Tells AfterPayment that no payment was made here.
    lodged = 1;
    return 0;
  }
  lodged = 0;
  // Reset before the thread starts; a 1 left from the last payment would end Wait at once.
  workerDone_ = 0;
  workerResult_ = 0;
  worker_ = std::make_unique<std::thread>([this, t] {
    RegThread("ThreadIngenico1_0");
    workerResult_ = DoTransaction(*t);
    UnregThread();
    // Set after the result is stored, so whoever sees 1 also finds workerResult_ complete. Signal
    // follows, to wake the waiting thread.
    workerDone_ = 1;
    YQEft::Signal();
  });
  ui.Show(kIngEftTitle, "Waiting for EFT Terminal...");
  const int rc = Wait(1);
  ui.Close();
  // An error of the library ends here, before the pending flag is set and the response code is
  // read.
  if (rc != 0) {
    ui.MessageOk(kIngEftTitle, Format("Comms error %d", rc));
    return rc;
  }
  t->head.StateFlags2 |= trnflags::kEftPendingInFile;
  const int code = t->eftpend.responseCode;
  ui.RemovePayGuide();
  if (code == 6)
    ui.MessageOk(kIngEftTitle, "Transaction cancelled by user");
  else if (code == 7)
    ui.MessageOk(kIngEftTitle, "Transaction failed");
  else if (code != 0)
    ui.MessageOk(kIngEftTitle, Format("Unknown error %d", code));
  return code;
}

// Returns 1 and leaves payment alone after a lodging. Otherwise it marks the external payment
// done, lets the hook free its transaction if one is set, and hands back the payment from the card
// record.
int CYQEftIngenico1::AfterPayment(payment3_def& payment) {
  if (lodged) return 1;
  CTransaction* t = YQEft::Transaction();
  if (t) t->head.StateFlags2 |= trnflags::kExtPayDone;
  if (EftHooksGet().freeAuxTransaction) EftHooksGet().freeAuxTransaction();
  payment = YQEft::Record().payment;
  return 0;
}

int CYQEftIngenico1::EOD() {
  Configure();
  // A till with no terminal port reports success, even when the library is missing.
  if (comPort == 0) return 0;
  const int level = YQEft::TillKey("EODLOGLEVEL", 0);
  int step = 0;
  auto at = [&](int n) {
    // Recorded even when step logging is off, so that the exception handler can name the last step
    // reached.
    step = n;
    if (!level) return;
    LogPrintf("CYQEftIngenico1::EOD @%d", n);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  try {
    at(10);
    if (!start_) return ingenico::kNoLibrary;
    const int opened = start_(comPort, kBaud, kDataBits, kParity, kStopBits, kFlags);
    if (opened != 0) {
      at(15);
      return opened;
    }
    const int seconds = YQEft::TillKey("INGENICO_EODTIMEOUT", 30);
    at(30);
    const ingenico::Record request = ingenico::EndOfDayRecord(g_TillNo);
    char answer[kConcertAnswerSize] = {};
    const int rc = transaction_(request.data(), answer, seconds * 1000);
    if (rc != 0) {
      at(31);
      // After a failed exchange the request is cancelled before the link is stopped.
      cancel_();
      at(32);
      stop_();
      return rc;
    }
    at(40);
    stop_();
    at(50);
    return 0;
  } catch (const std::exception& e) {
    LogPrintf("CYQEftIngenico1::EOD() Exception after %d", step);
    LogPrintf("CYQEftIngenico1::EOD() Exception %s", e.what());
    return ingenico::kEodException;
  }
}

void CYQEftIngenico1::SecondTick() {
  // The server thread adds lines to the kept log; this tick writes them to the file, once
  // Configure has set the folder.
  if (configured_) YQEft::EftFileLogFlush();
}

// Returns 1 to let the till go on with the table and 0 to keep it out. An entry without a pending
// payment passes without a question.
int CYQEftIngenico1::PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) {
  Configure();
  EftUi& ui = YQEft::Ui();
  if (!(entry.StateFlags & brenlo::registry::regflags::kPaymentPending)) return 1;
  if (!ui.AskYesNo(kIngTradingTitle, "This transaction has a payment pending.\nProceed?\nSuggested action: NO") ||
      !CheckTranStillValid(1, entry))
    return 0;
  // A pending table is open to this till when no till or this till is active on it. On till 2, an
  // entry active on till 3 is refused.
  if (entry.TillActive != 0 && entry.TillActive != g_TillNo) {
    ui.MessageOk(kIngTradingTitle, Format("This transaction has a payment pending.\nIt is on till %d and cannot be "
                                       "accessed from this till",
                                       entry.TillActive));
    return 0;
  }
  if (!YQEft::AskAuthorisation()) {
    ui.MessageOk(kIngTradingTitle, "Authorization failed");
    return 0;
  }
  // Checked again because the entry may have changed while the authorisation dialogue was open.
  if (!CheckTranStillValid(2, entry)) return 0;
  // When a terminal's connection holds the table, releasing that lock also clears the pending
  // flags, so nothing is left to do here.
  if (payAtTable_ && payAtTable_->ReleaseTableLock(entry.TrnNo)) return 1;
  // Lodged and no terminal holds it: the till takes the table back from pay-at-table, so that its
  // payment screen starts a payment of its own rather than settling the lodged record.
  CTransaction t(1);
  if (!Registry().TranOpen(t, entry.TrnNo) || !t.Started()) {
    LogPrintf("CYQEftIngenico1::PendingPaymentQuery TranOpen failed %08x %d", entry.TrnNo, Registry().GetLastError());
    return 1;
  }
  t.head.StateFlags &= static_cast<uint16_t>(~brenlo::registry::regflags::kPaymentPending);
  t.head.StateFlags2 &= static_cast<uint16_t>(~(trnflags::kEftSuspended | trnflags::kEftPendingInFile));
  t.Save(1);
  Registry().TranDispatch(t);
  // Refreshes the caller's copy, which still carries the flags just cleared.
  Registry().GetByNumber(entry.TrnNo, entry);
  return 1;
}
