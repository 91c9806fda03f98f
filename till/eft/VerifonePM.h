// The payment-manager card driver (EftType 30): a payment manager (PM) on a PC of the site serves the
// card terminals at the tables. Payments start at the terminal, never at the till: the PM asks for a
// bill by its reference ("CLOSEBILL"), the till lodges the bill ("B"), and the PM reports each payment,
// which the till adds to the transaction. One till, the bill manager, does all the talking through the
// link thread `CYQEftVerifonePMThread`; the other tills reach its jobs by inter-till command 110.
//
// Peers: the link's listeners serve only the PM's address (the bill-manager till's), or with the per-till
// key "VFPM_PEERS" (addresses separated by blanks or commas) only those; a refusal is logged.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/TcpSocket.h"
#include "till/eft/YQEft.h"
#include "till/registry/RegistryEntry.h"

class CYQEftVerifonePMThread;

namespace vfpm {

constexpr int kPmPort = 29000;
constexpr int kListenPorts[4] = {25000, 29010, 29020, 29030};
// Job states.
constexpr int kLodging = 2, kPending = 3, kPaidPart = 4, kPaid = 5, kCancelSent = 16, kCancelled = 17,
              kLodgeFailed = -1;
// Message 1039 parameters.
constexpr int kMsg = 1039, kMsgQuit = 1, kMsgProcess = 2, kMsgCancel = 99;
// What a sender socket carries.
constexpr int kRequestLodge = 3, kRequestVat = 6, kRequestCancel = 99;
constexpr int kSenderLifetimeMs = 20000;
constexpr size_t kReadChunk = 10000;
constexpr size_t kReceiveCap = 64 * 1024;   // one read completes a message: more is never kept
// Results of the cancel request and wait.
constexpr int kNoJob = -775, kCancelTimedOut = -1001, kRefusedAtTill = 7767;
// Command 110.
constexpr int kPayloadSize = 414, kStatusSize = 194;
constexpr int kOpCancel = 1, kOpStatus = 2;

// The state of one lodged bill on the bill-manager till.
struct vfparam_def {
  uint16_t answered = 0;     // the PM answered a cancel with a result other than -99
  brenlo::registry::yqtrx_def entry;   // the registry entry (its 24 bytes and the field after them)
  int32_t state = 0;
  int32_t previousState = 0;
  int32_t result = 0;
  std::string text;          // the PM's last message text (at most 99 characters travel)
  // The 194 bytes of the status as command 110 carries it, and back.
  void Encode(uint8_t* p) const;
  static vfparam_def Decode(const uint8_t* p);
};

// The job table: one job per transaction number, under the PM job lock.
class JobTable {
 public:
  // Copy of the job of a transaction; false when there is none.
  bool Get(uint32_t trnno, vfparam_def& out);
  // Finds or makes the job of an entry and sets its state.
  void Lodge(const brenlo::registry::yqtrx_def& entry, int state);
  // Sets the state (the previous one remembered when it differs), `answered` cleared; false without a job.
  bool SetState(uint32_t trnno, int state);
  bool RestorePrevious(uint32_t trnno);
  // Updates a job under the lock; false without a job.
  bool Update(uint32_t trnno, const std::function<void(vfparam_def&)>& change);
  void Remove(uint32_t trnno);
  // Removes every job whose transaction `active` no longer holds; every job when `active` is null.
  void Purge(const std::function<bool(uint32_t trnno)>& active);
  size_t Count();

 private:
  std::mutex lock_;
  std::map<uint32_t, std::unique_ptr<vfparam_def>> jobs_;
};
JobTable& Jobs();

// The comma-separated fields of a message (its line end dropped).
std::vector<std::string> Fields(const std::string& text);
// The bill reference "%d.%d" (table, split) or "%d" (split 0), or "SRV %d" for a server's tab.
std::string Reference(int table, int split, int server);
// Reads a reference: "SRV %d" (server) when it begins with S, else "%d.%d"; false with no number.
bool ParseReference(const std::string& text, int& table, int& split, int& server);
// The lodge record: the balance due (negative: "02" and its absolute value) and the bill text.
std::string LodgeRecord(int32_t balanceDue, const std::string& reference, const std::string& billText);
std::string CancelRecord(int table, int split);
std::string VatRecord(const std::string& receiptId, const std::string& receiptText);

// A payment report of the PM (or the reply on a till connection).
struct Report {
  int result = 0;
  int finished = 0;
  int32_t amount = 0, cashback = 0, gratuity = 0;
  std::string authCode, text, reference;
  bool amountsValid = true;
};
Report ParseReport(const std::string& text);

// The PM log: lines kept under their lock, flushed to "Data\Log\EftFiles\EftCurrent.TXT" (rolled to
// "EftPrevious.TXT" past 1,000,000 bytes) by the link's timer.
void PmLog(const std::string& text);
void PmLogFlush();

// Command 110's handler (the bill-manager till's inter-till server) and its request from another till.
uint16_t Command110(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

void RegisterDriver();

}  // namespace vfpm

class CYQEftVerifonePM : public CYQEft {
 public:
  CYQEftVerifonePM();
  ~CYQEftVerifonePM() override;
  int Wait(int phase) override;
  void StopMonitor() override;
  int PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) override;
  int Logon() override;
  int Configure() override;
  int StartUp() override;
  int CardPrompt() override;
  int eftpos_do2(int cardTerminalMethod, int flag) override;
  int AfterPayment(payment3_def& payment) override;

  // The cancel of a lodged bill: on the bill manager 0 once message 99 is posted (-775 without a job),
  // elsewhere command 110's send error or its reply's result.
  int CancelRequest(uint32_t trnno);
  // The status of a job: 1 with it, 0 ("Job not present", or the send error with "Could not fetch
  // status from PM Server") without.
  int JobStatus(uint32_t trnno, vfpm::vfparam_def& out);
  // After a cancel request: true once nothing is pending (state 17 or -1); false with the PM's code
  // and text, -1001 after 3000 ms, or when the operator pressed Cancel.
  bool CancelWait(uint32_t trnno, int& code, std::string& text);
  bool IsBillManager() const;
  CYQEftVerifonePMThread* Link() { return link_.get(); }

  int billManagerTill = 0;
  std::string billManagerAddress;
  int lodgeMethod = 0;          // the lodge payment method (PaymentType 9), 1-based

 private:
  bool configured_ = false;
  std::unique_ptr<CYQEftVerifonePMThread> link_;
};

// The process-wide lodge method of the PM's payments (0 until a driver found one).
int VerifonePMLodgeMethod();

// One socket of the link: a listener, a connection the PM opened, or one the till opened to send.
class CYQEftVerifonePMSock {
 public:
  int port = 0;
  int listening = 0;
  int isSender = 0;
  int requestType = 0;
  brenlo::registry::yqtrx_def entry;
  uint32_t peerAddress = 0;
  int rxState = 2;              // 2 waiting, 3 receiving, 10 complete, 1 read error
  int connected = 0, connectPending = 0, lastError = 0;
  std::string sendBuffer;
  size_t sendOffset = 0;
  int wouldBlock = 0, sendError = 0;
  int64_t sendAtMs = -1;        // the 100 ms after the connect before the first send
  std::string receiveBuffer;
  int handedOver = 0;
  int lifetime = 0;
  brenlo::net::TcpSocket socket;
};

class CYQEftVerifonePMThread {
 public:
  struct Settings {
    uint32_t pmAddress = 0;          // the PM's (the bill-manager till's) address; 0 any
    std::vector<uint32_t> peers;     // "VFPM_PEERS"; empty: the PM's address only
    int pmPort = vfpm::kPmPort;
    std::vector<int> listenPorts{vfpm::kListenPorts, vfpm::kListenPorts + 4};
  };
  CYQEftVerifonePMThread();
  ~CYQEftVerifonePMThread();
  static Settings ReadSettings(const std::string& pmAddress);
  // Tests: a change to the settings ReadSettings gives (their own ports and addresses).
  static std::function<void(Settings&)>& SettingsOverride();
  // Starts the thread: it opens the listeners (a failure logged, the others still open).
  void Start(const Settings& settings);
  // Message 1 ends the thread; waits up to 3000 ms.
  void Stop();
  bool Running() const { return running_.load(); }
  // Posts message 1039 (any thread).
  void Post(int parameter, const brenlo::registry::yqtrx_def& entry = {});
  // The ports of the listeners that opened (tests and the probe).
  std::vector<int> ListeningPorts();
  int Senders();
  // Whether a peer may reach the listeners (logged as the rules say).
  bool PeerAllowed(uint32_t address);

  // The handling of one message (the thread; tests call it directly).
  void ProcessMessage(CYQEftVerifonePMSock& s, const std::string& text);
  // The timer: sender lifetimes (one expired socket removed a tick), the PM log, the job purge.
  void TimerTick(int ms);
  // Builds and sends the lodge of a registry entry (the thread).
  void Lodge(const brenlo::registry::yqtrx_def& entry);

  Settings settings;
  // Test hook: a sent message in place of the connection to the PM (null: the PM's socket).
  std::function<void(int requestType, const std::string& text)> sent;

 private:
  void Run();
  void Accept(CYQEftVerifonePMSock& listener);
  void Receive(CYQEftVerifonePMSock& s);
  void StartSend(int requestType, const brenlo::registry::yqtrx_def& entry, const std::string& text);
  void PollSender(CYQEftVerifonePMSock& s, int64_t nowMs);
  void Remove(CYQEftVerifonePMSock* s);
  void HandleMessages();
  void CloseBill(const std::vector<std::string>& f);
  void VatReceipt(const std::vector<std::string>& f);
  void Reply(CYQEftVerifonePMSock& s, const std::string& text);
  void PaymentReport(const std::string& text);
  void Cancel(const brenlo::registry::yqtrx_def& entry);

  std::vector<std::unique_ptr<CYQEftVerifonePMSock>> listeners_;
  std::mutex senderLock_;
  std::vector<std::unique_ptr<CYQEftVerifonePMSock>> senders_;
  std::mutex messageLock_;
  std::vector<std::pair<int, brenlo::registry::yqtrx_def>> messages_;
  brenlo::net::WakeEvent wake_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> quit_{false};
  int allowAdhoc_ = -1;
};
