// The identification round trip of the canteen link (a request written and renamed, answered at once
// by an in-process peer, the answer read and parsed, the user copied into the current user) against
// the same file steps done by hand; a user record copy against memcpy of its size; the purse split of
// a long sale against a plain sum by department. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "db/KWDB8.h"
#include "till/canteen/CanteenAllergies.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "platform/testkit/BenchRatio.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kAnswer = "ID=42,TY=1,N1=Smith,N2=Ann,AS=1250,P1=5000,P2=1000,DLP1=3,DLP2=10-20\r\n";

const std::string& Folder() {
  static const std::string folder = [] {
    brenlo::opdb::BenchSite();
    const std::string disk = brenlo::paths::Map("Data\\Canteen");
    brenlo::paths::MakeDirs(disk);
    CCanteenUser::Setup("C:\\Tpro\\Data\\Canteen", 10);
    return disk;
  }();
  return folder;
}

// The outside system: the request read and removed, the answer written beside it.
void Answer(const std::string& folder, const std::string& name) {
  std::vector<uint8_t> request;
  brenlo::file::ReadWholeFile(folder + "/" + name + ".REQ", request);
  brenlo::file::FileRemove(folder + "/" + name + ".REQ");
  brenlo::file::WriteFileAtomic(folder + "/" + name + ".RSP", kAnswer.data(), kAnswer.size());
}

bool OurRoundTrip(const std::string& folder) {
  if (!CCanteenUser::RequestUser(42, 0)) return false;
  Answer(folder, CCanteenUser::RequestName());
  while (!CCanteenUser::RequestPoll(false)) {
  }
  const CCanteenUserRec* user = CCanteenUser::GetAnswer(0);
  if (!user) return false;
  CCanteenControl::CurrentUser().CopyFrom(*user);
  return CCanteenControl::CurrentUser().Id == 42;
}

// The same files by hand: the request written as a temporary through the same text writer and renamed, the answer read, its
// items split and the identity taken, the file removed.
bool PlainRoundTrip(const std::string& folder) {
  const std::string name = "LOY0019999";
  brenlo::text::TextFileWriter file;
  if (!file.Open(folder + "/" + name + ".TMP", false) || !file.WriteLine("ID=42") || !file.Close()) return false;
  if (brenlo::file::FileRename(folder + "/" + name + ".TMP", folder + "/" + name + ".REQ") != 0) return false;
  Answer(folder, name);
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(folder + "/" + name + ".RSP", data)) return false;
  brenlo::file::FileRemove(folder + "/" + name + ".RSP");
  const std::string text(data.begin(), data.end());
  uint32_t id = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(",\r\n", at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 3, "ID=") == 0) id = static_cast<uint32_t>(std::stoul(text.substr(at + 3, end - at - 3)));
    at = end + 1;
  }
  return id == 42;
}

void BM_IdentifyRoundTrip(benchmark::State& state) {
  const std::string& folder = Folder();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!OurRoundTrip(folder)) state.SkipWithError("the round trip failed");
    const auto t1 = Clock::now();
    if (!PlainRoundTrip(folder)) state.SkipWithError("the plain round trip failed");
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
BENCHMARK(BM_IdentifyRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_RecordCopy(benchmark::State& state) {
  CCanteenUserRec from;
  from.ParseAnswer(kAnswer.substr(0, kAnswer.size() - 2));
  CCanteenUserRec to;
  auto raw = std::make_unique<unsigned char[]>(sizeof(CCanteenUserRec));
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    to.CopyFrom(from);
    benchmark::DoNotOptimize(to.DeptPayFlags[999][3]);
    const auto t1 = Clock::now();
    std::memcpy(raw.get(), static_cast<const void*>(&from), sizeof(CCanteenUserRec));
    benchmark::DoNotOptimize(raw[sizeof(CCanteenUserRec) - 1]);
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
  state.counters["bytes"] = static_cast<double>(sizeof(CCanteenUserRec));
}
BENCHMARK(BM_RecordCopy);

// The purse split of 1,000 lines over 1,000 departments (totals, then the allocation) against a plain
// loop summing the same lines by department.
void BM_PurseSplit(benchmark::State& state) {
  CCanteenUserRec user;
  user.Valid = 1;
  user.AvailPurse[1] = user.AvailPurse[2] = user.AvailPurse[3] = 200000;
  for (int d = 0; d < 1000; d += 3) user.SetDeptPayFlag(d, 3, false);
  std::vector<CanteenSaleLine> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back({i, 100 + i % 7, 0});
  const CanteenPurses purses = CCanteenTradingNew::LoadPurseAmounts(user);
  std::vector<CanteenDeptTotal> totals;   // kept from one split to the next, as the payment screen keeps its own
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CCanteenTradingNew::BuildDeptTotals(lines, user, totals);
    CanteenPurses free{}, used{};
    CCanteenTradingNew::AllocatePurses(totals, purses, free, used);
    benchmark::DoNotOptimize(used[0]);
    const auto t1 = Clock::now();
    std::vector<int32_t> byDept(1000, 0);
    for (const CanteenSaleLine& line : lines) byDept[static_cast<size_t>(line.dept)] += line.value;
    benchmark::DoNotOptimize(byDept.data());
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
BENCHMARK(BM_PurseSplit)->Unit(benchmark::kMicrosecond);

// 100 products with allergen codes 3 and 7 (PLU 3000 to 3099), and the sale of one line of each.
CTransaction& AllergenSale() {
  static CTransaction* sale = [] {
    Folder();
    for (int i = 0; i < 100; ++i)
      DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Price1, AllergyCode1, AllergyCode2) "
                                  "VALUES (%d, 'Bench %d', 1.50, 3, 7)", 3000 + i, i).c_str());
    auto* t = new CTransaction(0);
    t->SetNoSave(1);
    t->Begin(0);
    for (int i = 0; i < 100; ++i) {
      item5_def it;
      it.PluID = static_cast<uint64_t>(3000 + i);
      it.Quantity = 1;
      it.Amount = it.Price = 150;
      t->AppendItem(it);
    }
    return t;
  }();
  return *sale;
}

// The allergy check of a 100-line sale for a user with allergens none of them holds (every product read
// and its six codes compared) against 100 plain prepared selects of the allergen columns.
void BM_SaleAllergens(benchmark::State& state) {
  CTransaction& sale = AllergenSale();
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  user = CCanteenUserRec();
  user.Valid = 1;
  user.Allergens[0] = 12;
  user.Allergens[1] = 44;
  sqlite3* db = nullptr;
  sqlite3_open_v2(brenlo::paths::Map("SQLDATA\\BRENLODB81.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(CanteenCheckSaleAllergens(sale));
    const auto t1 = Clock::now();
    int found = 0;
    for (int i = 0; i < sale.ItemCount(); ++i) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT AllergyCode1, AllergyCode2, AllergyCode3, AllergyCode4, AllergyCode5, AllergyCode6 "
                             "FROM Products WHERE PLU=?1", -1, &st, nullptr);
      sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(sale.GetItem(i)->PluID));
      if (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 6; ++c) found += sqlite3_column_int(st, c) == 12 || sqlite3_column_int(st, c) == 44;
      sqlite3_finalize(st);
    }
    benchmark::DoNotOptimize(found);
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  sqlite3_close(db);
  user = CCanteenUserRec();
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
BENCHMARK(BM_SaleAllergens)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("canteen purse split: 1,000 lines over 1,000 departments", "BM_PurseSplit", "ours_s", "plain_s", 0.8),
       InOneRun("canteen allergy check of a 100-line sale", "BM_SaleAllergens", "ours_s", "plain_s", 0.8)});
}
