// The master's start over a full message store: `LoadIndex` of 5000 stored messages (each for three
// tills and a server) against the plain limit, a directory read of the same files with each read and
// its lines scanned up to "$START". The customer-name list: `CNGetSorted` of a list file of 1000
// records against a plain read of the same file and a sort of its records by name, table and split.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/MessageControl.h"

using namespace brenlo;
using brenlo::registry::CYQMessageControl;
using brenlo::registry::MessageControl;

namespace {

// Measures two loads from disk, each beside a plain benchmark that reads the same files and does
// the least work for a like result. The message store and the list file are made on first use,
// outside the timed loops, and then shared by the benchmarks, so the order in which they run does
// not matter. Everything lies under one temporary root that TheStore keeps for the whole run, and
// main pairs the benchmarks by name.
constexpr int kMessages = 5000;

// A root whose store holds the messages, this process its master.
struct Store {
  // The member root is built before this body runs, although it is declared below it, so the
  // temporary root is there when the folder and files are made.
  Store() {
    g_TillNo = 1;
    network::SetMasterTillOverride(1);
    MessageControl().Bind(nullptr, 1);
    paths::MakeDirs(CYQMessageControl::StoreFolder());
    const std::string body = "$TARGET 1-3\n$TARGETS 7\n$SOURCE Kitchen\n$EXPIRY 1 D\n$START\nTable 7 ready\n";
    for (int i = 0; i < kMessages; ++i) {
      // Six fixed digits make the order of the names the order of i, from 000000 to 004999.
      const std::string path = CYQMessageControl::StoreFolder() + text::Format("/20990101%06d_000.YMG", i);
      file::WriteFileAtomicUnsynced(path, body.data(), body.size());
    }
  }
  paths::TempRoot root;
};

// Built on the first call and never deleted, so the temporary root and its files outlive each
// benchmark that uses them.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

void BM_LoadIndex5000(benchmark::State& state) {
  TheStore();
  for (auto _ : state) {
    // Reset is inside the timed loop, so its cost counts with the load's.
    MessageControl().Reset();
    MessageControl().LoadIndex();
  }
  state.counters["waiting"] = MessageControl().Waiting('T', 2);
}
BENCHMARK(BM_LoadIndex5000)->Unit(benchmark::kMillisecond);

void BM_PlainScan5000(benchmark::State& state) {
  TheStore();
  for (auto _ : state) {
    std::vector<std::string> names;
    file::FileNames(CYQMessageControl::StoreFolder(), "*.YMG", [&](const std::string& n) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    size_t lines = 0;
    for (const std::string& n : names) {
      std::vector<uint8_t> data;
      file::ReadWholeFile(CYQMessageControl::StoreFolder() + "/" + n, data);
      const std::string text(data.begin(), data.end());
      // Here at is the start of a line, and the scan stops at the line that begins with $START:
      // the body written above counts 4 lines. A last line without a newline moves at to the end
      // of the text, which ends the loop too.
      for (size_t at = 0; at < text.size() && text.compare(at, 6, "$START") != 0; ++lines) {
        const size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
      }
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainScan5000)->Unit(benchmark::kMillisecond);

constexpr int kRecords = 1000;
constexpr size_t kRecordBytes = registry::kCNRecord;
// CNGetSorted gets this path as it stands, while WriteList and the plain read pass it through
// paths::Map; both ways must lead to the same file.
const char kList[] = "C:\\Tpro\\DATA\\CNLIST1.DAT";

// A list file of 1000 records with names in no order.
void WriteList() {
  static bool written = false;
  if (written) return;
  written = true;
  // The temporary root has to be in place before any path is mapped for the list.
  TheStore();
  paths::MakeDirs(paths::Map("DATA"));
  std::vector<uint8_t> data(static_cast<size_t>(kRecords) * kRecordBytes);
  for (int i = 0; i < kRecords; ++i) {
    uint8_t* r = data.data() + static_cast<size_t>(i) * kRecordBytes;
    // Table and split together are unique: i 257 gives table 58 and split 2.
    network::PutU16(r, static_cast<uint16_t>(1 + i % 100));
    network::PutU16(r + 2, static_cast<uint16_t>(i / 100));
    // Mixed case on purpose of the comparison: i 1 gives "Bmith 919", i 2 gives "mROWN 838". As
    // 7919 shares no factor with 1000, the trailing numbers all differ and no two names are equal.
    const std::string name = text::Format("%c%s %d", "sBmAkZ"[i % 6], i % 2 ? "mith" : "ROWN", (i * 7919) % 1000);
    network::PutText(r + 4, 21, name.c_str());
  }
  file::WriteFileAtomicUnsynced(paths::Map(kList), data.data(), data.size());
}

void BM_CNGetSorted1000(benchmark::State& state) {
  WriteList();
  for (auto _ : state) benchmark::DoNotOptimize(registry::CNGetSorted(kList));
}
BENCHMARK(BM_CNGetSorted1000)->Unit(benchmark::kMicrosecond);

void BM_PlainSort1000(benchmark::State& state) {
  WriteList();
  struct Row {
    std::string name;
    int table, split;
  };
  for (auto _ : state) {
    std::vector<uint8_t> data;
    file::ReadWholeFile(paths::Map(kList), data);
    std::vector<Row> rows;
    // A shorter piece left at the end of the file is not taken as a record.
    for (size_t at = 0; at + kRecordBytes <= data.size(); at += kRecordBytes) {
      const char* name = reinterpret_cast<const char*>(data.data() + at + 4);
      rows.push_back(Row{std::string(name, strnlen(name, 20)), network::GetU16(data.data() + at),
                         network::GetU16(data.data() + at + 2)});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      for (size_t i = 0; i < a.name.size() && i < b.name.size(); ++i) {
        // Case is ignored, so "Zmith" comes after "sROWN", where a plain byte comparison would put
        // it first. The cast matters because tolower is undefined for negative char values.
        const int x = std::tolower(static_cast<unsigned char>(a.name[i]));
        const int y = std::tolower(static_cast<unsigned char>(b.name[i]));
        if (x != y) return x < y;
      }
      // When one name is the beginning of the other, the shorter one comes first.
      if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
      return a.table != b.table ? a.table < b.table : a.split < b.split;
    });
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_PlainSort1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  // The benchmarks are found by these strings, so a renamed function needs its string changed here
  // too.
  return brenlo::bench::RatioMain(argc, argv,
                                  {{"message store index of 5,000 messages", Figure{"BM_LoadIndex5000"},
                                    Figure{"BM_PlainScan5000"}, 0.5},
                                   {"customer-name list of 1,000 records sorted", Figure{"BM_CNGetSorted1000"},
                                    Figure{"BM_PlainSort1000"}, 0.5}});
}
