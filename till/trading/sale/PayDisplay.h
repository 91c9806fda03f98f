// The pay display ("PAYPAN", an item-list control): the totals, the last tender and the change of the
// transaction being paid, in nine rows of caption and amount.
#pragma once
#include <string>

class CTransaction;

class CPayDisplay {
 public:
  explicit CPayDisplay(const char* panel);
  virtual void Show();
  virtual ~CPayDisplay();
  virtual void Update(CTransaction& transaction);
  // Puts the list's column settings back as Show found them.
  void Restore();
  // Back to its state before any bill: the columns restored, the rows empty (trading's start).
  void Reset();
  const std::string& Panel() const { return panel_; }

 private:
  std::string panel_;
  float widths_[5] = {};
  int colours_[5] = {};
  int orientations_[5] = {};
  bool saved_ = false;
  int refundShown_ = -1;
};

CPayDisplay& TradingPayDisplay();
// Another pay display takes the place of "PAYPAN" (a canteen's in its user panel); null puts it back.
void TradingPayDisplaySet(CPayDisplay* display);
// The name of payment method `methodIndex` + 1; empty when the method is not configured.
std::string MethodName(int methodIndex);
