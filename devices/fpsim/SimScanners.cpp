#include "devices/fpsim/SimScanners.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace fpsim {

namespace {
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

SimScanners::~SimScanners() { Stop(); }

void SimScanners::Start(const std::string& diskRoot, ScannerEvents events) {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = diskRoot;
    events_ = std::move(events);
    scanners_.clear();
    stopped_ = false;
  }
  watch_.Start(ScannerFolder(diskRoot), std::chrono::milliseconds(20),
               [this](brenlo::watch::Change c, const std::string& r) { OnChange(c, r); });
  watch_.LookNow();
}

void SimScanners::Stop() {
  watch_.Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
  scanners_.clear();
  changed_.notify_all();
}

void SimScanners::LookNow() { watch_.LookNow(); }

std::vector<std::string> SimScanners::List() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, s] : scanners_) ids.push_back(id);
  return ids;
}

bool SimScanners::Has(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return scanners_.count(id) != 0;
}

bool SimScanners::TakeScan(Scanner& s, Scan& scan) {
  while (!s.files.empty()) {
    const std::string path = s.files.front();
    s.files.pop_front();
    const std::string text = ReadText(path);
    std::remove(path.c_str());
    if (ParseScan(text, scan)) return true;
  }
  return false;
}

void SimScanners::Deliver(std::unique_lock<std::mutex>& lock, const std::string& id) {
  for (;;) {
    auto it = scanners_.find(id);
    if (it == scanners_.end() || !it->second.pushing || it->second.pulling) return;
    Scan scan;
    if (!TakeScan(it->second, scan)) return;
    auto scanned = events_.scanned;
    lock.unlock();
    if (scanned) scanned(id, scan);
    lock.lock();
  }
}

void SimScanners::OnChange(brenlo::watch::Change change, const std::string& relative) {
  const size_t slash = relative.find('/');
  const std::string id = relative.substr(0, slash);
  const std::string name = slash == std::string::npos ? std::string() : relative.substr(slash + 1);
  if (id.empty() || id[0] == '.') return;
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopped_) return;
  using brenlo::watch::Change;
  if (change == Change::FolderAdded) {
    scanners_[id];
    auto added = events_.added;
    lock.unlock();
    if (added) added(id);
    return;
  }
  if (change == Change::FolderRemoved) {
    if (!scanners_.erase(id)) return;
    changed_.notify_all();
    auto removed = events_.removed;
    lock.unlock();
    if (removed) removed(id);
    return;
  }
  if (change != Change::FileAdded || name.empty() || name[0] == '.') return;
  auto it = scanners_.find(id);
  if (it == scanners_.end()) return;
  const std::string path = ScannerFolder(root_) + "/" + relative;
  if (name == "finger") {
    const std::string text = ReadText(path);
    auto finger = events_.finger;
    lock.unlock();
    if (finger) finger(id, text.find("down") != std::string::npos);
    return;
  }
  it->second.files.push_back(path);
  changed_.notify_all();
  Deliver(lock, id);
}

void SimScanners::SetCapturing(const std::string& id, bool on) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = scanners_.find(id);
  if (it == scanners_.end()) return;
  it->second.pushing = on;
  if (on) Deliver(lock, id);
}

int SimScanners::Capture(const std::string& id, Scan& scan) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = scanners_.find(id);
  if (it == scanners_.end()) return kGone;
  ++it->second.pulling;
  int result = kGone;
  for (;;) {
    it = scanners_.find(id);
    if (stopped_ || it == scanners_.end()) break;
    if (it->second.cancel) {
      it->second.cancel = false;
      result = kCancelled;
      break;
    }
    if (TakeScan(it->second, scan)) {
      result = kCaptured;
      break;
    }
    changed_.wait(lock);
  }
  it = scanners_.find(id);
  if (it != scanners_.end()) --it->second.pulling;
  return result;
}

void SimScanners::Cancel(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = scanners_.find(id);
  if (it == scanners_.end() || !it->second.pulling) return;
  it->second.cancel = true;
  changed_.notify_all();
}

}  // namespace fpsim
