#include "till/spooler/IpPrinter.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/Resolve.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/spooler/EpsonStatus.h"
#include "till/spooler/LineReader.h"

namespace brenlo::spooler {

namespace {

uint16_t g_port = 9100;
constexpr int kConnectWaitMs = 25000;
constexpr int kSendWaitMs = 2000;       // the line time-out of a network printer

struct Connection {
  std::string address;
  net::TcpSocket socket;
  bool connecting = false;
  bool connected = false;
  bool inUse = false;
  bool failureLogged = false;
  int connectError = 0;       // the last connect failure logged (0: none since the last connection)
  std::string pending;   // bytes of the lines gathered and not yet sent
  EpsonStatus status;
  bool statusAsked = false;   // the start-of-job status requests were taken (the job has a line not "hex")
  bool startAnswers = false;  // their answers are awaited before the job's first printing line
  std::string held;           // that line
  // The job's first lines were gathered while the start's answer was awaited (GatherAhead); where its
  // reading stood before them, for an answer that does not let the job start.
  bool ahead = false;
  size_t aheadNext = 0;
  uint16_t aheadFlags = 0;
  bool linesRead = false;     // every line of the job, and the end-of-job status requests, in pending or sent
  // Where each group of status requests DLE EOT 1, 2, 4 in pending ends, in order: they are noted as
  // requested once their bytes went out (noted before, a job given up with them unsent would leave the
  // next one waiting for answers to requests the printer never got).
  std::vector<size_t> requestsEnd;
  uint64_t sent = 0;          // bytes sent on the connection, requests and lines
};

std::vector<std::unique_ptr<Connection>> g_conns;

// Procedure states.
enum { kInit = 0, kIdle, kConnecting, kStartWait, kSending, kEndWait };

constexpr int kIdlePollMs = 5000;
constexpr int kStatusWaitMs = 2000;
constexpr int kStartAnswerWaitMs = 2;   // the longest a step of the work thread waits for the printer's answer
// The lines gathered for one send: a printer buffers them, and a send costs more than its bytes (a
// send per line, or one per 16 KB of a report, cost the job more than its bytes on loopback). The
// status only changes when the printer's answers are read, which happens before each send; a send the
// socket takes only in part goes on once the status read since lets the job go on.
constexpr size_t kSendBatch = 256 * 1024;

bool FetchStatusAtStart() {
  static const int on = [] {
    int v = 1;
    IniGetInt(nullptr, "PRINTERIPFETCHRTSTATUS", &v);
    return v;
  }();
  return on != 0;
}

// The bytes of the real-time status requests DLE EOT n.
std::string StatusRequests(std::initializer_list<int> which) {
  std::string bytes;
  for (int n : which) bytes += std::string{'\x10', '\x04', static_cast<char>(n)};
  return bytes;
}

// Sends the real-time status requests DLE EOT n; false when the connection cannot take them.
bool AskStatus(Connection& c, std::initializer_list<int> which) {
  const std::string bytes = StatusRequests(which);
  int err = 0;
  const int took = c.socket.Send(bytes.data(), bytes.size(), &err);
  if (took > 0) c.sent += static_cast<uint64_t>(took);
  if (took != static_cast<int>(bytes.size())) return false;
  for (int n : which) c.status.Requested(n);
  return true;
}

std::string AddressOf(const PrinterEntry& p) {
  std::string a;
  for (char c : p.port)
    if (c != '_' && c != ' ') a += c;
  return a;
}

bool StartConnect(Connection& c) {
  c.connected = false;
  c.connecting = false;
  std::vector<std::string> found;
  net::Ipv4 ip = 0;
  if (!net::LookupIPv4(c.address, found) || found.empty() || !net::ParseIpv4(found[0], ip)) return false;
  if (c.socket.Connect(ip, g_port) != 0) return false;
  // A line is sent when written: a short job must not wait on the printer's delayed acknowledgement.
  c.socket.SetNoDelay();
  // The printer's answers are acknowledged at once: a printer that holds a small write back until
  // its last one is acknowledged would hold the answer a job's start waits for.
  c.socket.SetQuickAck();
  c.connecting = true;
  return true;
}

// Nothing of a job's lines gathered or asked on the connection: as before its first line.
void ForgetLines(Connection& c) {
  c.pending.clear();
  c.requestsEnd.clear();
  c.held.clear();
  c.ahead = false;
  c.statusAsked = false;
  c.startAnswers = false;
  c.linesRead = false;
}

// Fails the job: the connection is free again and the job stays in its folder.
int Fail(PrinterEntry& p, Connection& c, int result) {
  if (p.state != result) LogPrintf("ip: %d %d %d", p.conn, result, p.procState);
  if (!c.failureLogged && result == kStateOff) c.failureLogged = true;
  c.inUse = false;
  ForgetLines(c);
  p.timer = 0;
  p.procState = kIdle;
  return result;
}

// Reads the status the printer sent and notices a closed connection (or one the printer announced it
// closes). A read that does not fill the buffer took all there was: the next call reads what comes
// after, a close included.
bool StillConnected(Connection& c) {
  char buf[500];
  for (;;) {
    int err = 0;
    const int n = c.socket.Receive(buf, sizeof buf, &err);
    if (n > 0 && c.status.Parse(std::string(buf, static_cast<size_t>(n)))) {
      if (n < static_cast<int>(sizeof buf)) return true;
      continue;
    }
    if (n < 0 && err == net::kWsaEwouldblock) return true;
    c.socket.Close();
    c.connected = false;
    return false;
  }
}

// Appends the status requests DLE EOT 1, 2, 4 to pending (noted as requested once sent: Sent).
void QueueFullStatus(Connection& c) {
  c.pending += StatusRequests({1, 2, 4});
  c.requestsEnd.push_back(c.pending.size());
}

// Takes the n bytes of pending that went out, noting the status requests among them as requested
// (before any answer is read).
void Sent(Connection& c, size_t n) {
  c.sent += n;
  c.pending.erase(0, n);
  size_t out = 0;
  for (; out < c.requestsEnd.size() && c.requestsEnd[out] <= n; ++out)
    for (int r : {1, 2, 4}) c.status.Requested(r);
  c.requestsEnd.erase(c.requestsEnd.begin(), c.requestsEnd.begin() + static_cast<std::ptrdiff_t>(out));
  for (size_t& end : c.requestsEnd) end -= n;
}

// Appends the job's next lines to pending, up to a batch, in the order they go out; linesRead once the
// job has no more lines, the end-of-job status requests then appended (they go in the last lines'
// write) unless the job is only "hex" lines (a drawer kick), which asks no status of its own while
// the status last read lets it print (else its end would fail for good on the status a failed job left).
// The start-of-job status requests go before the first line that is not "hex". When the
// status last read says the printer cannot print (a job failed on it), the line waits for their
// answers: the check before it then sees the printer as it is now (its cover closed or paper put in
// since).
void GatherLines(PrinterEntry& p, Connection& c) {
  c.pending += c.held;
  c.held.clear();
  ReadLine line;   // one for every line of the batch
  while (c.pending.size() < kSendBatch) {
    // Once the job has started, its text lines go a run at a time (each is what its line reads).
    if (c.statusAsked && SpoolReadRun(p, c.pending, kSendBatch - c.pending.size()) > 0) continue;
    if (!SpoolReadLine(p, line)) {
      c.linesRead = true;
      if (c.statusAsked || c.status.Check((p.flags & kPrtPaperless) != 0) != 0) QueueFullStatus(c);
      return;
    }
    if (!line.hex && !c.statusAsked) {   // the start of the job: its full status
      c.statusAsked = true;
      QueueFullStatus(c);
      if (c.status.Check((p.flags & kPrtPaperless) != 0) != 0) {
        c.startAnswers = true;
        c.held = line.bytes;
        return;
      }
    }
    c.pending += line.bytes;   // a line with no bytes sends nothing
  }
}

// The end of the job, its status read: printed unless the status check fails.
int EndJob(PrinterEntry& p, Connection& c) {
  if (const int status = c.status.Check((p.flags & kPrtPaperless) != 0); status != 0) return Fail(p, c, status);
  if (c.failureLogged) {
    LogPrintf("ip: %d OK", p.conn);
    c.failureLogged = false;
  }
  c.inUse = false;
  p.procState = kIdle;
  p.timer = kIdlePollMs;   // its status was read for the job: the idle printer's poll goes on from here
  return 0;
}

// Sends the job's lines while the socket takes them, checking the printer's status before each batch
// of lines, having read what it answered (waited for up to waitMs once; read: by the caller just
// before): -1 while lines or the end-of-job status remain, else the job's result.
int SendLines(PrinterEntry& p, Connection& c, int waitMs, bool read = false) {
  bool waited = false;   // a step waits for the printer's answers once at most
  for (;; read = false) {
    if (!read && !StillConnected(c)) return Fail(p, c, kStateOff);   // lost: the job is printed again later
    if (c.pending.empty()) {
      if (c.startAnswers && c.status.Awaited()) {   // the answers to the start-of-job requests
        if (!waited && c.socket.WaitReadable(waitMs)) {
          waited = true;
          continue;
        }
        return p.timer > 0 ? -1 : Fail(p, c, kStateOff);
      }
      c.startAnswers = false;
      if (c.linesRead) {
        // The end of the job: its status (out of paper, cover, errors), asked once more after its last
        // line, decides. A job of only "hex" lines that asked nothing ends on the status last read,
        // once an answer under way (an idle poll's) is in.
        c.linesRead = false;
        if (!c.statusAsked && !c.status.Awaited()) return EndJob(p, c);
        p.timer = kStatusWaitMs;
        p.procState = kEndWait;
        return -1;
      }
      // Before the lines after the first batch (hex lines and the first batch go on the status the
      // printer last gave, checked when it was read): a printer out of paper, with its cover open or
      // in error keeps the job.
      if (const int status = c.status.Check((p.flags & kPrtPaperless) != 0); c.statusAsked && status != 0)
        return Fail(p, c, status);
      GatherLines(p, c);
      p.timer = kSendWaitMs;
      if (c.pending.empty()) continue;
    }
    // The rest of a batch the socket took in part, once its status is read again (a printer out of
    // paper or with its cover open stops taking the job's bytes, and says why).
    if (const int status = c.status.Check((p.flags & kPrtPaperless) != 0); c.statusAsked && !c.startAnswers && status != 0)
      return Fail(p, c, status);
    int err = 0;
    const int n = c.socket.Send(c.pending.data(), c.pending.size(), &err);
    if (n > 0) {
      const bool whole = static_cast<size_t>(n) == c.pending.size();
      Sent(c, static_cast<size_t>(n));
      p.timer = kSendWaitMs;
      if (whole) continue;
      return -1;   // the socket is full: the rest goes on the next call
    }
    if (n < 0 && err != net::kWsaEwouldblock) {
      c.socket.Close();
      c.connected = false;
      return Fail(p, c, kStateOff);
    }
    return p.timer > 0 ? -1 : Fail(p, c, kStateOffline);
  }
}

// Whether the printer's answer is there within waitMs. A closing thread (look) looks at the socket for
// a moment before it sleeps: a printer close by answers within it, and on a loaded machine a thread
// that sleeps wakes late (after the answer came, 60 to 100 us more for a receipt). Between two looks
// it yields its CPU: the printer's thread (a printer on this machine) may have been put behind the
// closing thread on its CPU, and answers at the yield rather than once the look ends; with nothing
// else waiting for the CPU the yield returns at once.
constexpr auto kStartLook = std::chrono::microseconds(300);
bool AnswerWithin(Connection& c, int waitMs, bool look) {
  if (look && waitMs > 0) {
    const auto until = std::chrono::steady_clock::now() + kStartLook;
    do {
      if (c.socket.WaitReadable(0)) return true;
      std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
  }
  return c.socket.WaitReadable(waitMs);
}

// The job's first lines, gathered while the printer answers the status asked at the job's start, so
// that they go out the moment its answer lets the job start. Only on a status that lets the job print
// (else its first line waits for the full status: GatherLines); TakeAhead puts them back when the
// answer does not let it.
void GatherAhead(PrinterEntry& p, Connection& c) {
  if (!c.pending.empty() || c.statusAsked || c.status.Check((p.flags & kPrtPaperless) != 0) != 0) return;
  c.ahead = true;
  c.aheadNext = p.next;
  c.aheadFlags = p.flags;
  GatherLines(p, c);
}

// The start's answer read: the lines gathered ahead go as they are when its status lets the job print,
// else the job is read again from where it stood, as if nothing had been gathered.
void TakeAhead(PrinterEntry& p, Connection& c) {
  if (!std::exchange(c.ahead, false) || c.status.Check((p.flags & kPrtPaperless) != 0) == 0) return;
  p.next = c.aheadNext;
  p.flags = c.aheadFlags;
  ForgetLines(c);
}

// The printer must answer its status before the job starts.
int StartWait(PrinterEntry& p, Connection& c, int waitMs) {
  if (!StillConnected(c)) return Fail(p, c, kStateOff);
  if (c.status.Awaited()) return p.timer > 0 ? -1 : Fail(p, c, kStateOff);
  TakeAhead(p, c);
  p.procState = kSending;
  return SendLines(p, c, waitMs, true);
}

// A job starts on a connected printer: with "PRINTERIPFETCHRTSTATUS" once the printer has answered its
// status (asked here unless asked already). A printer answers within a moment, which is waited for here
// (up to waitMs, looked for first on a closing thread), so that the job's lines go out in this step
// rather than a tick later.
int StartJob(PrinterEntry& p, Connection& c, int waitMs, bool asked = false, bool look = false) {
  p.procState = kSending;
  if (!FetchStatusAtStart()) return -1;
  if (!asked && !AskStatus(c, {1})) return Fail(p, c, kStateOff);
  p.timer = kStatusWaitMs;
  p.procState = kStartWait;
  GatherAhead(p, c);
  // An answer read already (with the connection's check after the request) is not waited for again.
  if (c.status.Awaited() && !AnswerWithin(c, waitMs, look)) return -1;
  return StartWait(p, c, waitMs);
}

// The connection, not in use by another entry of its address, taken for the printer's job.
void Claim(PrinterEntry& p, Connection& c) {
  c.inUse = true;
  p.next = 0;
  p.retries = 0;
  ForgetLines(c);
}

}  // namespace

void SetIpPrinterPort(uint16_t port) { g_port = port; }

int spoolr_do_ip(PrinterEntry& p) {
  if (p.procState == kInit || p.conn < 0 || p.conn >= static_cast<int>(g_conns.size())) {
    const std::string address = AddressOf(p);
    // No address: the printer cannot be reached; its job stays (it is not counted as printed).
    if (address.empty()) return p.hasJob ? kStateOff : -1;
    int index = -1;
    for (size_t i = 0; i < g_conns.size(); ++i)
      if (g_conns[i]->address == address) index = static_cast<int>(i);
    if (index < 0) {
      g_conns.push_back(std::make_unique<Connection>());
      g_conns.back()->address = address;
      index = static_cast<int>(g_conns.size()) - 1;
    }
    p.conn = index;
    p.procState = kIdle;
    return -1;
  }
  Connection& c = *g_conns[p.conn];
  if (!p.hasJob) {
    // Idle: the status of a connected printer is asked every 5 seconds, so a failure shows at once.
    if (c.connected && !c.inUse && p.timer <= 0 && StillConnected(c)) {
      AskStatus(c, {1});
      p.timer = kIdlePollMs;
    }
    return -1;
  }
  switch (p.procState) {
    case kIdle:
      if (c.inUse) return -1;   // another printer entry with this address is printing
      Claim(p, c);
      if (c.connected && StillConnected(c)) return StartJob(p, c, kStartAnswerWaitMs);
      if (!StartConnect(c)) return Fail(p, c, kStateOff);
      p.timer = kConnectWaitMs;
      p.procState = kConnecting;
      return -1;
    case kConnecting: {
      int err = 0;
      const int r = c.socket.PollConnect(&err);
      if (r < 0) {
        // A printer that does not answer is tried again and again: its failure is logged once.
        if (err != c.connectError) LogPrintf("spoolr_do_ip %s connect %s:%u: %s", p.name.c_str(), c.address.c_str(), g_port, IpErrorName(err));
        c.connectError = err;
        c.connecting = false;
        return Fail(p, c, kStateOff);
      }
      if (r == 0) return p.timer > 0 ? -1 : Fail(p, c, kStateOff);
      c.connecting = false;
      c.connected = true;
      c.connectError = 0;
      c.status.Reset(0);
      return StartJob(p, c, kStartAnswerWaitMs);
    }
    case kStartWait:
      return StartWait(p, c, kStartAnswerWaitMs);
    case kEndWait: {
      // The status asked at the end of the job decides whether it printed.
      if (!StillConnected(c)) return Fail(p, c, kStateOff);
      if (c.status.Awaited() && p.timer > 0) return -1;
      return EndJob(p, c);
    }
    case kSending:
      return SendLines(p, c, kStartAnswerWaitMs);
    default:
      return -91;
  }
}

bool IpPrinterStartsAtOnce(const PrinterEntry& p) {
  if (p.procState != kIdle || p.conn < 0 || p.conn >= static_cast<int>(g_conns.size())) return false;
  const Connection& c = *g_conns[p.conn];
  return c.connected && !c.inUse;
}

bool IpPrinterAskStart(PrinterEntry& p) {
  if (!IpPrinterStartsAtOnce(p) || !FetchStatusAtStart()) return false;
  Connection& c = *g_conns[p.conn];
  // Asked first, then what the printer sent read: the request is on its way while the connection is
  // looked at. A connection found closed then is made again by the work thread, whose connect forgets
  // the request. The request woke the printer's reader: on a loaded machine the system may have put it
  // (a printer on this machine) behind this thread on its CPU, where it would answer only once the
  // job's first steps are made; it goes first (with nothing else waiting, the yield returns at once).
  if (!AskStatus(c, {1})) return false;
  std::this_thread::yield();
  return StillConnected(c);
}

bool IpPrinterStepAtOnce(PrinterEntry& p, int& result, int startWaitMs, bool asked) {
  if (!p.hasJob || p.conn < 0 || p.conn >= static_cast<int>(g_conns.size())) return false;
  Connection& c = *g_conns[p.conn];
  switch (p.procState) {
    case kIdle:
      // A connection to make, or one found lost here, is left to the work thread (a connection just
      // asked was found connected then).
      if (c.inUse || !c.connected || (!asked && !StillConnected(c))) return false;
      Claim(p, c);
      result = StartJob(p, c, startWaitMs, asked, true);
      return true;
    case kStartWait:
      result = StartWait(p, c, 0);
      return true;
    case kSending:
      result = SendLines(p, c, 0);
      return true;
    default:
      return false;
  }
}

uint64_t IpPrinterBytesSent(const PrinterEntry& p) {
  return p.conn < 0 || p.conn >= static_cast<int>(g_conns.size()) ? 0 : g_conns[p.conn]->sent;
}

void IpPrinterWaits(const PrinterEntry& p, std::vector<net::Poller::Ready>& fds) {
  if (!p.hasJob || p.conn < 0 || p.conn >= static_cast<int>(g_conns.size())) return;
  const Connection& c = *g_conns[p.conn];
  if (!c.inUse || !c.socket.IsOpen()) return;
  switch (p.procState) {
    case kConnecting:
      fds.push_back({c.socket.Fd(), net::Poller::kWritable});
      return;
    case kStartWait:
    case kEndWait:
      fds.push_back({c.socket.Fd(), net::Poller::kReadable});
      return;
    case kSending:
      fds.push_back({c.socket.Fd(), net::Poller::kReadable | (c.pending.empty() ? 0u : uint32_t{net::Poller::kWritable})});
      return;
    default:
      return;
  }
}

void IPPrintersClose() { g_conns.clear(); }

const char* IpErrorName(int code) {
  return brenlo::net::SocketErrorText(code);
}

}  // namespace brenlo::spooler
