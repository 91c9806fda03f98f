// The "tran" record of a sale transaction: what changed between the state being saved and its stored
// copy (or, with no stored state, the whole transaction of a reopen).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "till/interfaces/journal/JournalRecord.h"

class CTransaction;

class CJournalXmlTran {
 public:
  CJournalXmlTran(const CTransaction& now, const CTransaction* old) : new_(now), old_(old) {}
  // True when the states differ in anything the record shows.
  static bool Differs(const CTransaction& now, const CTransaction& old);
  // The record, once, with the identity of the new state.
  void Begin();
  void SetFlag(const char* name, bool value);
  void SetText(const char* name, const std::string& text);
  // op -1 an item of the old state that is gone, 0 present in both, 1 added, 2 listed, 3 test only
  // (1 when the two differ). 0 when the positions the op needs are missing (logged).
  int DoItem(int op, int newIndex, int oldIndex);
  // op -1 gone, 0 present in both (nothing written), 1 added, 2 listed.
  int DoPayment(int op, int newIndex, int oldIndex);
  // Every item, the total, every payment and the amount still due.
  void DoAll(const CTransaction& t);
  bool HasRecord() const { return record_ != nullptr; }
  const CJournalRecord& Record() const { return *record_; }

 private:
  const CTransaction& new_;
  const CTransaction* old_;
  std::unique_ptr<CJournalRecord> record_;
  // Descriptions looked up for this record, by kind and number: a listing names each product once.
  std::map<std::pair<int, uint64_t>, std::string> descriptions_;
};
