// Folding 1000 closed sales of 50 lines each, as a till that is not the master and as the master, against
// plain SQLite prepared statements doing the same work: for each sale, in one transaction, an update of
// every totals row the sale adds to (insert when the row is missing), in the same durability mode (WAL,
// synchronous NORMAL). The rows are the ones the fold leaves in the totals tables: every sale of the
// run has the same lines, so each sale adds to each of them once. The master's limit also keeps each
// sale's history as durably as the master does, with the bytes of the master's own files: the archive
// copy of its file and its history script, each written under a temporary name and renamed, synced 32
// sales at a time with their two folders. The fold and its limit run in turn, several passes each, and
// print the median sales per second of each side and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kSales = 1000, kLines = 50;
const char* const kTotalsTables[] = {"TillTotals", "ProdSales", "DeptSales", "GrpSales",
                                     "SrvrSales",  "SrvrSalesPlus", "MoreTotals"};

std::string Pristine() { return brenlo::paths::InstallRoot() + "/pristine"; }

// A site with 50 products in one department, a started day, and the 1000 sales queued once and kept.
void Site() {
  static bool made = [] {
    auto* root = &brenlo::opdb::BenchSite();
    brenlo::paths::MakeDirs(root->Path("DATA/TRN8"));
    g_IsMaster = 1;
    DBExec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (1, 1, 'Bar')");
    for (int p = 0; p < kLines; ++p)
      DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Dept, Price1, PriceType) VALUES (%d, 'P%d', "
                                  "1, 2.50, 2)",
                                  3000 + p, p)
                 .c_str());
    CTillData data;
    tillstate_def day;
    std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", "2026-12-17 06:00:00");
    data.SaveTillState(0, day);
    for (int n = 1; n <= kSales; ++n) {
      CTransaction t;
      t.SetTrnNo((1u << 24) | static_cast<uint32_t>(n));
      t.Begin(0);
      for (int p = 0; p < kLines; ++p) {
        item5_def it;
        it.PluID = 3000 + static_cast<uint64_t>(p);
        it.Amount = it.Price = 250;
        it.Quantity = it.QuantityOriginal = 1;
        it.VATBand = 1;
        it.ItemFlags = itemflags::kPriceByHand;
        t.AddItem(it);
      }
      t.AddPayment(1, t.head.TotValue, 0, 0);
    }
    brenlo::file::FileRename(ConsolQueueFolder(), Pristine());
    return true;
  }();
  (void)made;
}

void QueueAll() {
  const std::string queue = ConsolQueueFolder();
  brenlo::paths::MakeDirs(queue);
  brenlo::file::FileList(Pristine(), "*.TRQ", [&](const std::string& name, uint32_t) {
    std::string bytes;
    if (FILE* in = std::fopen((Pristine() + "/" + name).c_str(), "rb")) {
      char buf[65536];
      size_t got;
      while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, got);
      std::fclose(in);
    }
    if (FILE* out = std::fopen((queue + "/" + name).c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  });
}

bool PassOk() { return true; }
int PutOk(int, const char*, const char*) { return 0; }
int RenameOk(int, const char*, const char*) { return 0; }

// The key of every totals row, as "table|columns..." texts.
std::vector<std::string> TotalsRows() {
  std::vector<std::string> keys;
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0);
  for (const char* table : kTotalsTables) {
    brenlo::sql::Recordset rs;
    rs.Open(conn->Connection(), std::string("SELECT * FROM ") + table, brenlo::sql::CursorType::Static, false);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string key = table;
      for (int c = 0; c < rs.FieldCount(); ++c) {
        const std::string column = rs.FieldName(c);
        if (column == "TotValue" || column == "TotQty") continue;
        key += '|';
        key += brenlo::sql::DisplayText(rs.GetValue(c));
      }
      keys.push_back(key);
    }
  }
  return keys;
}

// The bytes of the first sale's archive copy and history script, as the master's fold wrote them.
struct HistoryBytes {
  std::vector<uint8_t> copy, script;
};
HistoryBytes& History() {
  static HistoryBytes bytes;
  return bytes;
}

// One pass over the 1000 queued sales, folded into cleared totals (on the master also a cleared
// history); the files pass on to a master that takes them at once. The seconds of the pass alone, or a
// negative number when not every sale was folded.
double FoldPass() {
  brenlo::consolidation::ConsolClearAll();
  brenlo::consolidation::ConsolRingReset();
  QueueAll();
  brenlo::consolidation::CConsol consol(brenlo::consolidation::ConsolSettings{});
  const auto start = std::chrono::steady_clock::now();
  const int folded = consol.ConsolDo1();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return folded == kSales ? seconds : -1;
}

// The bytes of the first sale's archive copy and history script, as the master's fold wrote them.
void TakeHistory(benchmark::State& state) {
  const uint32_t first = (1u << 24) | 1u;
  const std::string history = brenlo::paths::InstallRoot() + "\\TRANHIST\\";
  brenlo::file::ReadWholeFile(brenlo::paths::Map(history + brenlo::text::Format("%08x.TRN", first)), History().copy);
  brenlo::file::ReadWholeFile(brenlo::paths::Map(history + brenlo::text::Format("SQL\\%08x.SQL", first)),
                              History().script);
  if (History().copy.empty() || History().script.empty()) state.SkipWithError("no history files were written");
}

// Each iteration folds the 1000 queued sales once.
void FoldRuns(benchmark::State& state) {
  const brenlo::consolidation::ConsolNet net{&PassOk, &PutOk, &RenameOk};
  brenlo::consolidation::ConsolNetSet(&net);
  for (auto _ : state) {
    const double seconds = FoldPass();
    if (seconds < 0) state.SkipWithError("not every sale was folded");
    state.SetIterationTime(seconds > 0 ? seconds : 1e-9);
  }
  state.counters["sales_per_second"] =
      benchmark::Counter(static_cast<double>(kSales) * state.iterations(), benchmark::Counter::kIsRate);
  brenlo::consolidation::ConsolNetSet(nullptr);
}

// The master's history of one sale by hand: its archive copy and its script, each written under a
// temporary name and renamed; every 32 sales (and at the end) the files written since are synced, then
// their folders.
class HistoryByHand {
 public:
  explicit HistoryByHand(std::string folder) : folder_(std::move(folder)) { brenlo::paths::MakeDirs(folder_ + "/SQL"); }
  bool Write(int sale) {
    if (!Put(folder_ + brenlo::text::Format("/%08x.TRN", sale), History().copy) ||
        !Put(folder_ + brenlo::text::Format("/SQL/%08x.SQL", sale), History().script))
      return false;
    return unsynced_.size() < 2 * 32 || Sync();
  }
  bool Sync() {
    bool ok = true;
    for (const std::string& path : unsynced_) {
      brenlo::testkit::RawFile file;
      ok = file.Open(path, brenlo::testkit::RawFile::Mode::kRead) && file.Sync() && ok;
    }
    if (!unsynced_.empty()) {
      brenlo::file::SyncFolderOf(unsynced_[0]);
      brenlo::file::SyncFolderOf(unsynced_[1]);
    }
    unsynced_.clear();
    return ok;
  }

 private:
  bool Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    brenlo::testkit::RawFile file;
    if (!file.Open(temp, brenlo::testkit::RawFile::Mode::kWriteNew) || file.Write(bytes.data(), bytes.size()) < 0)
      return false;
    file.Close();
    if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
    unsynced_.push_back(path);
    return true;
  }
  std::string folder_;
  std::vector<std::string> unsynced_;
};

// The limit: the same rows with plain SQLite prepared statements, and on the master each sale's history
// by hand.
class PlainLimit {
 public:
  explicit PlainLimit(bool master) : master_(master), history_(brenlo::paths::InstallRoot() + "/plainhist") {
    const std::string path = brenlo::paths::InstallRoot() + "/plain.db";
    std::remove(path.c_str());
    ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
          sqlite3_exec(db_,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE Totals (Row TEXT NOT NULL "
                       "PRIMARY KEY, TotValue INTEGER NOT NULL, TotQty INTEGER NOT NULL)",
                       nullptr, nullptr, nullptr) == SQLITE_OK &&
          sqlite3_prepare_v2(db_, "UPDATE Totals SET TotValue=TotValue+?2, TotQty=TotQty+?3 WHERE Row=?1", -1, &update_,
                             nullptr) == SQLITE_OK &&
          sqlite3_prepare_v2(db_, "INSERT INTO Totals VALUES (?1, ?2, ?3)", -1, &insert_, nullptr) == SQLITE_OK;
  }
  ~PlainLimit() {
    sqlite3_finalize(update_);
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  PlainLimit(const PlainLimit&) = delete;
  PlainLimit& operator=(const PlainLimit&) = delete;

  // The seconds of one pass over the 1000 sales into cleared totals; negative when a step failed.
  double Pass(const std::vector<std::string>& rows) {
    if (!ok_) return -1;
    sqlite3_exec(db_, "DELETE FROM Totals", nullptr, nullptr, nullptr);
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    for (int sale = 0; sale < kSales && ok; ++sale) {
      ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
      for (const std::string& row : rows) {
        for (sqlite3_stmt* s : {update_, insert_}) {
          sqlite3_bind_text(s, 1, row.c_str(), static_cast<int>(row.size()), SQLITE_STATIC);
          sqlite3_bind_int64(s, 2, 2500000);
          sqlite3_bind_int64(s, 3, 1000);
        }
        ok = sqlite3_step(update_) == SQLITE_DONE && ok;
        sqlite3_reset(update_);
        if (sqlite3_changes(db_) == 0) {
          ok = sqlite3_step(insert_) == SQLITE_DONE && ok;
          sqlite3_reset(insert_);
        }
      }
      ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
      if (master_) ok = history_.Write(sale) && ok;
    }
    if (master_) ok = history_.Sync() && ok;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
  }

 private:
  bool master_;
  HistoryByHand history_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *update_ = nullptr, *insert_ = nullptr;
  bool ok_ = false;
};

using brenlo::bench::Median;

// The fold and its limit in turn, kRounds passes of each in the order fold, limit, limit, fold, fold ...,
// so that a machine (or a disk) whose speed drifts during the run weighs on both alike; each side's
// figure is the median of its passes, and the ratios of the rounds show the spread. The first pass of the
// fold also gives the rows the limit writes and, on the master, the bytes of its history files.
constexpr int kRounds = 5;

void BM_Fold(benchmark::State& state) {
  Site();
  const bool master = state.range(0) != 0;
  g_IsMaster = master ? 1 : 0;
  const brenlo::consolidation::ConsolNet net{&PassOk, &PutOk, &RenameOk};
  brenlo::consolidation::ConsolNetSet(&net);
  std::vector<double> folds, limits, ratios;
  std::vector<std::string> rows;
  for (auto _ : state) {
    std::unique_ptr<PlainLimit> plain;
    for (int round = 0; round < kRounds; ++round) {
      double fold = -1, limit = -1;
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (round % 2 == 0)) {
          fold = FoldPass();
          if (!plain && fold > 0) {
            rows = TotalsRows();
            if (master) TakeHistory(state);
            plain = std::make_unique<PlainLimit>(master);
          }
        } else if (plain) {
          limit = plain->Pass(rows);
        }
      }
      if (fold <= 0 || limit <= 0) {
        state.SkipWithError(fold <= 0 ? "not every sale was folded" : "the limit's pass failed");
        break;
      }
      folds.push_back(fold);
      limits.push_back(limit);
      ratios.push_back(limit / fold);
    }
    state.SetIterationTime(folds.empty() ? 1e-9 : Median(folds));
  }
  brenlo::consolidation::ConsolNetSet(nullptr);
  if (folds.empty()) return;
  state.counters["sales_per_second"] = static_cast<double>(kSales) / Median(folds);
  state.counters["limit_sales_per_second"] = static_cast<double>(kSales) / Median(limits);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["rows_per_sale"] = static_cast<double>(rows.size());
}

// The master's fold with 100,000 earlier files in each of the folders a day's trading fills (the bills of
// DATA\TRN8, the history's files and scripts) against the same with those folders empty: a file's cost
// must not grow with its folder.
constexpr int kEarlierFiles = 100000;
const char* const kFilledFolders[] = {"DATA/TRN8", "TRANHIST", "TRANHIST/SQL"};

void EarlierFiles(bool present) {
  const std::string root = brenlo::paths::InstallRoot();
  static bool made = false;
  if (present == made) return;
  for (const char* folder : kFilledFolders) {
    const std::string dir = root + "/" + folder;
    brenlo::paths::MakeDirs(dir);
    for (int n = 0; n < kEarlierFiles; ++n) {
      // Another till's numbers, so that no earlier file is one of the run's.
      const std::string path = dir + brenlo::text::Format("/%08x.%s", (9u << 24) | static_cast<uint32_t>(n),
                                                          std::string(folder).find("SQL") != std::string::npos ? "SQL" : "TRN");
      if (present) {
        if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
      } else {
        std::remove(path.c_str());
      }
    }
  }
  made = present;
}

void BM_FoldBesideFiles(benchmark::State& state) {
  Site();
  g_IsMaster = 1;
  EarlierFiles(state.range(0) != 0);
  FoldRuns(state);
  EarlierFiles(false);
}

BENCHMARK(BM_Fold)->ArgName("master")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FoldBesideFiles)->ArgName("files")->Arg(0)->Arg(kEarlierFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  const auto rate = [](const std::string& run) { return Figure{run, "sales_per_second", "sales/s", true}; };
  const auto limit = [](const std::string& run) { return Figure{run, "limit_sales_per_second", "sales/s", true}; };
  return brenlo::bench::RatioMain(
      argc, argv,
      {{"consolidation fold on the master", rate("BM_Fold/master:1"), limit("BM_Fold/master:1"), 0.8},
       {"consolidation fold on a slave", rate("BM_Fold/master:0"), limit("BM_Fold/master:0"), 0.5},
       {"master's fold beside 100,000 earlier files", rate(brenlo::text::Format("BM_FoldBesideFiles/files:%d", kEarlierFiles)),
        rate("BM_FoldBesideFiles/files:0"), 0.8}});
}
