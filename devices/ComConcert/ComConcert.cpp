// The terminal library played on a folder: the card terminal is whoever answers the request files in the
// folder named by CONCERTSIM_DIR (the tests, or "eftsim folder"). ConcertStart appends its six arguments
// to START.TXT there; each ConcertTransaction writes its request as REQnnnn.BIN (numbered from 1 in this
// process) and waits for ANSnnnn.BIN, whose bytes are the answer (the file is deleted once read). Without
// the variable every call fails as a missing port does.
#include "devices/ComConcert/ComConcert.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"

namespace {

constexpr int kNoPort = 2;        // the port does not exist
constexpr int kNotOpen = 3;       // an exchange on a port not opened
constexpr int kTimedOut = 4;      // no answer in time
constexpr int kCancelled = 5;     // ConcertCancel ended the wait
constexpr int kWriteFailed = 6;
constexpr int kLookMs = 20;

struct Sim {
  std::mutex lock;
  bool open = false;
  int sequence = 0;
  std::atomic<int> cancel{0};
};
Sim& State() {
  static Sim s;
  return s;
}

std::string Folder() {
  const char* dir = std::getenv("CONCERTSIM_DIR");
  return dir && *dir ? std::string(dir) : std::string();
}

void Name(char* out, size_t size, const char* stem, int n) { std::snprintf(out, size, "%s%04d.BIN", stem, n); }

}  // namespace

extern "C" int ConcertStart(int port, int baud, int dataBits, int parity, int stopBits, int flags) {
  const std::string folder = Folder();
  if (folder.empty()) return kNoPort;
  std::vector<uint8_t> old;
  brenlo::file::ReadWholeFile(folder + "/START.TXT", old);
  char line[96];
  std::snprintf(line, sizeof line, "%d %d %d %d %d %d\n", port, baud, dataBits, parity, stopBits, flags);
  std::string text(old.begin(), old.end());
  text += line;
  if (!brenlo::file::WriteFileAtomic(folder + "/START.TXT", text.data(), text.size())) return kWriteFailed;
  std::lock_guard<std::mutex> hold(State().lock);
  State().open = true;
  return 0;
}

extern "C" int ConcertTransaction(const char* request, char* answer, int timeoutMs) {
  const std::string folder = Folder();
  if (folder.empty()) return kNoPort;
  int n = 0;
  {
    std::lock_guard<std::mutex> hold(State().lock);
    if (!State().open) return kNotOpen;
    n = ++State().sequence;
  }
  State().cancel = 0;
  char name[32];
  Name(name, sizeof name, "REQ", n);
  if (!brenlo::file::WriteFileAtomic(folder + "/" + name, request, kConcertRequestSize)) return kWriteFailed;
  Name(name, sizeof name, "ANS", n);
  const std::string reply = folder + "/" + name;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (State().cancel.exchange(0)) return kCancelled;
    std::vector<uint8_t> bytes;
    if (brenlo::paths::FileExists(reply) && brenlo::file::ReadWholeFile(reply, bytes)) {
      std::memset(answer, 0, kConcertAnswerSize);
      std::memcpy(answer, bytes.data(), bytes.size() < kConcertAnswerSize ? bytes.size() : kConcertAnswerSize);
      brenlo::file::FileRemove(reply);
      return 0;
    }
    if (std::chrono::steady_clock::now() >= until) return kTimedOut;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  }
}

extern "C" int ConcertStop() {
  std::lock_guard<std::mutex> hold(State().lock);
  State().open = false;
  return 0;
}

extern "C" int ConcertCancel() {
  State().cancel = 1;
  return 0;
}
