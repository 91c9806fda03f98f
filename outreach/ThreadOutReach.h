// The transfer library's worker thread: on a timer, or at once when kicked, it runs a pass over the
// upload queue and then the download queue; on request it tests the connection; on the stop it ends.
// It takes its thread messages from a queue of its own and stands below normal priority.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outreach/OutReachApp.h"

class CThreadOutReach {
 public:
  // The one thread message it takes (the first user message number plus 100) and its codes.
  static constexpr int kMessage = 1124;
  static constexpr int kCodeRun = 0, kCodeTest = 1, kCodeStop = 2;
  // The first pass comes this long after the start.
  static constexpr int kFirstPassMs = 5000;

  explicit CThreadOutReach(CKWOutReachApp& app) : app_(app) {}
  ~CThreadOutReach();

  // Starts the thread; its id as the log prints it.
  uint32_t Start();
  void Post(int code, int message = kMessage);
  // True once the thread has left its loop (within ms).
  bool WaitEnded(int ms);
  void Join();

  // The operations, on the worker (and the tests' own thread).
  void RunQueues();
  int RunXferTo();
  int RunXferFrom();
  int XferFileToLaunchPad(CKWOutReachApp::CXfer& job);
  int XferFilesTo(CKWOutReachApp::CXfer& job);
  int XferFileTo(int rule, const std::string& remoteFolder, const std::string& localPath,
                 brenlo::ftp::FtpSession& session);
  int CheckRemoteDirExists(brenlo::ftp::FtpSession& session, const std::string& folder);
  int RemoveIfEmpty(CKWOutReachApp::CXfer& job);
  int XferFileFrom(CKWOutReachApp::CXfer& job);
  void TestConnection();

 private:
  void Run();
  void TimerProc();
  // The jobs of a queue as a pass starts, each held for the pass.
  std::vector<std::shared_ptr<CKWOutReachApp::CXfer>> Snapshot(const CKWOutReachApp::XferList& queue);
  void Arm(int ms);

  CKWOutReachApp& app_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::pair<int, int>> messages_;
  std::chrono::steady_clock::time_point due_;
  bool armed_ = false;
  bool ended_ = false;
  uint32_t id_ = 0;
  bool passRunning_ = false;
  int stage_ = 0;   // the stage of the download under way
};

// The remote removal, on the caller's thread over a session of its own: "<folder>/<name>". 1 removed,
// 0 on an FTP error or a refusal (logged).
int32_t OutReachRemoteRemove(CKWOutReachApp& app, const char* folder, const char* name);

// The on-disk folder of a local folder in the system's form ("C:\Tpro\Export\Till004").
std::string DiskFolder(const std::string& folder);
// The files of an on-disk folder matching a pattern with Windows wildcards, in name order (a fixed
// search order); folders are passed by.
std::vector<std::string> LocalMatches(const std::string& disk, const std::string& pattern);
// Today as "${DATE}" stands for it: "%Y%m%d", local time.
std::string DateToday();
// The name of the folder that holds the folder of a file ("${SF}"): "C:\A\Till004\Pad\x" gives "Till004";
// "" when the path has too few separators ("\" and "/" alike).
std::string SubFolderName(const std::string& filePath);
