// The pay-at-table server of the terminal-library driver: one listening socket ("ING_PORT", 18101) and
// up to ten terminal connections, owned by the thread "CYQEftIngPaTthread" and served in its poll loop.
// A terminal lists the open tables ('4'), locks one ('1': the amount due and the bill text), fetches
// the bill ('3'), unlocks ('2') and reports the outcome of its card payment, after which the payment is
// added to the table's transaction; a split sale may follow as an XML report.
//
// Peers: with the per-till key "ING_TERMINALS" (addresses separated by blanks or commas) only those
// addresses are served, else any, each new one logged once; a refusal is logged.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/TcpSocket.h"
#include "till/registry/RegistryEntry.h"

class CTransaction;

namespace ingenico {
constexpr int kSlots = 10;
constexpr size_t kReadChunk = 10000;
constexpr size_t kReceiveCap = 64 * 1024;   // a peer sending more without a whole frame is cut off
constexpr int kMsgEnd = 1038;
}  // namespace ingenico

// One terminal connection.
class CYQEftIngPaTSock {
 public:
  CYQEftIngPaTSock();
  ~CYQEftIngPaTSock();
  int slot = -1;
  int state = 2;               // 2 ready, 3 data received, 10 processing, 1 after a receive error
  std::string receiveBuffer;
  std::string sendBuffer;
  size_t sent = 0;
  bool wouldBlock = false;
  int sendError = 0;
  std::string reply;
  std::string billText;
  brenlo::registry::yqtrx_def heldEntry;
  bool held = false;           // heldEntry's transaction is locked by this connection
  bool paymentMade = false;
  int messageState = 0;        // 0 normal; 1..4 the additional-data exchange of a split sale
  brenlo::net::TcpSocket socket;
  uint32_t peer = 0;
};

class CYQEftIngPaTthread {
 public:
  struct Settings {
    int port = 18101;
    uint32_t address = 0;            // the address listened on (0 any)
    bool subtotalOnly = false, noBill = false, additionalMessages = false;
    std::vector<uint32_t> terminals; // "ING_TERMINALS"; empty: any peer
    int otherMethod = 1;             // "ING_PMOTHER" of the master till
  };
  CYQEftIngPaTthread();
  ~CYQEftIngPaTthread();   // posts message 1038 and waits for the thread
  // Reads the settings of this till ("ING_PMOTHER" from the master's) into settings.
  static Settings ReadSettings();
  // Starts the thread, which listens; false when it could not listen (logged).
  bool Start(const Settings& settings);
  // Message 1038 with value 1 ends the thread; waits up to 3000 ms.
  void Stop();
  bool Running() const { return running_.load(); }
  uint16_t Port() const { return port_.load(); }
  uint32_t Address() const { return settings.address; }
  // Connections taken since the start, and those open now.
  int Accepted() const { return accepted_.load(); }
  int OpenConnections();
  // Releases the lock of the connection that holds transaction `trnno` (any thread); 1 when one did.
  int ReleaseTableLock(uint32_t trnno);

  // The handling of one frame's payload on a connection (the thread; tests call it directly): the
  // reply, if any, is left in c.reply.
  void ProcessMessage(CYQEftIngPaTSock& c, const std::string& payload);
  // Takes what the connection received: frames processed and answered; false when it is to be dropped.
  bool OnReceiveBytes(CYQEftIngPaTSock& c, const std::string& bytes);
  // Whether a peer may connect (logged as the rules say).
  bool PeerAllowed(uint32_t address);
  // Closes a connection: its lock released unless a payment was made (any thread holding lock_).
  void CloseConnection(CYQEftIngPaTSock& c, int error);

  Settings settings;
  std::recursive_mutex lock;    // the connection table and the receive buffers
  std::mutex sendLock;          // the send buffers
  std::unique_ptr<CYQEftIngPaTSock> slots[ingenico::kSlots];

 private:
  void Run();
  void Accept();
  void Receive(int index);
  void SendPending(CYQEftIngPaTSock& c);
  void Send(CYQEftIngPaTSock& c);
  void Drop(int index, int error);

  void TableList(CYQEftIngPaTSock& c, const std::string& argument);
  void TableLock(CYQEftIngPaTSock& c, const std::string& argument);
  void TableUnlock(CYQEftIngPaTSock& c, const std::string& argument);
  void Bill(CYQEftIngPaTSock& c);
  void Outcome(CYQEftIngPaTSock& c, const std::string& payload);
  void Additional(CYQEftIngPaTSock& c, const std::string& payload);
  int SplitSaleReport(CYQEftIngPaTSock& c, const void* document);
  void ReleaseLock(CYQEftIngPaTSock& c);
  // The marks of a terminal's lock taken off the transaction (its holding till, the lodged, lock and
  // pending flags), the connection's hold dropped.
  static void ClearLock(CYQEftIngPaTSock& c, CTransaction& t);

  brenlo::net::TcpSocket listener_;
  brenlo::net::WakeEvent wake_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> message_{0};
  std::atomic<uint16_t> port_{0};
  std::atomic<int> accepted_{0};
  std::set<uint32_t> seenPeers_;
  int otherType_ = 0;
};
