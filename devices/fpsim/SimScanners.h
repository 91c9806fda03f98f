// The simulated scanners: folders "<root>/sim/fp/<id>/" watched through platform/watch. A folder made
// is a scanner plugged in, one removed is unplugged; a file dropped into one ("IDENTITY [QUALITY]") is
// a scan, taken (and the file removed) only while the scanner captures; a file named "finger" holding
// "down" or "up" places or lifts the finger. Names starting with "." are left alone (files being written).
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devices/fpsim/SimFinger.h"
#include "platform/watch/FolderWatch.h"

namespace fpsim {

struct ScannerEvents {
  std::function<void(const std::string& id)> added, removed;
  std::function<void(const std::string& id, bool down)> finger;
  // A scan while the scanner captures in push mode (SetCapturing).
  std::function<void(const std::string& id, const Scan& scan)> scanned;
};

class SimScanners {
 public:
  static constexpr int kCaptured = 1;
  static constexpr int kCancelled = -7;
  static constexpr int kGone = -2;

  ~SimScanners();
  // Watches the scanners below the on-disk root; what is there is reported at the first look.
  void Start(const std::string& diskRoot, ScannerEvents events);
  // No event is reported after Stop returns; waiting captures return kGone.
  void Stop();
  std::vector<std::string> List();
  bool Has(const std::string& id);
  // Push mode: scans are reported through events.scanned while on.
  void SetCapturing(const std::string& id, bool on);
  // Pull mode: waits for the next scan of the scanner (kCaptured), a Cancel (kCancelled) or its
  // unplugging or the stop (kGone).
  int Capture(const std::string& id, Scan& scan);
  void Cancel(const std::string& id);
  // Looks at the folders at once (tests and tools that drive time).
  void LookNow();
  const std::string& Root() const { return root_; }

 private:
  struct Scanner {
    std::deque<std::string> files;   // scan files waiting, in arrival order
    bool pushing = false;
    int pulling = 0;
    bool cancel = false;
  };
  void OnChange(brenlo::watch::Change change, const std::string& relative);
  void Deliver(std::unique_lock<std::mutex>& lock, const std::string& id);
  bool TakeScan(Scanner& s, Scan& scan);

  std::string root_;
  ScannerEvents events_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Scanner> scanners_;
  bool stopped_ = true;
  brenlo::watch::FolderWatch watch_;
};

}  // namespace fpsim
