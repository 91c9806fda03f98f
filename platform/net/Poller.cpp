/*
 * Wraps eventfd, epoll and poll so that a thread can sleep on several descriptors and be woken by
 * another thread. A WakeEvent's descriptor is waited on like a socket: Signal makes it readable,
 * and it stays so until Drain. Poller keeps its set in the kernel between waits, while WaitAny is
 * given the whole set each time; both report in the same Ready form.
 */
#include "platform/net/Poller.h"

#include <cerrno>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace brenlo::net {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeEvent::~WakeEvent() {
  if (fd_ >= 0) ::close(fd_);
}

void WakeEvent::Signal() {
  // An eventfd takes and gives exactly 8 bytes, and each write adds to its counter.
  uint64_t one = 1;
  ssize_t n = ::write(fd_, &one, sizeof one);
  (void)n;   // a full counter still wakes the waiter
}

void WakeEvent::Drain() {
  uint64_t count = 0;
  // One read takes the whole count and sets it to 0, so three Signals before a Drain make one
  // wake-up. With nothing signalled the non-blocking read returns at once.
  ssize_t n = ::read(fd_, &count, sizeof count);
  (void)n;
}

namespace {

uint32_t ToEpoll(uint32_t events) {
  uint32_t e = 0;
  if (events & Poller::kReadable) e |= EPOLLIN;
  if (events & Poller::kWritable) e |= EPOLLOUT;
  return e;
}

bool Control(int epfd, int op, int fd, uint32_t events) {
  epoll_event ev{};
  ev.events = ToEpoll(events);
  ev.data.fd = fd;
  return ::epoll_ctl(epfd, op, fd, &ev) == 0;
}

}  // namespace

Poller::Poller() : fd_(::epoll_create1(EPOLL_CLOEXEC)) {}

Poller::~Poller() {
  if (fd_ >= 0) ::close(fd_);
}

bool Poller::Add(int fd, uint32_t events) { return Control(fd_, EPOLL_CTL_ADD, fd, events); }
bool Poller::Modify(int fd, uint32_t events) { return Control(fd_, EPOLL_CTL_MOD, fd, events); }
bool Poller::Remove(int fd) { return ::epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr) == 0; }

bool Poller::Wait(int timeoutMs, std::vector<Ready>& ready) {
  ready.clear();
  epoll_event events[8];
  // At most 8 descriptors come back per call. The events are level-triggered, so any others still
  // ready are reported by a later Wait.
  int n = ::epoll_wait(fd_, events, 8, timeoutMs);
  // An interrupt gives true with ready empty, the same as a timeout, so true does not mean that
  // something is ready.
  if (n < 0) return errno == EINTR;
  for (int i = 0; i < n; ++i) {
    uint32_t e = 0;
    // epoll reports errors and hang-ups even when only kWritable was asked for; as readable they
    // lead the caller to a read, which shows the cause.
    if (events[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) e |= kReadable;
    if (events[i].events & EPOLLOUT) e |= kWritable;
    ready.push_back({events[i].data.fd, e});
  }
  return true;
}

bool WaitAny(const std::vector<Poller::Ready>& wanted, int timeoutMs, std::vector<Poller::Ready>& ready) {
  // ready must not be the same list as wanted, which would be emptied here before it is read.
  ready.clear();
  static thread_local std::vector<pollfd> fds;   // a wait every tick: kept from one to the next
  fds.clear();
  for (const Poller::Ready& w : wanted) {
    short events = 0;
    if (w.events & Poller::kReadable) events |= POLLIN;
    if (w.events & Poller::kWritable) events |= POLLOUT;
    fds.push_back({w.fd, events, 0});
  }
  const int n = ::poll(fds.data(), fds.size(), timeoutMs);
  if (n < 0) return errno == EINTR;
  for (const pollfd& f : fds) {
    uint32_t e = 0;
    if (f.revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)) e |= Poller::kReadable;   // a closed descriptor too
    if (f.revents & POLLOUT) e |= Poller::kWritable;
    if (e) ready.push_back({f.fd, e});
  }
  return true;
}

}  // namespace brenlo::net
