// Folding 1000 closed sales of 50 lines each, as a till that is not the master and as the master, against
// plain SQLite prepared statements writing the same rows into the same tables: tables, keys and indexes
// made by the site database's own CREATE texts, the key values as the fold stored them, each sale's
// totals added in whole stored units, in the same transactions and the same durability mode (WAL,
// synchronous NORMAL). The rows are the ones the fold leaves in the totals tables: every sale of the
// run has the same lines, so each sale adds to each of them once. The master's limit also keeps each
// sale's history as durably as the master does, with the bytes and names of the master's own files, in
// its folders: the archive copy of its file and its history script, each written under a temporary name
// and renamed over the fold's, synced 32 sales at a time with their two folders. The fold and its limit
// run in turn, several passes each, and print the median sales per second of each side and their ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillData.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kSales = 1000, kLines = 50;
const char* const kTotalsTables[] = {"TillTotals", "ProdSales", "DeptSales", "GrpSales",
                                     "SrvrSales",  "SrvrSalesPlus", "MoreTotals"};

std::string Pristine() { return brenlo::paths::InstallRoot() + "/pristine"; }

// Sales 1 to `count` of 50 lines each, closed and queued, then moved to `folder` and kept.
void MakeSales(int count, const std::string& folder) {
  for (int n = 1; n <= count; ++n) {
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
  brenlo::file::FileRename(ConsolQueueFolder(), folder);
}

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
    MakeSales(kSales, Pristine());
    return true;
  }();
  (void)made;
}

// Copies the kept sales of `from` into `queue` (the consolidation's queue folder unless given).
void QueueAll(const std::string& from = Pristine(), const std::string& queue = ConsolQueueFolder()) {
  brenlo::paths::MakeDirs(queue);
  brenlo::file::FileList(from, "*.TRQ", [&](const std::string& name, uint32_t) {
    std::string bytes;
    if (FILE* in = std::fopen((from + "/" + name).c_str(), "rb")) {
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

// The seconds the calling thread has spent in the kernel so far: a pass's system calls, apart from the
// sync worker's, which runs beside it.
double ThreadKernelSeconds() {
  rusage use{};
  getrusage(RUSAGE_THREAD, &use);
  return static_cast<double>(use.ru_stime.tv_sec) + static_cast<double>(use.ru_stime.tv_usec) / 1e6;
}

// The kernel seconds of the last pass of the fold and of the limit.
double g_FoldKernel = 0, g_LimitKernel = 0;

bool PassOk() { return true; }
int PutOk(int, const char*, const char*) { return 0; }
int RenameOk(int, const char*, const char*) { return 0; }

// The bytes of the first sale's archive copy and history script, as the master's fold wrote them, and
// the folder they are in.
struct HistoryBytes {
  std::vector<uint8_t> copy, script;
  std::string folder;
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
  const double kernel = ThreadKernelSeconds();
  const auto start = std::chrono::steady_clock::now();
  const int folded = consol.ConsolDo1();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  g_FoldKernel = ThreadKernelSeconds() - kernel;
  return folded == kSales ? seconds : -1;
}

// The bytes of the first sale's archive copy and history script, as the master's fold wrote them.
void TakeHistory(benchmark::State& state) {
  const uint32_t first = (1u << 24) | 1u;
  const std::string history = brenlo::paths::InstallRoot() + "\\TRANHIST\\";
  const std::string copy = brenlo::paths::Map(history + brenlo::text::Format("%08x.TRN", first));
  History().folder = copy.substr(0, copy.find_last_of('/'));
  brenlo::file::ReadWholeFile(copy, History().copy);
  brenlo::file::ReadWholeFile(brenlo::paths::Map(history + brenlo::text::Format("SQL\\%08x.SQL", first)),
                              History().script);
  if (History().copy.empty() || History().script.empty()) state.SkipWithError("no history files were written");
}

// Each iteration folds the 1000 queued sales once.
void FoldRuns(benchmark::State& state) {
  const brenlo::consolidation::ConsolNet net{&PassOk, &PutOk, &RenameOk};
  brenlo::consolidation::ConsolNetSet(&net);
  double kernel = 0;
  for (auto _ : state) {
    const double seconds = FoldPass();
    if (seconds < 0) state.SkipWithError("not every sale was folded");
    state.SetIterationTime(seconds > 0 ? seconds : 1e-9);
    kernel += g_FoldKernel;
  }
  state.counters["sales_per_second"] =
      benchmark::Counter(static_cast<double>(kSales) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["kernel_s"] = kernel / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  brenlo::consolidation::ConsolNetSet(nullptr);
}

// The master's history of one sale by hand: its archive copy and its script, each written under a
// temporary name and renamed; Sync syncs the files written since, then their folders.
class HistoryByHand {
 public:
  explicit HistoryByHand(std::string folder) : folder_(std::move(folder)) { brenlo::paths::MakeDirs(folder_ + "/SQL"); }
  bool Write(int sale) {
    return Put(folder_ + brenlo::text::Format("/%08x.TRN", sale), History().copy) &&
           Put(folder_ + brenlo::text::Format("/SQL/%08x.SQL", sale), History().script);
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

// The site's text collation, written plainly for the limit: blind to case (ASCII) and to trailing blanks.
int PlainCollation(void*, int na, const void* va, int nb, const void* vb) {
  const auto* a = static_cast<const unsigned char*>(va);
  const auto* b = static_cast<const unsigned char*>(vb);
  while (na > 0 && a[na - 1] == ' ') --na;
  while (nb > 0 && b[nb - 1] == ' ') --nb;
  for (int i = 0; i < na && i < nb; ++i) {
    const int ca = std::toupper(a[i]), cb = std::toupper(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

// A statement of the limit, finalized with it.
struct Plain {
  sqlite3_stmt* stmt = nullptr;
  Plain() = default;
  Plain(const Plain&) = delete;
  Plain& operator=(const Plain&) = delete;
  ~Plain() { sqlite3_finalize(stmt); }
  bool Prepare(sqlite3* db, const std::string& sql) {
    return sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK;
  }
  bool Run() {
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    return done;
  }
};

// One totals row of the fold: its key values as stored and what one sale adds to it, in stored units.
struct TotalsRow {
  std::vector<sqlite3_value*> key;
  sqlite3_int64 value = 0, qty = 0;
};

// A totals table of the fold with its rows; one statement adds to a row by its key, the other inserts it.
struct TotalsTable {
  std::vector<TotalsRow> rows;
  Plain update, insert;
};

// The fold's database as plain SQLite opens it: the site's operational database.
sqlite3* OpenSiteDatabase() {
  for (const char* name : {"SQLDATA\\BRENLODB82.db", "SQLDATA\\BRENLODB81.db"}) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(brenlo::paths::Map(name).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      const bool holds =
          sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='ProdSales'", -1, &s, nullptr) ==
              SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW;
      sqlite3_finalize(s);
      if (holds) return db;
    }
    sqlite3_close(db);
  }
  return nullptr;
}

// The limit: the rows the fold writes, in the same tables (made by the site database's own CREATE
// TABLE and CREATE INDEX texts, so with the same keys, indexes and checks), by plain SQLite prepared
// statements: per sale, in one transaction, every totals row added to by its key in whole stored units
// (inserted when missing) and the fold's done marker in TillVars; on the master also the sale's batch
// slot in TillVars, after the commit its TranHistory row and its history files, and every 32 sales the
// files synced, then their folders, then the slots let go, as the master's fold does.
class PlainLimit {
 public:
  // The master's limit writes its history files over the fold's, by the same names in the same folders:
  // a new file's cost on this file system depends on the inodes recently freed where its folder lies
  // (ext4 without a journal passes over them), which a folder of the limit's own would not share.
  explicit PlainLimit(bool master)
      : master_(master), history_(master ? History().folder : brenlo::paths::InstallRoot() + "/plainhist") {}
  ~PlainLimit() {
    for (TotalsTable& t : totals_)
      for (TotalsRow& r : t.rows)
        for (sqlite3_value* v : r.key) sqlite3_value_free(v);
    for (auto& row : history_rows_)
      for (sqlite3_value* v : row) sqlite3_value_free(v);
    totals_.clear();
    sqlite3_close_v2(db_);
  }
  PlainLimit(const PlainLimit&) = delete;
  PlainLimit& operator=(const PlainLimit&) = delete;

  // Makes the limit's database from the fold's after its first pass; an empty text, else what failed.
  std::string Make() {
    sqlite3* site = OpenSiteDatabase();
    if (!site) return "the site's operational database was not found";
    const std::string error = Make(site);
    sqlite3_close(site);
    return error;
  }

  // After a pass, while the site's tables hold the fold's last pass: an empty text when the limit's
  // totals, done marker and (on the master) history rows are the fold's, else the first table that differs.
  std::string SameRowsAsTheFold() {
    std::vector<std::string> tables(std::begin(kTotalsTables), std::end(kTotalsTables));
    if (master_) tables.push_back("TranHistory");
    std::string differs;
    if (!Exec("ATTACH DATABASE '" + sitePath_ + "' AS site")) return "the site's database cannot be attached";
    const auto differ = [&](const std::string& a, const std::string& b) {
      sqlite3_stmt* s = nullptr;
      const std::string sql = "SELECT (SELECT count(*) FROM (" + a + " EXCEPT " + b + ")) + (SELECT count(*) FROM (" + b +
                              " EXCEPT " + a + ")) + abs((SELECT count(*) FROM (" + a + ")) - (SELECT count(*) FROM (" + b +
                              ")))";
      const bool same = sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
                        sqlite3_column_int64(s, 0) == 0;
      sqlite3_finalize(s);
      return !same;
    };
    for (const std::string& t : tables)
      if (differs.empty() && differ("SELECT * FROM main.\"" + t + "\"", "SELECT * FROM site.\"" + t + "\""))
        differs = t;
    if (differs.empty() && differ("SELECT * FROM main.TillVars WHERE FieldName='ConsolDone'",
                                  "SELECT * FROM site.TillVars WHERE FieldName='ConsolDone'"))
      differs = "TillVars";
    Exec("DETACH DATABASE site");
    return differs.empty() ? differs : "the limit's " + differs + " rows are not the fold's";
  }

  size_t RowsPerSale() const {
    size_t n = 0;
    for (const TotalsTable& t : totals_) n += t.rows.size();
    return n;
  }

  // The seconds of one pass over the 1000 sales into cleared tables; negative when a step failed.
  double Pass() {
    bool ok = Exec("DELETE FROM TillVars; DELETE FROM TranHistory");
    for (const char* table : kTotalsTables) ok = Exec(std::string("DELETE FROM \"") + table + "\"") && ok;
    if (!ok) return -1;
    int unsynced = 0;
    const double kernel = ThreadKernelSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int sale = 0; sale < kSales && ok; ++sale) {
      const sqlite3_int64 trnNo = (1 << 24) | (sale + 1);
      ok = Exec("BEGIN IMMEDIATE");
      for (TotalsTable& t : totals_) {
        for (const TotalsRow& r : t.rows) {
          sqlite3_bind_int64(t.update.stmt, 1, r.value);
          sqlite3_bind_int64(t.update.stmt, 2, r.qty);
          sqlite3_bind_int64(t.insert.stmt, 1, r.value);
          sqlite3_bind_int64(t.insert.stmt, 2, r.qty);
          for (size_t k = 0; k < r.key.size(); ++k) {
            sqlite3_bind_value(t.update.stmt, static_cast<int>(k) + 3, r.key[k]);
            sqlite3_bind_value(t.insert.stmt, static_cast<int>(k) + 3, r.key[k]);
          }
          ok = t.update.Run() && ok;
          if (sqlite3_changes(db_) == 0) ok = t.insert.Run() && ok;
        }
      }
      sqlite3_bind_int64(done_.stmt, 1, trnNo);
      ok = done_.Run() && ok;
      if (sqlite3_changes(db_) == 0) {
        sqlite3_bind_int64(doneInsert_.stmt, 1, trnNo);
        ok = doneInsert_.Run() && ok;
      }
      if (master_) {
        sqlite3_bind_int(slot_.stmt, 1, unsynced);
        sqlite3_bind_int64(slot_.stmt, 2, trnNo);
        ok = slot_.Run() && ok;
      }
      ok = Exec("COMMIT") && ok;
      if (!master_) continue;
      const std::vector<sqlite3_value*>& row = history_rows_[static_cast<size_t>(sale)];
      for (size_t c = 0; c < row.size(); ++c) sqlite3_bind_value(historyRow_.stmt, static_cast<int>(c) + 1, row[c]);
      ok = historyRow_.Run() && history_.Write(static_cast<int>(trnNo)) && ok;
      if (++unsynced == 32) {
        ok = SyncBatch() && ok;
        unsynced = 0;
      }
    }
    if (unsynced > 0) ok = SyncBatch() && ok;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_LimitKernel = ThreadKernelSeconds() - kernel;
    return ok ? seconds : -1;
  }

 private:
  bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool SyncBatch() { return history_.Sync() && Exec("DELETE FROM TillVars WHERE FieldName='ConsolBatch'"); }

  std::string Make(sqlite3* site) {
    sitePath_ = sqlite3_db_filename(site, "main");
    const std::string path = brenlo::paths::InstallRoot() + "/plain.db";
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK ||
        sqlite3_create_collation(db_, "BRENLO", SQLITE_UTF8, nullptr, PlainCollation) != SQLITE_OK ||
        !Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL"))
      return "the limit's database was not made";
    std::vector<std::string> tables(std::begin(kTotalsTables), std::end(kTotalsTables));
    tables.push_back("TillVars");
    tables.push_back("TranHistory");
    for (const std::string& table : tables) {
      // The table first, then its indexes.
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(site, "SELECT sql FROM sqlite_master WHERE tbl_name=?1 AND sql IS NOT NULL ORDER BY type<>'table'",
                         -1, &s, nullptr);
      sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      int made = 0;
      for (; sqlite3_step(s) == SQLITE_ROW; ++made) {
        const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!Exec(sql)) {
          sqlite3_finalize(s);
          return "the limit cannot run " + sql + ": " + sqlite3_errmsg(db_);
        }
      }
      sqlite3_finalize(s);
      if (made == 0) return "the site's database has no table " + table;
    }
    for (const char* table : kTotalsTables) {
      const std::string error = TakeTotals(site, table);
      if (!error.empty()) return error;
    }
    if (!done_.Prepare(db_, "UPDATE TillVars SET Value=?1 WHERE FieldName='ConsolDone' AND FieldIndex=0") ||
        !doneInsert_.Prepare(db_, "INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES ('ConsolDone', 0, ?1, '')") ||
        !slot_.Prepare(db_, "INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES ('ConsolBatch', ?1, ?2, '')"))
      return std::string("the limit's TillVars statements: ") + sqlite3_errmsg(db_);
    return master_ ? TakeHistoryRows(site) : std::string();
  }

  // The rows of a totals table after the fold's pass: keys as stored, and a sale's share of each total.
  std::string TakeTotals(sqlite3* site, const std::string& table) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(site, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &s, nullptr) != SQLITE_OK)
      return "cannot read " + table;
    int value = -1, qty = -1;
    std::vector<int> keyColumns;
    std::string set, where, names, places;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      const std::string column = sqlite3_column_name(s, c);
      if (column == "TotValue") value = c;
      else if (column == "TotQty") qty = c;
      else keyColumns.push_back(c);
      if (column == "TotValue" || column == "TotQty") continue;
      const std::string n = std::to_string(keyColumns.size() + 2);
      where += (where.empty() ? "\"" : " AND \"") + column + "\"=?" + n;
      names += ", \"" + column + "\"";
      places += ", ?" + n;
    }
    TotalsTable& t = totals_.emplace_back();
    std::string error;
    if (value < 0 || qty < 0) error = table + " has no TotValue or TotQty";
    for (; error.empty() && sqlite3_step(s) == SQLITE_ROW;) {
      if (sqlite3_column_type(s, value) != SQLITE_INTEGER || sqlite3_column_type(s, qty) != SQLITE_INTEGER ||
          sqlite3_column_int64(s, value) % kSales != 0 || sqlite3_column_int64(s, qty) % kSales != 0) {
        error = table + " holds a total that is not a whole number of units a sale";
        break;
      }
      TotalsRow& r = t.rows.emplace_back();
      r.value = sqlite3_column_int64(s, value) / kSales;
      r.qty = sqlite3_column_int64(s, qty) / kSales;
      for (int c : keyColumns) r.key.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
    }
    sqlite3_finalize(s);
    if (!error.empty()) return error;
    if (!t.update.Prepare(db_, "UPDATE \"" + table + "\" SET TotValue=TotValue+?1, TotQty=TotQty+?2 WHERE " + where) ||
        !t.insert.Prepare(db_, "INSERT INTO \"" + table + "\" (TotValue, TotQty" + names + ") VALUES (?1, ?2" + places + ")"))
      return "the limit's statements for " + table + ": " + sqlite3_errmsg(db_);
    return {};
  }

  // The TranHistory rows the master's fold wrote, one a sale, in their order.
  std::string TakeHistoryRows(sqlite3* site) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(site, "SELECT * FROM TranHistory ORDER BY rowid", -1, &s, nullptr) != SQLITE_OK)
      return "cannot read TranHistory";
    std::string places;
    for (int c = 0; c < sqlite3_column_count(s); ++c) places += c ? ", ?" : "?";
    while (sqlite3_step(s) == SQLITE_ROW) {
      auto& row = history_rows_.emplace_back();
      for (int c = 0; c < sqlite3_column_count(s); ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(s, c)));
    }
    sqlite3_finalize(s);
    if (history_rows_.size() != static_cast<size_t>(kSales)) return "the fold did not write a TranHistory row a sale";
    if (!historyRow_.Prepare(db_, "INSERT INTO TranHistory VALUES (" + places + ")"))
      return std::string("the limit's TranHistory insert: ") + sqlite3_errmsg(db_);
    return {};
  }

  bool master_;
  HistoryByHand history_;
  std::string sitePath_;
  sqlite3* db_ = nullptr;
  std::deque<TotalsTable> totals_;
  std::vector<std::vector<sqlite3_value*>> history_rows_;
  Plain done_, doneInsert_, slot_, historyRow_;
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
  std::vector<double> folds, limits, ratios, foldKernels, limitKernels;
  size_t rows = 0;
  for (auto _ : state) {
    std::unique_ptr<PlainLimit> plain;
    for (int round = 0; round < kRounds; ++round) {
      double fold = -1, limit = -1;
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (round % 2 == 0)) {
          fold = FoldPass();
          if (!plain && fold > 0) {
            if (master) TakeHistory(state);
            plain = std::make_unique<PlainLimit>(master);
            const std::string error = plain->Make();
            if (!error.empty()) {
              state.SkipWithError(error.c_str());
              plain.reset();
            }
            rows = plain ? plain->RowsPerSale() : 0;
          }
        } else if (plain) {
          limit = plain->Pass();
          const std::string error = limits.empty() && limit > 0 ? plain->SameRowsAsTheFold() : std::string();
          if (!error.empty()) {
            state.SkipWithError(error.c_str());
            limit = -1;
          }
        }
      }
      if (fold <= 0 || limit <= 0) {
        state.SkipWithError(fold <= 0 ? "not every sale was folded" : "the limit's pass failed");
        break;
      }
      folds.push_back(fold);
      limits.push_back(limit);
      foldKernels.push_back(g_FoldKernel);
      limitKernels.push_back(g_LimitKernel);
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
  state.counters["rows_per_sale"] = static_cast<double>(rows);
  // The seconds a pass's own thread spent in the kernel (median of the passes of each side).
  state.counters["kernel_s"] = Median(foldKernels);
  state.counters["limit_kernel_s"] = Median(limitKernels);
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
  // The set-up's 300,000 new or removed names reach the disk before the fold is timed: left to the
  // kernel's write-back, they were written while the fold's own syncs waited (one run of four at 0.14).
  brenlo::file::SyncFileSystemOf(root);
}

void BM_FoldBesideFiles(benchmark::State& state) {
  Site();
  g_IsMaster = 1;
  EarlierFiles(state.range(0) != 0);
  FoldRuns(state);
  EarlierFiles(false);
}

// The master's consolidation thread, running as on a till (below normal priority, a pass every 500 ms),
// folding 3,000 sales that reach its queue at once, timed from their arrival until the queue is empty,
// beside the master's limit writing the same rows and history for 3,000 sales (three passes of 1,000,
// the rows of each sale being the same). One foreground fold of the 1,000 sales first gives the limit its
// rows and history bytes (and the counter foreground_ms_per_sale).
constexpr int kBackgroundSales = 3000;

bool QueueEmpty() {
  bool any = false;
  brenlo::file::FileList(ConsolQueueFolder(), "*.TRQ", [&](const std::string&, uint32_t) { any = true; });
  return !any;
}

void BM_BackgroundFold(benchmark::State& state) {
  Site();
  g_IsMaster = 1;
  const std::string kept = brenlo::paths::InstallRoot() + "/pristine3000";
  static bool made = [&] {
    MakeSales(kBackgroundSales, kept);
    return true;
  }();
  (void)made;
  const brenlo::consolidation::ConsolNet net{&PassOk, &PutOk, &RenameOk};
  brenlo::consolidation::ConsolNetSet(&net);
  std::unique_ptr<PlainLimit> plain;
  const double foreground = FoldPass();
  if (foreground > 0) {
    state.counters["foreground_ms_per_sale"] = 1000 * foreground / kSales;
    TakeHistory(state);
    plain = std::make_unique<PlainLimit>(true);
    if (const std::string error = plain->Make(); !error.empty()) {
      state.SkipWithError(error.c_str());
      plain.reset();
    }
  }
  if (!plain) {
    if (!state.error_occurred()) state.SkipWithError("the first fold failed");
    for (auto _ : state) {
    }
    brenlo::consolidation::ConsolNetSet(nullptr);
    return;
  }
  std::vector<double> folds, limits;
  for (auto _ : state) {
    brenlo::consolidation::ConsolClearAll();
    brenlo::consolidation::ConsolRingReset();
    const std::string staged = brenlo::paths::InstallRoot() + "/staged";
    QueueAll(kept, staged);
    brenlo::consolidation::ConsolStart();
    // Past the thread's settling time, the sales arrive in one rename of their folder.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    ::rmdir(ConsolQueueFolder().c_str());
    const auto start = std::chrono::steady_clock::now();
    brenlo::file::FileRename(staged, ConsolQueueFolder());
    const auto deadline = start + std::chrono::seconds(600);
    while (!QueueEmpty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double fold = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    brenlo::consolidation::ConsolStop();
    if (!QueueEmpty()) {
      state.SkipWithError("the thread did not fold every sale");
      break;
    }
    double limit = 0;
    for (int pass = 0; pass < kBackgroundSales / kSales && limit >= 0; ++pass) {
      const double seconds = plain->Pass();
      limit = seconds < 0 ? -1 : limit + seconds;
    }
    if (limit < 0) {
      state.SkipWithError("the limit's pass failed");
      break;
    }
    folds.push_back(fold);
    limits.push_back(limit);
    state.SetIterationTime(fold);
  }
  brenlo::consolidation::ConsolNetSet(nullptr);
  if (folds.empty()) return;
  state.counters["ms_per_sale"] = 1000 * Median(folds) / kBackgroundSales;
  state.counters["fold_s"] = Median(folds);
  state.counters["limit_s"] = Median(limits);
}

BENCHMARK(BM_Fold)->ArgName("master")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FoldBesideFiles)->ArgName("files")->Arg(0)->Arg(kEarlierFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BackgroundFold)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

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
        rate("BM_FoldBesideFiles/files:0"), 0.8},
       brenlo::bench::InOneRun("consolidation thread folding 3,000 sales", "BM_BackgroundFold", "fold_s", "limit_s", 0.8)});
}
