// The Ocius payment software over TCP: the driver of EftType 9 (a terminal, and a bill-manager till
// holding bills lodged for payment at the table) and 10 (the Sentinel application on this PC).
//
// One request is one connection: a "T" record to the terminal (port 25000) or a "B" record to the bill
// manager (port 29000), answered by an ACK and later one comma-separated result record. Requests live
// in the job table (one per transaction number) until their connection has closed. The sockets belong
// to the till's work thread: other threads post message 1807 (MessagePost) and read the jobs under
// the job lock; the work thread handles the messages and polls the sockets in the driver's Tick.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/TcpSocket.h"
#include "till/eft/YQEft.h"

namespace ocius {

constexpr int kTerminalPort = 25000, kBillManagerPort = 29000;
// Job kinds.
constexpr int kLodge = 1, kTransaction = 2, kLogon = 5, kWindowState = 6;
// Job states.
constexpr int kCreated = 1, kConnecting = 3, kConnected = 4, kAccepted = 10, kCancelSent = 11, kSettled = 12,
              kClosed = 99, kFailed = -1;
// Message 1807 parameters beside the job kinds.
constexpr long kMsgCancel = 10, kMsgSettled = 90, kMsgClose = 91, kMsgShutdown = 900;
// A peer that sends more than this without a line feed is cut off.
constexpr size_t kReceiveCap = 64 * 1024;
// The payment's gratuity-accumulate flag (second flag word): the result's gratuity is added to it.
constexpr uint16_t kGratuityAdd = 0x0008;
// The card-payment record's refund flag.
constexpr uint16_t kRefundFlag = 0x0004;
// The header's mark of a result received (ExtraFlags).
constexpr uint16_t kResultMark = 0x0200;

// "%ld.%02ld" of the absolute value of pence.
std::string Money(int32_t pence);
// The "T" record: sale (01) or refund (02), the modifier 0x1000 for a keyed card when cnpMode, the
// amount less the gratuity already in the payment, the reference "%03d%06d"; ends in a comma.
std::string TransactionRecord(const EftRecord& r, uint32_t trnno, bool cnpMode);
// The reference field of a "B" record by EftBillRefType (billRef: the driver's BillReference).
std::string BillReferenceField(int refType, int billRef, int table, int split, int server);
// The "B" record; the line feed at its end is part of it.
std::string LodgeRecord(const EftRecord& r, const std::string& accountCode, const std::string& reference,
                        const std::string& billText);
// The bill's lines as the terminal takes them: attribute lines dropped, the old pound sign 156 made 163,
// each line ended by CR, and with `blocks` no line across a 200-character block.
std::string BillTextFromLines(const std::vector<std::string>& lines, bool blocks);
// The bill text of a transaction ("OCIUSNOBILL": none; "OCIUSNORMALBILL": the printed bill, else the
// card-terminal form), written through "%s\TEMP\InsertBillText%d.TMP" and copied to "Temp\COmmKludge.TMP".
std::string BillText(CTransaction& t);
// The logon line of the settings ("VX680LOGON"; for EftType 10 also "SENTINELLOGON", "OCIUSFORPCLOGON").
std::string LogonLine(int eftType);
// The comma-separated fields of a record (one field for a text without a comma).
std::vector<std::string> SplitFields(const std::string& text);
// Parses a result record into r (and its payment); 1 when its result code is 0.
int ParseResult(const std::string& text, EftRecord& r);
// The result code of a record that cannot be trusted (cut short, or an amount that is not one).
inline constexpr int16_t kUntrusted = -456;
// The largest amount a result record may carry in one field, in pence (999,999.99): the three summed
// stay within a payment's amount.
inline constexpr int64_t kAmountLimit = 99999999;
// Pence of "12.34", "12.5" (1250), "7" (700); 0 for an empty text. False for anything else and past
// kAmountLimit.
bool ParseAmount(const std::string& text, int32_t& pence);

// Registers the driver for EftType 9 and 10 (the driver factory of YQEft::EftSetType).
void RegisterDrivers();

// The exchange log: each line written to "Data\Log\EftFiles\EftCurrent.TXT" under the log lock as it is
// logged (rolled to "EftPrevious.TXT" past 250,000 bytes); a line that cannot be written is kept and
// written with the next one or at LogFlush. Nothing is logged while "EFTSAVEFILES" is off.
void LogEvent(int serial, bool in, uint32_t trnno, const std::string& event);
void LogNote(const std::string& text);
void LogFlush();
// An approval of the terminal for a sale (its result record, "0,..."), kept on disk (synced) as it
// arrives, before it is logged or the sale goes on, so that a till killed before it saved the sale
// finds it at the next opening of the sale. False when it could not be written (logged).
bool IsApproval(const std::string& result);
bool KeepApproval(uint32_t trnno, const std::string& result);
// The result record kept for a sale; false when there is none.
bool KeptApprovalOf(uint32_t trnno, std::string& result);
// Forgets the approval kept for a sale (once the sale holds it, or it was refused).
void DropApproval(uint32_t trnno);

// The next connection serial, 0 to 9999 and round again.
int NextSerial();
void SetNextSerial(int serial);
// The log lines not flushed yet (tests).
std::string LogPending();

}  // namespace ocius

class CYQEftOcius2 : public CYQEft {
 public:
  struct CConn;
  struct CJob {
    int state = ocius::kCreated;
    int waitForResult = 0;
    std::unique_ptr<CConn> conn;
    uint32_t threadId = 0;
    int kind = 0;
    int error = 0;
    std::string request;
    uint32_t trnno = 0;
  };
  struct CConn {
    int statusCode = 0;
    std::string statusText;
    int port = 0;
    uint32_t trnno = 0;
    std::string address;
    int kind = 0;
    uint32_t threadId = 0;
    CYQEftOcius2* driver = nullptr;
    int created = 0;
    int lastError = 0;
    int connectPending = 0;
    int closed = 0;
    int completing = 0;
    std::string sendBuffer;
    size_t sendOffset = 0;
    int wouldBlock = 0;
    int sendError = 0;
    std::string receiveBuffer;
    int serial = 0;
    int64_t connectedAtMs = -1;   // the 100 ms pause before the first send
    bool firstSend = true;
    brenlo::net::TcpSocket socket;
  };

  explicit CYQEftOcius2(int type);
  ~CYQEftOcius2() override;

  int CanQueryPending() override { return 1; }
  int IsReady() override;
  int DeleteTransaction(brenlo::registry::yqtrx_def& entry) override;
  int Send(int kind) override;
  int Wait(int phase) override;
  void StopMonitor() override;
  int Tick(int ms) override;
  // A message to take, a connection being made, bytes to send or a request's result to read; a lodged
  // bill's connection, once sent, waits on the 100 ms timer.
  bool TickDue() override;
  // The sockets of those steps (a connection being made, a result to read), the wake-up of a message
  // and the end of the pause before a send.
  void TickWaits(std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs) override;
  int BillReference(CTransaction& tran) override;
  void OnAppMessage(long wParam, long lParam) override;
  void SecondTick() override;
  int PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) override;
  void TransactionOpened() override;
  bool KeptApprovalTaken(CTransaction& t);
  int HandheldPayment(CTransaction& tran, uint16_t method, int32_t amount, int32_t gratuity) override;
  int Logon() override;
  int SetWindowState(int state) override;
  int ThreadMon(int parameter) override;
  int Configure() override;
  int StartUp() override;
  int WaitAtTerminal() override;
  int CardPrompt() override;
  int eftpos_do2(int lodge, int wait) override;
  int AfterPayment(payment3_def& payment) override;
  virtual int CloseJob(uint32_t trnno);
  virtual int RequestPayment(int lodge, int wait, int firstAttempt);

  // The result handler: a result text, or null for a lost connection. Work thread, job lock held.
  void ProcessReceive(CConn& conn, const std::string* text);

  // The link.
  std::unique_ptr<CJob> CreateJob(int kind, uint32_t trnno, const std::string& text, int wait);
  void PostJob(std::unique_ptr<CJob> job);
  CJob* FindJob(uint32_t trnno);   // job lock held by the caller
  void SetJobState(int state, uint32_t trnno);
  void SetJobError(int code, uint32_t trnno);
  int CancelJob(uint32_t trnno);
  // Message 1807 to the work thread (through the shell's posting service; handled at once when the
  // till has none, as a tool without a work thread).
  void MessagePost(long parameter, long data);
  size_t JobCount();

  int localSentinel = 0;
  std::string logonText;
  std::atomic<int> logonAccepted{0};
  std::atomic<int> logonRequired{0};
  int autoLogon = 1;
  int billManagerTill = 0;
  std::string billManagerAddress;
  std::string terminalAddress;
  int billManagerEnable = 0;
  int cnpMode = 0;
  int rxModeNew = 0;
  std::atomic<int> currentWait{0};
  std::recursive_mutex jobLock;
  // A probe's choice of lodge and wait in place of the payment screen's (-1: the screen's).
  int lodgeOverride = -1, waitOverride = -1;

 private:
  // Work thread.
  void HandleMessage(long parameter, long data);
  void MakeConnection(CJob& job);
  void PollConnection(CConn& conn, CJob* job);
  void SendPending(CConn& conn, CJob* job);
  void Receive(CConn& conn, CJob* job);
  void CloseConn(CConn& conn, CJob* job, bool byPeer, int code);
  void Purge();
  void ShutdownJobs();
  // Payment thread.
  int BuildRequest(bool lodge, CTransaction& t, int wait);
  int WaitCancel(uint32_t trnno, int limitMs, bool operatorMayCancel, int& code, std::string& text);
  void ClearPending(CTransaction& t, bool withRequestMark);
  bool OpenStored(uint32_t trnno, CTransaction& t, const char* operation);
  int ResultCode(uint32_t trnno, bool& over);
  bool CancelPressed();

  std::map<uint32_t, std::unique_ptr<CJob>> jobs_;
  std::vector<std::unique_ptr<CJob>> others_;   // logon and window-state jobs, and replaced jobs
  std::mutex messageLock_;
  std::vector<std::pair<long, long>> messages_;
  brenlo::net::WakeEvent messageWake_;   // signalled with each message, drained by the tick
  std::mutex sendLock_;
};
