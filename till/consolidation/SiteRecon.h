// The reconciliation of a site's sales: the bills the tills' ledgers say were closed against the
// master's history rows and day totals, to the penny. Every number given twice, every bill in no total
// and every history row or total with no bill is counted and named, so that none can hide behind a
// matching sum. Plain data in, plain data out: siterecon reads the files and the tables.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace brenlo::consolidation {

// A bill as one ledger recorded it (a number may come twice: that is what is looked for).
struct ReconBill {
  uint32_t trn = 0;
  int64_t cents = 0;
};

// A history row of the master.
struct ReconRow {
  uint32_t trn = 0;
  int64_t cents = 0;
};

struct ReconCount {
  int64_t count = 0;
  int64_t cents = 0;
};

struct ReconInput {
  std::vector<ReconBill> ledger;        // every ledger's lines, in any order
  std::vector<ReconRow> history;        // the master's history rows
  std::set<uint32_t> onTheWay;          // numbers of files still queued, parked or waiting
  std::map<int, ReconCount> totals;     // the master's day sales by till; 0 for all tills
};

struct ReconTill {
  int till = 0;
  ReconCount sold, history, totals;
  int onTheWay = 0;
  std::vector<uint32_t> lost;           // sold, in no history row and not on the way
  std::vector<uint32_t> twice;          // sold twice in the ledgers, or in two history rows
  std::vector<uint32_t> stray;          // a history row no ledger sold
  std::vector<uint32_t> valueDiffers;   // in the history at another value than sold
  bool ok = false;
};

struct ReconReport {
  std::vector<ReconTill> tills;         // by till number
  ReconCount sold, allTotals;
  bool allTillsOk = false;
  bool ok = false;                      // everything reconciled, nothing on the way
};

// A bill belongs to the till of its number (its top byte), whichever till closed it. `tills` are the
// site's till numbers, reported even when they sold nothing.
ReconReport Reconcile(const ReconInput& in, const std::set<int>& tills);

// The report as siterecon prints it: a line a till, one naming each fault's numbers, the all-tills line.
std::string ReconText(const ReconReport& report);

// A ledger's printed number (the till in three digits, its sequence in six: "3000042") as a
// transaction number; false for anything else.
bool ReconLedgerNumber(long long printed, uint32_t& trn);

}  // namespace brenlo::consolidation
