/*
 * Keeps one top-level window that shows a picture or grabs a part of the touch screen into itself.
 * The Mirror functions carry their work to the application's thread, at once when already there
 * and otherwise queued, so a result of 1 means accepted, not done. MirrorCreate has to come first,
 * since work that finds no window is dropped. A place the window is moved to is written to the
 * till variables by its timer, and MirrorShow reads it from there.
 */
#include "till/windows/MirrorWnd.h"

#include <QApplication>
#include <QMetaObject>
#include <QMoveEvent>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>
#include <mutex>

#include "till/base/Log.h"
#include "till/opdb/TillVars.h"
#include "touch/KWTouchPlusBind.h"
#include "till/windows/BB13Wnd.h"

namespace brenlo::windows {

namespace {

constexpr int kMirrorFollowMs = 2000;

// Guards the pointer only; the window itself is worked on in the application's thread.
std::mutex g_MirrorLock;
CBillBoardWnd* g_Mirror = nullptr;
QPointer<QWidget> g_MirrorSource;

QWidget* TouchScreenSource() {
  // A source that was set wins. The QPointer turns null when that widget is destroyed, and the
  // touch engine is asked again.
  if (g_MirrorSource) return g_MirrorSource.data();
  const auto& engine = touch::KWTouchPlusBind();
  KWTWindow handle = nullptr;
  if (engine.KWTGetScreenHandle && engine.KWTGetScreenHandle(&handle) && handle) return static_cast<QWidget*>(handle);
  return nullptr;
}

// Runs f on the windows' thread with the window (nothing when there is none).
template <typename F>
void OnMirror(F f) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  auto call = [f] {
    // Looked up when the call runs, not when it is queued, so a window deleted in between is
    // skipped.
    CBillBoardWnd* w = MirrorWindow();
    if (w) f(w);
  };
  if (QThread::currentThread() == app->thread()) call();
  else QMetaObject::invokeMethod(app, call, Qt::QueuedConnection);
}

// A till variable of a mode, else index 1's (then copied to the mode), else the fallback.
int32_t MirrorVar(CTillVars& vars, const char* name, int mode, int32_t fallback) {
  int32_t v = 0;
  if (vars.GetValue(name, mode, v)) return v;
  if (vars.GetValue(name, 1, v)) {
    if (mode != 1) vars.SetValue(name, mode, v);
    return v;
  }
  return fallback;
}

}  // namespace

CBillBoardWnd::CBillBoardWnd(QWidget* source)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus), source_(source) {
  setWindowTitle(QStringLiteral("Pexon POS Billboard"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setGeometry(0, 0, 50, 50);
}

bool CBillBoardWnd::Init(QWidget* source, const std::string& picture) {
  source_ = source;
  if (!source) return false;
  setGeometry(0, 0, 100, 100);
  if (!picture.empty()) picture_ = BBLoadPicture(picture);
  return true;
}

void CBillBoardWnd::Place(int mode, const QPoint& at, const QRect& rect) {
  if (!source_) return;
  mode_ = mode;
  if (mode == 0) {
    if (timer_) killTimer(timer_);
    timer_ = 0;
    // Mode 0 without a picture has nothing to show, so the window stays hidden and no timer runs.
    if (picture_.isNull()) {
      hide();
      return;
    }
  }
  sourceRect_ = rect;
  setGeometry(at.x(), at.y(), std::max(1, rect.width()), std::max(1, rect.height()));
  // Forgets a move noted so far, including one setGeometry reported at once, so that the timer
  // does not store it under the new mode.
  wasMoved_ = false;
  update();
  show();
  if (timer_) killTimer(timer_);
  timer_ = startTimer(kMirrorFollowMs);
}

void CBillBoardWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (mode_ == 0) {
    // In mode 0 the rectangle gives only a size, to which the picture is stretched.
    if (!picture_.isNull()) p.drawImage(QRect(0, 0, sourceRect_.width(), sourceRect_.height()), picture_);
    return;
  }
  if (source_) p.drawPixmap(0, 0, source_->grab(sourceRect_));
}

void CBillBoardWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return;
  // Stored here and not in moveEvent, so a drag with many move events costs one write a tick. The
  // hold stops only the repaint below.
  if (wasMoved_) {
    CTillVars vars;
    vars.SetValue("BillBoardPosX", mode_, moved_.x());
    vars.SetValue("BillBoardPosY", mode_, moved_.y());
    wasMoved_ = false;
  }
  if (isVisible() && hold_ == 0) update();
}

void CBillBoardWnd::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  const QPoint client = geometry().topLeft();
  if (client == moved_) return;
  moved_ = client;
  wasMoved_ = true;
}

CBillBoardWnd* MirrorWindow() {
  std::lock_guard<std::mutex> hold(g_MirrorLock);
  return g_Mirror;
}

void MirrorSetSource(QWidget* source) { g_MirrorSource = source; }

int MirrorCreate(const char* picture) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !qobject_cast<QApplication*>(app)) {
    if (LogOnce("CBillBoard"))
      LogPrintf("CBillBoard: billboard window not available (image \"%s\")", picture ? picture : "");
    return 0;
  }
  const std::string file = picture ? picture : "";
  auto make = [file] {
    // A second create keeps the window that exists, and its picture.
    if (MirrorWindow()) return;
    QWidget* source = TouchScreenSource();
    auto* w = new CBillBoardWnd(source);
    if (!w->Init(source, file)) LogPrintf("CBillBoard: no touch screen to copy");
    w->hide();
    // Clears the pointer however the window comes to be deleted, which lets a later MirrorCreate
    // make a new one.
    QObject::connect(w, &QObject::destroyed, [] {
      std::lock_guard<std::mutex> hold(g_MirrorLock);
      g_Mirror = nullptr;
    });
    std::lock_guard<std::mutex> hold(g_MirrorLock);
    g_Mirror = w;
  };
  if (QThread::currentThread() == app->thread()) make();
  else QMetaObject::invokeMethod(app, make, Qt::QueuedConnection);
  return 1;
}

int MirrorShow(int mode, int left, int top, int right, int bottom) {
  if (!QCoreApplication::instance()) return 0;
  CTillVars vars;
  const int index = mode >= 0 && mode <= 2 ? mode : 1;
  const QPoint at(MirrorVar(vars, "BillBoardPosX", index, 200), MirrorVar(vars, "BillBoardPosY", index, 200));
  // The right and bottom given lie just outside, while QRect counts its corners in: left 10 and
  // right 110 give 10 to 109, a width of 100.
  QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
  if (mode == 1) {
    vars.SetValue("BillBoardDefaultWidth", 1, right - left);
    vars.SetValue("BillBoardDefaultHeight", 1, bottom - top);
  } else if (mode == 0) {
    // Mode 0 does not use the rectangle passed in. Width and height are each looked up alone: its
    // own stored value, else the one mode 1 last stored, else 200.
    int32_t w = 200, h = 200;
    if (!vars.GetValue("BillBoardDefaultWidth", 0, w)) w = MirrorVar(vars, "BillBoardDefaultWidth", 1, 200);
    if (!vars.GetValue("BillBoardDefaultHeight", 0, h)) h = MirrorVar(vars, "BillBoardDefaultHeight", 1, 200);
    rect = QRect(0, 0, w, h);
  }
  OnMirror([mode, at, rect](CBillBoardWnd* w) { w->Place(mode, at, rect); });
  return 1;
}

void MirrorPost(int code, int value) {
  OnMirror([code, value](CBillBoardWnd* w) {
    switch (code) {
      case 2: w->deleteLater(); break;
      case 3: w->hide(); break;
      case 4: w->update(); break;
      case 5: w->SetHold(value); break;
      default: break;
    }
  });
}

}  // namespace brenlo::windows
