#include "touch/LibraryThread.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace brenlo::touch {
namespace {

std::mutex g_KeyFiltersLock;
std::vector<QObject*> g_KeyFilters;

// The engine's own application: its key filters see each key event before Qt delivers it, on
// whichever thread the application runs.
class EngineApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      std::vector<QObject*> filters;
      {
        std::lock_guard<std::mutex> hold(g_KeyFiltersLock);
        filters = g_KeyFilters;
      }
      for (QObject* filter : filters)
        if (filter->eventFilter(receiver, event)) return true;
    }
    return QApplication::notify(receiver, event);
  }
};

struct LibraryThreadState {
  ~LibraryThreadState() { Stop(); }
  void Stop();
  std::mutex lock;
  std::condition_variable started;
  QObject* dispatcher = nullptr;   // lives on the library thread; posted commands run there
  std::thread ownThread;           // only when the engine made the QApplication
  bool ownApp = false;
  // Posted calls wait here in their order; one event on the library thread runs all that are there
  // (a screenful of cell writes wakes the library thread once, not once per call).
  std::mutex postLock;
  std::deque<std::function<void()>> posted;
  bool postScheduled = false;
};

LibraryThreadState& LibThread() {
  static LibraryThreadState state;
  return state;
}

void RunOwnApplication() {
  static int argc = 1;
  static char name[] = "KWTouchPlus";
  static char* argv[] = {name, nullptr};
  auto* app = new EngineApplication(argc, argv);
  // The screen window comes and goes with each open and close; the loop runs until the end.
  QApplication::setQuitOnLastWindowClosed(false);
  auto* dispatcher = new QObject;
  {
    std::lock_guard<std::mutex> hold(LibThread().lock);
    LibThread().dispatcher = dispatcher;
  }
  LibThread().started.notify_all();
  app->exec();
  delete dispatcher;
  // The loop ends only when the process ends; by then Qt's own globals may be gone, and deleting
  // the application object would use them.
  (void)app;
}

// On the library thread: runs the posted calls in their order until none is left.
void RunPosted() {
  LibraryThreadState& st = LibThread();
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> hold(st.postLock);
      if (st.posted.empty()) {
        st.postScheduled = false;
        return;
      }
      fn = std::move(st.posted.front());
      st.posted.pop_front();
    }
    fn();
  }
}

}  // namespace

void EnsureLibraryThread() {
  LibraryThreadState& st = LibThread();
  std::unique_lock<std::mutex> hold(st.lock);
  if (st.dispatcher) return;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    auto* dispatcher = new QObject;
    dispatcher->moveToThread(app->thread());
    st.dispatcher = dispatcher;
    return;
  }
  st.ownApp = true;
  st.ownThread = std::thread(RunOwnApplication);
  st.started.wait(hold, [&] { return st.dispatcher != nullptr; });
}

void PrepareLibraryThread() { LibThread(); }

bool AddKeyFilter(QObject* filter) {
  EnsureLibraryThread();
  if (!LibThread().ownApp) return false;
  std::lock_guard<std::mutex> hold(g_KeyFiltersLock);
  g_KeyFilters.push_back(filter);
  return true;
}

void RemoveKeyFilter(QObject* filter) {
  std::lock_guard<std::mutex> hold(g_KeyFiltersLock);
  g_KeyFilters.erase(std::remove(g_KeyFilters.begin(), g_KeyFilters.end(), filter), g_KeyFilters.end());
}

bool OnLibraryThread() {
  EnsureLibraryThread();
  return QThread::currentThread() == LibThread().dispatcher->thread();
}

void RunOnLibraryThread(const std::function<void()>& fn) {
  if (OnLibraryThread()) {
    fn();
    return;
  }
  std::mutex doneLock;
  std::condition_variable doneEvent;
  bool done = false;
  QMetaObject::invokeMethod(
      LibThread().dispatcher,
      [&] {
        fn();
        std::lock_guard<std::mutex> hold(doneLock);
        done = true;
        doneEvent.notify_one();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> wait(doneLock);
  doneEvent.wait(wait, [&] { return done; });
}

void PostToLibraryThread(std::function<void()> fn) {
  EnsureLibraryThread();
  LibraryThreadState& st = LibThread();
  bool schedule = false;
  {
    std::lock_guard<std::mutex> hold(st.postLock);
    st.posted.push_back(std::move(fn));
    schedule = !st.postScheduled;
    st.postScheduled = true;
  }
  // A call that waits for the library thread is queued behind this event, so it runs after every
  // call posted before it.
  if (schedule) QMetaObject::invokeMethod(st.dispatcher, RunPosted, Qt::QueuedConnection);
}

void LibraryThreadState::Stop() {
  if (!ownApp || !ownThread.joinable()) return;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                            Qt::QueuedConnection);
  ownThread.join();
  std::lock_guard<std::mutex> hold(lock);
  dispatcher = nullptr;
  ownApp = false;
  // Calls posted after the loop ended never ran; a new library thread starts with none.
  std::lock_guard<std::mutex> holdPosted(postLock);
  posted.clear();
  postScheduled = false;
}

void StopLibraryThread() { LibThread().Stop(); }

}  // namespace brenlo::touch
