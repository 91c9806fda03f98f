/*
 * Keeps the settings, job queues and status of the transfer library, and passes work to one worker
 * thread by posting codes to it. Init stores the settings before it starts that thread, which then
 * reads them without a lock. Queue calls change the shared job lists under the queue lock, and the
 * worker sees the change when it next looks at a list or a job. Status changes go through Report
 * under the status lock, while Deliver calls the host after the lock is released, so a callback
 * may itself ask for the status.
 */
#include "outreach/OutReachApp.h"

#include <cstdarg>

#include "outreach/ThreadOutReach.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

using brenlo::text::EqualNoCase;

// What a report hands out once the status lock is released.
struct CKWOutReachApp::Pending {
  std::string line;
  bool call = false;
  uint32_t status = 0;
};

// A function-local static is built once, even when several threads make the first call together.
CKWOutReachApp& OutReachApp() {
  static CKWOutReachApp app;
  return app;
}

CKWOutReachApp::CKWOutReachApp() { m_bClientOk = brenlo::ftp::GlobalInit(); }

CKWOutReachApp::~CKWOutReachApp() {
  // Unloading with the worker still running would pull its code away under it.
  if (m_pThreadOutReach) {
    // The flag must be set before the post, since the worker ignores a stop code while m_bStop is
    // 0. The join comes here in the body because the worker still uses locks and texts that are
    // destroyed as members afterwards.
    m_bStop = 1;
    m_bAbandon = 1;
    m_pThreadOutReach->Post(CThreadOutReach::kCodeStop);
    m_pThreadOutReach->Join();
  }
}

int32_t CKWOutReachApp::Init(const char* root, const char* server, const char* user, const char* password,
                             int32_t port) {
  if (!m_bClientOk) {
    Log("KWOutReach_Init: the FTP client could not be started");
    return 0;
  }
  // While a worker exists, a further call reports success and leaves the stored settings as they
  // are.
  if (m_pThreadOutReach) return 1;
  m_strRoot = root ? root : "";
  m_strServer = server ? server : "";
  m_strUser = user ? user : "";
  m_strPassword = password ? password : "";
  // For example, 1000021 gives passive mode on port 21, and 21 gives active mode on port 21.
  m_bPassive = port >= 1000000 ? 1 : 0;
  m_nPort = m_bPassive ? port - 1000000 : port;
  // Local folders arrive in the system's form ("C:\Tpro\Export\Till004"): C:\Tpro is this root.
  if (!m_strRoot.empty()) brenlo::paths::SetInstallRoot(m_strRoot);
  {
    std::lock_guard<std::mutex> lock(m_csStatus);
    m_nStep = 1;
  }
  m_bStop = 0;
  m_pThreadOutReach = std::make_unique<CThreadOutReach>(*this);
  uint32_t id = m_pThreadOutReach->Start();
  Log("m_pThreadOutReach=%08x ipa=%s", id, m_strServer.c_str());
  return 1;
}

int32_t CKWOutReachApp::AddXfer(XferList& queue, const char* remote, const char* pattern, const char* local,
                                int32_t id, int32_t mode) {
  // The queue lock comes before the files lock, as in ResetXfer; taking them in the opposite order
  // elsewhere could deadlock.
  std::lock_guard<std::mutex> q(m_csQueue);
  std::lock_guard<std::mutex> f(m_csFiles);
  std::string r = remote ? remote : "", l = local ? local : "", p = pattern ? pattern : "*.*";
  for (const auto& job : queue)
    if (job->m_nId == id && EqualNoCase(job->m_strLocal, l) && EqualNoCase(job->m_strRemote, r) &&
        EqualNoCase(job->m_strPattern, p))
      return 0;
  auto job = std::make_shared<CXfer>();
  job->m_strRemote = r;
  job->m_strLocal = l;
  job->m_strPattern = p;
  job->m_strLaunchPad = l + "\\RemoteLaunchPad";
  job->m_nId = id;
  // The hold bit moves from the mode into the state, where Hold can change it later. A mode of
  // 0x0C gives state 0x1 and stored mode 0x8C.
  job->m_nState = (mode & KWOUTREACH_HELD) ? kHold : 0;
  job->m_nMode = static_cast<uint32_t>(mode) | KWOUTREACH_LOG_EACH;
  queue.push_front(std::move(job));
  return 1;
}

void CKWOutReachApp::ResetXfer() {
  std::lock_guard<std::mutex> q(m_csQueue);
  std::lock_guard<std::mutex> f(m_csFiles);
  for (XferList* list : {&m_listXferFrom, &m_listXferTo}) {
    // Clearing the list does not reach a pass that already copied it, so the mark tells that pass
    // to skip the job.
    for (auto& job : *list) job->m_bRemoved = true;
    list->clear();
  }
}

// A transfer under way is not interrupted: the worker tests the bit when it comes to a job. Only
// bit 0 of hold counts, so 2 releases.
int32_t CKWOutReachApp::Hold(int32_t id, int32_t hold) {
  std::lock_guard<std::mutex> q(m_csQueue);
  for (XferList* list : {&m_listXferTo, &m_listXferFrom})
    for (auto& job : *list)
      if (job->m_nId == id) job->m_nState = (job->m_nState & ~kHold) | ((hold & 1) ? kHold : 0);
  return 1;
}

// Id 0 is an ordinary id here, unlike in Probe, where it selects all upload jobs.
int32_t CKWOutReachApp::RemoveId(int32_t id) {
  std::lock_guard<std::mutex> q(m_csQueue);
  for (XferList* list : {&m_listXferTo, &m_listXferFrom})
    list->remove_if([id](const std::shared_ptr<CXfer>& job) {
      if (job->m_nId != id) return false;
      job->m_bRemoved = true;
      return true;
    });
  return 1;
}

// Works by two bits per job. The first call sets the mark; RunXferTo clears it on its visit and
// sets the done bit if nothing was waiting. A held job is not visited, so it keeps its mark and
// the probe stays pending.
int32_t CKWOutReachApp::Probe(int32_t id, int32_t* state) {
  if (!state) return 0;
  std::lock_guard<std::mutex> q(m_csQueue);
  auto matches = [id](const CXfer& job) { return id == 0 || job.m_nId == id; };
  if (*state == 0) {
    for (auto& job : m_listXferTo)
      if (matches(*job)) job->m_nState |= kProbeMark;
    *state = 1;
    return 0;
  }
  bool pending = false;
  for (auto& job : m_listXferTo) {
    if (!matches(*job)) continue;
    // A matching job queued after the marking has neither bit as well, and ends the probe the same
    // way.
    if (!(job->m_nState & (kProbeMark | kProbeDone))) {
      // Visited since it was marked, and it still had work.
      *state = 2;
      return 0;
    }
    if (job->m_nState & kProbeMark) pending = true;
  }
  // With no matching job at all nothing is pending, so the probe succeeds.
  if (!pending) {
    *state = 2;
    return 1;
  }
  return 0;
}

void CKWOutReachApp::Kick() {
  if (m_pThreadOutReach && !m_bStop) m_pThreadOutReach->Post(CThreadOutReach::kCodeRun);
}

int32_t CKWOutReachApp::TestConnection() {
  if (!m_pThreadOutReach || m_bStop) return 0;
  m_pThreadOutReach->Post(CThreadOutReach::kCodeTest);
  std::unique_lock<std::mutex> lock(m_csTest);
  // The predicate covers an answer that arrives before the wait starts. The time also includes
  // whatever the worker must finish before it takes the test code.
  if (!m_cvTest.wait_for(lock, std::chrono::milliseconds(20000), [this] { return m_evTestDone; })) return 0;
  // Taking the flag back down makes one signal satisfy one caller.
  m_evTestDone = false;
  return m_bTestResult;
}

void CKWOutReachApp::SignalTestDone() {
  {
    std::lock_guard<std::mutex> lock(m_csTest);
    m_evTestDone = true;
  }
  m_cvTest.notify_all();
}

int32_t CKWOutReachApp::GetStatus(int32_t* step, const char** error) {
  // The text handed out is the calling thread's own copy: the worker may replace the error meanwhile.
  thread_local std::string copy;
  std::lock_guard<std::mutex> lock(m_csStatus);
  if (step) *step = m_nStep;
  if (error) {
    copy = m_strError;
    *error = copy.c_str();
  }
  return static_cast<int32_t>(m_nStatus);
}

void CKWOutReachApp::CloseDown() {
  if (!m_pThreadOutReach || m_bStop) return;
  // Set before the post, so the worker accepts the stop code and running loops can leave early. It
  // also makes a second call return at once.
  m_bStop = 1;
  m_pThreadOutReach->Post(CThreadOutReach::kCodeStop);
  if (m_pThreadOutReach->WaitEnded(15000)) {
    m_pThreadOutReach->Join();
    m_pThreadOutReach.reset();
  } else {
    // A transfer held it past its time: it gives up, and the unload waits for the thread.
    m_bAbandon = 1;
  }
}

void CKWOutReachApp::SetParams(const int32_t* periods) {
  if (!periods) return;
  m_nIdleSecs = periods[0];
  m_nBusySecs = periods[1];
}

std::unique_ptr<brenlo::ftp::FtpSession> CKWOutReachApp::OpenSession() {
  brenlo::ftp::FtpSettings s;
  s.server = m_strServer;
  s.user = m_strUser;
  s.password = m_strPassword;
  s.port = m_nPort;
  s.passive = m_bPassive != 0;
  auto session = std::make_unique<brenlo::ftp::FtpSession>(s);
  // The session keeps a pointer to this object and asks it during transfers, so it must not
  // outlive the application object.
  session->SetAbort([this] { return m_bAbandon.load() != 0; });
  return session;
}

void CKWOutReachApp::Report(int step, const char* name, Pending& out) {
  // The step goes into bits 8 to 15. From a status of 0, SetServerOk with step 30 gives 0x1e02,
  // logs the OK line with 1e02, then sets the change bit and hands 0x11e02 to the callback.
  m_nStatus = (m_nStatus & ~0xff00u) | ((static_cast<uint32_t>(step) & 0xff) << 8);
  m_nStep = static_cast<int8_t>(step);
  // Only a flip of the busy or server bit counts. A repeated FTP error therefore brings no new
  // line or callback, though GetStatus shows its text; a busy flip brings a callback but no line.
  uint32_t changed = (m_nStatus ^ m_nStatusReported) & (KWOUTREACH_BUSY | KWOUTREACH_SERVER_OK);
  if (changed) {
    bool ok = m_nStatus & KWOUTREACH_SERVER_OK, wasOk = m_nStatusReported & KWOUTREACH_SERVER_OK;
    if (ok && !wasOk)
      out.line = brenlo::text::Format("CKWOutReach OK: %s[%d]: %04x", name ? name : "", step, m_nStatus);
    else if (!ok && wasOk)
      out.line = brenlo::text::Format("CKWOutReach error: %s[%d]: %s", name ? name : "", step, m_strError.c_str());
    m_nStatus |= KWOUTREACH_CHANGED;
    out.call = true;
    out.status = m_nStatus;
  }
  m_nStatusReported = m_nStatus;
}

void CKWOutReachApp::Deliver(const Pending& p) {
  if (!p.line.empty()) Log("%s", p.line.c_str());
  if (p.call) StatusCallback(static_cast<int32_t>(p.status));
}

void CKWOutReachApp::SetBusy(int busy, int step) {
  Pending p;
  {
    std::lock_guard<std::mutex> lock(m_csStatus);
    m_nStatus = busy ? (m_nStatus | KWOUTREACH_BUSY) : (m_nStatus & ~KWOUTREACH_BUSY);
    Report(step, nullptr, p);
  }
  Deliver(p);
}

void CKWOutReachApp::SetServerOk(int ok, int step, const char* name) {
  Pending p;
  {
    std::lock_guard<std::mutex> lock(m_csStatus);
    m_nStatus = ok ? (m_nStatus | KWOUTREACH_SERVER_OK) : (m_nStatus & ~KWOUTREACH_SERVER_OK);
    Report(step, name, p);
  }
  Deliver(p);
}

void CKWOutReachApp::ReportFtpError(const std::string& text, int step, const char* name) {
  Pending p;
  {
    std::lock_guard<std::mutex> lock(m_csStatus);
    m_nStep = step;
    // The text is cut to 999 characters first, then loses its trailing line ends. It must be
    // stored before Report, which quotes it.
    m_strError = text.substr(0, 999);
    while (!m_strError.empty() && (m_strError.back() == '\n' || m_strError.back() == '\r')) m_strError.pop_back();
    m_nStatus &= ~KWOUTREACH_SERVER_OK;
    Report(step, name, p);
  }
  Deliver(p);
}

void CKWOutReachApp::ReportStatus(int step, const char* name) {
  Pending p;
  {
    std::lock_guard<std::mutex> lock(m_csStatus);
    Report(step, name, p);
  }
  Deliver(p);
}

void CKWOutReachApp::Log(const char* format, ...) {
  // Loaded once, so clearing the callback on another thread cannot make it null between the test
  // and the call.
  KWOutReachLogFn log = m_pLog.load();
  if (!log) return;
  va_list args;
  va_start(args, format);
  std::string line = brenlo::text::FormatV(format, args);
  va_end(args);
  // One line each: a name from a server listing cannot start a line of its own in the host's log.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  // The finished text is passed as an argument, so a percent sign in a file name is not read as a
  // format.
  log("%s", line.c_str());
}

void CKWOutReachApp::StatusCallback(int32_t value) {
  if (KWOutReachStatusFn f = m_pOnStatus.load()) f(value);
}
