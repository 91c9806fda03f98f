/*
 * Puts one lock around each call of the record-file library, so threads that come through these
 * wrappers take turns. The lock covers a single call: a find followed by a write is two steps, and
 * another thread can get in between unless the caller guards the whole sequence.
 */
#include "till/base/CardTable.h"

#include <cstring>

#include "oldload/RecFile.h"
#include "platform/lock/KWOwnerLock.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"

namespace rf = brenlo::oldload;

CKWOwnerLock& CardTableLock() {
  static CKWOwnerLock* lock = new CKWOwnerLock(kCardTableLockId, &LogPrintf);
  return *lock;
}

int CardTableOpen(const char* root) {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileOpen(root);
}

int CardTableClose() {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileClose();
}

bool CardTableIsOpen() {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileIsOpen();
}

int CardTableFindAdd(void* record, int size) {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileFindAdd(record, size);
}

int CardTableFindCard(void* record, int size) {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileFindCard(record, size);
}

int CardTableFind(int number, void* record, int size) {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileFind(number, record, size);
}

int CardTableFirst(void* record, int size) {
  // Rejects a buffer too small for the two-byte kind word before anything is written into it.
  if (!record || size < rf::kRecKindOffset + 2) return 0;
  CKWOwnerLocker hold(CardTableLock(), 1);
  // 16689 is 0x4131, stored on a little-endian machine as the bytes 0x31 and 0x41. It is placed in
  // the caller's buffer before the read, so the buffer changes even when no record is found.
  const unsigned short kind = kCardRecordKind;
  std::memcpy(static_cast<char*>(record) + rf::kRecKindOffset, &kind, sizeof kind);
  return rf::RecFileFirst(record, size);
}

int CardTableWrite(const void* record, int size) {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileWrite(record, size);
}

int CardTableDelete(const void* record, int size) {
  CKWOwnerLocker hold(CardTableLock(), 1);
  return rf::RecFileDelete(record, size);
}
