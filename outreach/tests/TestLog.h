// The log lines and status values a library object reports, collected for one test at a time.
#pragma once
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "outreach/OutReachApp.h"
#include "platform/text/Text.h"

class TestLog {
 public:
  explicit TestLog(CKWOutReachApp& app) : app_(app) {
    Current() = this;
    app.m_pLog = &TestLog::OnLog;
    app.m_pOnStatus = &TestLog::OnStatus;
  }
  ~TestLog() {
    app_.m_pLog = nullptr;
    app_.m_pOnStatus = nullptr;
    Current() = nullptr;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  std::vector<int32_t> Statuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses_;
  }
  // The lines that start with prefix.
  std::vector<std::string> LinesStarting(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : Lines())
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    statuses_.clear();
  }

 private:
  static TestLog*& Current() {
    static TestLog* current = nullptr;
    return current;
  }
  static void OnLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = brenlo::text::FormatV(format, args);
    va_end(args);
    if (TestLog* t = Current()) {
      std::lock_guard<std::mutex> lock(t->mutex_);
      t->lines_.push_back(line);
    }
  }
  static void OnStatus(int32_t status) {
    if (TestLog* t = Current()) {
      std::lock_guard<std::mutex> lock(t->mutex_);
      t->statuses_.push_back(status);
    }
  }
  CKWOutReachApp& app_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<int32_t> statuses_;
};
