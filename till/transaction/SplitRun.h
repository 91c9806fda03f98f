// One run of the split screen over a table bill, without the screen: the working copy of the source
// (lines are marked, reduced or removed in it), an untouched copy (lines are copied from it into the
// splits and back), up to ten splits, the mode and the moves. The screen (till/trading) draws the two
// lists and the buttons and turns touches into these calls; what the run must ask or tell the server
// goes through SplitRunUi.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "till/transaction/Transaction.h"

struct SplitRunUi {
  // "This transaction contains\nMixMatch items\nKeep or Discard (recalculate)?": 0 Discard, 1 Cancel, 2 Keep.
  std::function<int()> mixMatchQuestion;
  // A refusal or a failure, as a message box; the title "${N} Split" where the run gives one.
  std::function<void(const std::string& text, const std::string& title)> message;
  // "Print all bills?": true to print the customer bill of the source and of every split.
  std::function<bool()> printAllBills;
  // Prints a customer bill (the printing area's).
  std::function<void(CTransaction&)> printBill;
  // The reservation link is on: each split takes the booking's guest with it (the 40 bytes of the
  // extension from offset 72), as it always takes the booking.
  bool reservationLink = false;
};

class CSplitRun {
 public:
  static constexpr int kMaxSplits = 10;
  static constexpr int kLineMode = 0, kQuantityMode = 1;
  static constexpr int kMixMatchDiscard = 0, kMixMatchCancel = 1, kMixMatchKeep = 2;

  CSplitRun(CTransaction& live, SplitRunUi ui);
  ~CSplitRun();
  CSplitRun(const CSplitRun&) = delete;
  CSplitRun& operator=(const CSplitRun&) = delete;

  // Loads both copies of the live transaction's file and settles the mix-and-match decision
  // (mmSplitKeep: the setting "MMSPLITKEEP", 1 asks unless the sale already keeps its deals). False
  // when a copy does not load or the server cancelled; the live transaction is then untouched.
  bool Start(int mode, int mmSplitKeep);
  // Opens a new split in the registry and makes it current; false (after "Could not open new
  // transaction (%d)") when the registry refused: the run is then to be cancelled.
  bool NewSplit();
  // A touch on line j of the source's list, on line f of the current split's list.
  void TouchSource(int j);
  void TouchSplit(int f);
  // A split button: k becomes current (an empty last split left behind is released); true when k is
  // the "New" button, so that the caller opens a new split.
  bool SelectSplit(int k);
  // "New" is offered only when there is no split yet or the last split has lines.
  bool CanAddSplit() const;
  void SetCovers(int covers);
  // DONE: the source keeps what is left, every split with lines is opened; true when completed. The
  // splits stay readable until the run ends.
  bool Done();
  // CANCEL: every split's entry released, the live transaction reloaded from its file.
  void Cancel();

  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  bool KeepDeals() const { return keep_; }
  CTransaction& Working() { return *working_; }
  const CTransaction& Untouched() const { return *untouched_; }
  int SplitCount() const { return static_cast<int>(splits_.size()); }
  int Current() const { return current_; }
  CSplitTransaction* Split(int i) { return i >= 0 && i < SplitCount() ? splits_[static_cast<size_t>(i)].get() : nullptr; }

  // A line that belongs to the line before it: condiment, secondary or tied line, or of type 41.
  static bool IsSubLine(const item5_def& it);

 private:
  void Tell(const std::string& text, const std::string& title = std::string());
  void MoveUnit(item5_def& from, item5_def& to);
  void Release(CSplitTransaction& split);

  CTransaction& live_;
  SplitRunUi ui_;
  std::unique_ptr<CTransaction> working_, untouched_;
  std::vector<std::unique_ptr<CSplitTransaction>> splits_;
  int current_ = 0;
  int mode_ = kLineMode;
  bool keep_ = false;
};
