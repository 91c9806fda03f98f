#include "touch/FramePacer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace brenlo::touch {
namespace {

// One per thread that draws cells; lives as long as that thread's application, or for ever on a
// thread of its own (the engine's library thread runs until the process ends).
class FramePacer : public QObject {
 public:
  FramePacer() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Flush(); });
  }

  void Add(QWidget* widget, bool& queued) {
    if (queued) return;
    queued = true;
    dirty_.push_back(Dirty{widget, &queued});
    if (scheduled_) return;
    scheduled_ = true;
    qint64 wait = Wait();
    if (wait <= 0) {
      // Low priority: the calls queued now run first, so one pass paints all of them.
      QCoreApplication::postEvent(this, new QEvent(kFlushNow), Qt::LowEventPriority);
    } else {
      timer_.start(int(wait));
    }
  }

  long frames = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == kFlushNow) {
      Flush();
      return true;
    }
    if (e->type() == kPainted) {
      paintEnd_.start();
      painted_ = true;
      return true;
    }
    return QObject::event(e);
  }

 private:
  static constexpr QEvent::Type kFlushNow = QEvent::Type(QEvent::User);
  static constexpr QEvent::Type kPainted = QEvent::Type(QEvent::User + 1);
  // However long a paint takes, the calls behind it get half a frame before the next one.
  static constexpr int kGapAfterPaint = kFrameMilliseconds / 2;
  // Changed buttons of one panel from which the whole panel is repainted.
  static constexpr int kWholePanel = 8;

  // Milliseconds until the next repaint may start.
  qint64 Wait() const {
    if (!flushStart_.isValid()) return 0;
    qint64 wait = kFrameMilliseconds - flushStart_.elapsed();
    qint64 gap = painted_ ? kGapAfterPaint - paintEnd_.elapsed() : kGapAfterPaint;
    return wait > gap ? wait : gap;
  }

  void Flush() {
    if (!scheduled_) return;
    scheduled_ = false;
    timer_.stop();
    flushStart_.start();
    painted_ = false;
    ++frames;
    std::vector<Dirty> widgets;
    widgets.swap(dirty_);
    // Many changed buttons of one panel: the panel is repainted as one rectangle. A dirty region of
    // hundreds of small rectangles makes Qt clip every button's drawing to it, which costs more
    // than drawing the few unchanged buttons again.
    std::vector<std::pair<QWidget*, int>> parents;
    for (Dirty& d : widgets) {
      if (!d.widget) continue;   // deleted: its mark went with it
      QWidget* parent = d.widget->parentWidget();
      if (!parent) continue;
      auto it = std::find_if(parents.begin(), parents.end(), [&](auto& p) { return p.first == parent; });
      if (it == parents.end()) parents.emplace_back(parent, 1);
      else ++it->second;
    }
    for (auto& p : parents)
      if (p.second >= kWholePanel) p.first->update();
    for (Dirty& d : widgets) {
      if (!d.widget) continue;
      *d.queued = false;
      QWidget* parent = d.widget->parentWidget();
      auto it = std::find_if(parents.begin(), parents.end(), [&](auto& p) { return p.first == parent; });
      if (!parent || it == parents.end() || it->second < kWholePanel) d.widget->update();
    }
    // Qt paints on a request of low priority posted by the updates above; this one comes after it.
    QCoreApplication::postEvent(this, new QEvent(kPainted), Qt::LowEventPriority);
  }

  QTimer timer_;
  QElapsedTimer flushStart_, paintEnd_;
  bool painted_ = false;
  struct Dirty {
    QPointer<QWidget> widget;
    bool* queued;   // lives in the widget
  };
  std::vector<Dirty> dirty_;
  bool scheduled_ = false;
};

FramePacer& PacerOfThisThread() {
  thread_local QPointer<FramePacer> pacer;
  if (!pacer) {
    pacer = new FramePacer;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) pacer->setParent(app);
  }
  return *pacer;
}

}  // namespace

void RepaintNextFrame(QWidget* widget, bool& queued) { PacerOfThisThread().Add(widget, queued); }

long RepaintFrames() { return PacerOfThisThread().frames; }

}  // namespace brenlo::touch
