/*
 * Each tone is first recorded in a bounded list under a lock, then played by writing sound events
 * to the speaker's input device. The lock is let go before playing, so a long tone does not hold
 * up readers of the list. The device is looked up on first need, and the answer, found or not,
 * stands for the life of the process.
 */
#include "platform/beep/Beep.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace brenlo::beep {

namespace {

constexpr size_t kSinkSize = 256;

// These three are never destroyed: the last beep's worker may still sound while the process's statics
// are being destroyed at exit.
std::mutex& SinkLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::vector<Tone>& Sink() {
  static auto* tones = new std::vector<Tone>;
  return *tones;
}

// The name is lowered in a copy first, so "PC Speaker" matches; the cast keeps negative chars away
// from tolower.
bool IsSpeakerName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find("pcspkr") != std::string::npos || name.find("pc speaker") != std::string::npos;
}

// The event device of the speaker ("/dev/input/eventN"), "" when none.
std::string FindSpeaker() {
  DIR* dir = ::opendir("/sys/class/input");
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
    std::ifstream in(std::string("/sys/class/input/") + entry->d_name + "/device/name");
    std::string name;
    if (std::getline(in, name) && IsSpeakerName(name)) {
      found = std::string("/dev/input/") + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

const std::string& SpeakerPath() {
  static const auto* path = new std::string(FindSpeaker());
  return *path;
}

bool SendTone(int fd, int pitch) {
  input_event ev{};
  ev.type = EV_SND;
  ev.code = SND_TONE;
  ev.value = pitch;
  return ::write(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

}  // namespace

void Sound(int pitchHz, int ms) {
  if (pitchHz <= 0 || ms <= 0) return;
  {
    std::lock_guard<std::mutex> hold(SinkLock());
    auto& sink = Sink();
    // At 256 tones the oldest goes first, so the 257th leaves tones 2 to 257.
    if (sink.size() >= kSinkSize) sink.erase(sink.begin());
    sink.push_back(Tone{pitchHz, ms});
  }
  if (SpeakerPath().empty()) return;
  int fd = ::open(SpeakerPath().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  if (SendTone(fd, pitchHz)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // A tone sounds on until told otherwise; this event with pitch 0 is what silences it.
    SendTone(fd, 0);
  }
  ::close(fd);
}

bool SpeakerPresent() { return !SpeakerPath().empty(); }

std::vector<Tone> SinkTones() {
  std::lock_guard<std::mutex> hold(SinkLock());
  return Sink();
}

void ClearSink() {
  std::lock_guard<std::mutex> hold(SinkLock());
  Sink().clear();
}

}  // namespace brenlo::beep
