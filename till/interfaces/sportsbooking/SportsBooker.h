// The sports booking program beside the till: the program takes a sports centre's bookings and the till
// the money. The till shows or starts the program, takes each order the program leaves in its order
// file as a sale, hands the booking result back (a result file and a command) when that sale is paid or
// voided, and imports the program's product list on the master. One object, used on the trading thread
// only; its log lines say "SportsBooker". Settings: [KWNET] of the till's settings file (SB_ON ...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/transaction/TrnRecords.h"

class CTransaction;

class CSportsBooker {
 public:
  // A line of the waiting order: the sale's item as it will be added, with its description (at most
  // 40 characters) and its date text (empty: none).
  struct Item0 {
    item5_def item{};
    std::string description;
    std::string date;
  };

  // The date-time text product of the order lines' date lines.
  static constexpr uint64_t kDateTimePlu = syspl::kLoyaltyExcluded;
  static constexpr const char* kDateTimeName = "SportsBooker_DateTime";

  // SB_ON, read once a run.
  int IsOn();
  // Reads the settings and checks them (once ready, at once): 1 ready, else 0 with the last error set.
  int Init();
  // Extended function 70: the program's window shown and raised, or the program started; 1 when done,
  // else 0 with the last error set.
  int Show();
  // An idle pass of the trading loop: 1 while an order waits to be posted. Reads the order file once
  // its size held over two passes, checks it whole and brings its products up to date; a bad order is
  // deleted and logged.
  int Probe();
  // The input of class 71: the waiting order rung up as a sale (one opened when none is), saved and
  // handed to the registry, its file deleted. 1 when posted or none waited, 0 when no sale could be
  // opened (the order keeps waiting). Defined by trading (till/trading/SportsPostOrder.cpp).
  int PostOrder();
  // The waiting order's lines and booking marks added to the sale (PostOrder's own step).
  void AddOrderTo(CTransaction& t) const;
  // A sale that ended: completed 1 when paid (its finalising), 0 when voided. 1 when nothing was due or
  // the result was handed back.
  int ReturnResult(CTransaction& t, int completed);
  // The result file "ReturnedOrderData.Xml" of area 2; 1 when written.
  int BuildResult(CTransaction& t, int completed);
  std::string GetErrorText() const { return errorText_; }
  // What the last Show did: "shown PID" (its window raised), "running PID" (the program this till
  // started, no window listed), "started PROGRAM ARGS...".
  const std::string& LastShow() const { return lastShow_; }
  // The products the last import counted.
  int LastImported() const { return imported_; }
  int LastError() const { return error_; }

  // The product import of the master (extended function 71 and the start of day): the program's export
  // command run and waited for, its product file imported, the changes sent to the data master. 1 when
  // imported; 0 when off, failed or cancelled (each failure shown).
  int ProductImport();
  // The export command started (a till that is not the master: 1, nothing done).
  int StartImport();
  // 1 once the command has ended and its file was imported (exitCode 0) or failed (exitCode its code or
  // the import's error); 0 while it runs (exitCode 0) or after a failure: -2 not the master, -1 no command.
  int PollImport(int& exitCode);
  // The product file imported into the product table and the data master's change-script folder.
  int ImportProducts();

  // The waiting order forgotten, its file deleted.
  void ResetOrder();
  bool OrderWaiting() const { return !lines_.empty(); }
  const std::vector<Item0>& OrderLines() const { return lines_; }
  // The trading loop: set while it waits for input on a sale that the program did not send.
  void SetProbeAllowed(bool allowed) { probeAllowed_ = allowed; }
  bool Started() const { return started_; }
  // A driver that plays the program's side marks the program as there (the till's Show does).
  void MarkStarted() { started_ = true; }
  // Everything forgotten, the settings read again at the next use (tests, drivers).
  void Forget();

  // The order file, the result file and the product file (on-disk paths once ready).
  const std::string& OrderFile() const { return orderFile_; }
  const std::string& ResultFile() const { return resultFile_; }
  const std::string& ProductFile() const { return productFile_; }

 private:
  int Fail(int code, const std::string& text = std::string());
  int ParseOrder(const std::string& text);
  int UpdateProducts();
  bool Copy(const std::string& from, const std::string& saveFolder, const char* kind);

  int on_ = -1;
  bool ready_ = false, started_ = false, probeAllowed_ = false, keepCopies_ = false, onTop_ = false;
  int error_ = 0;
  std::string errorText_;
  std::string area_[3], save_[2];
  std::string exe_[3], windowTag_;
  std::string orderFile_, resultFile_, productFile_;
  int screen_ = 0;
  uint64_t templatePlu_ = 0;
  uint32_t counter_ = 1;
  int programPid_ = 0, importPid_ = 0;
  // The order file's size and time at the last pass (steady over two passes before it is read).
  uint64_t seenSize_ = 0;
  int64_t seenTime_ = -1;
  std::vector<Item0> lines_;
  uint32_t orderId_ = 0, userId_ = 0;
  std::string customer_;
  std::string lastShow_;
  int imported_ = 0;
};

// The till's one object.
CSportsBooker& SportsBooker();
