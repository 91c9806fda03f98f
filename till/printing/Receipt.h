// The receipt of a transaction: printed on the till's receipt printer, or rendered into a text file
// (the history's receipt copy and "print to file"). Until the receipt layouts are built the body is
// plain: header, lines, total, payments and the Wi-Fi code; printed, it ends with a feed and a cut.
#pragma once
#include <string>
#include <vector>

#include "till/transaction/Transaction.h"

class CTransaction::CReceipt {
 public:
  explicit CReceipt(CTransaction& tran) : tran_(tran) {}
  virtual ~CReceipt() = default;

  // Prints the receipt as a job on this till's receipt printer (`PrRct`) and marks the transaction
  // receipted; 0 when nothing was printed (no printer set, or the job could not be handed over).
  virtual int Print();
  // The reference of this till's receipt printer ("00RECEIPT"); "" without a configuration row.
  static std::string ReceiptPrinter();
  // Renders the receipt into a text file at a system path. Only a cashed-off or wastage transaction is
  // rendered; 1 rendered, 0 when it is neither, when the configuration row of its owning till cannot
  // be read, or when the file cannot be written.
  virtual int PrintToPath(const std::string& path);

  // The text lines of the receipt body.
  std::vector<std::string> Body() const;

 protected:
  CTransaction& tran_;
};
