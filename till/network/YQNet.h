// `CYQNet`: the till's inter-till request and reply service, one process-wide object `YQNet`.
// A thread asks another till for something by filling its own request buffer and calling a send
// operation, which blocks until the reply comes or the tries run out. The receiving thread hands
// replies to the waiting threads and answers the blocks of file transfers; packet-processing threads
// take the other requests from the ring. Each request runs once per partner and sequence number: a
// repeated request is answered from the cached reply.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "till/network/FileServe.h"
#include "till/network/Packet.h"
#include "till/network/RoundTrip.h"
#include "till/network/ThreadYQNet.h"

namespace brenlo::network {

struct CPartner;

// A command handler: (source till, request payload beginning with the code, reply payload, reply
// length preset to 0) -> status; its low byte travels in the reply's status byte. Bytes of the
// request beyond what arrived read as 0.
using YQNetHandler = uint16_t (*)(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

// Result codes of the send operations.
enum YQNetResult : int {
  kNetOk = 0,
  kNetNoReply = 161,          // no reply within the wait of the last try
  kNetStoppedWaiting = 238,   // the service stopped while the request waited
  kNetStopping = 448,         // refused: the service is stopping
  kNetMasterLost = 481,       // refused: loss of the master reported, till not off-line
  kNetNoSender = 900,         // the thread has no sender, or the service stopped between tries
  kNetBadTill = 5678,         // refused: destination not 1..255 or not in the network map
  kNetNoSiteKey = 5679,       // Start: no site key, on a network of more than one till
};
// Result codes of the file operations.
enum YQNetFileResult : int {
  kFileNothingDone = 2,
  kFileBadReply = 1001,
  kFileLocalOpen = 1002,
  kFileBadTill = 1005,
  kFilePutNoReply = 1456,
};

class CYQNet {
 public:
  using YQNetPkt_def = brenlo::network::YQNetPkt_def;

  struct Options {
    int till = 0;                  // own till number; 0: this till's
    uint16_t port = kYQNetPort;    // 0 picks a free port (tests)
    // Address text of a till; empty: the network map.
    std::function<std::string(int till)> mapEntry;
    bool ownTimer = true;          // false: nothing ages the waits but AgeWaiting/AgePartners (tests)
    // The site key (32 bytes) that seals every datagram; empty: the one of the till's settings file
    // (section kSiteKeySection, key kSiteKeyName, 64 hexadecimal digits).
    std::string siteKey;
  };
  static constexpr const char* kSiteKeySection = "NETKEY";
  static constexpr const char* kSiteKeyName = "SITEKEY";

  CYQNet();
  ~CYQNet();
  CYQNet(const CYQNet&) = delete;
  CYQNet& operator=(const CYQNet&) = delete;

  // Start and stop. Start reads the settings of section KWNET and the site key and binds this till's
  // address (its map address when that is a loopback address, else any); 1, or 0 when the socket
  // cannot be bound (the thread error then holds the socket error number) or when there is no site
  // key and the network map names more than one till (kNetNoSiteKey; StartRefusal says why). A till
  // alone in its map without a key seals with a key of its own run, which no other till holds.
  int Start();
  int Start(const Options& options);
  const std::string& StartRefusal() const { return startRefusal_; }
  // The site key of the till's settings file (32 bytes); empty, with the reason, when it has none.
  static std::string SettingsSiteKey(std::string* why = nullptr);
  int Stop();
  bool Running() const { return running_.load(); }
  int OwnTill() const { return till_; }
  uint16_t Port() const { return net_.Port(); }

  // Client side: each thread has its own sender and buffers.
  uint8_t* GetSendBuffer();
  void SetRetries(int retries);
  int Send(int destination, int length);
  const uint8_t* GetReply(int* length, int* status, int* error);
  const uint8_t* Exchange(int destination, int length, int* replyLength, int* status, int* error);
  const uint8_t* SendWait(int destination, int length, int* error);
  const uint8_t* SendWaitLen(int destination, int length, int* replyLength, int* error);
  const uint8_t* SendWaitEx(int destination, int length, int* status, int* error);
  int GetThreadError();
  int GetRetriesUsed();

  // File commands (built in on every till).
  int NetFetch(int till, const char* remotePath, const char* localPath, const char* mode);
  int NetPut(int till, const char* localPath, const char* remotePath, const char* mode);
  int NetRename(int till, const char* oldPath, const char* newPath);
  int RemoveFile(int till, const char* path);
  int FileExists(int till, const char* path);
  int OldestFile(int till, const char* pattern, std::string& path);
  int DirList(int till, const char* pattern, const char* localPath);
  int TakeDateTime(int till);

  // Server side.
  int RegisterHandler(int code, YQNetHandler handler);
  // Runs one request (built-in commands or the registered handler); returns the status.
  uint16_t Exec(const YQNetPkt_def& request, uint8_t* reply, uint16_t* replyLength, CPartner* partner);

  // Ageing by the milliseconds gone (the network thread's timer calls both). AgeWaiting ends the tries
  // whose wait is over and sends again the datagram of a try whose resend interval passed; true while
  // a request waits. AgePartners also ends the file transfers idle for kTransferIdleMaxMs and, each
  // minute, removes what other tills left.
  bool AgeWaiting(int ms);
  void AgePartners(int ms);
  // The puts open on this till (tests).
  int OpenPuts() const { return puts_.Open(); }

  int DiagDump() { return net_.DiagDump(); }
  bool TillAddress(int till, net::Ipv4& address);
  static uint32_t CallerId();   // the calling thread's id within this run (never the kernel's)
  // The datagrams sent again within their tries, since the start (tests and the network's probe).
  int Resends() const { return resendsTotal_.load(); }

  // For tests of the ring and the transport.
  CThreadYQNet& Transport() { return net_; }

 private:
  struct CSender;
  void DoMsg(int index, const YQNetPkt_def& packet);
  uint16_t ExecBuiltin(uint16_t code, const YQNetPkt_def& request, uint8_t* reply, uint16_t* replyLength,
                       CPartner* partner, bool* handled);
  bool IsMaster() const;
  // The site key of the options or the settings file; empty, with the reason, when there is none.
  std::string SiteKey(std::string* why);
  // The tills named by the network map in use.
  int MapTills();
  void ThreadNetMon(int index);
  CSender* FindSender();
  void SetThreadError(int code);

  std::atomic<bool> shutdown_{false};
  std::atomic<bool> running_{false};
  int till_ = 0;
  Options options_;
  std::string startRefusal_;
  bool allowOdd_ = false;
  int putPre201704_ = 0;
  int timeoutMs_ = 2000;
  int retries_ = 5;
  // The clock of the round trips: the steady clock, or with no timer of its own (tests) the
  // milliseconds AgeWaiting was given.
  int64_t ClockMs() const;
  std::atomic<int64_t> agedMs_{0};
  std::atomic<int> resendsTotal_{0};
  std::mutex roundTripLock_;
  CRoundTrip roundTrips_[256];

  std::recursive_mutex senderLock_;
  std::map<uint32_t, std::unique_ptr<CSender>> senders_;
  std::mutex waitingLock_;
  std::vector<uint32_t> waiting_;
  std::mutex threadErrorLock_;
  std::map<uint32_t, int> threadErrors_;
  std::mutex lastResultLock_;
  int lastResult_[256] = {};

  std::mutex handlerLock_;
  YQNetHandler handlers_[120] = {};

  PutSlots puts_;   // before the partners, which give their slots back as they go
  std::mutex partnerLock_;
  std::map<uint64_t, std::shared_ptr<CPartner>> partners_;
  int idleAccumulator_ = 0;

  std::mutex receiveLock_;
  std::condition_variable receiveCv_;
  int receiveSignals_ = 0;
  std::vector<std::thread> monThreads_;

  std::mutex addressLock_;
  bool addressKnown_[256] = {};
  net::Ipv4 addresses_[256] = {};

  CThreadYQNet net_;
};

// The process-wide service and the registration of handlers on it.
CYQNet& TheYQNet();
int YQNetRegisterHandler(int code, YQNetHandler handler);
// `YQNetMasterRequest`: sends the prepared request to the master; on the main worker thread asks
// the user to retry. The reply payload, or null.
const uint8_t* YQNetMasterRequest(int length, int* status, int* error);
// The same through a given service (a till of a test).
const uint8_t* YQNetMasterRequest(CYQNet& net, int length, int* status, int* error);
int YQNetMasterRetry();     // setting "MASTERRETRY", read once
int YQNetIpToName();        // setting "NET_IP_TO_NAME", read once
int YQNetRetryAuth();
void YQNetDelay(int ticks);
// Called with the byte count of every block a fetch receives, when set.
extern void (*YQNetFetchProgress)(int bytes);
// `YQNetDiagDump` of the process-wide service.
int YQNetDiagDump();

}  // namespace brenlo::network
