/*
 * Runs the transfer passes and connection tests on one thread, fed by a message queue and a
 * one-shot timer that share a mutex and condition variable. Run takes waiting messages before it
 * looks at the timer, and releases the mutex before it does the work. A pass goes through uploads,
 * then downloads, and arms the timer for the next pass. Callers must set the application's stop
 * flag before posting the stop code, or the loop goes on.
 */
#include "outreach/ThreadOutReach.h"

#include "platform/lock/KWOwnerLock.h"
#include "platform/process/ThreadPriority.h"

CThreadOutReach::~CThreadOutReach() {
  if (thread_.joinable()) thread_.join();
}

uint32_t CThreadOutReach::Start() {
  std::unique_lock<std::mutex> lock(mutex_);
  thread_ = std::thread([this] { Run(); });
  // Waits until the worker has published its id, so the caller can log it.
  cv_.wait(lock, [this] { return id_ != 0 || ended_; });
  return id_;
}

void CThreadOutReach::Post(int code, int message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.emplace_back(message, code);
  }
  cv_.notify_all();
}

bool CThreadOutReach::WaitEnded(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; });
}

void CThreadOutReach::Join() {
  if (thread_.joinable()) thread_.join();
}

void CThreadOutReach::Arm(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces any earlier due time, so a kicked pass also moves the next timed one. No wake-up is
  // needed, as the worker checks the time before it sleeps again.
  due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  armed_ = true;
}

void CThreadOutReach::Run() {
  brenlo::process::ThreadNiceSet(brenlo::process::ThreadNiceGet() + 2);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id_ = KWThreadId();
    due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFirstPassMs);
    armed_ = true;
  }
  cv_.notify_all();
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool due = false;
    while (messages_.empty()) {
      if (armed_ && std::chrono::steady_clock::now() >= due_) {
        due = true;
        break;
      }
      if (armed_)
        cv_.wait_until(lock, due_);
      else
        cv_.wait(lock);
    }
    if (due) {
      // The timer fires once; the pass re-arms it.
      armed_ = false;
      lock.unlock();
      TimerProc();
      continue;
    }
    auto [message, code] = messages_.front();
    messages_.pop_front();
    lock.unlock();
    if (message != kMessage) continue;
    if (code == kCodeRun) {
      RunQueues();
    } else if (code == kCodeTest) {
      // Tests and passes share this thread, so a test waits for the pass under way.
      TestConnection();
    } else if (code == kCodeStop && app_.m_bStop) {
      break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
  armed_ = false;
  cv_.notify_all();
}

void CThreadOutReach::TimerProc() {
  if (app_.m_bStop || passRunning_) return;
  passRunning_ = true;
  RunQueues();
  passRunning_ = false;
}

void CThreadOutReach::RunQueues() {
  std::lock_guard<std::mutex> run(app_.m_csRun);
  int sent = RunXferTo();
  int fetched = RunXferFrom();
  int secs;
  if (!sent && !fetched) {
    app_.SetBusy(0, 50);
    // With the defaults, a pass that moved nothing arms 5000 ms and one that moved a file 1000 ms.
    secs = app_.m_nIdleSecs;
  } else {
    secs = app_.m_nBusySecs;
  }
  if (!app_.m_bStop) Arm(secs * 1000);
}

std::vector<std::shared_ptr<CKWOutReachApp::CXfer>> CThreadOutReach::Snapshot(const CKWOutReachApp::XferList& queue) {
  // The lock covers just the copying. The shared pointers keep a job alive even if it leaves its
  // queue during a transfer.
  std::lock_guard<std::mutex> q(app_.m_csQueue);
  return {queue.begin(), queue.end()};
}

int CThreadOutReach::RunXferTo() {
  auto jobs = Snapshot(app_.m_listXferTo);
  int result = 0;
  for (auto& job : jobs) {
    if (app_.m_bStop) break;
    bool marked;
    {
      std::lock_guard<std::mutex> q(app_.m_csQueue);
      // Checked again for each job, because a hold or removal may have come since the snapshot.
      if (job->m_bRemoved || (job->m_nState & CKWOutReachApp::kHold)) continue;
      marked = job->m_nState & CKWOutReachApp::kProbeMark;
    }
    int waiting = XferFileToLaunchPad(*job);
    if (marked) {
      std::lock_guard<std::mutex> q(app_.m_csQueue);
      // The count was taken before sending, so a job that had files gets neither bit, even if this
      // pass sends them all; Probe then reports that it had work.
      job->m_nState &= ~(CKWOutReachApp::kProbeMark | CKWOutReachApp::kProbeDone);
      if (!waiting) job->m_nState |= CKWOutReachApp::kProbeDone;
    }
    if (XferFilesTo(*job)) result = 1;
    std::lock_guard<std::mutex> q(app_.m_csQueue);
    if ((job->m_nMode & KWOUTREACH_DROP_EMPTY) && !job->m_bRemoved && RemoveIfEmpty(*job)) {
      job->m_bRemoved = true;
      // Compares pointers, so just this job goes. The reference is into the snapshot and stays
      // valid.
      app_.m_listXferTo.remove(job);
    }
  }
  app_.SetBusy(0, 5);
  return result;
}

int CThreadOutReach::RunXferFrom() {
  auto jobs = Snapshot(app_.m_listXferFrom);
  int result = 0;
  for (auto& job : jobs) {
    if (app_.m_bStop) break;
    {
      std::lock_guard<std::mutex> q(app_.m_csQueue);
      if (job->m_bRemoved || (job->m_nState & CKWOutReachApp::kHold)) continue;
    }
    if (XferFileFrom(*job)) result = 1;
  }
  return result;
}

void CThreadOutReach::TestConnection() {
  app_.SetBusy(1, 10);
  auto session = app_.OpenSession();
  bool ok = session->Connect();
  app_.SetBusy(0, 10);
  if (ok) {
    // The result is stored before SignalTestDone wakes the caller, who reads it straight
    // afterwards.
    app_.m_bTestResult = 1;
    app_.SetServerOk(1, 10, nullptr);
  } else {
    app_.ReportFtpError(session->Error(), 10, "TestConnection");
    app_.m_bTestResult = 0;
  }
  session.reset();
  app_.SignalTestDone();
  app_.SetBusy(0, 10);
}
