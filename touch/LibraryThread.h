// The engine's library thread: the Qt GUI thread, which owns every window of the engine.
//
// When the process already has a QApplication, its thread is the library thread and must run the
// event loop. Otherwise (the till starts the engine from plain code) the engine creates a
// QApplication on a thread of its own and runs its event loop there.
#pragma once
#include "touch/KWTouchPlus.h"
#include <functional>

class QObject;

namespace brenlo::touch {

// Makes sure a library thread exists (starting the engine's own one when needed).
void EnsureLibraryThread();
bool OnLibraryThread();
// Runs fn on the library thread: at once when called there, otherwise posted, and waits (without a
// time-out) until it has run.
KWTOUCHPLUS_API void RunOnLibraryThread(const std::function<void()>& fn);
// Runs fn on the library thread after everything posted before it, without waiting for it.
KWTOUCHPLUS_API void PostToLibraryThread(std::function<void()> fn);
// Makes the library thread's bookkeeping (so that it outlives whoever is made after it).
void PrepareLibraryThread();
// Ends the engine's own library thread, if it started one (end of the process).
void StopLibraryThread();
// Offers every key event of the engine's own application to filter first (its eventFilter; true
// swallows the key) and answers true; false when the process made the QApplication, whose own
// event filters then serve. Qt gives an application's event filters only the events of objects on
// the thread it calls its main thread, which need not be the engine's.
bool AddKeyFilter(QObject* filter);
void RemoveKeyFilter(QObject* filter);

}  // namespace brenlo::touch
