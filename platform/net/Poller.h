// Waiting on several descriptors at once (epoll, or one wait on a list), and a wake-up counter another
// thread can signal (eventfd): the network thread waits on its socket and its message counter together.
#pragma once
#include <cstdint>
#include <vector>

namespace brenlo::net {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  void Signal();          // any thread
  void Drain();           // the waiting thread, after a wake-up

 private:
  int fd_ = -1;
};

class Poller {
 public:
  enum : uint32_t { kReadable = 1, kWritable = 2 };
  struct Ready {
    int fd;
    uint32_t events;      // kReadable and/or kWritable (errors and hang-ups read as readable)
  };

  Poller();
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool Add(int fd, uint32_t events);
  bool Modify(int fd, uint32_t events);
  bool Remove(int fd);
  // Waits up to timeoutMs (-1: no limit) and fills ready; false on an error other than an interrupt.
  bool Wait(int timeoutMs, std::vector<Ready>& ready);

 private:
  int fd_ = -1;
};

// One wait on a list of descriptors, each with the events it waits for (kReadable, kWritable): for a
// set that changes from one wait to the next, which a Poller would be changed for as often as it waits.
// Waits up to timeoutMs (-1: no limit) and fills ready as Poller::Wait does; false on an error other
// than an interrupt.
bool WaitAny(const std::vector<Poller::Ready>& wanted, int timeoutMs, std::vector<Poller::Ready>& ready);

}  // namespace brenlo::net
