// The transfer library's one application object: the server settings, the two job queues, the status
// word and its reports, and the callbacks of the host. Built when the library loads.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "outreach/KWOutReach.h"
#include "platform/ftp/FtpSession.h"

class CThreadOutReach;

class CKWOutReachApp {
 public:
  // One transfer job. Jobs are shared between the queue and a pass that transfers one with the queue
  // lock released: a job removed meanwhile is marked and unlinked, and the pass drops it when it is done.
  struct CXfer {
    std::string m_strRemote;
    std::string m_strLocal;
    std::string m_strLaunchPad;   // m_strLocal + "\RemoteLaunchPad"
    std::string m_strPattern;     // "*.*" when none was given
    int32_t m_bPadBusy = 1;       // a file may wait in the launch-pad folder (worker only)
    uint32_t m_nState = 0;        // bit 0 hold, bit 16 probe mark, bit 17 probe done (queue lock)
    int32_t m_nId = 0;
    uint32_t m_nMode = 0;
    bool m_bRemoved = false;      // taken off its queue (queue lock)
    // Fetched files the server would not remove (name, size, time): not fetched again until they change.
    std::set<std::string> m_setKept;
  };
  using XferList = std::list<std::shared_ptr<CXfer>>;

  static constexpr uint32_t kHold = 0x1, kProbeMark = 0x10000, kProbeDone = 0x20000;

  CKWOutReachApp();
  ~CKWOutReachApp();

  // The exported operations (outreach/KWOutReach.h).
  int32_t Init(const char* root, const char* server, const char* user, const char* password, int32_t port);
  int32_t AddXfer(XferList& queue, const char* remote, const char* pattern, const char* local, int32_t id,
                  int32_t mode);
  void ResetXfer();
  int32_t Hold(int32_t id, int32_t hold);
  int32_t RemoveId(int32_t id);
  int32_t Probe(int32_t id, int32_t* state);
  void Kick();
  int32_t TestConnection();
  int32_t GetStatus(int32_t* step, const char** error);
  void CloseDown();
  void SetParams(const int32_t* periods);

  // Status reports, each under the status lock; the callbacks run after it is released.
  void SetBusy(int busy, int step);
  void SetServerOk(int ok, int step, const char* name);
  void ReportFtpError(const std::string& text, int step, const char* name);
  void ReportStatus(int step, const char* name);
  // A log line through the host's callback (none: nothing is written).
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void StatusCallback(int32_t value);

  // The connection test's automatic-reset event.
  void SignalTestDone();

  // One FTP session with the stored settings; it gives up a transfer once the stop has waited its time.
  std::unique_ptr<brenlo::ftp::FtpSession> OpenSession();

  // Settings, written by Init before the worker starts and read without a lock afterwards.
  std::string m_strRoot, m_strServer, m_strUser, m_strPassword;
  int32_t m_nPort = 0;
  int32_t m_bPassive = 0;

  XferList m_listXferTo, m_listXferFrom;
  std::mutex m_csRun;     // serialises queue passes (taken first)
  std::mutex m_csQueue;   // the queues and every job's m_nState (second)
  std::mutex m_csFiles;   // held while a file moves into a launch-pad folder (third)

  std::atomic<int32_t> m_nIdleSecs{5}, m_nBusySecs{1};
  std::atomic<int32_t> m_bTestResult{0};
  std::atomic<int32_t> m_bStop{0};
  std::atomic<int32_t> m_bAbandon{0};   // the stop waited in vain: transfers under way give up
  std::atomic<KWOutReachLogFn> m_pLog{nullptr};
  std::atomic<KWOutReachStatusFn> m_pOnStatus{nullptr};

 private:
  struct Pending;
  void Report(int step, const char* name, Pending& out);   // status lock held
  void Deliver(const Pending& p);

  bool m_bClientOk = false;
  std::unique_ptr<CThreadOutReach> m_pThreadOutReach;

  std::mutex m_csStatus;  // (fourth)
  int32_t m_nStep = 0;
  uint32_t m_nStatus = 0, m_nStatusReported = 0;
  std::string m_strError;

  std::mutex m_csTest;
  std::condition_variable m_cvTest;
  bool m_evTestDone = false;
};

// The library's application object.
CKWOutReachApp& OutReachApp();
