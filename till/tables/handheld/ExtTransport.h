// `CYQExtTransport`: the master till's UDP service for the hand-held ordering devices. It owns the
// sockets, the table of known devices (partners), the queue of received datagrams and its two threads:
// ThreadRx takes datagrams and checks them, ThreadMon hands each request, one at a time, to
// `CYQExtProcess::ProcessIn` and sends the reply back. Packet (little-endian): 0 kind (1 request,
// 2 reply), 1-2 mark "Y3" (plain) or "K1" (enciphered payload), 3-4 source id, 5-6 destination id,
// 7-8 sequence, 9-10 payload length (at most 2036), 11 code, then the payload.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "till/tables/handheld/ExtCrypto.h"

namespace brenlo::net {
class UdpSocket;
class WakeEvent;
}

class CYQExtTransport {
 public:
  static constexpr int kHeader = 12, kMaxPayload = 2036, kMaxPacket = kHeader + kMaxPayload;
  static constexpr uint16_t kPort = 2003;
  static constexpr size_t kQueueCap = 1000;
  // Send's refusals (last error).
  static constexpr int kErrUnknown = 0x1007777, kErrBusy = 0x1007778, kErrTooLong = 0x1007779,
                       kErrReplyTooLong = 0x1007780;

  // One device, made at its first request (or by the test hook file); kept while the service runs.
  struct Cxynetpartner {
    uint16_t id = 0;
    uint8_t pkt[kMaxPacket] = {};   // the last reply sent (a repetition gets it again)
    std::string address;            // dotted text of the last request's sender
    bool busy = false;              // a Send to the device waits
    uint16_t sendCounter = 0;
    int consoleProxy = 0, printProxy = 0;
    int server = 0;                 // logged on at the device, 0 none
    bool enciphered = false;        // the last request carried "K1"
    uint32_t options = 0;           // the option bits of the logon
    std::string printText;
    int lastPart = 0;
    int badPasswords = 0;           // wrong passwords in a row
    int64_t refusedUntil = 0;       // after five of them, no logon until then (seconds since 1970)
  };
  // One received datagram waiting for ThreadMon.
  struct Cxynetpktaddr {
    std::vector<uint8_t> pkt;
    std::string address;
  };

  CYQExtTransport();
  ~CYQExtTransport();
  CYQExtTransport(const CYQExtTransport&) = delete;
  CYQExtTransport& operator=(const CYQExtTransport&) = delete;

  // The sockets (receive on listenPort of bindAddress, "" any; replies to devicePort), the processor's
  // Init, the two threads. 1 running; 0 with the socket error in LastError; -2030 / -2031 when the
  // first / second thread could not be made. Ports of 0 take 2003 (the listening one may be 0 in tests
  // through SetListenPort(0): any free port).
  int Start();
  // Ends the blocking receive and both threads (at most 2000 ms each) and forgets every device.
  void Stop();
  // One request to a known device, waiting for its reply: 1 with the reply's code, length and payload;
  // 0 with the reason in LastError. Three tries of tryMs each.
  int Send(uint16_t device, const uint8_t* data, int length, int* replyCode, uint8_t* reply, int* replySize,
           int tryMs = 3000);

  bool Running() const { return running_; }
  int LastError() const { return lastError_; }
  uint16_t OwnId() const { return ownId_; }
  void SetOwnId(uint16_t id) { ownId_ = id; }
  // Where the service listens and replies; set before Start (the till's start-up: the settings file's
  // "HHPORT" and the command line's "xph").
  void SetBindAddress(const std::string& address) { bindAddress_ = address; }
  void SetListenPort(int port) { listenPort_ = port; }
  void SetDevicePort(int port) { devicePort_ = port; }
  int ListenPort() const;   // the bound port while running
  int DevicePort() const { return devicePort_ > 0 ? devicePort_ : kPort; }

  // The test hook file "YExtTest.txt" below the root ("M id": own id; "P id address": a device).
  void ReadTestFile(const std::string& path);
  // A copy of a device's record (false when unknown); the partner table's lock is held while copying.
  bool GetPartner(uint16_t device, Cxynetpartner& out);
  // Datagrams taken and dropped by the receive checks, requests processed (tests, the bench).
  uint64_t Processed() const { return processed_; }
  uint64_t Dropped() const { return dropped_; }

  // The receive checks on one datagram: the log text of a refusal, "" for one to queue.
  static std::string CheckDatagram(const uint8_t* data, int size, uint16_t ownId);
  // The allow-list "HHDEVICES": ids, each maybe "@address"; empty lets every device in.
  static bool DeviceAllowed(const std::string& list, uint16_t device, const std::string& address);

  CYQExtCrypto& Crypto() { return crypto_; }

 private:
  void ThreadRx();
  void ThreadMon();
  // Runs body on a thread of its own named name; ended is set when it returns. False when no thread.
  bool Launch(std::thread& thread, std::atomic<bool>& ended, const char* name, void (CYQExtTransport::*body)());
  void Handle(Cxynetpktaddr& packet);
  void HandleRequest(Cxynetpktaddr& packet);
  void HandleReply(Cxynetpktaddr& packet);
  Cxynetpartner& MakePartner(uint16_t id);
  void SendPacket(const uint8_t* packet, int size, const std::string& address, const char* errorText);
  void ReadSettings();

  uint16_t ownId_ = 0;
  std::string bindAddress_;
  int listenPort_ = kPort, devicePort_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::unique_ptr<brenlo::net::UdpSocket> rxSocket_, txSocket_;
  std::unique_ptr<brenlo::net::WakeEvent> rxWake_;
  std::thread rx_, mon_;
  std::atomic<bool> rxEnded_{true}, monEnded_{true};
  std::mutex queueLock_;
  std::condition_variable queueEvent_;
  std::deque<Cxynetpktaddr> queue_;
  bool queueSignalled_ = false;
  std::mutex partnerLock_;
  std::unordered_map<uint16_t, std::unique_ptr<Cxynetpartner>> partners_;
  std::condition_variable replyEvent_;
  bool replySignalled_ = false;
  std::atomic<int> lastError_{0};
  std::atomic<uint64_t> processed_{0}, dropped_{0};
  CYQExtCrypto crypto_;
  // The settings read at Start.
  std::string allowList_;
  bool requireK1_ = false;
};

// The till's one transport.
CYQExtTransport& ExtTransport();
