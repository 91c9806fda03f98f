// The hidden window of an OPOS host: a message thread of its own that serves the commands posted to it
// (first and second parameter), one repeating timer, and the modal wait of a start-up routine, so that
// every call to the host's controls happens on the host's own thread.
#pragma once
#include <functional>
#include <memory>

class COposWindow {
 public:
  using Command = std::function<void(int first, int second)>;
  COposWindow() = default;
  ~COposWindow() { Destroy(2000); }
  COposWindow(const COposWindow&) = delete;
  COposWindow& operator=(const COposWindow&) = delete;

  // Starts the window's thread under that name (registered in the thread names); start runs first on
  // it, before the loop serves commands. False when the thread cannot be started.
  bool Create(const char* threadName, Command onCommand, std::function<void()> onTimer,
              std::function<void()> start = {});
  bool Exists() const { return state_ != nullptr; }
  bool OnOwnThread() const;
  void Post(int first, int second);
  // Posts a command that ends the modal wait with EndModal and waits for it at most timeoutMs (on the
  // window's own thread the wait serves the commands meanwhile); the result given, -1 on time-out.
  int PostModal(int first, int second, int timeoutMs);
  void EndModal(int result);
  // Timer 1: every ms milliseconds until killed.
  void SetTimer(int ms);
  void KillTimer();
  // Waits until no command is waiting or running (at most timeoutMs); true when idle.
  bool Settle(int timeoutMs);
  // Ends the thread, waiting at most timeoutMs; a thread that has not ended by then is let go with its
  // state kept alive (it ends by itself). True when it ended in time.
  bool Destroy(int timeoutMs);
  // Tests: the timer then runs only through FireTimer, which runs one tick on the window's thread and
  // waits for it (false when the window is gone or the tick did not run within 2 s).
  void SetManualTimer(bool manual);
  bool FireTimer();

 private:
  struct State;
  std::shared_ptr<State> state_;
};
