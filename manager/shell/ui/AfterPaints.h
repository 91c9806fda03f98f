// Work left for after the windows' next paint: a task runs once the events posted before it have been
// delivered, the paint requests of the windows changed meanwhile among them (they are posted at low
// priority, and so is the task, after them).
#pragma once
#include <QObject>

#include <functional>

namespace brenlo::manager {

// Runs task after the events posted so far; not at all when context goes first.
void PostAfterPaints(QObject* context, std::function<void()> task);

}  // namespace brenlo::manager
