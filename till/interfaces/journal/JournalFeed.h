// One feed batch to the journal server: its own thread opens one connection, sends the whole text
// ("<journal>\n", records, "</journal>\n", line feeds only), closes it and ends. Nothing is read and
// nothing sent again: a batch that cannot be delivered is dropped without a message; its records stay
// in the daily file.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class CJournalSocket {
 public:
  CJournalSocket(const std::string& address, int port, const std::string& batch);
  // Connects and sends the whole batch; 0 when all of it went, else the socket error.
  int Run(const std::atomic<int>& stop);
  int sent() const { return sent_; }

 private:
  std::string address_;
  int port_;
  const std::string& batch_;
  int sent_ = 0;
  int lastError_ = 0;
};

class CThreadJournalSocket {
 public:
  CThreadJournalSocket(const std::string& text, const std::string& address, int port);
  ~CThreadJournalSocket();
  CThreadJournalSocket(const CThreadJournalSocket&) = delete;
  CThreadJournalSocket& operator=(const CThreadJournalSocket&) = delete;
  // Starts the batch; false when its thread cannot be made (the batch is lost).
  bool Start();
  bool Ended() const { return ended_ != 0; }
  void Join();

 private:
  std::string text_, address_;
  int port_;
  std::thread thread_;
  std::atomic<int> ended_{0}, stop_{0};
};
