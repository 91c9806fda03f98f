// The live sales report: the site's totals of the day that the consolidation has folded (TillTotals,
// type 1, all tills) plus what the transactions still open in the master's registry would add, written
// on the master as "Temp\LiveReport<till>.YRP" and printed on the asking till's report printer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CTransaction;

// One total: adding v with quantity q adds v to both values, q to the quantity and its whole part to
// the count.
struct LiveTotal {
  int32_t count = 0;
  double quantity = 0;
  int32_t value = 0;
  double valueD = 0;
  void Add(int32_t v, double q) {
    value += v;
    valueD += v;
    quantity += q;
    count += static_cast<int32_t>(q);
  }
  void Merge(const LiveTotal& o) {
    count += o.count;
    quantity += o.quantity;
    value += o.value;
    valueD += o.valueD;
  }
};

// The slots of the report, one block stored and one live.
struct LiveBlock {
  LiveTotal gross, subProm[100], mm[1001], vtrns, refunds, reverse, voids, voidsAfterKP, voidsAfterBill, deposits,
      depositRefund, covers, openTables, payms[50], gratuity, changePays, cashback, depositUsed;
};

struct LiveReportOptions {
  bool voids = true, promos = true, mm = true, gratuity = true, covers = true, payments = true, refunds = true,
       reverse = true, cashback = true, deposits = true;
};

class CLiveReport {
 public:
  CLiveReport();
  ~CLiveReport();

  // On the asking till: builds (here on the master, else by the master) and prints; 1 when printed.
  int Show();
  // Builds the report file for the till; 1 written, 0 when this till is not the master or the file
  // cannot be written.
  unsigned Make(int till);
  // Tallies every open transaction of the registry into the live block.
  void DoLiveTrans();
  void AddTran(CTransaction& t);
  void AddOpenTable(CTransaction& t);

  void ReadOptions();
  void ReadTotals();
  void WriteHeader();
  void WriteSections();
  void WriteFooter();

  const LiveBlock& Stored() const { return *stored_; }
  const LiveBlock& Live() const { return *live_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Path() const { return path_; }

 private:
  void AmountLine(const std::string& label, int32_t value);
  void CountedLine(const std::string& label, const LiveTotal& t);

  std::vector<std::string> lines_;
  std::string path_;
  LiveBlock* stored_;
  LiveBlock* live_;
  LiveReportOptions options_;
  int rtr_ = 0;
};

// The report's file for a till: "Temp\LiveReport%d.YRP" below the root (on disk).
std::string LiveReportPath(int till);
// The master's answer to command 106 sub-operation 4 (registered by the dialogs' Install when nothing
// else serves 106).
uint16_t LiveReportRequestHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
