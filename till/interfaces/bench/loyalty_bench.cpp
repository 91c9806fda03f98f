// The outside loyalty host's files against plain C: one card enquiry through the worker thread on a
// local folder whose host answers at once (a thread renaming its answer into place) against writing,
// renaming and reading the same two files by hand; the pending-log pass over 100 pending files against
// a plain scan of the folder; and the scheme check of a card with nine schemes and a hot list of 10,000
// cards against a plain look-up of the padded number in a sorted list; a staff sale's posting to its
// period row against a plain SQLite UPDATE of one row; one staff card's usage asked of the master by
// command 103 between two tills on loopback against the inter-till echo of the same sizes. The ratio is
// the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/LoyaltyLists.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/interfaces/LoyaltyUsage.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/TestSiteKey.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/TrnRecords.h"

namespace {

using Clock = std::chrono::steady_clock;
using brenlo::text::Format;

std::string Path(const std::string& relative) { return brenlo::opdb::BenchSite().Path(relative.c_str()); }

void Site() {
  static const bool made = [] {
    brenlo::opdb::BenchSite();
    g_TillNo = 1;
    brenlo::paths::MakeDirs(Path("HOST"));
    DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    DBExec(Format("UPDATE CfgSys SET LoyType=2, LoyTMO=10, LoyReq='%s', LoyLogPath='\\\\LOGHOST\\Tpro\\LOGS'",
                  Path("HOST").c_str())
               .c_str());
    DBExec("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=1) BEGIN INSERT INTO CfgTills (TillNo, Name) VALUES (1, 'T1') END");
    for (int s = 1; s <= 9; ++s) {
      DBExec(Format("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID) VALUES (%d, 'S%d', '', '%d00000', "
                    "'%d99999')",
                    s, s, s, s)
                 .c_str());
      DBExec(Format("UPDATE CfgTills SET LoySchemeUse%d=%d WHERE TillNo=1", s, s).c_str());
    }
    ConfigCacheForget();
    std::FILE* hot = std::fopen(Path("HOT.TXT").c_str(), "wb");
    for (int i = 0; i < 10000; ++i) std::fprintf(hot, "%d\r\n", 900000 + i * 7);
    std::fclose(hot);
    LoyaltyHotListImport(Path("HOT.TXT").c_str());
    return CYQLoyalty2::IsReady();
  }();
  if (!made) {
    std::fprintf(stderr, "loyalty_bench: the loyalty host's folders could not be set up\n");
    std::exit(1);
  }
}

// Answers every request file of the folder at once, as a host on the same machine.
class Host {
 public:
  explicit Host(std::string folder) : folder_(std::move(folder)), thread_([this] { Run(); }) {}
  ~Host() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    while (!stop_) {
      DIR* d = opendir(folder_.c_str());
      while (dirent* e = d ? readdir(d) : nullptr) {
        const std::string name = e->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".REQ") != 0) continue;
        const std::string base = folder_ + "/" + name.substr(0, name.size() - 4);
        std::remove((base + ".REQ").c_str());
        std::FILE* f = std::fopen((base + ".tmp").c_str(), "wb");
        std::fputs("6001,0,250,12\r\nWelcome\r\n", f);
        std::fclose(f);
        std::rename((base + ".tmp").c_str(), (base + ".RSP").c_str());
      }
      if (d) closedir(d);
      std::this_thread::yield();
    }
  }
  std::string folder_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_RequestRound(benchmark::State& state) {
  Site();
  Host host(Path("HOST"));
  const std::string req = Path("HOST/PLAIN.REQ"), rsp = Path("HOST/PLAIN.RSP"), tmp = Path("HOST/PLAIN.TMP");
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    memberblk_def card;
    FixedSet(card.Card, "6001");
    std::string image, error;
    const auto t0 = Clock::now();
    CYQLoyalty2::RequestStart(&card);
    benchmark::DoNotOptimize(CYQLoyalty2::WaitWithBox(&card, loyrequest::kRequestDone, &image, &error));
    const auto t1 = Clock::now();
    // By hand: the request written, the answer written and renamed, then read and removed.
    std::FILE* f = std::fopen(req.c_str(), "wb");
    std::fputs("6001\r\n", f);
    std::fclose(f);
    f = std::fopen(tmp.c_str(), "wb");
    std::fputs("6001,0,250,12\r\nWelcome\r\n", f);
    std::fclose(f);
    std::rename(tmp.c_str(), rsp.c_str());
    char line[500];
    f = std::fopen(rsp.c_str(), "rb");
    while (f && std::fgets(line, sizeof line, f)) benchmark::DoNotOptimize(line[0]);
    if (f) std::fclose(f);
    std::remove(rsp.c_str());
    std::remove(req.c_str());
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_RequestRound)->Unit(benchmark::kMillisecond);

void BM_PendingLogs(benchmark::State& state) {
  Site();
  // 100 pending files whose remote log stays away: each pass finds them all and leaves them.
  const std::string data = brenlo::paths::Map("DATA");
  brenlo::paths::MakeDirs(data);
  for (int till = 1; till <= 100; ++till) {
    std::FILE* f = std::fopen(Format("%s/LOY%03d.LOG", data.c_str(), till).c_str(), "wb");
    if (!f) {
      state.SkipWithError("cannot write the pending files");
      return;
    }
    std::fputs("$TRAN,6001,1,1,001000001,500,1,1,01/01/27,12:00:00,5\r\n", f);
    std::fclose(f);
  }
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CYQLoyalty::ProcessPendingLogs();
    const auto t1 = Clock::now();
    int found = 0;
    DIR* d = opendir(data.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
      int till = 0;
      if (std::sscanf(e->d_name, "LOY%d.LOG", &till) == 1 && till > 0) ++found;
    }
    if (d) closedir(d);
    benchmark::DoNotOptimize(found);
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_PendingLogs)->Unit(benchmark::kMillisecond);

void BM_CheckCardScheme(benchmark::State& state) {
  Site();
  std::vector<std::string> sorted;
  for (int i = 0; i < 10000; ++i) sorted.push_back(Format("%019d", 900000 + i * 7));
  std::sort(sorted.begin(), sorted.end());
  double oursS = 0, plainS = 0;
  int n = 0;
  for (auto _ : state) {
    const std::string number = std::to_string(500000 + (n++ % 90000));
    memberblk_def card;
    std::string error;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(LoyaltyCheckCardScheme(number.c_str(), false, &card, &error));
    const auto t1 = Clock::now();
    const std::string padded = Format("%019d", std::atoi(number.c_str()));
    benchmark::DoNotOptimize(std::binary_search(sorted.begin(), sorted.end(), padded));
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_CheckCardScheme)->Unit(benchmark::kMicrosecond);

// A staff sale's posting to one period row as the master makes it (one conditional UPDATE through the
// SQL layer, the row there already) against a plain SQLite UPDATE of one row of a table of the same key.
void BM_AddUsage(benchmark::State& state) {
  Site();
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTimeNow();
  CYQLoyaltyUsage().AddUsage("4501", loyusage::kDay, now, 1);
  sqlite3* db = nullptr;
  sqlite3_open(Path("PLAIN.db").c_str(), &db);
  // The same journal as the till's databases: write-ahead, synced at checkpoints.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE IF NOT EXISTS u (id TEXT, type INTEGER, start REAL, usage INTEGER, "
               "PRIMARY KEY (id, type, start)); INSERT OR IGNORE INTO u VALUES ('4501', 0, 46000.0, 0)",
               nullptr, nullptr, nullptr);
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(CYQLoyaltyUsage().AddUsage("4501", loyusage::kDay, now, 1));
    const auto t1 = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE u SET usage=usage+?1 WHERE id=?2 AND type=?3 AND start=?4", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, 1);
    sqlite3_bind_text(st, 2, "4501", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, 0);
    sqlite3_bind_double(st, 4, 46000.0);
    benchmark::DoNotOptimize(sqlite3_step(st));
    sqlite3_finalize(st);
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  sqlite3_close(db);
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_AddUsage)->Unit(benchmark::kMicrosecond);

brenlo::network::CYQNet::Options NetTill(int till, uint16_t port) {
  brenlo::network::CYQNet::Options o;
  o.siteKey = nettest::TestSiteKey();
  o.till = till;
  o.port = port;
  o.mapEntry = [](int t) { return t == 1 || t == 2 ? "127.0.0." + std::to_string(t) : std::string(); };
  return o;
}

// Till 1, the master (this process's database), answers command 103 with its handler; till 2 asks it
// for a staff card's day, week and month usage as a till does before a staff sale (a request and a
// reply of 94 bytes); then the echo of the same sizes.
void BM_UsageRequestAgainstEcho(benchmark::State& state) {
  Site();
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTimeNow();
  for (int type : {loyusage::kDay, loyusage::kWeek, loyusage::kMonth}) CYQLoyaltyUsage().AddUsage("4502", type, now, 950);
  const int wasMaster = g_IsMaster;
  g_IsMaster = 1;
  brenlo::net::UdpSocket probe;
  probe.Open((127u << 24) | 1u, 0);
  const uint16_t port = probe.LocalPort();
  probe.Close();
  brenlo::network::CYQNet till1, till2;
  till1.Start(NetTill(1, port));
  till2.Start(NetTill(2, port));
  till1.RegisterHandler(loynet::kCommand, &CYQLoyalty2::OnNetRequest);
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    loynet::Packet ask, answer;
    ask.subOp = loynet::kUsage;
    ask.card = "4502";
    ask.time = now;
    loynet::Encode(ask, till2.GetSendBuffer());
    int error = 0, length = 0;
    const auto t0 = Clock::now();
    const uint8_t* reply = till2.SendWaitLen(1, static_cast<int>(loynet::kSize), &length, &error);
    const bool read = reply && !error && loynet::Decode(reply, static_cast<size_t>(length), answer);
    const auto t1 = Clock::now();
    if (!read || answer.status != 0 || answer.values[0] < 950) state.SkipWithError("usage not answered");
    uint8_t* request = till2.GetSendBuffer();
    brenlo::network::PutU16(request, brenlo::network::YQCMD_ECHO);
    brenlo::network::PutU16(request + 2, static_cast<uint16_t>(loynet::kSize - 4));
    const auto t2 = Clock::now();
    till2.SendWait(1, static_cast<int>(loynet::kSize), &error);
    const auto t3 = Clock::now();
    if (error) state.SkipWithError("echo failed");
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t3 - t2).count();
  }
  till2.Stop();
  till1.Stop();
  g_IsMaster = wasMaster;
  const double rounds = static_cast<double>(state.iterations());
  state.counters["usage_us"] = rounds > 0 ? oursS * 1e6 / rounds : 0;
  state.counters["echo_us"] = rounds > 0 ? plainS * 1e6 / rounds : 0;
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_UsageRequestAgainstEcho)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
