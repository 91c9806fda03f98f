// The master's batch of folded sales: their history files (archive copies, scripts) synced together,
// their queue files removed after that, so that a kill or a power cut never leaves a sale whose queue
// file is gone without its history, at a sync a file and two a batch instead of three a sale.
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
constexpr int kBatchSlots = 32;

// The number a queue file's name gives ("%08x.TRQ"); 0 for another name.
uint32_t NumberOfName(const std::string& name) {
  if (name.size() != 12) return 0;
  char* end = nullptr;
  const unsigned long n = std::strtoul(name.substr(0, 8).c_str(), &end, 16);
  return end && *end == '\0' ? static_cast<uint32_t>(n) : 0;
}

}  // namespace

void CConsol::BatchStart(std::vector<std::string>& names) {
  batching_ = true;
  batchFailed_ = false;
  nextSlot_ = 0;
  foldedSlots_.clear();
  CTillVars vars;
  std::map<int, uint32_t> present;   // slot -> number, of the files still queued
  for (int slot = 0; slot < kBatchSlots; ++slot) {
    int32_t value = 0;
    if (!vars.GetValue(kBatchMarker, slot, value) || value == 0) continue;
    const uint32_t number = static_cast<uint32_t>(value);
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return NumberOfName(n) == number; }))
      continue;
    present[slot] = number;
    foldedSlots_[number] = slot;
    nextSlot_ = slot + 1;   // new folds record after the slots still needed
  }
  // The files folded earlier go first, in their slots' order, so that no fold of this pass records
  // over a slot that is still needed.
  auto rank = [&](const std::string& n) {
    const auto it = foldedSlots_.find(NumberOfName(n));
    return it == foldedSlots_.end() ? kBatchSlots : it->second;
  };
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
}

void CConsol::BatchHold(const std::string& path) {
  batchFolded_.push_back(path);
  if (nextSlot_ >= kBatchSlots) BatchSync();
}

void CConsol::BatchSync() {
  std::map<std::string, std::string> folders;   // folder -> one of its files
  bool synced = true;
  for (const std::string& file : batchHistory_) {
    if (!brenlo::file::SyncFile(file)) {
      LogPrintf("CConsol: history file %s not synced", file.c_str());
      synced = false;
    }
    folders[file.substr(0, file.find_last_of('/') + 1)] = file;
  }
  for (const auto& [folder, file] : folders) brenlo::file::SyncFolderOf(file);
  batchHistory_.clear();
  if (!synced) {
    // The queue files stay for the next pass, which writes their history again.
    batchFailed_ = true;
    batchFolded_.clear();
    return;
  }
  brenlo::base::StepReached("fold:synced");
  for (const std::string& path : batchFolded_) ConsolDeleteFile(path, 10);
  // The slots are let go once their files are gone: a file queued again later is the repeat the
  // history finds, not a fold cut short.
  if (!batchFolded_.empty()) CTillVars().DeleteName(kBatchMarker);
  batchFolded_.clear();
  nextSlot_ = 0;
  foldedSlots_.clear();
}

bool CConsol::BatchRecord(uint32_t trnNo) {
  return CTillVars().SetValue(kBatchMarker, nextSlot_++, static_cast<int32_t>(trnNo)) != 0;
}

}  // namespace brenlo::consolidation
