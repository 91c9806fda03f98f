// BrenloTill started and stopped as a program: start to "running" (its "Thread COrvantApp" line, logged
// when the worker threads start) on a new root and on an existing site, and the time from a stop
// request (the STOP file, or SIGTERM) to the end of the process. The STOP file is looked for by the
// background tick every 200 ms, so its figure holds up to that much waiting for the check: the file is
// written at phases spread over a second (a second after "running", then 200 ms later each run), so
// that the mean holds the check's mean wait; the signal's figure is the stop itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Variant.h"
#include "platform/testkit/BenchRatio.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// One run of the till on the selected root.
class TillRun {
 public:
  explicit TillRun(const std::string& root) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("BRENLO_ROOT", root.c_str(), 1);
      setenv("BRENLO_HEADLESS", "1", 1);
      setenv("BRENLO_NETPORT", "0", 1);
      setenv("BRENLO_ANSWER", "yes", 1);   // a new root takes the built-in demo settings
      if (!std::freopen("/dev/null", "w", stderr)) _exit(126);
      execl(BRENLO_TILL_EXE, BRENLO_TILL_EXE, "localhost=7", "-u", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TillRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Waits (at most a minute) until the log holds text.
  bool WaitForLog(const char* text) const {
    for (auto until = Clock::now() + std::chrono::minutes(1); Clock::now() < until;) {
      // mapped each time: the till picks the letter case of the folders it makes
      if (FILE* f = std::fopen(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT").c_str(), "rb")) {
        std::string bytes;
        char buffer[8192];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
        if (bytes.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Waits (at most a minute) for the process to end; true when it ended with status 0.
  bool WaitExit() {
    for (auto until = Clock::now() + std::chrono::minutes(1); Clock::now() < until;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Never pid -1 (a failed fork): that would signal every process of the user.
  void Signal() const {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
};

void WriteStopFile() {
  if (FILE* f = std::fopen(brenlo::paths::Map("DATA\\STOP.TXT").c_str(), "wb")) {
    std::fputs("BENCH\r\n", f);
    std::fclose(f);
  }
}

// One start to stopped, its timed part added to toRunning and toExit; false (with the error set) when
// the till did not run or stop.
bool StartAndStop(benchmark::State& state, const std::string& root, bool byStopFile, int run, double& toRunning,
                  double& toExit) {
  const Clock::time_point start = Clock::now();
  TillRun till(root);
  if (!till.WaitForLog("Thread COrvantApp")) {
    state.SkipWithError("the till did not reach running");
    return false;
  }
  const Clock::time_point running = Clock::now();
  if (byStopFile) std::this_thread::sleep_for(std::chrono::milliseconds(1000 + 200 * (run % 5)));
  const Clock::time_point stop = Clock::now();
  if (byStopFile) WriteStopFile();
  else till.Signal();
  if (!till.WaitExit()) {
    state.SkipWithError("the till did not stop, or not with status 0");
    return false;
  }
  const Clock::time_point ended = Clock::now();
  toRunning += Seconds(start, running);
  toExit += Seconds(stop, ended);   // the phase wait before the stop file is left out
  return true;
}

// One timed iteration.
bool TimedStartAndStop(benchmark::State& state, const std::string& root, bool byStopFile, int run, double& toRunning,
                       double& toExit) {
  const double before = toRunning + toExit;
  if (!StartAndStop(state, root, byStopFile, run, toRunning, toExit)) return false;
  state.SetIterationTime(toRunning + toExit - before);
  return true;
}

void Report(benchmark::State& state, double toRunning, double toExit) {
  const double n = static_cast<double>(state.iterations());
  state.counters["start_to_running_s"] = toRunning / n;
  state.counters["stop_to_exit_s"] = toExit / n;
}

// A new root each time: the till creates and sets up its databases, runs, and is stopped.
void BM_NewRootStartToStopped(benchmark::State& state) {
  const bool byStopFile = state.range(0) == 1;
  double toRunning = 0, toExit = 0;
  int run = 0;
  for (auto _ : state) {
    brenlo::paths::TempRoot root;
    if (!TimedStartAndStop(state, root.Root(), byStopFile, run++, toRunning, toExit)) return;
  }
  Report(state, toRunning, toExit);
}

// An existing site (set up by a first run outside the timing): the start of every day.
void BM_ExistingSiteStartToStopped(benchmark::State& state) {
  const bool byStopFile = state.range(0) == 1;
  brenlo::paths::TempRoot root;
  double toRunning = 0, toExit = 0;
  if (!StartAndStop(state, root.Root(), false, 0, toRunning, toExit)) return;
  toRunning = toExit = 0;
  int run = 0;
  for (auto _ : state) {
    std::filesystem::remove(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"));
    if (!TimedStartAndStop(state, root.Root(), byStopFile, run++, toRunning, toExit)) return;
  }
  Report(state, toRunning, toExit);
}

// The columns of the site's products table, read by plain SQLite from the file the till made.
std::vector<std::string> ProductColumns() {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  const std::string file = brenlo::paths::InstallRoot() + "/SQLDATA/BRENLODB81.db";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM Products", -1, &st, nullptr) == SQLITE_OK)
      for (int i = 0; i < sqlite3_column_count(st); ++i) names.emplace_back(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return names;
}

// The site's catalogue grown to `count` products: copies of its first product under new numbers, in
// one transaction through the database layer the till reads it with. False when that failed.
bool GrowCatalogue(int count) {
  const std::vector<std::string> columns = ProductColumns();
  if (columns.empty()) return false;
  std::string into, rest;   // the columns, and the select list after PLU and Description
  for (const std::string& name : columns) {
    const std::string quoted = "[" + name + "]";
    into += (into.empty() ? "" : ",") + quoted;
    if (name != "PLU" && name != "Description") rest += "," + quoted;
  }
  try {
    brenlo::sql::Connection c;
    c.Open("Provider=SQLOLEDB;Server=;Database=BRENLODB81");
    const std::string first = c.QueryValue("SELECT MIN(PLU) FROM Products").AsText();
    const int have = c.QueryValue("SELECT COUNT(*) FROM Products").AsI4();
    // PLU and Description lead the column list, as the table has them
    if (columns.size() < 2 || columns[0] != "PLU" || columns[1] != "Description") return false;
    // One copy numbered 5,000,000, then the copies doubled under the next numbers until there are enough.
    const int64_t base = 5000000, want = count - have;
    c.BeginTrans();
    if (want > 0)
      c.Execute("INSERT INTO Products (" + into + ") SELECT " + std::to_string(base) + ", 'Catalogue'" + rest +
                " FROM Products WHERE PLU=" + first);
    for (int64_t made = 1; made < want; made *= 2)
      c.Execute("INSERT INTO Products (" + into + ") SELECT PLU + " + std::to_string(made) + ", Description" + rest +
                " FROM Products WHERE PLU >= " + std::to_string(base) + " AND PLU < " +
                std::to_string(base + std::min(made, want - made)));
    c.CommitTrans();
    return c.QueryValue("SELECT COUNT(*) FROM Products").AsI4() >= count;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the catalogue could not be grown: %s\n", e.what());
    return false;
  }
}

// The start alone on an existing site, many times over: the median and the 90th percentile of start
// to "running", held to the budget of 0.2 s (stopped by SIGTERM, outside the figure). Argument: the
// products of the catalogue (0: the demo site's own).
void BM_ExistingSiteStart(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  double toRunning = 0, toExit = 0;
  if (!StartAndStop(state, root.Root(), false, 0, toRunning, toExit)) return;
  if (state.range(0) > 0 && !GrowCatalogue(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the catalogue could not be grown");
    return;
  }
  std::vector<double> starts;
  for (auto _ : state) {
    std::filesystem::remove(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"));
    toRunning = toExit = 0;
    if (!StartAndStop(state, root.Root(), false, 0, toRunning, toExit)) return;
    starts.push_back(toRunning);
    state.SetIterationTime(toRunning);
  }
  std::sort(starts.begin(), starts.end());
  state.counters["p50_s"] = starts[starts.size() / 2];
  state.counters["p90_s"] = starts[starts.size() * 9 / 10];
}
BENCHMARK(BM_ExistingSiteStart)->ArgName("products")->Arg(0)->Arg(100000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument 0: stopped by SIGTERM; 1: stopped by the STOP file.
BENCHMARK(BM_NewRootStartToStopped)->ArgName("stopfile")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExistingSiteStartToStopped)->ArgName("stopfile")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  return brenlo::bench::RatioMain(argc, argv,
                                  {{"till start to running, existing site, p50 over 40 starts",
                                    Figure{"BM_ExistingSiteStart/products:0", "p50_s"}, Figure::Fixed(0.2), 1.0},
                                   {"till start to running, 100,000 products, p50 over 40 starts",
                                    Figure{"BM_ExistingSiteStart/products:100000", "p50_s"}, Figure::Fixed(0.2), 1.0}});
}
