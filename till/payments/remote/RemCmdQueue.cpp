// The queue of remote-command lines between the remote-command thread and the trading loop.
#include <deque>
#include <mutex>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/screen/InputEvent.h"
#include "till/screen/RemoteCommandTexts.h"

namespace {

std::mutex g_QueueLock;
std::deque<std::string>& Queue() {
  static std::deque<std::string> queue;
  return queue;
}

}  // namespace

void RemCmdQueue(const std::string& line) {
  std::lock_guard<std::mutex> hold(g_QueueLock);
  Queue().push_back(line);
}

bool YQRemCmdGet(InputEvent& event) {
  std::string line;
  {
    std::lock_guard<std::mutex> hold(g_QueueLock);
    if (Queue().empty()) return false;
    line = Queue().front();
    const int index = RemoteCommandTextPut(line);
    if (index < 0) return false;   // the table is full: the line waits for a free place
    Queue().pop_front();
    event = InputEvent{EventCode(kClassInterrupt, 0), index, 0, 0};
  }
  LogPrintf("Remote command queued for the input: %s", line.c_str());
  return true;
}

bool YQRemCmdWaiting() {
  if (RemCmdQueued() > 0) return true;
  const std::string folder = brenlo::paths::Map("DATA\\REMIN");
  return !brenlo::paths::FindNoCase(folder, brenlo::text::Format("TILL%03d.TXT", g_TillNo)).empty();
}

int RemCmdQueued() {
  std::lock_guard<std::mutex> hold(g_QueueLock);
  return static_cast<int>(Queue().size());
}

void RemCmdQueueClear() {
  std::lock_guard<std::mutex> hold(g_QueueLock);
  Queue().clear();
}

bool DoRemCmdEvent(const InputEvent& event) {
  std::string text;
  if (EventClass(event.code) != kClassInterrupt || !RemoteCommandTextTake(event.value, text)) return false;
  DoRemCmd(text);
  return true;
}
