// One thread that owns non-blocking stream sockets and raises their notifications on itself, as a
// window thread of the Windows socket layer does: OnConnect when a connection is made or has failed,
// OnReceive while bytes wait, OnSend when a blocked send may go on, OnClose when the peer has closed.
// Other threads hand it work by posting messages, which run on it in the order posted. Errors are the
// Windows socket numbers (SocketError.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/TcpSocket.h"

namespace brenlo::net {

class AsyncSocketThread;

// A socket of the thread; its owner derives from it. Created, used and destroyed on the thread.
class AsyncSocket {
 public:
  virtual ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // Starts a connection; 0 when made or under way (OnConnect follows), else the error, and the socket
  // is not on the thread. On the thread only.
  int Connect(Ipv4 address, uint16_t port);
  // Takes a connection made or under way on another thread (`socket` is left closed) as Connect would
  // have made it: 0, then PollConnected or OnConnect as after Connect; else the error, and the socket is
  // not on the thread. On the thread only.
  int Adopt(TcpSocket& socket);
  // Whether the connection under way is made already (one on the same computer often is when Connect
  // returns): 1 made (no OnConnect follows), 0 still under way (OnConnect follows), -1 failed with
  // *error (the socket is off the thread and closed; no OnConnect follows). On the thread only.
  int PollConnected(int* error);
  // Bytes sent, or -1 with *error; 10035 (would block) asks for OnSend when sending may go on.
  int Send(const void* data, size_t size, int* error);
  // Bytes received; 0 when the peer closed; -1 with *error (10035 when nothing waits).
  int Receive(void* buffer, size_t size, int* error);
  // Takes the socket off the thread and closes it; no notification follows.
  void Close();
  bool IsOpen() const { return socket_.IsOpen(); }

  virtual void OnConnect(int error) {}
  virtual void OnSend(int error) {}
  virtual void OnReceive(int error) {}
  virtual void OnClose(int error) {}

 protected:
  explicit AsyncSocket(AsyncSocketThread& thread) : thread_(thread) {}

 private:
  friend class AsyncSocketThread;
  // The socket just opened on the thread, its connection counted as under way; 0 or the error.
  int Watched();
  AsyncSocketThread& thread_;
  TcpSocket socket_;
  bool connecting_ = false;
  bool wantWrite_ = false;
  bool registered_ = false;   // on the thread's poller
  bool dirty_ = false;        // its interest to be given to the poller before the thread's next wait
};

class AsyncSocketThread {
 public:
  AsyncSocketThread() = default;
  ~AsyncSocketThread();   // stops the thread
  AsyncSocketThread(const AsyncSocketThread&) = delete;
  AsyncSocketThread& operator=(const AsyncSocketThread&) = delete;

  // Starts the thread; false when it runs already or its poller could not be made.
  bool Start();
  // Runs `message` on the thread; false when the thread does not run (the message is dropped).
  bool Post(std::function<void()> message);
  // Ends the message loop after the messages already posted and waits for the thread. Sockets still
  // on it are taken off (their owners destroy them).
  void Stop();
  bool Running() const { return running_.load(); }
  bool OnThread() const { return std::this_thread::get_id() == id_.load(); }

 private:
  friend class AsyncSocket;
  void Run();
  bool Watch(AsyncSocket* s);
  void Update(AsyncSocket* s);
  void Unwatch(AsyncSocket* s);
  // Off the thread's table and poller; fd: its descriptor (the socket may be closed already).
  void Forget(AsyncSocket* s, int fd);
  // Gives the poller the interest of the sockets watched or changed since the last wait. A socket made,
  // used and closed within one message (a connection made at once, its bytes sent whole) never reaches
  // the poller at all.
  void Register();
  void Dispatch(AsyncSocket* s, uint32_t events);

  Poller poller_;
  WakeEvent wake_;
  bool wakeWatched_ = false;
  std::mutex lock_;
  std::deque<std::function<void()>> queue_;
  bool ending_ = false;
  std::unordered_map<int, AsyncSocket*> sockets_;   // by descriptor; the thread's own
  std::vector<AsyncSocket*> dirty_;                 // waiting for Register
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<std::thread::id> id_{};
};

}  // namespace brenlo::net
