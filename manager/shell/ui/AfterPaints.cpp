#include "manager/shell/ui/AfterPaints.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace brenlo::manager {

namespace {

// One posted task, a child of its context: deleted with it, its event then never delivered.
class PaintsAfter : public QObject {
 public:
  PaintsAfter(QObject* context, std::function<void()> task) : QObject(context), task_(std::move(task)) {}
  bool event(QEvent* e) override {
    if (e->type() != Type()) return QObject::event(e);
    std::function<void()> task = std::move(task_);
    deleteLater();
    if (task) task();
    return true;
  }
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

 private:
  std::function<void()> task_;
};

}  // namespace

void PostAfterPaints(QObject* context, std::function<void()> task) {
  QCoreApplication::postEvent(new PaintsAfter(context, std::move(task)), new QEvent(PaintsAfter::Type()), Qt::LowEventPriority);
}

}  // namespace brenlo::manager
