// The hand-held service's paths beside plain forms of the same work: a code-101 sale of 20 lines and a
// code-108 fetch of 142 items, each a round trip over loopback to the service, against a plain UDP echo
// of the same request and reply sizes (one datagram each way), and a request that does nothing against
// the echo of its sizes (the transport alone); status polls (code 80) bringing 26 changed tables and
// 100 stock changes against the echo of their sizes; the devices' products file of 10,000 products
// against writing the same lines with the text-file helper alone; DES-CBC of a 2 KB payload through the
// link cipher against Nettle called directly; a burst of 1,000 requests taken in without loss (below the
// receive queue's cap). Compare each pair's times for the ratio (README.md beside this file).
#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillData.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/tables/TableStates.h"
#include "till/tables/handheld/ExtCrypto.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/tables/handheld/ExtProducts.h"
#include "till/tables/handheld/ExtTransport.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/StockLimits.h"

namespace {

using brenlo::le::Put;
constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kTables = 400;

std::vector<uint8_t> Packet(const std::vector<uint8_t>& payload, uint16_t seq) {
  std::vector<uint8_t> p(12 + payload.size());
  p[0] = 1;
  p[1] = 'Y';
  p[2] = '3';
  Put<uint16_t>(p.data() + 3, 4);
  Put<uint16_t>(p.data() + 7, seq);
  Put<uint16_t>(p.data() + 9, static_cast<uint16_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), p.begin() + 12);
  return p;
}

// A device: its socket, and a request sent with its reply waited for (the reply's size, 0 none).
struct Device {
  brenlo::net::UdpSocket socket;
  uint16_t seq = 1;
  uint8_t last[4096] = {};   // the last reply
  Device() { socket.Open(kLoopback, 0); }
  // The text of the last result reply.
  std::string Text() const { return reinterpret_cast<const char*>(last + 15); }
  int RoundTrip(const std::vector<uint8_t>& datagram, uint16_t port) {
    int error = 0;
    socket.SendTo(datagram.data(), datagram.size(), kLoopback, port, &error);
    std::vector<brenlo::net::Poller::Ready> ready;
    for (int i = 0; i < 200; ++i) {
      const int n = socket.ReceiveFrom(last, sizeof last - 1, nullptr, nullptr, &error);
      if (n >= 0) return n;
      brenlo::net::WaitAny({{socket.Fd(), brenlo::net::Poller::kReadable}}, 50, ready);
    }
    return 0;
  }
  int Ask(const std::vector<uint8_t>& payload, uint16_t port) { return RoundTrip(Packet(payload, seq++), port); }
};

std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<uint8_t> U16(int v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}; }

// The demo site as the master with its session open, and the service on a free port answering the
// device, which has Anna logged on.
struct Service {
  Device device;
  uint16_t port = 0;
  Service() {
    brenlo::registry::Install();
    brenlo::printing::Install();
    brenlo::opdb::BenchSite();
    DBExecSQLFile(BRENLO_SOURCE_DIR "/scripts/demo-site/DEMO.SQL");
    DBBeginTrans();
    for (int t = 13; t <= kTables; ++t)
      DBExec(brenlo::text::Format("INSERT INTO Tables (TblNo, Name) VALUES (%d, 'T%d')", t, t).c_str());
    DBExec("UPDATE CfgTills SET TblMin=0, TblMax=0");
    DBCommitTrans();
    brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
    CfgSysCacheLoad();
    CfgTillCacheLoad(1);
    g_IsMaster = 1;
    brenlo::network::SetMasterTillOverride(1);
    SetTillStateCached(1, 1);
    TableStatesStart();
    CYQExtTransport& t = ExtTransport();
    t.SetBindAddress("127.0.0.1");
    t.SetListenPort(0);
    t.SetDevicePort(device.socket.LocalPort());
    t.Start();
    port = static_cast<uint16_t>(t.ListenPort());
    device.Ask(Hex("0102000000"), port);
  }
  // Opens a table for Anna (code 5).
  void Open(int table) {
    std::vector<uint8_t> p = {5};
    for (int v : {table, 0, 2})
      for (uint8_t b : U16(v)) p.push_back(b);
    device.Ask(p, port);
  }
};

Service& TheService() {
  static Service service;
  return service;
}

// A code-101 sale of n lines of PLU 1001 on a table (subtype 0, release flag 1).
std::vector<uint8_t> SellX2(int table, int n) {
  std::vector<uint8_t> p = {101, 0};
  for (int v : {table, 0, n})
    for (uint8_t b : U16(v)) p.push_back(b);
  p.push_back(1);
  p.push_back(0);
  for (int i = 0; i < n; ++i) {
    const std::vector<uint8_t> line = Hex("e9030000" "0000" "0100" "01" "00000000");
    p.insert(p.end(), line.begin(), line.end());
  }
  return p;
}

// A plain UDP echo that answers each datagram with one of the size it was started with.
struct Echo {
  brenlo::net::UdpSocket socket;
  std::atomic<bool> stop{false};
  std::thread thread;
  explicit Echo(int replySize) {
    socket.Open(kLoopback, 0);
    thread = std::thread([this, replySize] {
      std::vector<uint8_t> reply(static_cast<size_t>(replySize), 0x5A);
      uint8_t buf[4096];
      std::vector<brenlo::net::Poller::Ready> ready;
      while (!stop) {
        uint32_t from = 0;
        uint16_t fromPort = 0;
        int error = 0;
        if (socket.ReceiveFrom(buf, sizeof buf, &from, &fromPort, &error) >= 0)
          socket.SendTo(reply.data(), reply.size(), from, fromPort, &error);
        else
          brenlo::net::WaitAny({{socket.Fd(), brenlo::net::Poller::kReadable}}, 50, ready);
      }
    });
  }
  ~Echo() {
    stop = true;
    thread.join();
  }
};

// Round trips of a request's datagram to a plain UDP echo that answers with a reply of the given size.
void EchoRoundTrips(benchmark::State& state, const std::vector<uint8_t>& payload, int replySize) {
  Echo echo(replySize);
  Device device;
  const std::vector<uint8_t> request = Packet(payload, 1);
  for (auto _ : state)
    if (device.RoundTrip(request, echo.socket.LocalPort()) != replySize) state.SkipWithError("no echo");
}

void BM_SellX2TwentyLines(benchmark::State& state) {
  Service& s = TheService();
  // Each run (the library runs a benchmark several times) starts on a table of its own.
  static int table = 12;
  table = table >= kTables ? 13 : table + 1;
  int lines = 0;
  s.Open(table);
  std::vector<uint8_t> request = SellX2(table, 20);
  for (auto _ : state) {
    if (lines + 20 > 980) {   // a table takes 1,000 lines: the next table
      state.PauseTiming();
      table = table >= kTables ? 13 : table + 1;
      s.Open(table);
      request = SellX2(table, 20);
      lines = 0;
      state.ResumeTiming();
    }
    if (const int n = s.device.Ask(request, s.port); n != 16) {
      state.SkipWithError(("the sale was refused: " + s.device.Text()).c_str());
      break;
    }
    lines += 20;
  }
}
BENCHMARK(BM_SellX2TwentyLines)->Unit(benchmark::kMicrosecond);

void BM_EchoOfTheSaleSizes(benchmark::State& state) { EchoRoundTrips(state, SellX2(13, 20), 12 + 4); }
BENCHMARK(BM_EchoOfTheSaleSizes)->Unit(benchmark::kMicrosecond);

// The transport alone: a request that does nothing (code 30, an empty reply).
void BM_NoOpRoundTrip(benchmark::State& state) {
  Service& s = TheService();
  for (auto _ : state)
    if (s.device.Ask({30}, s.port) != 12) state.SkipWithError("code 30 was not answered empty");
}
BENCHMARK(BM_NoOpRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_EchoOfTheNoOpSizes(benchmark::State& state) { EchoRoundTrips(state, {30}, 12); }
BENCHMARK(BM_EchoOfTheNoOpSizes)->Unit(benchmark::kMicrosecond);

void BM_FetchX142Items(benchmark::State& state) {
  Service& s = TheService();
  constexpr int kTable = 11;
  s.Open(kTable);
  for (int i = 0; i < 15; ++i) s.device.Ask(SellX2(kTable, 20), s.port);   // 300 lines
  const std::vector<uint8_t> fetch = {108, 1, 0, 0, kTable, 0, 0, 0};   // read only, from item 0
  for (auto _ : state)
    if (s.device.Ask(fetch, s.port) != 12 + 37 + 14 * 142) state.SkipWithError("the fetch did not list 142 items");
}
BENCHMARK(BM_FetchX142Items)->Unit(benchmark::kMicrosecond);

void BM_EchoOfTheFetchSizes(benchmark::State& state) {
  EchoRoundTrips(state, {108, 1, 0, 0, 11, 0, 0, 0}, 12 + 37 + 14 * 142);
}
BENCHMARK(BM_EchoOfTheFetchSizes)->Unit(benchmark::kMicrosecond);

// Code 80 of a kind other than 0: the stock position, the table states' change number and the rooms.
std::vector<uint8_t> StatusPoll(int kind, int32_t stockSince, int32_t stockRoom, int32_t since, int32_t stateRoom) {
  std::vector<uint8_t> p(70, 0);
  p[0] = 80;
  Put<uint16_t>(p.data() + 1, static_cast<uint16_t>(kind));
  Put<int32_t>(p.data() + 44, stockSince);
  Put<int32_t>(p.data() + 48, stockRoom);
  Put<int32_t>(p.data() + 52, since);
  Put<int32_t>(p.data() + 56, stateRoom);
  return p;
}

// The highest change number of the table states.
int32_t LastStateChange() {
  std::vector<CTableStates::tabstat> records(kTables + 10);
  const int n = FetchStates(-1, records.data(), static_cast<int>(records.size() * sizeof records[0]));
  int32_t last = 0;
  for (int i = 0; i < n; ++i) last = std::max(last, records[static_cast<size_t>(i)].UpdateID);
  return last;
}

constexpr int kStatePollReply = 12 + 17 + 32 * 26;
constexpr int kStockPollReply = 12 + 13 + 16 * 100;

void BM_StatusPoll26Tables(benchmark::State& state) {
  Service& s = TheService();
  static const int32_t since = [] {
    const int32_t before = LastStateChange();
    for (int t = 100; t < 126; ++t) TableStatesTouch(t, 0);
    return before;
  }();
  const std::vector<uint8_t> poll = StatusPoll(2, 0x7FFFFFFF, 0, since, 52 * 26);
  for (auto _ : state)
    if (s.device.Ask(poll, s.port) != kStatePollReply) state.SkipWithError("the poll did not bring 26 tables");
}
BENCHMARK(BM_StatusPoll26Tables)->Unit(benchmark::kMicrosecond);

void BM_EchoOfThePoll26Sizes(benchmark::State& state) {
  EchoRoundTrips(state, StatusPoll(2, 0x7FFFFFFF, 0, 0, 52 * 26), kStatePollReply);
}
BENCHMARK(BM_EchoOfThePoll26Sizes)->Unit(benchmark::kMicrosecond);

void BM_StatusPoll100StockChanges(benchmark::State& state) {
  Service& s = TheService();
  static const bool set = [] {
    DBExec("UPDATE CfgSys SET Mode86=1");
    CfgSysCacheLoad();
    C86Feature::Init();
    for (int i = 0; i < 100; ++i) C86Feature::SetStock(1001 + static_cast<uint64_t>(i), 50.0f + static_cast<float>(i));
    return true;
  }();
  benchmark::DoNotOptimize(set);
  const std::vector<uint8_t> poll = StatusPoll(1, 0, 1600, 0, 0);
  for (auto _ : state)
    if (s.device.Ask(poll, s.port) != kStockPollReply) state.SkipWithError("the poll did not bring 100 stock changes");
}
BENCHMARK(BM_StatusPoll100StockChanges)->Unit(benchmark::kMicrosecond);

void BM_EchoOfThePoll100Sizes(benchmark::State& state) { EchoRoundTrips(state, StatusPoll(1, 0, 1600, 0, 0), kStockPollReply); }
BENCHMARK(BM_EchoOfThePoll100Sizes)->Unit(benchmark::kMicrosecond);

// The demo site with 10,000 more products.
void TenThousandProducts() {
  static const bool made = [] {
    TheService();
    DBBeginTrans();
    for (int i = 0; i < 10000; ++i)
      DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Price1, Dept, VAT, ProdType, ProdCat, "
                                  "PriceType) VALUES (%d, 'Product %d', 2.5, 1, 'A', 0, 1, 2)",
                                  500000 + i, i).c_str());
    DBCommitTrans();
    return true;
  }();
  benchmark::DoNotOptimize(made);
}

void BM_ProductsFile10000(benchmark::State& state) {
  TenThousandProducts();
  for (auto _ : state)
    if (!CYQExtExport::Products()) state.SkipWithError("the products file was not written");
}
BENCHMARK(BM_ProductsFile10000)->Unit(benchmark::kMillisecond);

// The rows of the products file's query read through the product record alone, nothing written: what the
// file cost when it was read that way.
void BM_ProductRowsOfTheFile(benchmark::State& state) {
  TenThousandProducts();
  const std::string sql = brenlo::handheld::ProductsFileQuery();
  for (auto _ : state) {
    CProduct p;
    int rows = 0;
    for (int ok = p.MoveFirst(sql.c_str()); ok && !p.EndOfFile(); ok = p.MoveNext()) ++rows;
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_ProductRowsOfTheFile)->Unit(benchmark::kMillisecond);

// The file's lines as the file reads them (one statement of the columns it needs), nothing written.
void BM_ProductLinesOfTheFile(benchmark::State& state) {
  TenThousandProducts();
  for (auto _ : state) {
    std::string lines;
    if (!brenlo::handheld::AppendProductLines(lines)) state.SkipWithError("the lines were not read in one statement");
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_ProductLinesOfTheFile)->Unit(benchmark::kMillisecond);

// The file's lines read and formatted, each piece dropped as it is made: the read alone.
void BM_ProductLinesDropped(benchmark::State& state) {
  TenThousandProducts();
  size_t bytes = 0;
  const brenlo::handheld::LineSink drop = [&bytes](std::string_view lines) { bytes += lines.size(); };
  for (auto _ : state)
    if (!brenlo::handheld::ReadProductLines(drop)) state.SkipWithError("the lines were not read in one statement");
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_ProductLinesDropped)->Unit(benchmark::kMillisecond);

// The same SELECT stepped by SQLite alone on a connection of its own, each of its values taken once and
// nothing converted, formatted or written: the floor under the file's read.
void BM_SqliteStepsTheFilesRows(benchmark::State& state) {
  TenThousandProducts();
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  const std::string path = brenlo::opdb::BenchSite().Root() + "/SQLDATA/BRENLODB81.db";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, brenlo::handheld::ProductsFileColumnsQuery().c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  int64_t sum = 0;
  for (auto _ : state) {
    while (sqlite3_step(stmt) == SQLITE_ROW)
      for (int k = 0, n = sqlite3_column_count(stmt); k < n; ++k) {
        sqlite3_value* v = sqlite3_column_value(stmt, k);
        sum += sqlite3_value_type(v) == SQLITE_TEXT ? sqlite3_value_bytes(v) : sqlite3_value_int64(v);
      }
    sqlite3_reset(stmt);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteStepsTheFilesRows)->Unit(benchmark::kMillisecond);

// The same lines written with the text-file helper alone (and moved into place the same way).
void WriteTheLinesPlainly(const std::vector<std::string>& lines) {
  const std::string tmp = CYQExtExport::Folder() + "/Plain.TMP", final = CYQExtExport::Folder() + "/PLAIN.YDT";
  brenlo::text::TextFileWriter out;
  out.Open(tmp, false);
  for (const std::string& line : lines) out.WriteLine(line);
  out.Close();
  brenlo::file::MoveFile(tmp, final);
}

std::vector<std::string> LinesOfTheProductsFile() {
  CYQExtExport::Products();
  std::vector<std::string> lines;
  brenlo::text::ReadLines(CYQExtExport::Folder() + "/PRODUCT.YDT", lines);
  return lines;
}

void BM_TextLinesOfTheProductsFile(benchmark::State& state) {
  TenThousandProducts();
  const std::vector<std::string> lines = LinesOfTheProductsFile();
  for (auto _ : state) WriteTheLinesPlainly(lines);
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_TextLinesOfTheProductsFile)->Unit(benchmark::kMillisecond);

// The products file and its plain lines in turn, in the same iterations (the ratio of scripts/demo speed).
void BM_ProductsFileBesideTextLines(benchmark::State& state) {
  TenThousandProducts();
  const std::vector<std::string> lines = LinesOfTheProductsFile();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!CYQExtExport::Products()) state.SkipWithError("the products file was not written");
    const auto t1 = std::chrono::steady_clock::now();
    WriteTheLinesPlainly(lines);
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
BENCHMARK(BM_ProductsFileBesideTextLines)->Unit(benchmark::kMillisecond);

constexpr uint8_t kKey[8] = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};

void BM_LinkCipher2K(benchmark::State& state) {
  CYQExtCrypto crypto;
  crypto.ImportKey(8, kKey);
  std::vector<uint8_t> buf(2048, 0x33);
  for (auto _ : state) {
    const int n = crypto.Encrypt(buf.data(), 2024, 2036);
    benchmark::DoNotOptimize(crypto.Decrypt(buf.data(), n));
  }
}
BENCHMARK(BM_LinkCipher2K);

void EncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void BM_NettleDesCbc2K(benchmark::State& state) {
  std::vector<uint8_t> buf(2048, 0x33), out(2048);
  for (auto _ : state) {
    des_ctx ctx;
    des_set_key(&ctx, kKey);
    uint8_t iv[8] = {};
    cbc_encrypt(&ctx, &EncryptBlocks, 8, iv, 2032, out.data(), buf.data());
    des_set_key(&ctx, kKey);
    std::memset(iv, 0, sizeof iv);
    cbc_decrypt(&ctx, &DecryptBlocks, 8, iv, 2032, buf.data(), out.data());
    benchmark::DoNotOptimize(buf.data());
  }
}
BENCHMARK(BM_NettleDesCbc2K);

// 1,000 requests of code 30 (an empty reply each) sent at once: every one is processed.
void BM_BurstOfAThousand(benchmark::State& state) {
  Service& s = TheService();
  CYQExtTransport& t = ExtTransport();
  std::vector<std::vector<uint8_t>> burst;
  for (int i = 0; i < 1000; ++i) burst.push_back(Packet({30}, static_cast<uint16_t>(10000 + i)));
  brenlo::net::UdpSocket sender;
  sender.Open(kLoopback, 0);
  for (auto _ : state) {
    const uint64_t before = t.Processed();
    int error = 0;
    for (const auto& d : burst) sender.SendTo(d.data(), d.size(), kLoopback, s.port, &error);
    for (int i = 0; i < 2000 && t.Processed() < before + 1000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (t.Processed() != before + 1000) state.SkipWithError("datagrams of the burst were lost");
    // The replies the device did not wait for.
    uint8_t buf[64];
    while (s.device.socket.ReceiveFrom(buf, sizeof buf, nullptr, nullptr, &error) >= 0) {
    }
  }
  state.counters["dropped"] = static_cast<double>(t.Dropped());
}
BENCHMARK(BM_BurstOfAThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return brenlo::bench::RatioMain(argc, argv,
                                  {brenlo::bench::InOneRun("hand-held products file of 10,047 products",
                                                           "BM_ProductsFileBesideTextLines", "ours_s", "plain_s", 0.5)});
}
