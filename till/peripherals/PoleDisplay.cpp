#include "till/peripherals/PoleDisplay.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dynlib/DynLib.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"

enum CdispJobType { kStopJob = 1, kTextJob = 2, kMarqueeJob = 3, kClearJob = 4 };

// One display job: a stop, a text of 20 characters for a row, a marquee or a clear.
struct CdispJob {
  int type;
  std::string text;
  int row;
};

struct CLineDisplayQarnSeries::State {
  std::mutex lock;   // the queue and the marquee
  std::condition_variable wake;
  bool signalled = false;   // the wake-up event (automatic reset)
  std::deque<CdispJob> jobs;
  std::atomic<bool> marquee{false};
  std::string marqueeText;
  int marqueeRow = 1, marqueePos = 0, marqueeLen = 0;
  std::atomic<bool> tried{false}, loaded{false}, started{false}, threadRunning{false}, ended{false};
  std::atomic<int> status{0};
  int port = 0;
  std::thread thread;
  int (*open)(int) = nullptr;
  int (*close)() = nullptr;
  int (*write)(int, const char*) = nullptr;
  int (*clearText)() = nullptr;
  int (*displayTextAt)(int, int, const char*) = nullptr;

  void Signal() {
    signalled = true;
    wake.notify_all();
  }
  // Waits for the wake-up event at most ms (the lock held); the event is reset.
  void WaitWake(std::unique_lock<std::mutex>& hold, int ms) {
    wake.wait_for(hold, std::chrono::milliseconds(ms), [&] { return signalled; });
    signalled = false;
  }
  void MarqueeStep() {
    char frame[21];
    int row;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (marqueeLen <= 0) return;
      for (int i = 0; i < 20; ++i) frame[i] = marqueeText[static_cast<size_t>((marqueePos + i) % marqueeLen)];
      frame[20] = 0;
      if (++marqueePos >= marqueeLen) marqueePos = 0;
      row = marqueeRow;
    }
    write(row, frame);
  }
  static void ThreadLineDisplay(std::shared_ptr<State> st) {
    RegThread("CLineDisplayQarnSeries::ThreadLineDisplay");
    for (;;) {
      if (st->marquee) {
        {
          std::unique_lock<std::mutex> hold(st->lock);
          // The marquee's own job starts it (blank, then the first step) however the thread was busy
          // when it came; other jobs wait for the marquee's end.
          if (!st->jobs.empty() && st->jobs.front().type == kMarqueeJob) {
            st->jobs.pop_front();
            hold.unlock();
            st->clearText();
            st->MarqueeStep();
            continue;
          }
          st->WaitWake(hold, kStepMs);
        }
        if (st->marquee) st->MarqueeStep();   // a text, clear or stop that came meanwhile ended it
        continue;
      }
      CdispJob job;
      {
        std::unique_lock<std::mutex> hold(st->lock);
        if (st->jobs.empty()) st->WaitWake(hold, 1000);
        if (st->jobs.empty()) continue;
        job = st->jobs.front();
        st->jobs.pop_front();
      }
      if (job.type == kStopJob) {
        if (st->started) {
          st->status = 0;
          st->clearText();
          st->close();
          st->started = false;
        }
        UnregThread();
        st->ended = true;
        std::lock_guard<std::mutex> hold(st->lock);
        st->wake.notify_all();
        return;
      }
      if (job.type == kTextJob) st->write(job.row, job.text.c_str());
      else if (job.type == kMarqueeJob && st->marquee) {
        st->clearText();
        st->MarqueeStep();
      } else if (job.type == kClearJob) {
        st->clearText();
      }
    }
  }
};

CLineDisplayQarnSeries::CLineDisplayQarnSeries() : st_(std::make_shared<State>()) {}

CLineDisplayQarnSeries::~CLineDisplayQarnSeries() {
  Stop();
  if (st_->thread.joinable()) {
    // Never started: the thread waits for jobs; a stop job ends it.
    {
      std::lock_guard<std::mutex> hold(st_->lock);
      st_->jobs.push_back({kStopJob, "", 0});
      st_->Signal();
    }
    std::unique_lock<std::mutex> hold(st_->lock);
    const bool ended = st_->wake.wait_for(hold, std::chrono::milliseconds(kStopWaitMs), [&] { return st_->ended.load(); });
    hold.unlock();
    if (ended) st_->thread.join();
    else st_->thread.detach();
  }
}

CLineDisplayQarnSeries& CLineDisplayQarnSeries::Instance() {
  static CLineDisplayQarnSeries* driver = new CLineDisplayQarnSeries;   // its thread may outlive exit's order
  return *driver;
}

int CLineDisplayQarnSeries::Load() {
  State& st = *st_;
  if (st.tried.exchange(true)) return st.loaded ? 1 : 0;
  if (g_Platform != 9) return 0;
  const std::string path = brenlo::paths::Map(brenlo::text::Format("EXE\\%s.so", "DevPoleDisp"));
  void* library = brenlo::paths::FileExists(path) ? brenlo::dynlib::LoadPath(path) : nullptr;
  if (!library) {
    st.status = 1;
  } else {
    st.open = reinterpret_cast<int (*)(int)>(brenlo::dynlib::Symbol(library, "CDPOpen"));
    st.close = reinterpret_cast<int (*)()>(brenlo::dynlib::Symbol(library, "CDPClose"));
    st.write = reinterpret_cast<int (*)(int, const char*)>(brenlo::dynlib::Symbol(library, "CdpWrite"));
    st.clearText = reinterpret_cast<int (*)()>(brenlo::dynlib::Symbol(library, "ClearText"));
    st.displayTextAt = reinterpret_cast<int (*)(int, int, const char*)>(brenlo::dynlib::Symbol(library, "DisplayTextAt"));
    if (!st.open || !st.close || !st.write || !st.clearText || !st.displayTextAt) st.status = 2;
  }
  if (st.status != 0) {
    LogPrintf("CLineDisplayQarnSeries load fail %d", st.status.load());
    return 0;
  }
  st.loaded = true;
  st.threadRunning = true;
  st.thread = std::thread(&State::ThreadLineDisplay, st_);
  return 1;
}

int CLineDisplayQarnSeries::Start(int port) {
  State& st = *st_;
  st.port = port;
  if (!Load()) return 0;
  const int opened = st.open(port);
  if (!opened) st.status = 3;
  st.started = true;
  st.clearText();
  return opened;
}

void CLineDisplayQarnSeries::DisplayText(int row, int, const char* text) {
  if ((row != 1 && row != 2) || !text || !st_->loaded) return;   // no display thread: nothing queued
  std::lock_guard<std::mutex> hold(st_->lock);
  st_->marquee = false;
  st_->jobs.push_back({kTextJob, brenlo::text::Format("%-20.20s", text), row});
  st_->Signal();
}

void CLineDisplayQarnSeries::DisplayClear() {
  if (!st_->loaded) return;
  std::lock_guard<std::mutex> hold(st_->lock);
  st_->marquee = false;
  st_->jobs.clear();
  st_->jobs.push_back({kClearJob, "", 0});
  st_->Signal();
}

void CLineDisplayQarnSeries::DisplayMarquee(int row, const char* text) {
  if (!st_->started || !text) return;
  State& st = *st_;
  std::lock_guard<std::mutex> hold(st.lock);
  st.marqueeRow = row;
  st.marqueeText.assign(text, strnlen(text, 199));
  st.marqueePos = 0;
  if (st.marqueeText.size() < 20) st.marqueeText.resize(20, ' ');
  if (st.marqueeText.size() < 197) st.marqueeText += "   ";
  st.marqueeLen = static_cast<int>(st.marqueeText.size());
  st.marquee = true;
  st.jobs.clear();
  st.jobs.push_back({kMarqueeJob, "", row});
  st.Signal();
}

int CLineDisplayQarnSeries::Stop() {
  State& st = *st_;
  if (!st.started || !st.thread.joinable()) return 1;
  std::unique_lock<std::mutex> hold(st.lock);
  st.marquee = false;
  st.jobs.clear();
  st.jobs.push_back({kStopJob, "", 0});
  st.Signal();
  const bool ended = st.wake.wait_for(hold, std::chrono::milliseconds(kStopWaitMs), [&] { return st.ended.load(); });
  hold.unlock();
  if (ended) st.thread.join();
  else st.thread.detach();   // it still holds its state and ends by itself
  return 1;
}

void CLineDisplayQarnSeries::MarqueeStep() {
  if (st_->loaded) st_->MarqueeStep();
}

int CLineDisplayQarnSeries::Status() const { return st_->status; }
bool CLineDisplayQarnSeries::Started() const { return st_->started; }
bool CLineDisplayQarnSeries::MarqueeRunning() const { return st_->marquee; }
