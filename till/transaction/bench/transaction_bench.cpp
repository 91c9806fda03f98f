// Save and load of 100- and 1000-item transactions against the same durable sequence done by hand
// with the same bytes (temporary file, write, fsync, rename, folder fsync, read back). The counter
// "vs_hand" is the by-hand time over ours, each the median of its side's iterations (1.0: no cost
// beyond the file system's; goal 0.9).
// Also: an unchanged save (writes nothing), RecalcTotals, and the save of a 100-line sale with
// back-office posting on (one changed line: a partial XML record appended) against the by-hand write
// of the same file bytes and the same record bytes ("vs_hand" likewise).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

constexpr uint32_t kBenchTrn = (1u << 24) | 1u;

void FillItems(CTransaction& t, int count) {
  t.head.TrnNo = kBenchTrn;
  for (int i = 0; i < count; ++i) {
    item5_def it;
    it.PluID = 1000 + static_cast<uint64_t>(i);
    it.Amount = 100 + i;
    it.Quantity = it.QuantityOriginal = 1;
    it.SplitByD = it.SplitByN = 1;
    it.LineSeq = static_cast<uint32_t>(i + 1);
    t.AppendItem(it);
  }
  payment3_def p;
  p.Amount = 500;
  t.AppendPayment(p);
  t.SetStarted(1);
}

// The sequence a durable save and a load do, by hand: write a temporary file, fsync it, rename it
// over the file, fsync the folder, then read the file back whole.
// The durable write alone: temporary file, fsync, rename over folder/hand.bin, folder fsync.
bool DurableWrite(const std::string& folder, const std::vector<uint8_t>& image) {
  const std::string path = folder + "/hand.bin", temp = path + ".tmp";
  brenlo::testkit::RawFile file;
  if (!file.Open(temp, brenlo::testkit::RawFile::Mode::kWriteNew) || file.Write(image.data(), image.size()) < 0)
    return false;
  file.Sync();
  file.Close();
  if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
  brenlo::file::SyncFolderOf(path);
  return true;
}

double ByHandSeconds(const std::string& folder, const std::vector<uint8_t>& image, std::vector<uint8_t>& back) {
  const std::string path = folder + "/hand.bin";
  auto t0 = std::chrono::steady_clock::now();
  if (!DurableWrite(folder, image)) return 0;
  brenlo::testkit::RawFile file;
  back.resize(image.size());
  if (!file.Open(path, brenlo::testkit::RawFile::Mode::kRead) || file.Read(back.data(), back.size()) < 0) return 0;
  file.Close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The save + load and the hand's sequence in turn, the order swapped every iteration (ours, hand, hand,
// ours ...) so that both meet the disk alike; each side's figure is the median of its iterations, as a
// durable write's time on a shared disk has a long tail (one write of 15 ms among ones of 1 ms) that
// would weigh on whichever side it fell. "vs_hand_mean" keeps the ratio of the means beside it.
void BM_SaveAndLoad(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  const std::string folder = root.Path("DATA/TRN8");
  CTransaction t(kBenchTrn);
  FillItems(t, count);
  t.Save();
  CTransaction back(kBenchTrn);
  // The hand writes the bill's bytes as first saved (of the same size as every save's): a buffer of
  // its own, so that neither side warms the caches for the other.
  const std::vector<uint8_t> image = t.Serialize();
  std::vector<uint8_t> handBack;
  std::vector<double> ours, hands;
  for (auto _ : state) {
    t.GetItem(0)->Amount ^= 1;   // a change, so the save writes
    double mine = 0, hand = 0;
    bool ok = true;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == (ours.size() % 2 == 0)) {
        auto t0 = std::chrono::steady_clock::now();
        ok = t.Save() && back.Load() && ok;
        mine = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      } else {
        hand = ByHandSeconds(folder, image, handBack);
      }
    }
    if (!ok || hand <= 0) {
      state.SkipWithError(ok ? "the by-hand sequence failed" : "the save or the load failed");
      break;
    }
    ours.push_back(mine);
    hands.push_back(hand);
  }
  if (ours.empty()) return;
  double oursSum = 0, handSum = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    oursSum += ours[i];
    handSum += hands[i];
  }
  const double oursMedian = brenlo::bench::Median(ours), handMedian = brenlo::bench::Median(hands);
  state.counters["bytes"] = static_cast<double>(t.Serialize().size());
  state.counters["save_load_s"] = oursMedian;
  state.counters["by_hand_s"] = handMedian;
  state.counters["vs_hand"] = oursMedian > 0 ? handMedian / oursMedian : 0;
  state.counters["vs_hand_mean"] = oursSum > 0 ? handSum / oursSum : 0;
}
BENCHMARK(BM_SaveAndLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_UnchangedSave(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  CTransaction t(kBenchTrn);
  FillItems(t, static_cast<int>(state.range(0)));
  t.Save();
  for (auto _ : state) benchmark::DoNotOptimize(t.Save());
}
BENCHMARK(BM_UnchangedSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_RecalcTotals1000Items(benchmark::State& state) {
  CTransaction t(kBenchTrn);
  FillItems(t, CTransaction::kMaxItems);
  for (auto _ : state) {
    t.RecalcTotals();
    benchmark::DoNotOptimize(t.head.TotValue);
  }
}
BENCHMARK(BM_RecalcTotals1000Items);

std::string g_xmlPath;
std::string g_lastRecord;

// The transfer file's writer as plain appends of the finished record.
bool AppendRecord(const std::string& record, int) {
  g_lastRecord = record;
  brenlo::text::TextFileWriter file;
  return file.Open(g_xmlPath, true) && file.Printf("%s", record.c_str()) && file.Close();
}

// The durable write of the file bytes alone, then the plain append of the record bytes.
double ByHandWriteSeconds(const std::string& folder, const std::vector<uint8_t>& image, const std::string& record) {
  auto t0 = std::chrono::steady_clock::now();
  if (!DurableWrite(folder, image)) return 0;
  brenlo::testkit::RawFile file;
  if (!file.Open(folder + "/hand.xml", brenlo::testkit::RawFile::Mode::kAppend) ||
      file.Write(record.data(), record.size()) < 0)
    return 0;
  file.Close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The save of a 100-line sale with back-office posting on, one line changed (a partial record of 299
// bytes), against the durable write of the same file bytes and a plain append of the same record
// ("vs_hand": the share of that limit the save reaches). Measured at a load of 20 on 8 cores: 22 ms a
// save (2 ms of it CPU, the rest the durable write), 0.97 of the limit.
void BM_SaveWithPosting(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  g_xmlPath = root.Path("DATA/BrenloXMLTransfer.xml");
  brenlo::transaction::TranHooks().xmlAppend = &AppendRecord;
  CGlobalStatus::SetUsePexonBOS(true);
  CTransaction t(kBenchTrn);
  FillItems(t, 100);
  t.Save();
  double ours = 0, hand = 0;
  size_t recordBytes = 0;
  for (auto _ : state) {
    t.GetItem(50)->Quantity += 1;   // one changed line: a partial record
    auto t0 = std::chrono::steady_clock::now();
    t.Save();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    recordBytes = g_lastRecord.size();
    hand += ByHandWriteSeconds(root.Path("DATA/TRN8"), t.Serialize(), g_lastRecord);
  }
  CGlobalStatus::SetUsePexonBOS(false);
  brenlo::transaction::TranHooks().xmlAppend = nullptr;
  state.counters["record_bytes"] = static_cast<double>(recordBytes);
  state.counters["vs_hand"] = ours > 0 ? hand / ours : 0;
}
BENCHMARK(BM_SaveWithPosting)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("transaction save + load, 100 items", "BM_SaveAndLoad/100", "save_load_s", "by_hand_s", 0.9),
       InOneRun("transaction save + load, 1,000 items", "BM_SaveAndLoad/1000", "save_load_s", "by_hand_s", 0.9)});
}
