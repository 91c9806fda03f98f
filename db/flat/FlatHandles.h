// Handle tables of the flat record functions and the members that every family shares.
//
// Each family keeps four record objects of its class in a process-wide table; the handle a caller
// passes is the slot number. A handle outside 0..3, or a slot that no earlier call filled where the
// member needs one, gives the member's failure code: a caller's mistake never reaches a record object.
// A record is copied to the caller only on success.
#pragma once
#include <cstring>
#include <memory>
#include <string>

#include "db/KWDB5App.h"

namespace brenlo::flat {

// Result codes of the flat functions.
enum : int {
  kFlatOk = 0,
  kFlatCmdFailed = 10,
  kFlatNotFound = 22,
  kFlatAddFailed = 30,
  kFlatCfgNotFound = 32,
  kFlatCfgSaveFailed = 33,
  kFlatNoFirst = 40,
  kFlatNoLast = 50,
  kFlatNoNext = 60,
  kFlatNoPrev = 70,
  kFlatPymTextAddFailed = 73,
  kFlatPymTextGetFailed = 74,
  kFlatDeleteFailed = 80,
  kFlatNoRow = 102,
};

template <class T>
class HandleTable {
 public:
  static constexpr int kSlots = 4;
  static bool Valid(int handle) { return handle >= 0 && handle < kSlots; }

  // The slot's object, made when the slot is empty; null for a bad handle.
  T* Fill(int handle) {
    if (!Valid(handle)) return nullptr;
    if (!slots_[handle]) slots_[handle] = std::make_unique<T>();
    return slots_[handle].get();
  }
  // The slot's object as an earlier call left it; null for a bad handle or an empty slot.
  T* Get(int handle) const { return Valid(handle) ? slots_[handle].get() : nullptr; }
  void Close(int handle) {
    if (Valid(handle)) slots_[handle].reset();
  }

 private:
  std::unique_ptr<T> slots_[kSlots];
};

// The process-wide table of a family. The library's application object is made first, so that the
// records left in slots are destroyed while their connections still exist.
template <class T>
HandleTable<T>& Slots() {
  KWDBApp();
  static HandleTable<T> table;
  return table;
}

template <class T, class R>
int CopyOut(const T& object, R* record) {
  static_assert(sizeof(object.m_Rec) == sizeof(R), "the family's record structure");
  std::memcpy(record, &object.m_Rec, sizeof(R));
  return kFlatOk;
}

template <class T>
int Close(int handle) {
  Slots<T>().Close(handle);
  return kFlatOk;
}

template <class T>
int Count(int handle) {
  T* object = Slots<T>().Fill(handle);
  return object ? static_cast<int>(object->Count()) : -1;
}

// Count of the rows of a SELECT.
template <class T>
int CountWhere(int handle, const std::string& sql) {
  T* object = Slots<T>().Fill(handle);
  return object ? static_cast<int>(object->Count(sql.c_str())) : -1;
}

template <class T>
int Cmd(int handle, const char* sql) {
  T* object = Slots<T>().Fill(handle);
  return object && sql && object->OpenRS(sql) ? kFlatOk : kFlatCmdFailed;
}

// First row of the table in the class's order, or of a SELECT when sql is not empty.
template <class T, class R>
int First(int handle, R* record, const std::string& sql = std::string()) {
  T* object = Slots<T>().Fill(handle);
  if (!object || !record) return kFlatNoFirst;
  if (!(sql.empty() ? object->MoveFirst() : object->MoveFirst(sql.c_str()))) return kFlatNoFirst;
  return CopyOut(*object, record);
}

template <class T, class R>
int Last(int handle, R* record) {
  T* object = Slots<T>().Fill(handle);
  if (!object || !record || !object->MoveLast()) return kFlatNoLast;
  return CopyOut(*object, record);
}

template <class T, class R>
int Next(int handle, R* record) {
  T* object = Slots<T>().Get(handle);
  if (!object || !record || object->EndOfFile() || !object->MoveNext()) return kFlatNoNext;
  return CopyOut(*object, record);
}

template <class T, class R>
int Prev(int handle, R* record) {
  T* object = Slots<T>().Get(handle);
  if (!object || !record || object->BOF() || !object->MovePrevious()) return kFlatNoPrev;
  return CopyOut(*object, record);
}

// The row that lookup(object, record) selects; failure gives `missing`.
template <class T, class R, class Lookup>
int Equ(int handle, R* record, Lookup lookup, int missing = kFlatNotFound) {
  T* object = Slots<T>().Fill(handle);
  if (!object || !record || !lookup(*object, *record)) return missing;
  return CopyOut(*object, record);
}

// The first row of a SELECT loaded (OpenGet); none gives `missing`.
template <class T, class R>
int Get(int handle, R* record, const std::string& sql, int missing) {
  T* object = Slots<T>().Fill(handle);
  if (!object || !record || !object->OpenGet(sql.c_str())) return missing;
  return CopyOut(*object, record);
}

template <class T, class R>
int Add(int handle, R* record, int failed = kFlatAddFailed) {
  T* object = Slots<T>().Fill(handle);
  return object && record && object->AddUpdate(*record) ? kFlatOk : failed;
}

// Statements of the Delete functions, through slot 0's object.
template <class T>
int DeleteAll() {
  T* object = Slots<T>().Fill(0);
  return object && object->DeleteAll() ? kFlatOk : kFlatDeleteFailed;
}

template <class T>
int DeleteWhere(const std::string& sql) {
  T* object = Slots<T>().Fill(0);
  return object && object->Exec(sql) ? kFlatOk : kFlatDeleteFailed;
}

// Copies a text into a caller's buffer of size bytes: at most size-1 characters and a zero byte.
// False when there is no room even for the zero byte.
bool CopyToBuffer(const std::string& text, char* buffer, int size);

}  // namespace brenlo::flat
