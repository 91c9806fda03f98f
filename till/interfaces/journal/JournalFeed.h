// The feed batches to the journal server, one at a time on a socket thread: each batch opens one
// connection, sends the whole text ("<journal>\n", records, "</journal>\n", line feeds only) as the
// socket takes it and closes it (the server reads a batch to its connection's end). Nothing is read and
// nothing sent again: a batch that cannot be delivered is dropped without a message; its records stay
// in the daily file. The thread stays for the next batch: making one for every batch cost more than the
// batch itself. A batch to a dotted address begins on the caller's thread with calls that never wait:
// a connection made at once whose bytes the socket takes whole (the journal server on the same computer
// or close by) is the batch's end there, without the thread's wake; one still under way or a batch the
// socket takes in part goes on, on the same connection, on the thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/AsyncSocketThread.h"

class CThreadJournalSocket;

// The batch's socket, on the batch's thread: connects, then sends from OnConnect and OnSend until every
// byte has gone or a step failed, and then tells its owner that the batch is done.
class CJournalSocket : public brenlo::net::AsyncSocket {
 public:
  CJournalSocket(brenlo::net::AsyncSocketThread& thread, CThreadJournalSocket& owner, const std::string& batch);
  // Starts the connection (ip: the address resolved, 0 when it cannot be); a failure ends the batch
  // at once.
  void Begin(brenlo::net::Ipv4 ip, int port);
  // Goes on with the connection begun on another thread (made or under way), `sent` bytes of the batch
  // gone on it already.
  void GoOn(brenlo::net::TcpSocket& socket, int sent);
  int sent() const { return sent_; }
  int lastError() const { return lastError_; }

  void OnConnect(int error) override;
  void OnSend(int error) override;

 private:
  // Sends what is left, until the socket would block, a send fails or every byte has gone.
  void SendPending();
  void Done(int error);

  CThreadJournalSocket& owner_;
  const std::string& batch_;
  int sent_ = 0;
  int lastError_ = 0;
  bool done_ = false;
};

class CThreadJournalSocket {
 public:
  CThreadJournalSocket(const std::string& text, const std::string& address, int port);
  // Ends a batch still under way (its connection closed) and the thread.
  ~CThreadJournalSocket();
  CThreadJournalSocket(const CThreadJournalSocket&) = delete;
  CThreadJournalSocket& operator=(const CThreadJournalSocket&) = delete;
  // Starts the batch (and the thread, unless it runs); false when the thread cannot be made (the batch
  // is lost). A batch whose connection was made at once and whose bytes the socket took whole (or whose
  // connection failed at once) has ended when it returns.
  bool Start();
  // Starts the next batch, once the last has ended, on the same thread; false when it cannot start
  // (the last has not ended, or the thread cannot be made).
  bool Next(const std::string& text);
  bool Ended() const { return ended_ != 0; }
  // Whether the batches go to that server.
  bool ServerIs(const std::string& address, int port) const { return address == address_ && port == port_; }
  // Waits until the batch has ended; the thread stays.
  void WaitEnded();
  // Waits until the batch has ended, then ends the thread.
  void Join();

 private:
  friend class CJournalSocket;
  // On the caller's thread, a dotted address only: true when the batch has ended there (every byte sent,
  // or its connection failed); else `socket` holds its connection, made or under way, `sent` bytes gone.
  bool BeginHere(brenlo::net::Ipv4 ip, brenlo::net::TcpSocket& socket, int& sent);
  // On the thread: the socket goes and the batch counts as ended.
  void Finish();
  void MarkEnded();
  // The thread's end, after the batch under way (which ends with its connection closed).
  void End();

  std::string text_;
  const std::string address_;
  const int port_;
  brenlo::net::AsyncSocketThread thread_;
  std::unique_ptr<CJournalSocket> socket_;   // made and destroyed on the thread
  std::mutex lock_;
  std::condition_variable endedSignal_;
  std::atomic<int> ended_{0};
};
