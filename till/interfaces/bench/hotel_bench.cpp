// The standard hotel interface against plain C: WritePosting of a 1000-item sale (its products and
// department read, the lines formatted and appended with CR LF) against fprintf of the same lines to a
// file of the same folder; and the ten room files of a room read and parsed by ReadRoomAccounts
// against plain fopen/fgets of the same files; the department split of the serial hotel links over a
// 1000-item sale of 50 departments against one plain pass summing the item values per department. The
// ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/interfaces/hotel/DeptSplit.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kItems = 1000;
using Clock = std::chrono::steady_clock;

std::string Path(const char* relative) { return brenlo::opdb::BenchSite().Path(relative); }

void Site() {
  // A static initialised by a lambda runs once, so each benchmark can ask for the site itself and
  // they work in any order or alone.
  static const bool made = [] {
    brenlo::opdb::BenchSite();
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType, Dept) VALUES (2002, 'Ale', 3.50, 2, 4)");
    DBExec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Bar')");
    // The row is made first when missing, as the UPDATE after it would otherwise change nothing.
    DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    DBExec("UPDATE CfgSys SET HtlEnable=1, HtlReq='REQ', HtlRsp='RSP', HtlRspVers=8 WHERE Numb=1");
    brenlo::paths::MakeDirs(Path("REQ"));
    brenlo::paths::MakeDirs(Path("RSP"));
    // Ten files for room 105, ROOM0105.DAT and then .1 to .9, with one line each; file 0 carries
    // 500 and B70, file 9 carries 509 and B79.
    for (int i = 0; i <= 9; ++i) {
      const std::string name = i == 0 ? "REQ/ROOM0105.DAT" : brenlo::text::Format("REQ/ROOM0105.%d", i);
      std::FILE* f = std::fopen(Path(name.c_str()).c_str(), "wb");
      std::fprintf(f, "1,%d,GUEST %d,12,9000,10000,B%d,RM,Room charge,0\r\n", 500 + i, i, 70 + i);
      std::fclose(f);
    }
    // Comes last, once the settings, folders and room files are in place; Enable answers 0 on
    // success.
    CHotelStd::Instance().Reset();
    return CHotelStd::Instance().Enable() == 0;
  }();
  if (!made) {
    std::fprintf(stderr, "hotel_bench: the interface could not be enabled\n");
    std::exit(1);
  }
}

CTransaction& Sale() {
  // Built on first use and kept for the whole run, so that making the sale is never part of a
  // measured time.
  static CTransaction* t = [] {
    Site();
    auto* sale = new CTransaction(0);
    sale->SetNoSave(1);
    sale->SetTrnNo((1u << 24) | 1);
    sale->Begin(0);
    for (int i = 0; i < kItems; ++i) {
      item5_def it;
      it.PluID = 2002;
      it.Quantity = 1;
      it.Amount = it.Price = 350;
      it.VATBand = 0;
      it.dptno = 4;
      sale->AppendItem(it);
    }
    return sale;
  }();
  return *t;
}

// The lines of a version-8 posting, written by hand with fprintf.
void PlainPosting(const char* path, const CTransaction& t) {
  // Opened for appending, so the caller removes the file before each round; otherwise it would
  // grow by 1001 lines a time.
  std::FILE* f = std::fopen(path, "ab");
  // The totals are written out by hand and hold only for Sale(): 1000 items at 350 make 350000. A
  // change of kItems or of the price has to be repeated here.
  std::fprintf(f, "$TRAN,%s,%d,%.7g,%d,%d,%ld,%s,%s,%d\r\n", "001000001", 0, 1000.0, 0, t.ItemCount(), 350000L,
               "19/12/26", "12:00:00", 7);
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    // The product number is padded to eight digits, so a line begins "$ITEM,00002002,4,1,".
    std::fprintf(f, "$ITEM,%08llu,%d,%.7g,%d,%ld,%c,,%ld,%ld,%d,%s\r\n", static_cast<unsigned long long>(it.PluID),
                 it.dptno, static_cast<double>(it.Quantity), it.PriceBandIx, static_cast<long>(it.Price), 'A',
                 static_cast<long>(it.Amount), 0L, 9, "Ale");
  }
  std::fclose(f);
}

void BM_WritePosting(benchmark::State& state) {
  CTransaction& t = Sale();
  HotelRoomAccount account;
  CHotelStd::Instance().ReadRoomAccount(105, 0, account, nullptr);
  // `ours` has to name the file WritePosting appends to, or the removal in the loop would miss it;
  // B70 is the seventh field of ROOM0105.DAT, the account read above.
  const std::string ours = Path("RSP/B70.POS"), plain = Path("RSP/PLAIN.POS");
  // Times are summed over all rounds and divided once at the end, so the ratio compares totals and
  // one odd round weighs little.
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    // Both files are removed before the clock starts, so each round writes to a new file and the
    // deletion is not measured.
    std::remove(ours.c_str());
    std::remove(plain.c_str());
    int error = 0;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(CHotelStd::Instance().WritePosting(account, t, error));
    const auto t1 = Clock::now();
    PlainPosting(plain.c_str(), t);
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_WritePosting)->Unit(benchmark::kMillisecond);

// 1000 items of 50 products, one product a department (20 items each).
CTransaction& DepartmentsSale() {
  static CTransaction* t = [] {
    Site();
    for (int d = 1; d <= 50; ++d) {
      DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Price1, PriceType, Dept) VALUES (%d, 'P%d', "
                                  "1.00, 2, %d)", 3000 + d, d, 100 + d).c_str());
    }
    auto* sale = new CTransaction(0);
    sale->SetNoSave(1);
    sale->SetTrnNo((1u << 24) | 2);
    sale->Begin(0);
    // Item 0 is product 3001 in department 101, item 49 is 3050 in 150, and item 50 starts again
    // at 3001. Prices rise with the index, so the department totals differ: 101 gets 100, 150 and
    // so on up to 1050, which is 11500 in all.
    for (int i = 0; i < kItems; ++i) {
      item5_def it;
      it.PluID = 3001 + static_cast<uint64_t>(i % 50);
      it.Quantity = 1;
      it.Amount = it.Price = 100 + i;
      it.dptno = static_cast<uint16_t>(101 + i % 50);
      sale->AppendItem(it);
    }
    return sale;
  }();
  return *t;
}

void BM_DepartmentSplit(benchmark::State& state) {
  CTransaction& t = DepartmentsSale();
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const std::vector<hotelsplit::Department> split = hotelsplit::Split(t);
    const auto t1 = Clock::now();
    // The floor adds up the Amount of every item as it stands, in 64 bits, in a map keyed by
    // department.
    std::map<int, int64_t> plain;
    for (int i = 0; i < t.ItemCount(); ++i) plain[t.GetItem(i)->dptno] += t.GetItem(i)->Amount;
    const auto t2 = Clock::now();
    // Compares only the number of departments, 50 on both sides, and not their sums; it stands
    // after the last clock reading.
    if (split.size() != plain.size()) state.SkipWithError("the split lost a department");
    benchmark::DoNotOptimize(plain);
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_DepartmentSplit)->Unit(benchmark::kMillisecond);

void BM_ReadRoomFiles(benchmark::State& state) {
  Site();
  // The names are formatted before the loop, so the plain side is timed only for opening, reading
  // and closing.
  std::vector<std::string> paths;
  for (int i = 0; i <= 9; ++i)
    paths.push_back(Path(i == 0 ? "REQ/ROOM0105.DAT" : brenlo::text::Format("REQ/ROOM0105.%d", i).c_str()));
  double oursS = 0, plainS = 0;
  HotelRoomAccount records[CHotelStd::kMaxAccounts];
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(CHotelStd::Instance().ReadRoomAccounts(105, CHotelStd::kMaxAccounts, records, nullptr));
    const auto t1 = Clock::now();
    int n = 0;
    for (const std::string& p : paths) {
      char line[200];
      std::FILE* f = std::fopen(p.c_str(), "rb");
      // Reads just the first line, which is all Site() wrote to each file, and counts those that
      // begin with 1; a file that does not open is passed over.
      if (f && std::fgets(line, sizeof line, f)) n += line[0] == '1';
      if (f) std::fclose(f);
    }
    // Keeps the compiler from dropping the count, which nothing else uses.
    benchmark::DoNotOptimize(n);
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_ReadRoomFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
