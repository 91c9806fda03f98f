#include "till/base/CardTab.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"

namespace {

using Record = std::array<uint8_t, kCardTabRecordSize>;
// The key is the card number (bytes 2 to 11): the table of a card is what a find asks for, so it is not
// part of the key.
constexpr int kKeyOffset = 2, kKeySize = 10, kTableOffset = 12;

std::mutex g_cardTabLock;

std::string FilePath() { return brenlo::paths::Map("DATA\\CCTAB.DAT"); }

bool KeyLess(const Record& a, const Record& b) {
  return std::memcmp(a.data() + kKeyOffset, b.data() + kKeyOffset, kKeySize) < 0;
}
bool SameKey(const Record& a, const Record& b) {
  return std::memcmp(a.data() + kKeyOffset, b.data() + kKeyOffset, kKeySize) == 0;
}

// The file's whole records (a tail shorter than a record is left out, and logged).
std::vector<Record> Load() {
  std::vector<uint8_t> data;
  std::vector<Record> out;
  if (!brenlo::file::ReadWholeFile(FilePath(), data)) return out;
  if (data.size() % kCardTabRecordSize)
    LogPrintf("CardTab: %s has %zu bytes over whole records", FilePath().c_str(), data.size() % kCardTabRecordSize);
  for (size_t at = 0; at + kCardTabRecordSize <= data.size(); at += kCardTabRecordSize) {
    Record r;
    std::memcpy(r.data(), data.data() + at, kCardTabRecordSize);
    out.push_back(r);
  }
  std::stable_sort(out.begin(), out.end(), KeyLess);
  return out;
}

bool Store(const std::vector<Record>& records) {
  std::vector<uint8_t> data;
  for (const Record& r : records) data.insert(data.end(), r.begin(), r.end());
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA"));
  if (brenlo::file::WriteFileAtomic(FilePath(), data.data(), data.size())) return true;
  LogPrintf("CardTab: %s not written", FilePath().c_str());
  return false;
}

Record Of(const uint8_t* bytes) {
  Record r;
  std::memcpy(r.data(), bytes, kCardTabRecordSize);
  return r;
}

}  // namespace

int CardTabFind(uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  const Record key = Of(record);
  const std::vector<Record> all = Load();
  auto it = std::lower_bound(all.begin(), all.end(), key, KeyLess);
  if (it == all.end() || !SameKey(*it, key)) return 1;
  std::memcpy(record, it->data(), kCardTabRecordSize);
  return 0;
}

int CardTabAdd(uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  record[0] = static_cast<uint8_t>(kCardTabStoredMark & 0xFF);
  record[1] = static_cast<uint8_t>(kCardTabStoredMark >> 8);
  const Record r = Of(record);
  std::vector<Record> all = Load();
  auto it = std::lower_bound(all.begin(), all.end(), r, KeyLess);
  if (it != all.end() && SameKey(*it, r))
    *it = r;
  else
    all.insert(it, r);
  return Store(all) ? 0 : 1;
}

int CardTabDelete(const uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  const Record key = Of(record);
  std::vector<Record> all = Load();
  auto it = std::lower_bound(all.begin(), all.end(), key, KeyLess);
  if (it == all.end() || !SameKey(*it, key)) return 1;
  all.erase(it);
  return Store(all) ? 0 : 1;
}

int CardTabFindTable(int table, uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  for (const Record& r : Load()) {
    if (r[kTableOffset] + (r[kTableOffset + 1] << 8) != table) continue;
    std::memcpy(record, r.data(), kCardTabRecordSize);
    return 0;
  }
  return 1;
}
