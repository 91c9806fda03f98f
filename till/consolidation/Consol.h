// The consolidation of the till: every closed transaction queued in "DATA\QLocal" as ".TRQ" is loaded
// and folded into the till totals of this till's operational database, then removed from the queue.
//
// The folds of one file and a marker naming the file's transaction number are written in one database
// transaction, and the file is deleted only after that commit. A till killed between the commit and
// the deletion finds the marker at its next pass and deletes the file without folding it again.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "till/opdb/TillData.h"

class CTransaction;

namespace brenlo::consolidation {

// Settings read once when the consolidation object is made.
struct ConsolSettings {
  int paymentDrawerMode = 0;     // "PAYMENTDRAWERMODE": payments totalled against their own drawer
  int changeOtherAsCashback = 0; // "CHANGEOTHERASCASHBACK"
  int rtr = 0;                   // "RTR": refunds of a reverse transaction are not counted
  static ConsolSettings Read();
};

class CConsol {
 public:
  explicit CConsol(const ConsolSettings& settings = ConsolSettings::Read());
  ~CConsol();
  CConsol(const CConsol&) = delete;
  CConsol& operator=(const CConsol&) = delete;

  // One pass over the queued transaction files, oldest name first, while the stop flag is clear.
  // Returns the number of files taken from the queue (folded, skipped as repeats or made dead).
  int ConsolDo1();
  void Stop() { stop_ = true; }
  bool Stopping() const { return stop_.load(); }

  // The folds of the loaded transaction. TranDoTill runs inside the caller's database transaction
  // (that of the whole file); database errors are thrown to it.
  void TranDoTill(int t, int type, bool count);
  void TranDoItems(int t, int type);
  void TranDoRoomAccount(int t, int type);
  void TranDoPayms(int t, int type);
  void TranDoVats(int t, int type);
  int TranDoGT(int t);
  void TranDoPaidInOut(int t, int type);
  void TranDoServerAccess();
  // Every fold of the loaded transaction in the order the kind of transaction asks for, on this till
  // and, on the master, for all tills. False when a database error rolled the whole file back.
  bool FoldAll();

 private:
  enum class Outcome { Folded, Repeat, Invalid, Failed };
  Outcome HandleFile(const std::string& path, const std::string& name);
  bool LoadFile(const std::string& path);
  // Saved amounts of repriced lines back in place, and the promotion sums of the loaded transaction.
  void PrepareLoaded();
  int DrawerFor(int t) const;
  int SalesTill() const;
  void Add(int type, int t, int d, const char* field, int index, int32_t cents, double quantity);

  ConsolSettings settings_;
  std::unique_ptr<CTransaction> trn_;
  CTillData data_;
  std::atomic<bool> stop_{false};
  // Promotion sums of the loaded transaction: [0] the whole selection, [n] promotion n.
  int32_t subProm_[100] = {}, subCount_[100] = {}, loyProm_[100] = {}, loyCount_[100] = {};
  int32_t promoBands_[6] = {};
};

// Deletes a queued file: up to 5 more tries 50 ms apart; logs the outcome of a retried deletion with the
// caller's number. True when the file is gone.
bool ConsolDeleteFile(const std::string& path, int caller);

// Forgets the ring of the last 10 transaction numbers folded, as a new process starts with.
void ConsolRingReset();

// True when the trading day is started (state row 0 holds a start of day).
bool ConsolDayStarted();

// The thread: started and stopped by the shell through its hooks.
void ConsolStart();
void ConsolStop();

// Fills the shell's consolStart and consolStop hooks; called once from till/main/.
void Install();

}  // namespace brenlo::consolidation
