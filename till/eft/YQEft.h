// The till's one card-payment driver. `CYQEft` is both the interface every driver implements and the
// plain driver itself: without a terminal it takes manual card payments (an authorisation code keyed at
// the till) and fails every other request, because its Send and Wait do nothing. The payment screen
// calls CardPrompt, eftpos_do2 and AfterPayment in that order on the record of the current
// transaction; every operation runs the driver's Configure first.
//
// Card data is a secret: the full number lives in the current transaction's record and in memory
// only; logs, the audit trail and the card-terminal log get the masked number, and the keyed-card
// texts are cleared when the request ends.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Poller.h"

#include "till/registry/RegistryEntry.h"
#include "till/transaction/TrnRecords.h"

class CTransaction;
class EftUi;

namespace brenlo::spooler {
struct SpoolJob;
}

// Request kinds of Send.
namespace eftsend {
constexpr int kSale = 1, kRefund = 2, kConfirmSale = 3, kConfirmRefund = 4, kCancelSale = 7, kCancelRefund = 8,
              kAuthCode = 11, kOtherTender = 12, kForceStop = 13;
}  // namespace eftsend

// `status` bits set by Wait.
namespace eftstatus {
constexpr int kNoResponse = 1, kCancelled = 2, kDriver = 4;
}  // namespace eftstatus

class CYQEft {
 public:
  CYQEft();
  // The table of virtual operations, in its fixed order; drivers add theirs behind the last.
  virtual ~CYQEft();
  virtual std::string ErrorText(int code);
  virtual int CanQueryPending();
  virtual int IsReady();
  virtual int DeleteTransaction(brenlo::registry::yqtrx_def& entry);
  virtual int PollTransaction(brenlo::registry::yqtrx_def& entry, int& error);
  virtual void EndRequest();
  virtual int Send(int kind);
  virtual int ReadResponse(int kind);
  virtual int Wait(int phase);
  virtual void SessionReset();
  virtual int BeginRequest();
  virtual void SetStartDate(const std::string& mmyy);
  virtual int EOD();
  virtual void ReleaseChannel();
  virtual void StopMonitor();
  virtual void PrintVoucherExtra(brenlo::spooler::SpoolJob* job, int one);
  virtual int Tick(int ms);
  virtual int OtherTender(payment3_def& payment);
  virtual int StopPayments();
  virtual int BillReference(CTransaction& tran);
  virtual void OnAppMessage(long wParam, long lParam);
  virtual void SecondTick();
  virtual int PendingPaymentQuery(brenlo::registry::yqtrx_def& entry);
  virtual void TransactionOpened();
  virtual int HandheldPayment(CTransaction& tran, uint16_t method, int32_t amount, int32_t gratuity);
  virtual int Logon();
  virtual int SetWindowState(int state);
  virtual int ThreadMon(int parameter);
  virtual int Configure();
  virtual int StartUp();
  virtual int WaitAtTerminal();
  virtual int CardPrompt();
  virtual int eftpos_do2(int cardTerminalMethod, int flag);
  virtual int AfterPayment(payment3_def& payment);
  virtual int WaitCompletion();
  // True while the driver has work that its next 10 ms tick should do rather than the 100 ms timer
  // (work thread; none by default).
  virtual bool TickDue();
  // What the work thread's wait between two ticks watches for this driver: its sockets, its wake-up and
  // (`dueInMs` lowered) the time of its next step; the driver's timer runs as soon as one of them is
  // ready (work thread; nothing by default: the ticks alone).
  virtual void TickWaits(std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs);

  // Not virtual: the confirmation, the void after approval and the prompts around them.
  int eftpos_cnf();
  int eftpos_do();
  void CashbackPrompt();
  int AuthCodeEntry();        // 0 entered, -20 cancelled
  int WaitErrorBox(int result);
  void TerminalTipBack();
  // 0 proceed, 1 suspend, 2 void.
  int SignatureDecision();

  std::string message;
  int referral = 0;
  int approved = 0;
  int eftType = 0;
  int mode = 0;
  int cashbackAllowed = 1;
  int status = 0;
  int waitAtTerminal = 1;
  int busy = 0;
  size_t extensionPos = 0;   // into exchangePath
  size_t fileNamePos = 0;
  int channel = -1;
  int started = 0;
  int noCheck = 0;
  std::string exchangePath;
  std::string eftReq;
  std::unique_ptr<std::thread> monitorThread;
  std::atomic<int> stopMonitor{0};
  std::mutex lock;
  int eftAccount = 1;
  std::string accountCode;
  uint8_t driverArea50[50] = {};
  uint8_t driverArea200[200] = {};
  // Set by a driver whose result handler already added the payment to the stored transaction (that
  // the payment screen's copy was reloaded from): when AfterPayment gives 0 the screen adds nothing.
  int paymentInTransaction = 0;
  // Set by a driver whose terminal reports what it took (amount, tip, cashback) in the payment that
  // AfterPayment hands back: the payment screen adds that payment as it stands.
  int terminalPayment = 0;

 protected:
  // The monitor thread "YQEft.ThreadMon0" running ThreadMon(0).
  void StartMonitorThread();

 private:
  std::mutex monitorLock_;
  std::condition_variable monitorDone_;
  bool monitorEnded_ = false;
};

// ---- The subsystem's globals ----------------------------------------------------------------------
struct EftGlobals {
  CYQEft* driver = nullptr;         // null until YQEft::EftSetType
  int cashbackEnable = 0;           // EftCashbackEnable
  int32_t cashbackMax = 0;          // EftCashbackMax, in hundredths
  int timeoutMs = 0;                // "EFTTIMEOUT"; 120000 when 0
  int saveFiles = 1;                // "EFTSAVEFILES"
  std::string savedFilesFolder;     // "%s\Data\Log\EftFiles"
  int manualSwitch = 0;             // the till's manual card payments ("Set Till EFT to Manual")
  std::string keyedFields;          // the field text of the last keyed card
  int useSystemCfg = -1;            // -1 not decided yet
  CYQEft* startedUp = nullptr;      // the driver whose StartUp ran
};
EftGlobals& Eft();

namespace YQEft {

// Drivers by type: a factory registered for an EftType value.
using DriverFactory = CYQEft* (*)(int type);
void RegisterDriver(int type, DriverFactory factory);
// The same for the till's own drivers: a factory registered before (a test's) is kept.
void RegisterBuiltInDriver(int type, DriverFactory factory);

// Creates the driver once (EftType, "EFTGS", "EFTTYPEOVERRIDE"), then its Configure.
void EftSetType();
// Deletes the driver (after its monitor has stopped) and forgets the decisions made; tests and close-down.
void EftReset();
void EnsureStopMonitor();
// The transaction whose record the driver works on (the payment screen's live transaction).
void SetTransaction(CTransaction* tran);
CTransaction* Transaction();
// The current card-payment record: the transaction's, else a record of the driver's own.
EftRecord& Record();
// How the driver talks to the operator: the till's screen unless a test or a probe sets its own.
void SetUi(EftUi* ui);
EftUi& Ui();

// The driver's waits for its own events (a job's state, a thread's end): `done` is checked at once,
// then whenever Signal() is called and at least every stepMs, for at most limitMs (negative: no
// limit). A thread that holds the system lock gives it up while it waits and runs the background tick
// between checks. True when `done` held; false at the limit or when `stop` (may be null) asked to end.
bool WaitFor(int limitMs, int stepMs, const std::function<bool()>& done,
             const std::function<bool()>& stop = nullptr);
// Wakes every WaitFor in progress (any thread): something a wait may look at has changed.
void Signal();

// The clock of the vouchers, the log and the purge (seconds since 1970); probes set their own.
int64_t Now();
void SetClock(int64_t (*now)());

// A key of this till's settings file: the integer (preset when missing), the text trimmed ("" when missing).
int TillKey(const char* key, int preset);
std::string TillKeyText(const char* key);

int EftUseSystemCfg();
void GetCfgInt(const char* column, int& out);
int ReadCfgInt(const char* column, int& out);
int GetCfgDouble(const char* column, double& out);
int GetCfgString(const char* column, std::string& out);

int IsEftPayMeth(int method);
uint16_t FindEftPayMeth();
int AskAuthorisation();
int CheckFunction(int index);
// "%ld.%02ld" of the absolute value.
std::string MoneyText(int32_t hundredths);
// Bytes up to a line feed, carriage returns dropped; 1 when the line is not empty.
int ReadLine(std::FILE* stream, std::string& out);
// Purges saved files more than 35 whole days old; `now` 0 for the clock.
void DeleteOldFiles(int64_t now = 0);

// Card checks.
int LuhnCheck();
int LuhnDigits(const char* number);   // the same over a text
int DateCheck(const char* text);
int IinLookup(CYQEft* driver, const char* cardNumber);
int PayCardsCheck(CYQEft* driver, int method);
void BuildPayCards(CYQEft* driver);
void ParseCardNumber();
void BuildManualTrack(const char* number, const char* expiryMmyy, const char* issue, const char* startDate);
// The track text of the last keyed card ("%s=%4.4s%4.4s%-2s").
const char* ManualTrackText();
// The full number of the request in progress (memory only; the record keeps it masked), and its end.
std::string CardNumber();
void ForgetCardNumber();
// Clears the keyed-card texts and the last swipe (end of a request).
void ClearCardTexts();

// The name of server `number` as its record keeps it, trailing blanks dropped ("" for none).
std::string ServerName(int number);

// Vouchers and the card-terminal log.
int PrintVoucherCopies(CYQEft* driver, int kind);
int PrintVoucher(CYQEft* driver, int kind, int log, int customerCopy);
std::string ResultText(CYQEft* driver, int kind);
std::string MaskCardNumber(const std::string& number);
std::FILE* EftLogOpen();
void EftLogWrite(CYQEft* driver, int kind, CTransaction* tran);
// The voucher's printer (the till's receipt printer) unless a probe sets another.
void SetVoucherPrinter(const std::string& reference);
// Tests and probes: each voucher's text goes to `capture` instead of a printer (null: the printer).
void SetVoucherCapture(void (*capture)(const std::string& text));

// The start of trading on the till's main thread: the driver made and its StartUp run, once per
// driver (the socket driver sends its logon). For trading's start.
void TradingStarted();

// Manual switch of the till (utilities entries) and the session reset of the driver.
void ManualSet(int manual);
void SessionReset();
// The card terminal's end of day: the payment screen's day end on the master, and the data monitor's
// end-of-day hook on the other tills (till/exchange's ExchangeHooks::eftEndOfDay is this function).
// 0 done, else the driver's error number (the caller logs it).
int EndOfDay();

}  // namespace YQEft

// Opening a table or bar transaction: 1 to open it. An entry with a card payment pending (and not
// closed) goes through the driver's pending-payment dialogue first.
int EftPendingPaymentCheck(brenlo::registry::yqtrx_def& entry);
// After a table or bar transaction was opened in the registry.
void EftTransactionOpened();

// 1 when the transaction of `entry` still has a pending card payment; the entry is refreshed.
int CheckTranStillValid(int stage, brenlo::registry::yqtrx_def& entry);

// The transaction header's card bits.
bool EftRefundMode();
bool EftManualPayment();
