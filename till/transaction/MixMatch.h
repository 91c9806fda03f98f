// The mix-and-match engine: offers over groups of products (three for two, meal deals) applied to the
// lines of a sale. It is not built on this till yet: no line takes part in an offer, running it
// changes nothing, and each entry says once in the log that it is not available.
#pragma once

class CTransaction;
struct item5_def;

class CMixMatchControl {
 public:
  explicit CMixMatchControl(CTransaction& tran) : tran_(tran) {}
  // TRUE when the line takes part in an offer (level 0 tries the levels 1 to 4 in turn).
  bool ItemQualifies(const item5_def& item, int level = 0);

 private:
  CTransaction& tran_;
};

// Runs the offers over the sale and recomputes its discounts; non-zero when the sale changed.
int RunMixMatch(CTransaction& tran, int rerun, int flag);
