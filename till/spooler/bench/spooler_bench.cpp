// The spooler's hot paths against the plain operation they stand on; the counter "vs_plain" is the
// ratio of the plain time to ours (1.0: no overhead). The scan for the oldest of 1000 waiting jobs
// against a plain directory listing; the line reader over a 100 KB job against fgets; a local job
// handed over against writing the same bytes and renaming the file; a receipt (40 lines) and a report
// (4,000 lines) from spoolw_close to their last byte at a loopback network printer against the same
// lines sent by hand on a connected socket, and against a plain writer's one write of the job's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/net/Poller.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/LineReader.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolFresh.h"
#include "till/spooler/Spooler.h"
#include "till/spooler/SpoolWriter.h"

namespace {

using namespace brenlo::spooler;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;


brenlo::paths::TempRoot& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    DBExec("INSERT INTO Printers (TillNo, Name, Active, Port, Link) VALUES (1, 'BENCH', 1, 'NUL', 4)");
    return r;
  }();
  return *root;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_ScanOf1000Jobs(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  PrinterListLoad(1);
  const std::string folder = SpoolFolder(1, "BENCH");
  for (int i = 1; i <= 1000; ++i) {
    std::ofstream(folder + brenlo::text::Format("/01%04x.SP1", i)) << "line\r\n";
  }
  PrinterHoldSet(0, "BENCH", true);
  spoolr_look();   // the first scan only prepares the folders
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (PrinterEntry& p : PrinterList()) p.hasJob = false;
    benchmark::DoNotOptimize(spoolr_look());
    auto t1 = Clock::now();
    size_t n = 0;
    fs::file_time_type oldest = fs::file_time_type::max();
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      ++n;
      if (e.last_write_time() < oldest) oldest = e.last_write_time();
    }
    benchmark::DoNotOptimize(n);
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    plain += Seconds(t2 - t1);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  fs::remove_all(folder);
  (void)root;
}
BENCHMARK(BM_ScanOf1000Jobs)->Unit(benchmark::kMillisecond);

void BM_ReadLinesOf100KB(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  std::string job;
  while (job.size() < 100 * 1024) job += "  2 Pint of Lager                 10.40\r\n\x1b!bold\r\n";
  root.Write("BENCH.TXT", job);
  PrinterEntry p;
  p.job.Assign(job, true);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    p.next = 0;
    ReadLine out;
    size_t bytes = 0;
    while (SpoolReadLine(p, out)) bytes += out.bytes.size();
    benchmark::DoNotOptimize(bytes);
    auto t1 = Clock::now();
    FILE* f = std::fopen(root.Path("BENCH.TXT").c_str(), "rb");
    char buf[256];
    size_t plainBytes = 0;
    while (f && std::fgets(buf, sizeof buf, f)) plainBytes += std::strlen(buf);
    if (f) std::fclose(f);
    benchmark::DoNotOptimize(plainBytes);
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    plain += Seconds(t2 - t1);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
}
BENCHMARK(BM_ReadLinesOf100KB)->Unit(benchmark::kMicrosecond);

void BM_CloseOfALocalJob(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  const std::string text(2000, 'x');
  const std::string folder = SpoolFolder(1, "CLOSE");
  double ours = 0, plain = 0;
  int n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SpoolJob* job = spoolw_open1("00CLOSE");
    SpoolWrite(job, text + "\n");
    benchmark::DoNotOptimize(spoolw_close(job, 1));
    auto t1 = Clock::now();
    const std::string tmp = root.Path(brenlo::text::Format("PLAIN%d.SP0", n)), done = root.Path(brenlo::text::Format("PLAIN%d.SP1", n));
    {
      std::ofstream out(tmp, std::ios::binary);
      out << text << "\r\n";
    }
    fs::rename(tmp, done);
    auto t2 = Clock::now();
    ++n;
    ours += Seconds(t1 - t0);
    plain += Seconds(t2 - t1);
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  fs::remove_all(folder);
}
BENCHMARK(BM_CloseOfALocalJob)->Unit(benchmark::kMicrosecond);

// A network printer on loopback: it takes the bytes and answers each status request DLE EOT n with
// "online, no error". The bytes received are counted without the status requests.
struct LoopbackPrinter {
  brenlo::net::TcpSocket listener, peer;
  std::string received;
  void Poll() {
    if (!peer.IsOpen()) listener.Accept(peer);
    char buf[65536];
    int err = 0;
    for (int n; (n = peer.Receive(buf, sizeof buf, &err)) > 0;) {
      // The bytes between status requests are taken a run at a time, as a printer's buffer does.
      int from = 0;
      for (int i = 0; i < n;) {
        const void* dle = std::memchr(buf + i, 0x10, static_cast<size_t>(n - i));
        if (!dle) break;
        const int at = static_cast<int>(static_cast<const char*>(dle) - buf);
        if (at + 2 < n && buf[at + 1] == 0x04) {
          received.append(buf + from, static_cast<size_t>(at - from));
          const char answer = '\x12';
          peer.Send(&answer, 1, &err);
          from = i = at + 3;
        } else {
          i = at + 1;
        }
      }
      received.append(buf + from, static_cast<size_t>(n - from));
    }
  }
  uint16_t Open() {
    if (listener.Listen(0x7F000001, 9100) != 0 && listener.Listen(0x7F000001, 0) != 0) return 0;
    return listener.LocalPort();
  }
};

// Sends all of bytes, waiting while the socket is full for the printer (on its own thread) to take them.
void SendAll(brenlo::net::TcpSocket& client, const std::string& bytes) {
  int err = 0;
  for (size_t done = 0; done < bytes.size();) {
    const int n = client.Send(bytes.data() + done, bytes.size() - done, &err);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      std::vector<brenlo::net::Poller::Ready> ready;
      brenlo::net::WaitAny({{client.Fd(), brenlo::net::Poller::kWritable}}, 1000, ready);
    }
  }
}

// Receives exactly size bytes (the printer's answers).
void ReceiveAll(brenlo::net::TcpSocket& client, char* into, int size) {
  int err = 0;
  for (int got = 0; got < size;) {
    const int n = client.Receive(into + got, static_cast<size_t>(size - got), &err);
    if (n > 0) got += n;
    else if (n == 0 || err != brenlo::net::kWsaEwouldblock) return;
    else client.WaitReadable(1000);
  }
}

PrinterEntry* NetPrinter() {
  for (PrinterEntry& p : PrinterList())
    if (p.name == "NETBENCH") return &p;
  return nullptr;
}

// Drives the spooler in this thread, round after round, until the printer has `bytes` bytes (or the
// job is over when bytes is 0); false after 10 seconds.
bool DriveUntil(LoopbackPrinter& printer, size_t bytes) {
  const auto cap = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < cap) {
    SpoolerTick();
    spoolr_look();
    spoolr_do();
    printer.Poll();
    if (bytes ? printer.received.size() >= bytes : !NetPrinter()->hasJob && !SpoolJobPending(*NetPrinter())) return true;
  }
  return false;
}

// The till's work thread: a spooler round every 10 ms, a scan every 200 ms, and at once, when a job
// closed on this till wakes it, a round (which takes the job from memory), a scan (which takes it from
// its folder when its file came first) and a round again; a round too when the printer of a job under
// way answers or takes more (the spooler's own wait, as ThreadWork waits).
class WorkThread {
 public:
  WorkThread() {
    thread_ = std::thread([this] { Run(); });
  }
  ~WorkThread() {
    stop_ = true;
    SpoolWakeInterrupt();
    thread_.join();
  }
  // Whether the network printer's job is over (nothing printing, nothing waiting).
  bool Idle() {
    std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
    return !NetPrinter()->hasJob && !SpoolJobPending(*NetPrinter());
  }

 private:
  void Run() {
    auto next = Clock::now();
    int sinceScan = 0;
    while (!stop_) {
      next += std::chrono::milliseconds(10);
      const SpoolerWoke woke = SpoolerWaitUntil(next);
      if (stop_) break;
      if (woke != SpoolerWoke::kTime) {
        if (woke != SpoolerWoke::kSignal) spoolr_do();
        if (woke == SpoolerWoke::kJob) {
          spoolr_look();
          spoolr_do();
        }
        if (Clock::now() < next) {
          next -= std::chrono::milliseconds(10);
          continue;
        }
      }
      SpoolerTick();
      spoolr_do();
      if ((sinceScan += 10) >= 200) {
        sinceScan = 0;
        spoolr_look();
      }
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The printer on its own thread, as a printer is: it answers the status requests as they come and
// notes when the bytes of a job are all there. It sleeps until bytes come, looking at its stop every
// 50 ms (waking every millisecond, two such threads were noise for the threads timed).
class PrinterThread {
 public:
  explicit PrinterThread(LoopbackPrinter& printer) : printer_(printer) {
    thread_ = std::thread([this] {
      while (!stop_) {
        if (printer_.peer.IsOpen()) printer_.peer.WaitReadable(50);
        else printer_.listener.WaitReadable(50);
        std::lock_guard<std::mutex> hold(lock_);
        printer_.Poll();
        if (expected_ && printer_.received.size() >= expected_) {
          expected_ = 0;
          last_ = Clock::now();
          done_.notify_all();
        }
      }
    });
  }
  ~PrinterThread() {
    stop_ = true;
    thread_.join();
  }
  void Expect(size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    printer_.received.clear();
    expected_ = bytes;
  }
  // When the last byte came; false after 10 seconds without it.
  bool LastByte(Clock::time_point& at) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!done_.wait_for(hold, std::chrono::seconds(10), [this] { return expected_ == 0; })) return false;
    at = last_;
    return true;
  }

 private:
  LoopbackPrinter& printer_;
  std::mutex lock_;
  std::condition_variable done_;
  size_t expected_ = 0;
  Clock::time_point last_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_JobToANetworkPrinter(benchmark::State& state) {
  brenlo::paths::TempRoot& root = Site();
  (void)root;
  static LoopbackPrinter printer;
  static bool ready = [] {
    const uint16_t port = printer.Open();
    SetIpPrinterPort(port);
    DBExec("INSERT INTO Printers (TillNo, Name, Active, Port, Link) VALUES (1, 'NETBENCH', 1, '127.0.0.1', 5)");
    PrinterListLoad(1);
    return port != 0;
  }();
  if (!ready) {
    state.SkipWithError("no loopback listener");
    return;
  }
  const int lines = static_cast<int>(state.range(0));
  auto print = [&] {
    SpoolJob* job = spoolw_open("00NETBENCH");
    for (int i = 0; i < lines; ++i) SpoolWrite(job, brenlo::text::Format("%3d Pint of Lager                 10.40\n", i % 100));
    return job;
  };
  // One job first: the folder, the connection and the bytes the printer gets.
  printer.received.clear();
  spoolw_close(print(), 1);
  if (!DriveUntil(printer, 0)) {
    state.SkipWithError("the first job did not print");
    return;
  }
  const std::string bytes = printer.received;
  std::vector<std::string> sent;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find('\n', start);
    const size_t stop = end == std::string::npos ? bytes.size() : end + 1;
    sent.push_back(bytes.substr(start, stop - start));
    start = stop;
  }
  LoopbackPrinter byHand;
  brenlo::net::TcpSocket client;
  int err = 0;
  if (byHand.listener.Listen(0x7F000001, 0) != 0 || client.Connect(0x7F000001, byHand.listener.LocalPort()) != 0) {
    state.SkipWithError("no socket for the writes by hand");
    return;
  }
  client.SetNoDelay();
  client.SetQuickAck();
  while (client.PollConnect(&err) == 0 || !byHand.peer.IsOpen()) byHand.Poll();
  LoopbackPrinter plainPrinter;
  brenlo::testkit::PlainTcpClient plainWriter;   // a plain writer's connection to the printer
  if (plainPrinter.listener.Listen(0x7F000001, 0) != 0 || !plainWriter.Connect(plainPrinter.listener.LocalPort())) {
    state.SkipWithError("no socket for the plain writer");
    return;
  }
  while (!plainPrinter.peer.IsOpen()) plainPrinter.Poll();
  // From here the spooler and the printers run on threads of their own, as on the till; this thread
  // closes the jobs, as the till's trading thread does, and makes the writes by hand. Both sides write
  // to the same kind of listener, a printer on a thread of its own, and are timed to their last byte
  // there.
  PrinterThread printing(printer), byHandPrinting(byHand), plainPrinting(plainPrinter);
  WorkThread work;
  double ours = 0, plain = 0, close = 0, oneWrite = 0;
  std::vector<double> oursEach, plainEach, oneWriteEach;   // for the medians: a few slow jobs weigh on the means
  for (auto _ : state) {
    state.PauseTiming();
    SpoolJob* job = print();
    printing.Expect(bytes.size());
    byHandPrinting.Expect(bytes.size());
    state.ResumeTiming();
    auto t0 = Clock::now();
    spoolw_close(job, 1);
    const auto closed = Clock::now();
    Clock::time_point last{};
    const bool printed = printing.LastByte(last);
    const auto t1 = std::max(closed, Clock::now());
    // The exchange the spooler has with the printer, by hand: the status asked at the job's start and
    // its answer awaited, then the full status asked and the lines sent, one write each (the answers to
    // those, and the end-of-job status, come after the last byte, outside both times).
    char answers[3];
    SendAll(client, "\x10\x04\x01");
    ReceiveAll(client, answers, 1);
    SendAll(client, "\x10\x04\x01\x10\x04\x02\x10\x04\x04");
    for (const std::string& line : sent) SendAll(client, line);
    Clock::time_point t2{};
    const bool byHandPrinted = byHandPrinting.LastByte(t2);
    // The three answers to the full status, so that the next job's start waits for its own.
    ReceiveAll(client, answers, 3);
    // The same exchange by a plain writer, the job's bytes in one write as the spooler sends them (a
    // counter of its own, beside the limit): a blocking socket, the status asked and its answer read,
    // then the full status and the job in one write.
    const std::string jobBytes = "\x10\x04\x01\x10\x04\x02\x10\x04\x04" + bytes;
    plainPrinting.Expect(bytes.size());
    const auto t3 = Clock::now();
    bool plainWritten = plainWriter.Send("\x10\x04\x01") && plainWriter.ReceiveExactly(answers, 1) && plainWriter.Send(jobBytes);
    Clock::time_point t4{};
    const bool oneWritePrinted = plainWritten && plainPrinting.LastByte(t4);
    plainWritten = plainWritten && plainWriter.ReceiveExactly(answers, 3);
    if (!byHandPrinted || !oneWritePrinted || !plainWritten) {
      state.SkipWithError("the writes by hand did not reach their printer");
      break;
    }
    state.PauseTiming();
    bool over = printed;
    for (const auto cap = Clock::now() + std::chrono::seconds(10); over && !work.Idle();)
      over = Clock::now() < cap;
    if (!over) {
      state.SkipWithError("a job did not print");
      break;
    }
    state.ResumeTiming();
    ours += Seconds(last - t0);
    close += Seconds(closed - t0);
    plain += Seconds(t2 - t1);
    oneWrite += Seconds(t4 - t3);
    oursEach.push_back(Seconds(last - t0));
    plainEach.push_back(Seconds(t2 - t1));
    oneWriteEach.push_back(Seconds(t4 - t3));
  }
  state.counters["vs_plain"] = ours > 0 ? plain / ours : 0;
  const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1;
  state.counters["job_s"] = ours / n;
  state.counters["by_hand_s"] = plain / n;
  // spoolw_close's own time: it returns once the job's file is durable (or the job printed).
  state.counters["close_s"] = close / n;
  state.counters["one_write_s"] = oneWrite / n;
  state.counters["job_p50_s"] = Median(oursEach);
  state.counters["by_hand_p50_s"] = Median(plainEach);
  state.counters["one_write_p50_s"] = Median(oneWriteEach);
}
BENCHMARK(BM_JobToANetworkPrinter)->Arg(40)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("receipt of 40 lines to a network printer, job to last byte", "BM_JobToANetworkPrinter/40", "job_s",
                "by_hand_s", 0.5),
       InOneRun("report of 4,000 lines to a network printer", "BM_JobToANetworkPrinter/4000", "job_s", "by_hand_s", 0.5),
       // The same against a plain writer that sends the job in one write as the spooler does.
       InOneRun("receipt of 40 lines, against the job in one plain write", "BM_JobToANetworkPrinter/40", "job_s",
                "one_write_s", 0.8),
       InOneRun("report of 4,000 lines, against the job in one plain write", "BM_JobToANetworkPrinter/4000", "job_s",
                "one_write_s", 0.8),
       // The same by the medians of the jobs' times: the machine's slow moments weigh less than on the means.
       InOneRun("receipt of 40 lines, against one plain write, medians", "BM_JobToANetworkPrinter/40", "job_p50_s",
                "one_write_p50_s", 0.8),
       InOneRun("report of 4,000 lines, against one plain write, medians", "BM_JobToANetworkPrinter/4000",
                "job_p50_s", "one_write_p50_s", 0.8)});
}
