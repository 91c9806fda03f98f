#include "till/base/CardTab.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "oldload/recfile/OldTables.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/CardTable.h"
#include "till/base/CardToken.h"
#include "till/base/Log.h"

namespace {

constexpr int kKeyOffset = 2, kDigits = 2 * kCardTokenBytes;

std::mutex g_cardTabLock;
std::string g_openPath;   // the file the card table has open, "" none

std::string FilePath() { return brenlo::paths::Map("DATA\\CCTAB.DAT"); }

// The record's key made a token: false when it holds neither a token nor a number, or no key is set.
bool Tokenised(uint8_t* record) {
  uint8_t* key = record + kKeyOffset;
  if (CardTokenIs(key)) return true;
  char digits[kDigits + 1];
  brenlo::oldload::CardUnpack(key, digits, kDigits);
  return CardTokenOf(digits, key);
}

// Every record of the file (live or deleted) that still holds a packed number gets its token, the file
// written anew at once; a torn tail is left out. False when a number cannot be replaced.
bool ReplaceNumbers(const std::string& path) {
  std::vector<uint8_t> data;
  if (!brenlo::file::ReadWholeFile(path, data)) return true;   // none yet: the table makes it
  size_t replaced = 0;
  const size_t whole = data.size() - data.size() % kCardTabRecordSize;
  for (size_t at = 0; at < whole; at += kCardTabRecordSize) {
    uint8_t* record = data.data() + at;
    if (CardTokenIs(record + kKeyOffset) || (record[kKeyOffset] >> 4) > 9) continue;
    if (!Tokenised(record)) {
      LogPrintf("CardTab: %s holds card numbers that cannot be replaced by tokens: not opened", path.c_str());
      return false;
    }
    ++replaced;
  }
  if (replaced == 0) return true;
  data.resize(whole);
  if (!brenlo::file::WriteFileAtomic(path, data.data(), data.size(), 0600)) {
    LogPrintf("CardTab: %s not written", path.c_str());
    return false;
  }
  LogPrintf("CardTab: %zu card numbers of %s replaced by their tokens", replaced, path.c_str());
  return true;
}

// The card table open on this installation's file (opened again when the installation changed).
bool Open() {
  const std::string path = FilePath();
  if (path.empty()) return false;
  if (path == g_openPath && CardTableIsOpen()) return true;
  if (!g_openPath.empty()) CardTableClose();
  g_openPath.clear();
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA"));
  if (!ReplaceNumbers(path)) return false;
  if (!CardTableOpen(nullptr)) {
    LogPrintf("CardTab: %s not opened", path.c_str());
    return false;
  }
  // The tables' cards are kept for the till's user alone, whoever made the file and with what umask.
  if (brenlo::file::FileNarrowToOwner(path) < 0) LogPrintf("CardTab: %s could not be made private", path.c_str());
  g_openPath = path;
  return true;
}

}  // namespace

int CardTabFind(uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  uint8_t key[kCardTabRecordSize];
  std::memcpy(key, record, sizeof key);
  if (!Open() || !Tokenised(key) || CardTableFindCard(key, sizeof key) != 1) return 1;
  std::memcpy(record, key, sizeof key);
  return 0;
}

int CardTabAdd(uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  if (!Open() || !Tokenised(record)) return 1;
  record[0] = static_cast<uint8_t>(kCardTabStoredMark & 0xFF);
  record[1] = static_cast<uint8_t>(kCardTabStoredMark >> 8);
  if (CardTableWrite(record, kCardTabRecordSize) == 1) return 0;
  LogPrintf("CardTab: %s not written", g_openPath.c_str());
  return 1;
}

int CardTabDelete(const uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  uint8_t key[kCardTabRecordSize];
  std::memcpy(key, record, sizeof key);
  if (!Open() || !Tokenised(key)) return 1;
  return CardTableDelete(key, sizeof key) == 1 ? 0 : 1;
}

int CardTabFindTable(int table, uint8_t* record) {
  std::lock_guard<std::mutex> hold(g_cardTabLock);
  return Open() && CardTableFind(table, record, kCardTabRecordSize) == 1 ? 0 : 1;
}
