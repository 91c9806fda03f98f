// TotAdd on a PostgreSQL server of its own (the site's computer mapped to it): 20,000 calls spread over
// 1,000 till total rows made anew in each pass, against the same updates through plain libpq prepared
// statements (update in place, insert when no row changed), each call its own commit as TotAdd's are.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/PgTestServer.h"
#include "till/opdb/TillData.h"
#include "till/opdb/bench/BenchSite.h"

namespace {

constexpr int kCalls = 20000;
constexpr int kRows = 1000;

brenlo::testkit::OwnPgServer& Server() {
  static brenlo::testkit::OwnPgServer server;
  return server;
}

// One side's pass: kCalls additions over kRows rows that do not exist yet, so that each pass makes
// every row once (its first addition) and adds to it nineteen times; seconds, or -1.
double TotAddPass(CTillData& totals) {
  if (totals.Exec("DELETE FROM TillTotals WHERE TotType=0") != 1) return -1;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < kCalls; ++n) {
    const int row = n % kRows;
    if (totals.TillTotAdd(0, 1, 1 + row % 2, "payms", row / 2, n % 7 + 1, 1.0) != 0) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same additions through plain libpq prepared statements: update in place, insert when no row changed.
class PlainLimit {
 public:
  PlainLimit() : c_(PQconnectdb((Server().Libpq() + " dbname=postgres").c_str())) {
    if (PQstatus(c_) != CONNECTION_OK) return;
    PQclear(PQexec(c_, "DROP TABLE IF EXISTS plain_totals"));
    PQclear(PQexec(c_, "CREATE TABLE plain_totals (tottype integer NOT NULL, tillno integer NOT NULL, drawer integer NOT NULL, "
                       "fieldname text NOT NULL, fieldindex integer NOT NULL, totvalue numeric(19,4) NOT NULL, "
                       "totqty numeric(19,4) NOT NULL, PRIMARY KEY (tottype, tillno, drawer, fieldname, fieldindex))"));
    PQclear(PQprepare(c_, "upd", "UPDATE plain_totals SET totvalue = totvalue + $1, totqty = totqty + $2 WHERE tottype = $3 AND "
                                 "tillno = $4 AND drawer = $5 AND fieldname = $6 AND fieldindex = $7", 7, nullptr));
    PQclear(PQprepare(c_, "ins", "INSERT INTO plain_totals VALUES ($3, $4, $5, $6, $7, $1, $2)", 7, nullptr));
    ok_ = true;
  }
  ~PlainLimit() { PQfinish(c_); }
  PlainLimit(const PlainLimit&) = delete;
  PlainLimit& operator=(const PlainLimit&) = delete;

  double Pass() {
    if (!ok_) return -1;
    PQclear(PQexec(c_, "DELETE FROM plain_totals"));
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kCalls; ++n) {
      const int row = n % kRows;
      const std::string value = std::to_string(n % 7 + 1) + ".00", drawer = std::to_string(1 + row % 2),
                        index = std::to_string(row / 2);
      const char* values[] = {value.c_str(), "1", "0", "1", drawer.c_str(), "payms", index.c_str()};
      PGresult* r = PQexecPrepared(c_, "upd", 7, values, nullptr, nullptr, 0);
      const bool failed = PQresultStatus(r) != PGRES_COMMAND_OK;
      const bool none = !failed && std::string(PQcmdTuples(r)) == "0";
      PQclear(r);
      if (failed) return -1;
      if (none) PQclear(PQexecPrepared(c_, "ins", 7, values, nullptr, nullptr, 0));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  PGconn* c_;
  bool ok_ = false;
};

// TotAdd and its limit in turn, kRounds passes of each in the order TotAdd, limit, limit, TotAdd ...,
// so that a server whose speed drifts during the run weighs on both alike: each side's figure is the
// median of its passes, and the ratios of the rounds show the spread.
constexpr int kRounds = 5;

void BM_TotAddBesidePlain(benchmark::State& state) {
  brenlo::opdb::BenchSite();
  CTillData totals;
  PlainLimit plain;
  brenlo::bench::Alternated runs;
  for (auto _ : state) {
    const int failed = brenlo::bench::Alternate(kRounds, [&] { return TotAddPass(totals); }, [&] { return plain.Pass(); }, runs);
    if (failed) {
      state.SkipWithError(failed == 1 ? "TotAdd failed" : "the plain limit failed");
      return;
    }
    state.SetIterationTime(brenlo::bench::Median(runs.project));
  }
  state.counters["calls_per_second"] = kCalls / brenlo::bench::Median(runs.project);
  state.counters["limit_calls_per_second"] = kCalls / brenlo::bench::Median(runs.limit);
  state.counters["ratio_min"] = *std::min_element(runs.ratio.begin(), runs.ratio.end());
  state.counters["ratio_max"] = *std::max_element(runs.ratio.begin(), runs.ratio.end());
}

BENCHMARK(BM_TotAddBesidePlain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      for (const auto& [name, counter] : run.counters) rates[name] = counter.value;
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Server().Up()) {
    std::fprintf(stderr, "cannot start a PostgreSQL server (scripts/pgserver)\n");
    return 1;
  }
  brenlo::opdb::BenchSiteOnServer(Server().MapEntry());
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double totAdd = reporter.rates["calls_per_second"], plain = reporter.rates["limit_calls_per_second"];
  if (totAdd > 0 && plain > 0) {
    std::printf("TotAdd on PostgreSQL at %.2f of plain libpq update-else-insert (goal 0.8; rounds %.2f to %.2f)\n",
                totAdd / plain, reporter.rates["ratio_min"], reporter.rates["ratio_max"]);
    // The row of scripts/demo speed's table: the medians of the passes, then the slowest round's ratio.
    std::printf("\nratio: TotAdd on PostgreSQL, 20,000 calls (medians) | %.3g s | %.3g s | %.3g | 0.8\n", kCalls / totAdd,
                kCalls / plain, totAdd / plain);
    std::printf("ratio: TotAdd on PostgreSQL, its slowest round | - | - | %.3g | 0.8\n", reporter.rates["ratio_min"]);
  }
  DBClose();
  return 0;
}
