#include "touch/LibraryThread.h"

#include <QApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace brenlo::touch {
namespace {

struct LibraryThreadState {
  ~LibraryThreadState() { Stop(); }
  void Stop();
  std::mutex lock;
  std::condition_variable started;
  QObject* dispatcher = nullptr;   // lives on the library thread; posted commands run there
  std::thread ownThread;           // only when the engine made the QApplication
  bool ownApp = false;
};

LibraryThreadState& LibThread() {
  static LibraryThreadState state;
  return state;
}

void RunOwnApplication() {
  static int argc = 1;
  static char name[] = "KWTouchPlus";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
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
  QMetaObject::invokeMethod(LibThread().dispatcher, std::move(fn), Qt::QueuedConnection);
}

void LibraryThreadState::Stop() {
  if (!ownApp || !ownThread.joinable()) return;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); },
                            Qt::QueuedConnection);
  ownThread.join();
  std::lock_guard<std::mutex> hold(lock);
  dispatcher = nullptr;
  ownApp = false;
}

void StopLibraryThread() { LibThread().Stop(); }

}  // namespace brenlo::touch
