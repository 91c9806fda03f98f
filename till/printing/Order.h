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
    int taken = 0;          // placed by the consolidation
    int prodCat = 0;        // -1: a modifier product
    int priorityKp = 0;
    std::string desc;
    int altTextPos = 0;     // the product's line in the alternative text file plus one; 0 none
    int kpImageSize = 0;    // bytes of the product's kitchen picture; 0 none
    int consolidateTop = 0; // equal dishes of the whole order gather under the first one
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

  // What each item's product tells the kitchen: one record per item (and one more), with the two
  // merge marks (equal items may share a line); 0 when it cannot be built.
  struct ProductInfo {
    int found = 0;
    int prodCat = 0;
    uint16_t routing = 0;    // kitchen printers 1 to 9 as bits 0 to 8
    int priority = 0;
    int prodType = 0;
    std::string desc;
    int altTextPos = 0;
    int mergeable = 0;       // may be merged with the next equal item
    int mergeable2 = 0;      // the same, voids included
    int kpImageSize = 0;
  };
  int BuildProductInfo();
  // Adds to the line the quantities of the other items (not `skip`) of its PLU that are due on the
  // printer in its category, not pre-ordered and mergeable, and marks them as sent there.
  void AddEqualItems(int skip, int printerMask, OrderLine& line);
  std::vector<ProductInfo> prodInfo;
  int Aggregate();
  // Writes one category's lines for kitchen printer `printer` (0 to 8) in the given kind (1 aggregated,
  // 0 raw, 2 and 3 one seat); opens `job` on the printer at the first line. The category's value.
  int PrintSection(SpoolJob*& job, int printer, int category, int kind, int seat, bool toScreen);
  bool AnythingToPrint();

  bool ItemNeedsPrinting(const item5_def& item, int mask) const;
  bool ItemDueOnPrinter(const item5_def& item, int mask, int category) const;
  bool ItemsMatch(const item5_def& a, const item5_def& b) const;
  bool IsModifierItem(const item5_def& item) const;
  bool IsModifierLine(const OrderLine& line) const;
  // The order of modifiers inside a dish: by PLU, then live, not refunded, not pre-ordered and without
  // free text first; 0 when equal.
  static int CompareModifiers(const item5_def& a, const item5_def& b);

  // The product's kitchen picture under the line (mode 0 none, 1 bit-image bands, else a downloaded
  // image); 1 when the product has a picture.
  int PrintKpImage(uint64_t plu, SpoolJob* job, int mode);
  // Whether (and how) the printer of kitchen slot 0 to 8 prints pictures: its Printers row's UseImage;
  // 0 for no printer, 1 when the row is missing.
  int PrinterUsesImage(int slot) const;

  // Kitchen screens: the section letter of each category and the screen of each kitchen printer.
  int LoadKScreenSettings();
  bool ItemForScreen(const item5_def& item, uint16_t screenBit) const;
  // The screen records of kitchen printer `printer` (0 to 8) as jobs of the master's "KSCREEN"; 0 when
  // the printer feeds no screen.
  int PrintKScreen(int printer);

  // The customer lines of a ticket (the till's CustOnKP: 1, 3, 4, 6 the name; 2, 3, 5, 6 the address;
  // 4 to 6 at the end of the ticket instead of its header).
  void PrintCustomer(SpoolJob* job);
  bool CustomerAtEnd() const;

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
  int multiLineDesc = 0;   // long descriptions continue on further lines
  int voidsRed = 0;        // void lines print red
  double qtyPrinted = 0;
  double qtySent = 0;
  char qtyChar = ' ';
  std::vector<OrderLine> rawLines, aggLines;
  std::vector<int> aggIndex;

 protected:
  void PrintHeaderOnce(SpoolJob* job, int printer);
  void PrintLine(SpoolJob* job, const OrderLine& line, int printer);
  bool FillOrderLine(OrderLine& line, const item5_def& item) const;
  int CustOnKp() const;
  // The consolidation: each dish placed with its modifiers, equal dishes of the whole order gathered
  // under the first one (with "KPACCUTOTALQTY", or for products that ask for it).
  void Consolidate();

  CTransaction* trn;
  bool headerDone_[9] = {};
  bool catHeaderDone_[99] = {};
  int curSeat_ = -1;
  float mainQty_ = 0;
  brenlo::printing::KpLayout profileLayout_;   // the ticket profile of the printer being printed       // quantity of the last dish printed (its modifiers' "quantity1blank")
  bool byLayoutOnly_ = false;
  char ksAnalysis_[99] = {};
  int kscreenOf_[9] = {};
};
