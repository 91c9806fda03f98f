#include "till/peripherals/SCControl.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/peripherals/SCLink.h"

namespace {

constexpr int kSCUidRoom = 8;
constexpr int kSCAtrRoom = 50;
constexpr int kSCStopWaitMs = 3000;

// What the till keeps of the reader across its threads: the last card read and the reports.
struct SCCard {
  std::mutex lock;   // the UID and the error
  uint8_t uid[kSCUidRoom] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int uidLength = 0;
  uint8_t atr[kSCAtrRoom] = {};
  int atrLength = 0;
  int lastError = 0;
  std::string errorText;
  std::atomic<bool> present{false};   // the card read is still on the reader
  std::atomic<bool> newCard{false};
  std::atomic<int> cardEventMode{0};
  std::atomic<int> pollMs{250};
  std::atomic<long> polls{0};
};

// Never freed: a reader thread left to end on its own may still write to it at exit.
SCCard& Card() {
  static SCCard* card = new SCCard;
  return *card;
}

// One reader thread's own: its run request and its end, kept alive by the thread itself.
struct SCRun {
  int readerType = 0;
  std::atomic<bool> runRequest{false};
  std::atomic<bool> running{false};
  std::mutex lock;
  std::condition_variable wake;
  bool ended = false;

  // The poll interval, cut short by Stop: whether to go on.
  bool Pause() {
    std::unique_lock<std::mutex> hold(lock);
    wake.wait_for(hold, std::chrono::milliseconds(Card().pollMs.load()), [this] { return !runRequest.load(); });
    if (!runRequest) return false;
    ++Card().polls;
    return true;
  }
};

struct SCThread {
  std::shared_ptr<SCRun> run;
  std::thread worker;
  bool started = false;
  // A program that ends without Stop: the thread is asked to end and left to it.
  ~SCThread() {
    if (!worker.joinable()) return;
    run->runRequest = false;
    run->wake.notify_all();
    worker.detach();
  }
};

std::mutex g_SCThreadLock;   // Start and Stop
SCThread g_SCThread;

int SCFailure(std::string& text) {
  const int code = CDevSCLink::GetError(text);
  return code != 0 ? code : -1;
}

// Reads the card on the selected reader: stage 10 connect, 20 the UID, 30 the ATR.
void SCReadCard() {
  SCCard& c = Card();
  c.present = true;
  c.newCard = false;
  int stage = 10;
  int error = 0;
  std::string text;
  if (!CDevSCLink::Connect()) {
    error = SCFailure(text);
  } else {
    uint8_t uid[kSCUidRoom] = {};
    unsigned length = kSCUidRoom;
    stage = 20;
    if (!CDevSCLink::GetUID(uid, &length) || length > kSCUidRoom) {
      error = SCFailure(text);
    } else {
      uint8_t atr[kSCAtrRoom] = {};
      int atrLength = kSCAtrRoom;
      stage = 30;
      const bool atrRead = CDevSCLink::GetAtrString(atr, &atrLength) != 0;
      if (!atrRead) error = SCFailure(text);
      {
        std::lock_guard<std::mutex> hold(c.lock);
        std::memcpy(c.uid, uid, sizeof uid);
        c.uidLength = static_cast<int>(length);
        c.atrLength = atrRead ? std::clamp(atrLength, 0, kSCAtrRoom) : 0;
        std::memcpy(c.atr, atr, static_cast<size_t>(c.atrLength));
      }
      c.newCard = true;
    }
    CDevSCLink::Disconnect();
  }
  {
    std::lock_guard<std::mutex> hold(c.lock);
    c.lastError = error;
    c.errorText = error ? text : std::string();
  }
  if (error) LogPrintf("CDevSCControl::ThreadSC error %d at %d: %s", error, stage, text.c_str());
}

// Types 1 and 2: one reader, chosen by its name.
void SCPollOne(SCRun& run, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (CDevSCLink::Init(name.c_str())) break;
  run.running = true;
  SCCard& c = Card();
  while (run.Pause()) {
    if (c.present) {
      if (CDevSCLink::IsCardRemoved()) c.present = false;
      continue;
    }
    if (CDevSCLink::IsCardPresent()) SCReadCard();
  }
}

// Type -1: every reader the service lists, asked in turn on each poll.
void SCPollEvery(SCRun& run) {
  CDevSCLink::Init(nullptr);
  const int count = CDevSCLink::GetReaderCount();
  run.running = true;
  SCCard& c = Card();
  while (run.Pause()) {
    int found = -1;
    for (int i = 0; i < count && run.runRequest; ++i) {
      CDevSCLink::SelectReader(i);
      if (CDevSCLink::IsCardPresent()) {
        found = i;
        break;
      }
      std::string dropped;
      CDevSCLink::GetError(dropped);
    }
    if (!run.runRequest) break;
    if (c.present && found < 0) c.present = false;
    if (!c.present && found >= 0) {
      CDevSCLink::SelectReader(found);
      SCReadCard();
    }
  }
}

void SCThreadMain(std::shared_ptr<SCRun> run) {
  if (run->readerType == -1) {
    RegThread("ThreadSC1");
    SCPollEvery(*run);
    UnregThread();
  } else {
    RegThread("ThreadSC");
    const std::vector<std::string> names = CDevSCControl::ReaderNames(run->readerType);
    if (!names.empty()) SCPollOne(*run, names);
    UnregThread();
  }
  run->running = false;
  std::lock_guard<std::mutex> hold(run->lock);
  run->ended = true;
  run->wake.notify_all();
}

}  // namespace

std::vector<std::string> CDevSCControl::ReaderNames(int readerType) {
  if (readerType == 1) return {"Prox-DU", "Prox-SU"};
  if (readerType == 2) return {"ACR1251 1S CL Reader PICC"};
  return {};
}

int CDevSCControl::Start() {
  int type = 0;
  if (!CfgTillGetInt("SmartCardReaderType", &type)) type = 0;
  return Start(type);
}

int CDevSCControl::Start(int readerType) {
  std::lock_guard<std::mutex> hold(g_SCThreadLock);
  SCThread& t = g_SCThread;
  if (t.started) return 1;
  t.started = true;
  t.run = std::make_shared<SCRun>();
  t.run->readerType = readerType;
  // A new thread knows of no card yet: one left on the reader is read again.
  Card().present = false;
  // Set before the thread runs, so that a Stop that comes first is not lost.
  t.run->runRequest = true;
  std::shared_ptr<SCRun> run = t.run;
  t.worker = std::thread([run] { SCThreadMain(run); });
  return 1;
}

int CDevSCControl::Stop() {
  std::lock_guard<std::mutex> hold(g_SCThreadLock);
  SCThread& t = g_SCThread;
  t.started = false;
  if (!t.worker.joinable()) return 1;
  std::shared_ptr<SCRun> run = t.run;
  bool ended;
  {
    std::unique_lock<std::mutex> wait(run->lock);
    run->runRequest = false;
    run->wake.notify_all();
    ended = run->wake.wait_for(wait, std::chrono::milliseconds(kSCStopWaitMs), [&] { return run->ended; });
  }
  if (ended) {
    t.worker.join();
    return 1;
  }
  LogPrintf("CDevSCControl::Stop: the reader thread did not end within %d ms", kSCStopWaitMs);
  t.worker.detach();   // it holds its run and ends on its own
  return 0;
}

int CDevSCControl::GetUID(uint8_t* buffer, int& length, int reverse) {
  SCCard& c = Card();
  std::lock_guard<std::mutex> hold(c.lock);
  const int room = buffer ? std::max(length, 0) : 0;
  if (room > 0) std::memset(buffer, 0, static_cast<size_t>(room));
  uint8_t uid[kSCUidRoom];
  std::memcpy(uid, c.uid, sizeof uid);
  if (reverse) std::reverse(uid, uid + c.uidLength);
  std::memcpy(buffer, uid, static_cast<size_t>(std::min(room, c.uidLength)));
  length = c.uidLength;
  return 1;
}

int CDevSCControl::TakeNewCard() {
  if (!Running()) return 0;
  return Card().newCard.exchange(false) ? 1 : 0;
}

bool CDevSCControl::NewCardWaiting() { return Running() && Card().newCard; }

int CDevSCControl::CardEvent(uint16_t& code) {
  code = 0;
  if (Card().cardEventMode != 1) return 0;
  code = 0x3D00;
  return 1;
}

std::atomic<int>& CDevSCControl::CardEventMode() { return Card().cardEventMode; }

bool CDevSCControl::Running() {
  std::lock_guard<std::mutex> hold(g_SCThreadLock);
  return g_SCThread.run && g_SCThread.run->running;
}

long CDevSCControl::Polls() { return Card().polls; }

int CDevSCControl::ReaderType() {
  std::lock_guard<std::mutex> hold(g_SCThreadLock);
  return g_SCThread.run ? g_SCThread.run->readerType : 0;
}

int CDevSCControl::LastError(std::string* text) {
  SCCard& c = Card();
  std::lock_guard<std::mutex> hold(c.lock);
  if (text) *text = c.errorText;
  return c.lastError;
}

void CDevSCControl::SimPresentUID(const std::vector<uint8_t>& uid) {
  SCCard& c = Card();
  std::lock_guard<std::mutex> hold(c.lock);
  std::memset(c.uid, uid.empty() ? 0xFF : 0, sizeof c.uid);
  c.uidLength = static_cast<int>(std::min(uid.size(), sizeof c.uid));
  std::copy(uid.begin(), uid.begin() + c.uidLength, c.uid);
}

void CDevSCControl::SetPollInterval(int ms) { Card().pollMs = ms > 0 ? ms : 250; }
