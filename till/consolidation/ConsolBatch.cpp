// The master's batch of folded sales: their history files (archive copies, scripts) synced together,
// their queue files removed after that, so that a kill or a power cut never leaves a sale whose queue
// file is gone without its history, at a sync a file and two a batch instead of three a sale. A full
// batch is synced on a worker while the next one is folded.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/file/File.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/TillVars.h"

namespace brenlo::consolidation {
namespace {

constexpr const char* kBatchMarker = "ConsolBatch";
constexpr int kBatchSlots = 32;   // a batch's; the slots are twice that, one half synced, one folded

// The number a queue file's name gives ("%08x.TRQ"); 0 for another name.
uint32_t NumberOfName(const std::string& name) {
  if (name.size() != 12) return 0;
  char* end = nullptr;
  const unsigned long n = std::strtoul(name.substr(0, 8).c_str(), &end, 16);
  return end && *end == '\0' ? static_cast<uint32_t>(n) : 0;
}

// The worker's part: syncs the files, then their folders. The files that could not be synced.
std::vector<std::string> SyncHistory(const std::vector<std::string>& files) {
  std::map<std::string, std::string> folders;   // folder -> one of its files
  std::vector<std::string> unsynced;
  for (const std::string& file : files) {
    if (!brenlo::file::SyncFile(file)) unsynced.push_back(file);
    folders[file.substr(0, file.find_last_of('/') + 1)] = file;
  }
  for (const auto& [folder, file] : folders) brenlo::file::SyncFolderOf(file);
  return unsynced;
}

}  // namespace

void CConsol::BatchStart(std::vector<std::string>& names) {
  // A batch left syncing by a pass cut short: its queue files and slots stay for this pass.
  if (syncing_) syncing_->unsynced.wait();
  syncing_.reset();
  batching_ = true;
  batchFailed_ = false;
  slotBase_ = nextSlot_ = 0;
  batchHistory_.clear();
  batchFolded_.clear();
  foldedSlots_.clear();
  CTillVars vars;
  for (int slot = 0; slot < 2 * kBatchSlots; ++slot) {
    int32_t value = 0;
    if (!vars.GetValue(kBatchMarker, slot, value) || value == 0) continue;
    const uint32_t number = static_cast<uint32_t>(value);
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return NumberOfName(n) == number; }))
      continue;
    foldedSlots_[number] = slot;
  }
  // The files folded earlier go first, in their slots' order; they are synced and their slots let go
  // before a fold of this pass records a slot (BatchNext).
  recovering_ = !foldedSlots_.empty();
  auto rank = [&](const std::string& n) {
    const auto it = foldedSlots_.find(NumberOfName(n));
    return it == foldedSlots_.end() ? 2 * kBatchSlots : it->second;
  };
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
}

void CConsol::BatchNext(const std::string& name) {
  if (!recovering_ || FoldedEarlier(NumberOfName(name))) return;
  BatchHand();
  BatchSettle();
  foldedSlots_.clear();
  slotBase_ = nextSlot_ = 0;
}

void CConsol::BatchHold(const std::string& path) {
  batchFolded_.push_back(path);
  if (nextSlot_ - slotBase_ >= kBatchSlots) BatchHand();
}

void CConsol::BatchHand() {
  if (!BatchSettle()) return;
  const bool earlier = recovering_;
  recovering_ = false;
  if (!earlier && batchFolded_.empty() && batchHistory_.empty()) return;
  SyncingBatch batch;
  batch.folded = std::move(batchFolded_);
  batch.firstSlot = earlier ? -1 : slotBase_;
  batch.slotCount = nextSlot_ - slotBase_;
  // Where no thread can be started the sync runs when the batch is settled.
  batch.unsynced = std::async(std::launch::async | std::launch::deferred, SyncHistory, std::move(batchHistory_));
  batchFolded_.clear();
  batchHistory_.clear();
  syncing_ = std::move(batch);
  slotBase_ = slotBase_ == 0 ? kBatchSlots : 0;
  nextSlot_ = slotBase_;
}

bool CConsol::BatchSettle() {
  if (!syncing_) return !batchFailed_;
  SyncingBatch batch = std::move(*syncing_);
  syncing_.reset();
  const std::vector<std::string> unsynced = batch.unsynced.get();
  if (!unsynced.empty()) {
    for (const std::string& file : unsynced) LogPrintf("CConsol: history file %s not synced", file.c_str());
    // Every folded file stays for the next pass, which writes its history again.
    batchFailed_ = true;
    batchHistory_.clear();
    batchFolded_.clear();
    return false;
  }
  brenlo::base::StepReached("fold:synced");
  for (const std::string& path : batch.folded) ConsolDeleteFile(path, 10);
  // The slots are let go once their files are gone: a file queued again later is the repeat the
  // history finds, not a fold cut short.
  if (batch.firstSlot < 0)
    CTillVars().DeleteName(kBatchMarker);
  else if (batch.slotCount > 0)
    CTillVars().DeleteIndexes(kBatchMarker, batch.firstSlot, batch.firstSlot + batch.slotCount);
  return true;
}

void CConsol::BatchSync() {
  BatchHand();
  BatchSettle();
  foldedSlots_.clear();
}

bool CConsol::BatchRecord(uint32_t trnNo) {
  return CTillVars().SetValue(kBatchMarker, nextSlot_, static_cast<int32_t>(trnNo)) != 0;
}

}  // namespace brenlo::consolidation
