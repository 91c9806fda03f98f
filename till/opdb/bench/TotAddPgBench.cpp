// TotAdd on a PostgreSQL server of its own (the site's computer mapped to it): 20,000 calls spread over
// 1,000 till total rows, against the same updates through plain libpq prepared statements (update in
// place, insert when no row changed), each call its own commit as TotAdd's are.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "db/KWDB8.h"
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

void BM_TotAddOnServer(benchmark::State& state) {
  brenlo::opdb::BenchSite();
  CTillData totals;
  for (auto _ : state) {
    totals.ZeroTotals(0);
    for (int n = 0; n < kCalls; ++n) {
      const int row = n % kRows;
      if (totals.TillTotAdd(0, 1, 1 + row % 2, "payms", row / 2, n % 7 + 1, 1.0) != 0) {
        state.SkipWithError("TotAdd failed");
        return;
      }
    }
  }
  state.counters["calls_per_second"] = benchmark::Counter(static_cast<double>(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PlainLibpqUpdateElseInsert(benchmark::State& state) {
  PGconn* c = PQconnectdb((Server().Libpq() + " dbname=postgres").c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    state.SkipWithError("no plain connection");
    PQfinish(c);
    return;
  }
  PQclear(PQexec(c, "CREATE TABLE plain_totals (tottype integer NOT NULL, tillno integer NOT NULL, drawer integer NOT NULL, "
                    "fieldname text NOT NULL, fieldindex integer NOT NULL, totvalue numeric(19,4) NOT NULL, "
                    "totqty numeric(19,4) NOT NULL, PRIMARY KEY (tottype, tillno, drawer, fieldname, fieldindex))"));
  PQclear(PQprepare(c, "upd", "UPDATE plain_totals SET totvalue = totvalue + $1, totqty = totqty + $2 WHERE tottype = $3 AND "
                              "tillno = $4 AND drawer = $5 AND fieldname = $6 AND fieldindex = $7", 7, nullptr));
  PQclear(PQprepare(c, "ins", "INSERT INTO plain_totals VALUES ($3, $4, $5, $6, $7, $1, $2)", 7, nullptr));
  for (auto _ : state) {
    PQclear(PQexec(c, "UPDATE plain_totals SET totvalue = 0, totqty = 0 WHERE tottype = 0"));
    for (int n = 0; n < kCalls; ++n) {
      const int row = n % kRows;
      const std::string value = std::to_string(n % 7 + 1) + ".00", drawer = std::to_string(1 + row % 2),
                        index = std::to_string(row / 2);
      const char* values[] = {value.c_str(), "1", "0", "1", drawer.c_str(), "payms", index.c_str()};
      PGresult* r = PQexecPrepared(c, "upd", 7, values, nullptr, nullptr, 0);
      const bool none = PQresultStatus(r) == PGRES_COMMAND_OK && std::string(PQcmdTuples(r)) == "0";
      PQclear(r);
      if (none) PQclear(PQexecPrepared(c, "ins", 7, values, nullptr, nullptr, 0));
    }
  }
  PQfinish(c);
  state.counters["calls_per_second"] = benchmark::Counter(static_cast<double>(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PlainLibpqUpdateElseInsert)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TotAddOnServer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("calls_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = it->second.value;
    }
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
  const double totAdd = reporter.rates["BM_TotAddOnServer"], plain = reporter.rates["BM_PlainLibpqUpdateElseInsert"];
  if (totAdd > 0 && plain > 0)
    std::printf("TotAdd on PostgreSQL at %.2f of plain libpq update-else-insert (goal 0.8)\n", totAdd / plain);
  DBClose();
  return 0;
}
