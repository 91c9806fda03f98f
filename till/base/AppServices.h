// What the application (till/shell/) does for the areas below it: ends the till on a fatal error, hears
// that the main worker is ready, stops the service threads and says whether the till is stopping. The
// shell fills the entries (its Install, called from till/main/); an entry left empty does nothing, and
// without the application nothing is stopping.
#pragma once
#include <string>

namespace brenlo::base {

struct AppServices {
  void (*postFatalError)(int code, const char* reason) = nullptr;
  void (*signalMainReady)() = nullptr;
  void (*stopServiceThreads)() = nullptr;
  bool (*stopRequested)() = nullptr;
  // Answers a question when no screen is there to ask on (the answer the environment gives): true yes.
  bool (*answerUnattended)(const char* question) = nullptr;
  // Posts a message to the user-interface work thread (1807: the card-terminal driver's, which the
  // thread hands to ShellHooks::eftMessage).
  void (*postWorkMessage)(int msg, long wParam, long lParam) = nullptr;
  // Posts an application message with a record of bytes (the receiver's copy): 1835 the notice board.
  void (*postAppMessage)(int msg, long wParam, const std::string& record) = nullptr;
};

AppServices& App();

}  // namespace brenlo::base

// Ends the till with a message: logs it, closes the trading layer (hook closeDown) and has the
// application end with fatal error -10.
void FatalError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The main worker has finished the start of the till system (or given up): the start-up goes on.
void SignalMainReady();
// Stops the clock, work, remote-command and master-poll threads and the consolidation and data monitor.
void StopServiceThreads();
// True once the application has been asked to stop.
bool AppStopRequested();
// The answer to a question that no screen can ask: the application's (its environment's), else No,
// the answer that changes nothing.
bool AppAnswerUnattended(const char* question);
