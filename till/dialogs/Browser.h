// The outside browser: a program (as a rule a web browser) that the till shows in front of its screen
// while nobody is logged on or when a till function asks for it. It is not embedded: its processes are
// found by their program file, their windows through the desktop's window manager, and they are shown,
// raised or hidden; when none runs, the program is started.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMyBrowser {
 public:
  // Shows (show 1) or hides (show 0) the program's windows, starting the program when none of them
  // exists. 0 when the feature is off or not configured, when modeTwoOnly is set and the mode is not
  // 2, or when the program could not be started; else 1.
  int Show(int show, int modeTwoOnly);

  int StartedPid() const { return startedPid_; }
  // Ends the process this till started, if any (the till's shutdown and tests).
  void EndStarted();

 private:
  int mode_ = -1;
  int configured_ = 0;
  int topmost_ = 0;
  std::string program_;
  int logSetting_ = 0;
  int logged_ = 0;
  std::vector<int> processes_;
  struct Entry {
    uint64_t window;
    uint16_t show;
  };
  std::vector<Entry> windows_;
  int startedPid_ = 0;
};

// The one browser object of the process.
CMyBrowser& MyBrowser();
