// Folding 1000 closed sales of 50 lines each, as a till that is not the master and as the master, against
// plain SQLite prepared statements doing the same work: for each sale, in one transaction, an update of
// every totals row the sale adds to (insert when the row is missing), in the same durability mode (WAL,
// synchronous NORMAL). The rows are the ones the fold leaves in the totals tables: every sale of the
// run has the same lines, so each sale adds to each of them once. The master's limit also keeps each
// sale's history as durably as the master does, with the bytes of the master's own files: the archive
// copy of its file and its history script, each written under a temporary name and renamed, synced 32
// sales at a time with their two folders. Prints sales per second and the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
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

std::vector<std::string>& RowsOf(bool master) {
  static std::vector<std::string> rows[2];
  return rows[master ? 1 : 0];
}

// The bytes of the first sale's archive copy and history script, as the master's fold wrote them.
struct HistoryBytes {
  std::vector<uint8_t> copy, script;
};
HistoryBytes& History() {
  static HistoryBytes bytes;
  return bytes;
}

// Each iteration folds the 1000 queued sales into cleared totals (and, when asked, a cleared history);
// the files pass on to a master that takes them at once.
void FoldRuns(benchmark::State& state, bool clearHistory) {
  const brenlo::consolidation::ConsolNet net{&PassOk, &PutOk, &RenameOk};
  brenlo::consolidation::ConsolNetSet(&net);
  for (auto _ : state) {
    state.PauseTiming();
    brenlo::consolidation::ConsolClearAll();
    brenlo::consolidation::ConsolRingReset();
    if (clearHistory) TillDBExec("DELETE FROM TranHistory");
    QueueAll();
    brenlo::consolidation::CConsol consol(brenlo::consolidation::ConsolSettings{});
    state.ResumeTiming();
    if (consol.ConsolDo1() != kSales) state.SkipWithError("not every sale was folded");
  }
  state.counters["sales_per_second"] =
      benchmark::Counter(static_cast<double>(kSales) * state.iterations(), benchmark::Counter::kIsRate);
  brenlo::consolidation::ConsolNetSet(nullptr);
}

void BM_Fold(benchmark::State& state) {
  Site();
  const bool master = state.range(0) != 0;
  g_IsMaster = master ? 1 : 0;
  FoldRuns(state, false);
  RowsOf(master) = TotalsRows();
  if (master) {
    const uint32_t first = (1u << 24) | 1u;
    const std::string history = brenlo::paths::InstallRoot() + "\\TRANHIST\\";
    brenlo::file::ReadWholeFile(brenlo::paths::Map(history + brenlo::text::Format("%08x.TRN", first)), History().copy);
    brenlo::file::ReadWholeFile(brenlo::paths::Map(history + brenlo::text::Format("SQL\\%08x.SQL", first)),
                                History().script);
    if (History().copy.empty() || History().script.empty()) state.SkipWithError("no history files were written");
  }
  state.counters["rows_per_sale"] = static_cast<double>(RowsOf(master).size());
}

void Check(int rc, sqlite3* db, benchmark::State& state) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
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

void BM_PlainSqlite(benchmark::State& state) {
  const bool master = state.range(0) != 0;
  const std::vector<std::string>& rows = RowsOf(master);
  if (rows.empty() || (master && History().copy.empty())) {
    state.SkipWithError("run BM_Fold first");
    return;
  }
  HistoryByHand history(brenlo::paths::InstallRoot() + "/plainhist");
  const std::string path = brenlo::paths::InstallRoot() + "/plain.db";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  Check(sqlite3_open(path.c_str(), &db), db, state);
  Check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE Totals (Row TEXT NOT NULL "
                     "PRIMARY KEY, TotValue INTEGER NOT NULL, TotQty INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr),
        db, state);
  sqlite3_stmt *update = nullptr, *insert = nullptr;
  sqlite3_prepare_v2(db, "UPDATE Totals SET TotValue=TotValue+?2, TotQty=TotQty+?3 WHERE Row=?1", -1, &update, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO Totals VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_exec(db, "DELETE FROM Totals", nullptr, nullptr, nullptr);
    for (int sale = 0; sale < kSales; ++sale) {
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      for (const std::string& row : rows) {
        for (sqlite3_stmt* s : {update, insert}) {
          sqlite3_bind_text(s, 1, row.c_str(), static_cast<int>(row.size()), SQLITE_STATIC);
          sqlite3_bind_int64(s, 2, 2500000);
          sqlite3_bind_int64(s, 3, 1000);
        }
        Check(sqlite3_step(update), db, state);
        sqlite3_reset(update);
        if (sqlite3_changes(db) == 0) {
          Check(sqlite3_step(insert), db, state);
          sqlite3_reset(insert);
        }
      }
      Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, state);
      if (master && !history.Write(sale)) state.SkipWithError("the history by hand failed");
    }
    if (master && !history.Sync()) state.SkipWithError("the history by hand failed");
  }
  sqlite3_finalize(update);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.counters["sales_per_second"] =
      benchmark::Counter(static_cast<double>(kSales) * state.iterations(), benchmark::Counter::kIsRate);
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
  FoldRuns(state, true);
  EarlierFiles(false);
}

BENCHMARK(BM_Fold)->ArgName("master")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSqlite)->ArgName("master")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FoldBesideFiles)->ArgName("files")->Arg(0)->Arg(kEarlierFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  const auto rate = [](const std::string& run) { return Figure{run, "sales_per_second", "sales/s", true}; };
  return brenlo::bench::RatioMain(
      argc, argv,
      {{"consolidation fold on the master", rate("BM_Fold/master:1"), rate("BM_PlainSqlite/master:1"), 0.8},
       {"consolidation fold on a slave", rate("BM_Fold/master:0"), rate("BM_PlainSqlite/master:0"), 0.5},
       {"master's fold beside 100,000 earlier files", rate(brenlo::text::Format("BM_FoldBesideFiles/files:%d", kEarlierFiles)),
        rate("BM_FoldBesideFiles/files:0"), 0.8}});
}
