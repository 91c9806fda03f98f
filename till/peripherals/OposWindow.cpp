/*
 * Imitates a window's message loop with one thread, a queue and a single timer, all guarded by one
 * lock and one condition variable. Callers put work into the shared state and notify; the thread
 * takes one command or tick at a time and runs its handler with the lock released, so handlers may
 * post more work. The state is held by both the window object and the detached thread, so it
 * outlives whichever goes first. Waiting callers are woken through the same condition variable.
 */
#include "till/peripherals/OposWindow.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "till/base/Log.h"

using Clock = std::chrono::steady_clock;

struct COposWindow::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<int, int>> queue;
  Command onCommand;
  std::function<void()> onTimer;
  std::thread::id id;
  bool busy = false, quit = false, ended = false;
  bool published = false;   // the window's owner holds the state: the start may use the window
  int timerMs = 0;
  Clock::time_point nextTick;
  bool manual = false;
  int fireRequests = 0;
  bool kick = false;   // the timer changed: the wait recomputes its end
  long ticksRun = 0;
  bool modalDone = false;
  int modalResult = -1;

  // One waiting command or due tick, run with the lock given up meanwhile; false when there was none.
  bool RunOne(std::unique_lock<std::mutex>& hold) {
    // Commands go before ticks, so a tick that is due waits until the queue is empty.
    if (!queue.empty()) {
      auto [first, second] = queue.front();
      queue.pop_front();
      // busy covers the time when the command has left the queue but is still running; without it
      // Settle would see an empty queue and return too early.
      busy = true;
      hold.unlock();
      onCommand(first, second);
      hold.lock();
      busy = false;
      changed.notify_all();
      return true;
    }
    const bool due = timerMs > 0 && (manual ? fireRequests > 0 : Clock::now() >= nextTick);
    // A requested tick runs even when no timer is set.
    if (due || fireRequests > 0) {
      if (fireRequests > 0) --fireRequests;
      // Counted from now, not from the missed time, so late ticks are not made up: with a 200 ms
      // timer, a tick run 500 ms late is followed by one 200 ms later, not by a burst.
      nextTick = Clock::now() + std::chrono::milliseconds(timerMs);
      busy = true;
      hold.unlock();
      if (onTimer) onTimer();
      hold.lock();
      busy = false;
      ++ticksRun;
      changed.notify_all();
      return true;
    }
    return false;
  }
  // Waits for work (or, in a modal wait on this thread, for its end) until the time or the next tick.
  void WaitWork(std::unique_lock<std::mutex>& hold, Clock::time_point until, bool modal = false) {
    auto work = [&] { return quit || kick || !queue.empty() || fireRequests > 0 || (modal && modalDone); };
    // Ends the wait at the next tick when that comes first; a manual timer is left out because
    // only fireRequests drives it.
    if (timerMs > 0 && !manual && nextTick < until) until = nextTick;
    changed.wait_until(hold, until, work);
    kick = false;
  }
};

bool COposWindow::Create(const char* threadName, Command onCommand, std::function<void()> onTimer,
                         std::function<void()> start) {
  // A window that already exists keeps its first handlers; the ones passed now are dropped.
  if (state_) return true;
  auto st = std::make_shared<State>();
  st->onCommand = std::move(onCommand);
  st->onTimer = std::move(onTimer);
  const std::string name = threadName;
  try {
    std::thread([st, name, start = std::move(start)] {
      RegThread(name.c_str());
      {
        std::unique_lock<std::mutex> hold(st->lock);
        st->id = std::this_thread::get_id();
        st->changed.notify_all();
        // Holds start back until the creator has set state_; before that, a Post, SetTimer or
        // PostModal made from start would find no state and do nothing.
        st->changed.wait(hold, [&] { return st->published; });
      }
      if (start) start();
      std::unique_lock<std::mutex> hold(st->lock);
      while (!st->quit) {
        if (!st->RunOne(hold)) st->WaitWork(hold, Clock::now() + std::chrono::seconds(1));
      }
      // The name is unregistered before ended is set, so a Destroy that returns true also means
      // the registration is gone.
      hold.unlock();
      UnregThread();
      hold.lock();
      st->ended = true;
      st->changed.notify_all();
    }).detach();   // ended through quit and awaited (bounded) by Destroy
  } catch (const std::system_error& e) {
    LogPrintf("%s: window thread not started (%d)", name.c_str(), e.code().value());
    return false;
  }
  std::unique_lock<std::mutex> hold(st->lock);
  st->changed.wait(hold, [&] { return st->id != std::thread::id(); });
  state_ = st;
  st->published = true;
  st->changed.notify_all();
  return true;
}

bool COposWindow::OnOwnThread() const { return state_ && state_->id == std::this_thread::get_id(); }

void COposWindow::Post(int first, int second) {
  if (!state_) return;
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->queue.emplace_back(first, second);
  state_->changed.notify_all();
}

// There is one result slot, so only one modal wait may run at a time. After a time-out the command
// is not withdrawn and may still run later.
int COposWindow::PostModal(int first, int second, int timeoutMs) {
  if (!state_) return -1;
  State& st = *state_;
  std::unique_lock<std::mutex> hold(st.lock);
  st.modalDone = false;
  st.modalResult = -1;
  st.queue.emplace_back(first, second);
  st.changed.notify_all();
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Blocking here would stop the very thread that has to run the command, so it serves the queue
  // itself. Commands queued earlier and due ticks run inside this wait too.
  if (st.id == std::this_thread::get_id()) {
    while (!st.modalDone && Clock::now() < until) {
      if (!st.RunOne(hold)) st.WaitWork(hold, until, true);
    }
  } else {
    st.changed.wait_until(hold, until, [&] { return st.modalDone; });
  }
  const int result = st.modalDone ? st.modalResult : -1;
  st.modalDone = false;
  return result;
}

void COposWindow::EndModal(int result) {
  if (!state_) return;
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->modalDone = true;
  state_->modalResult = result;
  state_->changed.notify_all();
}

void COposWindow::SetTimer(int ms) {
  if (!state_) return;
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->timerMs = ms;
  state_->nextTick = Clock::now() + std::chrono::milliseconds(ms);
  // The thread may be sleeping towards an end worked out before this timer existed, up to a second
  // away; kick wakes it to recompute, or a 200 ms tick could come late.
  state_->kick = true;
  state_->changed.notify_all();
}

void COposWindow::KillTimer() {
  if (!state_) return;
  std::lock_guard<std::mutex> hold(state_->lock);
  // No wake-up is needed: a wait still aimed at the old tick ends, finds timerMs 0 and runs
  // nothing.
  state_->timerMs = 0;
}

bool COposWindow::Settle(int timeoutMs) {
  if (!state_) return true;
  State& st = *state_;
  std::unique_lock<std::mutex> hold(st.lock);
  return st.changed.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                             [&] { return st.ended || (st.queue.empty() && !st.busy); });
}

bool COposWindow::Destroy(int timeoutMs) {
  if (!state_) return true;
  // Taking the state away first turns later calls on this window into no-ops. The loop tests quit
  // before each item, so commands still queued are dropped; call Settle first if they must run.
  std::shared_ptr<State> st = std::move(state_);
  std::unique_lock<std::mutex> hold(st->lock);
  st->quit = true;
  st->changed.notify_all();
  if (st->id == std::this_thread::get_id()) return false;   // ends when its current work returns
  return st->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return st->ended; });
}

void COposWindow::SetManualTimer(bool manual) {
  if (!state_) return;
  std::lock_guard<std::mutex> hold(state_->lock);
  state_->manual = manual;
}

bool COposWindow::FireTimer() {
  if (!state_) return false;
  State& st = *state_;
  std::unique_lock<std::mutex> hold(st.lock);
  const long before = st.ticksRun;
  ++st.fireRequests;
  st.changed.notify_all();
  // ended also wakes the wait, so the count is checked again to tell a tick that ran from a thread
  // that stopped.
  return st.changed.wait_for(hold, std::chrono::seconds(2), [&] { return st.ticksRun > before || st.ended; }) &&
         st.ticksRun > before;
}
