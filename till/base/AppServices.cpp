/*
 * Passes calls from lower layers to function pointers in one shared table and tests each pointer
 * first, so these calls work before the table is filled or without an application.
 */
#include "till/base/AppServices.h"

#include <cstdarg>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"

namespace brenlo::base {

AppServices& App() {
  // Allocated on first use and never deleted, so the table stays valid for code that runs while
  // static objects are being destroyed.
  static AppServices* services = new AppServices;
  return *services;
}

}  // namespace brenlo::base

using brenlo::base::App;

void FatalError(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = brenlo::text::FormatV(fmt, args);
  va_end(args);
  text += "\nfatal exit";
  // The finished text goes through "%s" because it may hold percent signs itself.
  LogPrintf("%s", text.c_str());
  if (Hooks().closeDown) Hooks().closeDown(text.c_str());
  if (App().postFatalError) App().postFatalError(-10, text.c_str());
}

void SignalMainReady() {
  if (App().signalMainReady) App().signalMainReady();
}

void StopServiceThreads() {
  if (App().stopServiceThreads) App().stopServiceThreads();
}

bool AppStopRequested() { return App().stopRequested && App().stopRequested(); }

bool AppAnswerUnattended(const char* question) {
  if (App().answerUnattended) return App().answerUnattended(question);
  LogPrintf("Question without a screen: %s -> No", question ? question : "");
  return false;
}
