// One feed batch to the journal server: a socket thread of its own opens one connection, sends the whole
// text ("<journal>\n", records, "</journal>\n", line feeds only) as the socket takes it, closes it and
// ends. Nothing is read and nothing sent again: a batch that cannot be delivered is dropped without a
// message; its records stay in the daily file.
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
  // Resolves the address and starts the connection; a failure ends the batch at once.
  void Begin(const std::string& address, int port);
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
  // Starts the batch; false when its thread cannot be made (the batch is lost).
  bool Start();
  bool Ended() const { return ended_ != 0; }
  // Waits until the batch has ended, then for the thread.
  void Join();

 private:
  friend class CJournalSocket;
  // On the thread: the socket goes and the batch counts as ended.
  void Finish();

  std::string text_, address_;
  int port_;
  brenlo::net::AsyncSocketThread thread_;
  std::unique_ptr<CJournalSocket> socket_;   // made and destroyed on the thread
  std::mutex lock_;
  std::condition_variable endedSignal_;
  std::atomic<int> ended_{0};
};
