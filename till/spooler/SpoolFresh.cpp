#include "till/spooler/SpoolFresh.h"

#include <atomic>
#include <list>
#include <mutex>
#include <strings.h>

#include "platform/net/Poller.h"

namespace brenlo::spooler {

namespace {

struct Offer {
  int owner = 0;
  std::string name;
  FreshJob job;
  bool taken = false;      // the spooler prints it from memory
  bool printed = false;    // printed before its file was published: it never will be
  bool released = false;   // its printing failed: its file takes over
  bool published = false;  // its file is in the folder
  bool withdrawn = false;  // its file could not be published
  bool numbered = false;   // its number is taken
  bool awaited = false;    // the spooler waits for that number
};

std::mutex g_lock;
std::list<Offer> g_offers;   // in the order offered
uint64_t g_nextId = 0;
std::function<void(const char*)> g_step;
std::atomic<bool> g_woken{false};
std::atomic<void (*)()> g_notify{nullptr};

net::WakeEvent& WakeEvent() {
  static auto* wake = new net::WakeEvent;   // outlives every thread that may still wake it
  return *wake;
}

// Under g_lock.
std::list<Offer>::iterator Find(uint64_t id) {
  for (auto it = g_offers.begin(); it != g_offers.end(); ++it)
    if (it->job.id == id) return it;
  return g_offers.end();
}

}  // namespace

uint64_t SpoolFreshOffer(int ownerTill, const std::string& name, int sender,
                         std::shared_ptr<const std::string> text) {
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    id = ++g_nextId;
    Offer offer;
    offer.owner = ownerTill;
    offer.name = name;
    offer.job = FreshJob{id, {}, sender, 0, std::move(text)};
    g_offers.push_back(std::move(offer));
  }
  if (g_step) g_step("offered");
  return id;
}

void SpoolFreshNumber(uint64_t id, const std::string& file, int jobNo, const std::function<void()>& handedOver) {
  bool awaited = false;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    handedOver();
    const auto it = Find(id);
    if (it == g_offers.end()) return;
    it->job.file = file;
    it->job.jobNo = jobNo;
    it->numbered = true;
    awaited = it->awaited;
  }
  if (awaited) SpoolWake();
}

int SpoolFreshSettle(uint64_t id, const std::function<int()>& publish) {
  if (g_step) g_step("synced");
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = Find(id);
  if (it == g_offers.end()) return publish();
  if (it->printed) {
    g_offers.erase(it);
    return 0;
  }
  // Named under the lock: the spooler finishing the job meanwhile either sees it published (and
  // deletes it) or has marked it printed before (and it is not published).
  const int rc = publish();
  if (it->taken && !it->released) {
    if (rc == 0) it->published = true;
    else it->withdrawn = true;
  } else {
    g_offers.erase(it);
  }
  return rc;
}

bool SpoolFreshTake(int ownerTill, const std::string& name, bool numberedOnly, FreshJob& job) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (auto it = g_offers.begin(); it != g_offers.end();) {
    Offer& o = *it;
    if (o.owner != ownerTill || strcasecmp(o.name.c_str(), name.c_str()) != 0) {
      ++it;
      continue;
    }
    if (o.taken) {
      // Taken by a printer entry that is gone (the list was read again while it printed): its file
      // takes over, and a later job never goes before it.
      if (!o.published && !o.withdrawn) {
        o.released = true;
        return false;
      }
      it = g_offers.erase(it);
      continue;
    }
    if (numberedOnly && !o.numbered) return false;   // only the oldest
    o.taken = true;
    job = FreshJob{o.job.id, o.job.file, o.job.sender, o.job.jobNo, std::move(o.job.text)};   // needed no more
    return true;
  }
  return false;
}

bool SpoolFreshNumbered(uint64_t id, std::string& file, int& jobNo) {
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = Find(id);
  if (it == g_offers.end()) return true;
  if (!it->numbered) {
    it->awaited = true;
    return false;
  }
  file = it->job.file;
  jobNo = it->job.jobNo;
  return true;
}

bool SpoolFreshWaiting() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const Offer& o : g_offers)
    if (!o.taken) return true;
  return false;
}

namespace {

// The spooler is done with a job it took from memory: true when the job's file is in the folder (for
// the caller to deal with). Else the mark tells the writer what to do with it: printed, never name it;
// released, name it, its file takes over.
bool Done(uint64_t id, bool Offer::*mark, std::string& file, int& jobNo) {
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = Find(id);
  if (it == g_offers.end()) return false;
  if (it->numbered) {
    file = it->job.file;
    jobNo = it->job.jobNo;
  }
  if (it->published || it->withdrawn) {
    const bool inFolder = it->published;
    g_offers.erase(it);
    return inFolder;
  }
  (*it).*mark = true;
  return false;
}

}  // namespace

bool SpoolFreshPrinted(uint64_t id, std::string& file, int& jobNo) { return Done(id, &Offer::printed, file, jobNo); }

bool SpoolFreshReleased(uint64_t id, std::string& file, int& jobNo) {
  return Done(id, &Offer::released, file, jobNo);
}

void SpoolWakeSet(void (*notify)()) { g_notify = notify; }

void SpoolWake() {
  g_woken = true;
  WakeEvent().Signal();
  if (void (*notify)() = g_notify.load()) notify();
}

bool SpoolWakeTake() { return g_woken.exchange(false); }

int SpoolWakeFd() { return WakeEvent().Fd(); }

void SpoolWakeDrain() { WakeEvent().Drain(); }

void SpoolWakeInterrupt() { WakeEvent().Signal(); }

void SpoolFreshStepForTest(std::function<void(const char* step)> step) { g_step = std::move(step); }

void SpoolFreshReset() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_offers.clear();
  g_woken = false;
  WakeEvent().Drain();
}

}  // namespace brenlo::spooler
