// The kitchen-order renderer of a transaction: the items not yet sent (and the voids of items that
// were) printed as kitchen tickets on the till's kitchen printers 1 to 9, each in its printer's layout;
// every item keeps which printers have received it, so that the next sending prints only what is new.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/records/SettingsRecords.h"
#include "till/printing/KpLayout.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

class CTransaction::COrder {
 public:
  using SpoolJob = brenlo::spooler::SpoolJob;

  struct OrderLine {
    item5_def item{};
    int prodCat = 0;        // -1: a modifier product
    int priorityKp = 0;
    std::string desc;
    int altTextPos = 0;     // the product's line in the alternative text file plus one; 0 none
    int lineId = 0;
  };

  explicit COrder(CTransaction& tran);
  virtual ~COrder();
  COrder(const COrder&) = delete;
  COrder& operator=(const COrder&) = delete;

  // Sends the kitchen tickets of the unsent items (of the listed groups only, up to 5, when given);
  // true when nothing was due or every ticket was handed over.
  bool SendOrders(const std::vector<int>& groups = {});
  // The tickets of the printers with layout kind 2 or 3 (per seat), every routed live line again.
  bool PrintKitchenByLayout();

  int Aggregate();
  // Writes one category's lines for kitchen printer `printer` (0 to 8) in the given kind (1 aggregated,
  // 0 raw, 2 and 3 one seat); opens `job` on the printer at the first line. The category's value.
  int PrintSection(SpoolJob*& job, int printer, int category, int kind, int seat, bool toScreen);
  bool AnythingToPrint();

  bool ItemNeedsPrinting(const item5_def& item, int mask) const;
  bool ItemDueOnPrinter(const item5_def& item, int mask, int category) const;
  bool ItemsMatch(const item5_def& a, const item5_def& b) const;
  bool IsModifierItem(const item5_def& item) const;

  // Kitchen screens: the section letter of each category and the screen of each kitchen printer.
  int LoadKScreenSettings();
  bool ItemForScreen(const item5_def& item, uint16_t screenBit) const;
  // The screen records of kitchen printer `printer` (0 to 8) as jobs of the master's "KSCREEN"; 0 when
  // the printer feeds no screen.
  int PrintKScreen(int printer);

  // The kitchen printer reference of printer 0 to 8 ("FF..." for none).
  std::string PrinterReference(int printer) const;

  int printerMask = 0;
  int daySeqOnKp = 0;
  std::string orderText;
  brenlo::printing::KpLayout* layout = nullptr;
  int tillFound = 0;
  CCfgTill tillCfg;
  int suppressed = 0;
  int skipVoids = 0;
  double qtyPrinted = 0;
  double qtySent = 0;
  char qtyChar = ' ';
  std::vector<OrderLine> rawLines, aggLines;
  std::vector<int> aggIndex;

 protected:
  void PrintHeaderOnce(SpoolJob* job, int printer);
  void PrintLine(SpoolJob* job, const OrderLine& line, int printer);
  bool FillOrderLine(OrderLine& line, const item5_def& item) const;

  CTransaction* trn;
  bool headerDone_[9] = {};
  bool catHeaderDone_[99] = {};
  int curSeat_ = -1;
  bool byLayoutOnly_ = false;
  char ksAnalysis_[99] = {};
  int kscreenOf_[9] = {};
};
