#include "platform/net/AsyncSocketThread.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <vector>

#include "platform/net/SocketError.h"

namespace brenlo::net {

AsyncSocket::~AsyncSocket() { Close(); }

int AsyncSocket::Connect(Ipv4 address, uint16_t port) {
  Close();
  const int error = socket_.Connect(address, port);
  if (error) return error;
  return Watched();
}

int AsyncSocket::Adopt(TcpSocket& socket) {
  Close();
  socket_.Swap(socket);
  if (!socket_.IsOpen()) return WsaErrorFromErrno(ENOTSOCK);
  return Watched();
}

int AsyncSocket::Watched() {
  // Counted as under way until asked: PollConnected finds one made already at once.
  connecting_ = true;
  if (!thread_.Watch(this)) {
    socket_.Close();
    connecting_ = false;
    return WsaErrorFromErrno(EBADF);
  }
  return 0;
}

int AsyncSocket::PollConnected(int* error) {
  if (!connecting_) {
    if (socket_.IsOpen()) return 1;
    if (error) *error = WsaErrorFromErrno(ENOTCONN);
    return -1;
  }
  const int fd = socket_.Fd();
  int e = 0;
  const int made = socket_.PollConnect(&e);
  if (made == 0) return 0;
  connecting_ = false;
  if (made < 0) {   // the socket is closed already
    thread_.Forget(this, fd);
    wantWrite_ = false;
    if (error) *error = e ? e : WsaErrorFromErrno(ECONNREFUSED);
    return -1;
  }
  thread_.Update(this);
  return 1;
}

int AsyncSocket::Send(const void* data, size_t size, int* error) {
  int e = 0;
  const int n = socket_.Send(data, size, &e);
  if (n < 0) {
    if (e == kWsaEwouldblock && !wantWrite_) {
      wantWrite_ = true;
      thread_.Update(this);
    }
    if (error) *error = e;
  }
  return n;
}

int AsyncSocket::Receive(void* buffer, size_t size, int* error) { return socket_.Receive(buffer, size, error); }

void AsyncSocket::Close() {
  if (!socket_.IsOpen()) return;
  thread_.Unwatch(this);
  socket_.Close();
  connecting_ = false;
  wantWrite_ = false;
}

AsyncSocketThread::~AsyncSocketThread() {
  Stop();
  if (thread_.joinable()) thread_.detach();   // only when the thread itself destroys its owner
}

bool AsyncSocketThread::Start() {
  if (running_.load() || thread_.joinable() || !poller_.IsOpen() || !wake_.IsOpen()) return false;
  if (!wakeWatched_) wakeWatched_ = poller_.Add(wake_.Fd(), Poller::kReadable);
  if (!wakeWatched_) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = false;
  }
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  id_ = thread_.get_id();
  return true;
}

bool AsyncSocketThread::Post(std::function<void()> message) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (ending_ || !running_.load()) return false;
    queue_.push_back(std::move(message));
  }
  wake_.Signal();
  return true;
}

void AsyncSocketThread::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  wake_.Signal();
  // The thread never joins itself: a stop posted from the thread ends its loop, and a later Stop from
  // another thread (or the destructor) joins it.
  if (OnThread() || !thread_.joinable()) return;
  thread_.join();
  running_ = false;
  id_ = std::thread::id();
}

void AsyncSocketThread::Run() {
  id_ = std::this_thread::get_id();
  std::vector<Poller::Ready> ready;
  bool ending = false;
  while (!ending) {
    Register();
    if (!poller_.Wait(-1, ready)) break;
    for (const Poller::Ready& r : ready) {
      if (r.fd == wake_.Fd()) {
        wake_.Drain();
        std::deque<std::function<void()>> messages;
        {
          std::lock_guard<std::mutex> hold(lock_);
          messages.swap(queue_);
          ending = ending_;
        }
        for (auto& message : messages) message();
        continue;
      }
      // A socket closed by an earlier notification of this round is no longer in the table.
      auto it = sockets_.find(r.fd);
      if (it != sockets_.end()) Dispatch(it->second, r.events);
    }
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
    queue_.clear();
  }
  for (auto& [fd, socket] : sockets_)
    if (socket->registered_) poller_.Remove(fd);
  sockets_.clear();
  dirty_.clear();
}

namespace {

uint32_t Interest(bool writable) { return Poller::kReadable | (writable ? uint32_t{Poller::kWritable} : 0u); }

}  // namespace

bool AsyncSocketThread::Watch(AsyncSocket* s) {
  const int fd = s->socket_.Fd();
  if (fd < 0) return false;
  sockets_[fd] = s;
  s->registered_ = false;
  Update(s);
  return true;
}

void AsyncSocketThread::Update(AsyncSocket* s) {
  if (s->dirty_ || !sockets_.count(s->socket_.Fd())) return;
  s->dirty_ = true;
  dirty_.push_back(s);
}

void AsyncSocketThread::Unwatch(AsyncSocket* s) { Forget(s, s->socket_.Fd()); }

void AsyncSocketThread::Forget(AsyncSocket* s, int fd) {
  auto it = sockets_.find(fd);
  if (it == sockets_.end() || it->second != s) return;
  if (s->registered_) poller_.Remove(fd);
  sockets_.erase(it);
  if (s->dirty_) dirty_.erase(std::find(dirty_.begin(), dirty_.end(), s));
  s->registered_ = s->dirty_ = false;
}

void AsyncSocketThread::Register() {
  struct Refused {
    AsyncSocket* socket;
    int fd;
    int error;
  };
  std::vector<Refused> refused;
  for (AsyncSocket* s : dirty_) {
    s->dirty_ = false;
    const int fd = s->socket_.Fd();
    const uint32_t events = Interest(s->connecting_ || s->wantWrite_);
    if (s->registered_ ? poller_.Modify(fd, events) : (s->registered_ = poller_.Add(fd, events))) continue;
    refused.push_back({s, fd, WsaErrorFromErrno(errno)});
  }
  dirty_.clear();
  // A socket the poller refuses cannot be waited on: its connection counts as failed (or closed). A
  // socket its owner destroyed in an earlier notification here is gone from the table.
  for (const Refused& r : refused) {
    auto it = sockets_.find(r.fd);
    if (it == sockets_.end() || it->second != r.socket) continue;
    AsyncSocket* s = r.socket;
    const bool connecting = s->connecting_;
    Unwatch(s);
    s->connecting_ = false;
    if (connecting) s->OnConnect(r.error);
    else s->OnClose(r.error);
  }
}

// One notification per call: the owner may close or destroy the socket in it; what else is ready is
// reported by the next wait.
void AsyncSocketThread::Dispatch(AsyncSocket* s, uint32_t events) {
  if (s->connecting_) {
    int error = 0;
    const int made = s->PollConnected(&error);
    if (made != 0) s->OnConnect(made < 0 ? error : 0);
    return;
  }
  if ((events & Poller::kWritable) && s->wantWrite_) {
    s->wantWrite_ = false;
    Update(s);
    s->OnSend(0);
    return;
  }
  if (!(events & Poller::kReadable)) return;
  char byte = 0;
  const ssize_t n = ::recv(s->socket_.Fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    s->OnReceive(0);
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  const int error = n < 0 ? WsaErrorFromErrno(errno) : 0;
  Unwatch(s);   // the socket stays open until its owner closes it
  s->OnClose(error);
}

}  // namespace brenlo::net
