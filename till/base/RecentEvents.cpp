#include "till/base/RecentEvents.h"

#include <ctime>
#include <deque>

#include "platform/lock/KWOwnerLock.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"

namespace {

constexpr size_t kRecentEventLimit = tillinit::kRecentEventLimit;

struct CRecentEventStore {
  CKWOwnerLock lock{kRecentEventLockId, &LogPrintf};
  std::deque<CRESEvent> events;   // newest first
};

CRecentEventStore& RecentStore() {
  static CRecentEventStore* s = new CRecentEventStore;
  return *s;
}

void RecentAdd(CRESEvent e) {
  CRecentEventStore& s = RecentStore();
  CKWOwnerLocker hold(s.lock, 1);
  e.time = std::time(nullptr);
  s.events.push_front(std::move(e));
  if (s.events.size() > kRecentEventLimit) s.events.pop_back();
}

}  // namespace

void RecentEventsAddInput(uint16_t code, uint64_t value, uint16_t extra) {
  CRESEvent e;
  e.kind = 1;
  e.code = code;
  e.value = value;
  e.extra = extra;
  RecentAdd(std::move(e));
}

void RecentEventsAddText(const char* text) {
  CRESEvent e;
  e.kind = 2;
  e.text = text ? text : "";
  RecentAdd(std::move(e));
}

void RecentEventsDump() {
  CRecentEventStore& s = RecentStore();
  CKWOwnerLocker hold(s.lock, 1);
  for (const CRESEvent& e : s.events) {
    std::time_t t = static_cast<std::time_t>(e.time);
    std::tm tm{};
    localtime_r(&t, &tm);
    char when[16];
    std::strftime(when, sizeof when, "%H:%M:%S", &tm);
    if (e.kind == 1) LogPrintf("RES 1 %s %04x %08llx", when, e.code, static_cast<unsigned long long>(e.value));
    else LogPrintf("RES 2 %s %s", when, e.text.c_str());
  }
}

int RecentEventsCount() {
  CRecentEventStore& s = RecentStore();
  CKWOwnerLocker hold(s.lock, 1);
  return static_cast<int>(s.events.size());
}
