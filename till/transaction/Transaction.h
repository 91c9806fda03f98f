// One open sale, bar tab or table bill, kept in its own transaction file "%08lx.TRN".
// Every command loads it, changes it and saves it; a save writes nothing when the content is
// unchanged. Operations report failure by a false result with LastError (and LastErrorText for refused
// user actions).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "till/transaction/GateSet.h"
#include "till/transaction/PromoCalc.h"
#include "till/transaction/TrnRecords.h"

class CProduct;
class CPromo2;
namespace brenlo::spooler {
struct SpoolJob;
}
class ProductFactsCache;

// Load and save result codes (LastError).
namespace trnerr {
constexpr int kListFull = 100, kBadPosition = 101;
constexpr int kOpen = 2001, kHeaderShort = 2002, kItems = 2003, kPayments = 2004, kEftPending = 2005,
              kMemberPart = 2006, kMemberBlock = 2007, kVersion = 2008, kNoFile = 2010,
              kExtShort = 2017, kExtTooLarge = 2018, kExtOrTimePlans = 2019, kGates = 2020,
              kReasonsOrOldItem = 2022, kOldMemberBlock = 2023, kAuth = 2024,
              kFreeTexts = 2025,     // more free texts than items can refer to
              kMMMarker = 2090, kMMRecord = 2091, kNotStarted = 2102;
constexpr int kBeginStarted = 2700, kBeginUnassigned = 2701;
constexpr int kBeginNoNumber = 2702;   // no transaction number could be had
constexpr int kMergeNotOpen = -73, kMergeClosed = -74, kMergeItemLimit = -91, kMergePayments = -92;
// A failed write of the save leaves the file exception's cause code: 1 generic, 2 not found,
// 3 bad path, 4 too many open files, 5 access denied, 10 hard I/O error, 13 disk full.
}  // namespace trnerr

class CTransaction {
 public:
  static constexpr int kMaxItems = 1000;
  static constexpr int kMaxPayments = 101;
  static constexpr int kMaxFreeTexts = 255;
  static constexpr int kFreeTextField = 42;
  static constexpr uint32_t kMaxExtSize = 5000;

  // A free text as the sale keeps it: within its field of the file (kFreeTextField - 1 bytes and a nul)
  // and zero after it, with its length (a text may hold a nul of its own), in a whole number of aligned
  // moves for a reader that copies it whole.
  struct FreeTextField {
    alignas(16) char text[kFreeTextField + 5] = {};
    uint8_t size = 0;
    FreeTextField() = default;
    explicit FreeTextField(std::string_view from);
    bool operator==(const FreeTextField&) const = default;
  };

  // The receipt and kitchen-order renderers of a transaction (defined by the printing area).
  class CReceipt;
  class COrder;

  struct VATtotal {
    int32_t net = 0, vat = 0, gross = 0;
  };

  explicit CTransaction(int live = 0);
  explicit CTransaction(uint32_t trnNo);
  explicit CTransaction(const std::string& path);
  virtual ~CTransaction();
  CTransaction(const CTransaction&) = delete;
  CTransaction& operator=(const CTransaction&) = delete;

  // File (the save writes version 0xAA18; the load reads 0xAA10..0xAA18).
  virtual bool Save(int force = 0);
  virtual bool LoadFrom(const std::string& path, int headerOnly = 0);
  virtual bool Load(int headerOnly = 0);
  // The bytes of the file as last read or written, with its stamp then; false when none are known.
  bool KnownFileBytes(brenlo::file::KnownBytes& known) const {
    if (!imageKnown_) return false;
    known.bytes = &image_;
    known.stamp = imageStamp_;
    return true;
  }
  bool Equals(const CTransaction& other) const;

  // Empties the transaction (every constructor and LoadFrom run it).
  void Clear();

  // The packed bytes of the whole transaction file as Save writes it (counts and extended-string
  // fields of the header and extension are stamped).
  std::vector<uint8_t> Serialize();

  // Records.
  trnhead_def head;
  trnext_def ext;
  memberblk_def member;
  eftpend_def eftpend;
  // A staff card's spending of the day, week and month (hundredths) as the master gave it, asked once
  // a transaction; not stored.
  struct StaffUsage {
    bool fetched = false;
    int32_t day = 0, week = 0, month = 0;
  } staffUsage;
  // The paid sale's loyalty log went to the host's queue, so its answer is awaited; not stored.
  bool loyaltyLogQueued = false;

  int LastError = 0;
  std::string LastErrorText;
  std::string PromoErrorText;   // messages of promotion entry

  // Opening: a registry identity (header bytes 2..25 and the registry word) or a number, then Begin.
  void Assign(const uint8_t identity[26]);
  void SetTrnNo(uint32_t trnNo);
  bool IsAssigned() const;
  // False with 2700 (begun already), 2701 (not assigned) or 2702 (no number to be had).
  bool Begin(int withPriceBand);
  void SetServer(int server);
  bool CopyFrom(const CTransaction& other);

  // Lines. AddItem and AddProductItem are false with LastError 100 when 1000 lines are held.
  bool AddItem(const item5_def& line);
  bool AddProductItem(uint64_t plu, int quantity, int refund, int32_t price, int band, int till, int vip,
                      int subItem);
  int AddTiedPlus();
  bool AddPluItem(int n, CProduct* product);
  // result: 0 appended, 1 or 2 merged into the last line.
  bool AddItemMerging(const item5_def& line, int* result);
  bool AddOrConsolidate(const item5_def& line, int* result) { return AddItemMerging(line, result); }
  bool VoidItem(int i);
  void AuditVoid(const item5_def& line);
  bool ChangePriceBand(int band);
  // Every line priced from its product takes its price of `band` (1 to 10, ChangePriceBand) and the
  // totals are recomputed; the line count, 0 for a band out of range.
  int Reprice(int band);
  bool TableStatusAutoAnalysis();

  // Promotion entry (messages in PromoErrorText, gate and availability texts in LastErrorText).
  bool AddPromo(int p, int i, int c, int rate, float quantity, int* position);
  bool AddSubtotalPromo(int kind, int p, int refundSign, int32_t amount);
  bool AddSubtotalPromoChecked(int p);
  bool AddPromoSigned(int kind, int p, int32_t amount);
  bool AddDeferredPromo(int p);
  bool CheckPromoAvailable(int p);
  void CheckPromoTimePlans();
  void SetMMTimePlans(int till);
  void SetPromoTimePlans(int till);
  // The promotion calculation under the classic rules. Slots: 0 the lines without a VAT band, b + 1
  // band b (minor units, negative for a discount); flags tell which slots had lines. `percent` 0 takes
  // the promotion's current percentage. DiscCalcul marks the lines of the base (in-base mark) and
  // returns the value, rounded once over the whole base; the slots add up to it.
  // `detail`: the position of the promotion line whose detail is recorded (with the detail flag on), -1
  // none.
  int32_t DiscCalcul(const CPromo2& promo, int first, int last, int32_t slots[7], int flags[7], int percent,
                     int detail = -1);
  int32_t DiscCalculByItem(const CPromo2& promo, int first, int last, int32_t slots[7], int flags[7], int percent,
                           int detail = -1);
  // The value of a subtotal promotion over every line.
  void DiscCalcul(const CPromo2& promo, int rate, int32_t slots[7]);
  // The differential discount of a promotion over the lines after line `from`.
  void ApplyPromo(const CPromo2& promo, int from, int rate, int32_t slots[7]);
  // Promotion p over the group that ends at line `last`; 0 when the promotion does not exist.
  int32_t ApplyPromo(int p, int last, int32_t slots[7], int flags[7], int detail = -1);
  // floor(percent / 10000 x base + 0.5), negated for a discount; percent 0: the current percentage.
  int32_t PromoPercentValue(CPromo2& promo, int32_t base, int percent);
  int32_t PromoPercentValueByNo(int p, int32_t base, int percent);
  // Value of promotion p (1..99) on a base for the offers: an amount off while below the base.
  int32_t PromoValue(int p, int32_t base, int32_t value);
  // Revalues every promotion line from the lines it applies to, then the totals.
  void RecalcPromos();
  void SpreadSubtotalDiscounts();
  static int DiscCalculMode();   // bit 0 by-item discounts, bit 1 by-item surcharges
  // True when the subtotal promotions follow the 2017/2018 rules: "PROMOMODE" 4, or the master's
  // "PROMORULES2017" or "PROMORULES2018".
  static bool PromoRules4();

  // The 2017/2018 rules. RecalcPromos4 revalues every subtotal promotion line, each keeping the detail
  // of its calculation; -1 (details dropped) when `fail` and an amount promotion no longer finds enough
  // discountable total, else 0. The signed form undoes a reverse transaction's negation around it.
  int RecalcPromos4(bool fail);
  int RecalcPromos4Signed(bool fail);
  // 1 when an amount (markdown) subtotal promotion of the sale no longer finds enough discountable
  // total to be spread over (a void took its items away), else 0; the promotions are worked out again
  // either way.
  int MarkdownCheck();
  // The seven work records for a percent promotion over items first..last; its value, rounded once.
  int32_t PercentPromo4(CPromo2& promo, int first, int last, int percent);
  // The work records for an amount promotion (`amount` 0: its value): the amount spread, -1 when the
  // discountable total is smaller, 0 when there is nothing to spread or it is no amount promotion.
  int32_t AmountPromo4(CPromo2& promo, int first, int last, int32_t amount);
  // What the promotion may discount over items first..last: the plain items it applies to and, unless
  // grossOnly, the discounts recorded in the details of promotion and offer lines.
  int32_t DiscountableTotal(CPromo2& promo, int first, int last, bool grossOnly);
  // Enters subtotal promotion p (kind 1: loyalty discount lines) with an entered percentage or amount
  // (0: its own percentage); false with PromoErrorText.
  bool AddSubtotalPromo4(int kind, int p, int refundSign, int32_t amount);
  const PromoCalc& Work4(int slot) const { return work4_[slot < 0 || slot > 6 ? 0 : slot]; }
  bool PromoCalculated() const { return promoCalculated_; }

  // The detail per product for the net totals. RecalcPromosWithDetail recalculates recording the detail
  // of every promotion line; AggregatePromoDetail merges it into one entry per PLU, percent, promotion
  // and price band (each rounded once) and the difference of each promotion's lines against it.
  void RecalcPromosWithDetail(int detailFlag);
  void DetailOfAmountPromo(int p, int position);
  void AggregatePromoDetail();
  void AggregatePromoDetail4();
  // Entry `index` of the merged list into `out`: 1, or 0 outside the list.
  int GetMergedPromo(int index, PromoCalcEntry* out) const;
  int MergedPromoCount() const { return static_cast<int>(merged_.size()); }
  // Promotion p's lines minus its merged discounts (p 1..99; 0 otherwise).
  int32_t PromoDifference(int p) const { return p >= 1 && p <= 99 ? promoDiffs_[p - 1] : 0; }
  // Empties the detail records: one per line plus 100, each bound to this transaction.
  void ResetDetails();
  const PromoCalc* GetDetail(int i) const;

  // Payments. False with LastError 100 when the payment cannot be stored (101 held); the bill is then
  // neither settled nor finalised. The second form takes a filled record (method PayMeth + 1, Tender and
  // Gratuity) and keeps its other fields.
  bool AddPayment(int method, int32_t tender, int32_t gratuity, int closeOnly);
  bool AddPayment(const payment3_def& filled, int closeOnly);
  bool AddExternalPayment(const payment3_def& payment);   // true when settled
  bool CompleteEftPending(int flag);
  void ReversePayment(int i);
  void ApplyReverse();
  void UndoReverse();
  bool AddAuthEvent(int server, int32_t function);
  bool IsTraining() const { return (head.ModeFlags & trnflags::kTraining) != 0; }

  // The end of a sale. Finalize ends with the close and returns its result. Close saves the file marked
  // closed, then queues it for the consolidation; a save that fails (a full disk) leaves the sale open
  // and whole, as it was before the close, and false: CloseRefused then says so until a close succeeds,
  // and the next Close saves again without redoing what the first one did for the lines.
  bool Finalize();
  bool Close();
  bool CloseRefused() const { return closeRefused_; }
  void Cancel();
  void Discard();
  bool Merge(CTransaction& other);
  bool MergeItems(CTransaction& other);
  bool MergeItemsRaw(CTransaction& other);
  bool SplitItems(CTransaction& dest, int seat, int ways);
  bool LoyaltyTopUpFinalize();
  int MakeTestTransactions(int count);

  // Printing.
  int PrintReceiptByMode(int saveIfChanged);
  bool PrintToFile(const std::string& path);
  int PrintTickets(int mode);
  int SendOrders();
  // The held orders of the categories of a zero-ended list only (the other lines wait); 0 when none of
  // them is in the sale.
  int SendOrders(const int* categories);
  // The transaction moves to another table (0: a bar transaction): re-marks the kitchen items of the
  // printers that print table orders only; 1 when its kitchen orders are to be sent again.
  int KitchenTableRoute(int newTable);
  int ReprintTickets(int mode);
  // The bill note of a split transaction after item `item` ("    Split by n/d" when the next item
  // does not continue its share) into a print job; 1 when written. Defined by the printing area.
  int PrintSplitText(int item, brenlo::spooler::SpoolJob* job);

  // History: an SQL script and a receipt copy in "TRANHIST\SQL"; true when written or turned off. The
  // products are read through `products` when given (a caller writing many scripts keeps one). With
  // `unsynced` the script is written without its syncs and its path added there: the caller syncs it
  // (with the others of its batch) before it relies on it.
  bool TranHistoryPut(ProductFactsCache* products = nullptr, std::vector<std::string>* unsynced = nullptr);
  static int RepostHistory();
  // The loyalty log record of a transaction into `record` (lines ending in "\n"): the "$TRAN" header and,
  // by "LoyLogType", its payments, discounts and items. True.
  bool WriteLoyaltyLog(std::string& record) const;
  // 'text' with every single quote doubled.
  static std::string SqlQuote(const std::string& text);

  // State.
  bool IsLive() const { return live_ != 0; }
  int Started() const { return started_; }
  void SetStarted(int s) { started_ = s; }
  bool IsComplete() const { return started_ && (head.StateFlags & trnflags::kClosed); }
  void SetNoSave(int on) { noSave_ = on; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& path) { fileName_ = path; }
  uint32_t GetOwnerTill() const;
  void SetShift(int shift) { head.Shift = static_cast<int16_t>(shift); }
  // The till that owns the transaction: the till it was moved to, else the till that made it.
  int GetTillNo() const { return head.OwnerTill ? static_cast<int>(head.OwnerTill) : head.Till; }
  int CopyFlag() const { return copyFlag_; }
  int HasSeats() const { return hasSeats_; }
  int OldItemRetry() const { return oldItemRetry_; }
  const std::string& Email() const { return email_; }
  const std::string& WifiCode() const { return wifiCode_; }
  void SetEmail(const std::string& s) { email_ = s; }
  void SetWifiCode(const std::string& s) { wifiCode_ = s; }
  // The printer chosen on screen for this sale's receipts and bills ("%02X%s": another till's printer),
  // offered once between two clears; a preselected till (0 none) wins over the choice.
  struct PrinterChoice {
    std::string printer;
    bool asked = false;
    int presetTill = 0;
  };
  PrinterChoice printerChoice;
  CGateSet& Gates() { return gates_; }
  const CGateSet& Gates() const { return gates_; }

  // Accessors: null (or -1) for an index outside the list.
  int ItemCount() const { return static_cast<int>(items_.size()); }
  item5_def* GetItem(int i);
  // Inline: the billboard's receipt takes an item at each change of its line.
  const item5_def* GetItem(int i) const {
    return i >= 0 && i < ItemCount() ? &items_[static_cast<size_t>(i)] : nullptr;
  }
  item5_def* GetLastItem();
  int PaymentCount() const { return static_cast<int>(payms_.size()); }
  payment3_def* GetPayment(int i);
  int PrepaymentCount() const { return static_cast<int>(prepay_.size()); }
  payment3_def* GetPrepayment(int i);
  int AuthCount() const { return static_cast<int>(auth_.size()); }
  AuthEvent_def* GetAuthEvent(int i);
  int ReasonCount() const { return static_cast<int>(reasons_.size()); }
  const reason_def* GetReasonRecord(int i) const;
  const char* GetFreeText(int k) const {   // 1-based
    const FreeTextField* text = FreeTextEntry(k);
    return text ? text->text : nullptr;
  }
  const FreeTextField* FreeTextEntry(int k) const {
    return k >= 1 && k <= GetFreeTextCount() ? &freeTexts_[static_cast<size_t>(k - 1)] : nullptr;
  }
  int GetFreeTextCount() const { return static_cast<int>(freeTexts_.size()); }
  int GetMMTimePlanCount() const { return static_cast<int>(mmTimePlans_.size()); }
  int GetMMTimePlan(int i) const;
  int GetPromoTimePlanCount() const { return static_cast<int>(promoTimePlans_.size()); }
  int GetPromoTimePlan(int i) const;
  int MMCount() const { return static_cast<int>(mm_.size()); }
  const GXResult* GetMMResult(int i) const;
  int GetSeatUsed(int seat) const;
  int SeatsInUse() const { return seatsInUse_; }
  int GetPrintGroup(int c) const;
  int GetPrintGroup2(int c) const;
  eftpend_def* GetEftPending() { return &eftpend; }

  // List operations.
  void ClearItems();
  bool AppendItem(const item5_def& item);
  bool AppendPayment(const payment3_def& payment);
  void StampPayment(payment3_def& payment) const;
  bool RemovePayment(int i);
  void AddPrepayment(const payment3_def& payment);
  bool RemovePrepayment(int i);
  bool AppendReason(const reason_def& reason);
  void AppendAuthEvent(const AuthEvent_def& ev);
  void SetItemText(const std::string& text, int i);
  int AddFreeText(const std::string& text);   // 1-based index of the new text
  void ClearDiscShares();
  void SetMMTimePlans(const std::vector<int32_t>& plans) { mmTimePlans_ = plans; }
  const std::vector<int32_t>& PromoTimePlans() const { return promoTimePlans_; }
  void SetPromoTimePlans(const std::vector<int32_t>& plans) { promoTimePlans_ = plans; }
  void AppendMMResult(const GXResult& r) { mm_.push_back(r); ext.nMM = static_cast<uint32_t>(mm_.size()); }
  void CopyMMTimePlans(const CTransaction& other) { mmTimePlans_ = other.mmTimePlans_; }
  void CopyPromoTimePlans(const CTransaction& other) { promoTimePlans_ = other.promoTimePlans_; }
  void CopyMMResults(const CTransaction& other);
  void CopyFreeTexts(const CTransaction& other) { freeTexts_ = other.freeTexts_; }
  void FreeBuffers();

  // Seats and print groups.
  bool BuildSeatList(bool quick);
  void BuildPrintGroups();
  int SetPrintCategory(int c);
  void RemoveMMLines();
  void RecomputeInheritedCategories();

  // Totals, VAT and balance.
  // The sums of the lines that RecalcTotals keeps (the header's three and the object's four).
  struct LineSums {
    int32_t total = 0, subDisc = 0, loyDisc = 0, mmDeduction = 0, offer = 0;
    int nSub = 0, nLoy = 0;
    // Adds a line as the totals count it: void and split-marked lines count for nothing.
    void Add(const item5_def& it);
  };
  void AddItemToTotals(int i);
  void AddItemsToTotals(int from, int to);
  void RecalcTotals();
  int32_t GetBalanceDue();
  int SumItems(int selection, int32_t* total, int32_t* bandSums, int32_t* promoSums, int32_t* promoCounts) const;
  int32_t SumItemValues(int index) const;
  int GroupStart(int index) const;
  int FirstVatIndex() const;
  struct PayKey {
    int payMeth = 0;
    int group = 0;
    double amount = 0;
  };
  // The payments spread over the lines' groups, under the rules the system's "LegacyPromos" names (the
  // older ones when it cannot be read), read at each call.
  int PaymentsByItemKey(PayKey* out, int max, int sort) const;
  // The same under the rules a caller read once for many transactions.
  int PaymentsByItemKey(PayKey* out, int max, int sort, bool legacyPromos) const;
  // The system's "LegacyPromos": the older promotion rules (also when it cannot be read), under which a
  // line's own promotion does not matter.
  static bool LegacyPromos();
  bool IsTopUp() const;
  bool HasNoLiveItems() const;
  bool LastMainItemIsPlain() const;
  int SubtotalDiscLines() const { return nSubDiscLines_; }
  int LoyaltyDiscLines() const { return nLoyDiscLines_; }
  int32_t MMDeduction() const { return mmDeduction_; }
  int32_t OfferTotal() const { return offerTotal_; }

  float GetVatRate(int i) const;
  double VatOfGross(int i, int32_t gross) const;
  double VatRounded(int i, int32_t gross) const;
  static double VatRoundedCurrent(int i, int32_t gross);
  std::vector<VATtotal>& VatTotals(int rate) { return vatTotals_[rate < 0 || rate > 5 ? 0 : rate]; }

  // The frozen VAT rates: the six rates of this moment are kept with the transaction; the reset
  // clears that block and marks the transaction fresh.
  void FreezeVatRates();
  void ResetWorkTable();
  bool IsFresh() const { return (ext.VatStored & kVatFresh) != 0; }
  static constexpr uint16_t kVatFresh = 1u << 1;
  // A payment's amounts with their signs reversed (the alternative tender and the cashback keep theirs).
  static void NegatePayment(payment3_def& payment);
  // Lines re-priced by an offer get back the value they had before it; the line count.
  int RestoreItemValues();
  // The bill lock: LockBill marks every line billed and the transaction's bill and bill-locked marks
  // (the line count); GetBillLock is the system's BillLock while the bill is locked, else 0.
  int LockBill();
  int GetBillLock() const;
  // Keeps in use only the categories of a zero-ended list (numbers from 99 up are ignored); without a
  // list leaves them. Whether any category is still in use.
  bool CategoriesToOrder(const int* list);

  // Item, payment and reason bookkeeping.
  int RemoveItem(int index);
  int InsertItem(const item5_def& item, int index);
  int MoveItems(int start, int dest, int n);
  void InheritCategory(item5_def& item, int count) const;
  void SetItemVoid(int index, bool on);
  int RemovePrepaymentsByText(const std::string& text);
  int RemovePrepaymentsByKey(uint32_t key);
  int SettlePrepayments();
  int SetReason(int type, int index, int number, const std::string& text);
  int ClearReason(int type, int index);
  int GetReason(int type, int index, int* number, std::string* text) const;
  void FlushPendingAuth();
  // Audit entry of payment `index`: type 18 + method, tender and the change, gratuity or surplus.
  void AuditPayment(int index);
  int ApplyTimePlanFlags(const CTransaction& source);
  int ApplyOwnTimePlanFlags() { return ApplyTimePlanFlags(*this); }
  bool ReplaceMMRecords(const std::vector<GXResult>& results);
  void CopyMMRecordsForSplit(const CTransaction& source, int ways);
  std::vector<int32_t>& PromoWorkBuffer() { return promoWork_; }

  // The split screen's marks: a line carries the kept-deal mark; clears the split and split-by-quantity
  // work marks of every line; sets the origin byte of every mix-and-match record (1: kept by the engine).
  bool HasKeptDeals() const;
  void ClearSplitMarks();
  void SetMMOrigins(uint8_t origin);

  // Posts the total against the server's tab (bar sales, when server tabs are in use).
  void UpdateServerTab();
  // New-line stamp: till, server, shift, changed mark and time.
  void StampNewItem(item5_def& item) const;

  // XML update record against the stored copy (TransactionXml.cpp): everything when full, else what
  // differs. True when written or not needed; false when not started, when a partial record is asked
  // against another transaction, or when the record could not be appended. Unless noUpdate, a written
  // record moves UpdateID on and marks its lines as sent, for the save that follows to store.
  bool XmlTransfer(const CTransaction& stored, bool full, bool noUpdate);
  // The full record against a blank transaction (the day's records rebuilt from the history).
  bool XmlTransferFull(bool noUpdate);
  // The record of a closed wastage transaction; a void one writes none.
  bool WastageXml();

  // Transaction number text "%03d%06d" (till, sequence) and back; 0 for a text of another length.
  static std::string FormatTrnNo(uint32_t n);
  static uint32_t ParseTrnNo(const std::string& text);
  // A sale number as the tools take it: those nine digits, else the number itself, decimal (leading
  // zeros too, never octal) or hexadecimal after "0x"; 0 for anything else.
  static uint32_t ParseTrnNoArg(const std::string& text);
  // File name "%s\DATA\TRN8\%08lx.TRN" below the installation root.
  static std::string TrnFileName(uint32_t trnNo);
  // Removes the temporary files of saves that were ended before their rename (the till was killed)
  // from the transaction folder; run at start, when no save of this till runs. The number removed.
  static int RemoveStaleSaves();

  // Split shares of the split bill.
  static int32_t SplitIntShare(int32_t a, int n, int k);
  static int32_t SplitIntShareRotating(int32_t a, int n, int k, int& start);
  static float SplitFloatShare(float x, int n, int k);

 private:
  friend class CTranFileReader;
  void SyncCounts() { StampCounts(head, ext); }
  void StampCounts(trnhead_def& h, trnext_def& x) const;
  void ClearLists();
  void MarkChangedFrom(int index);
  bool LoadWith(int headerOnly, bool fromImage);
  bool LoadOnce(int headerOnly, int& version, bool fromImage);
  // keptIsFile: the file still has the stamp it had when image_ was read or written.
  bool LoadStoredCopy(CTransaction& stored, bool keptIsFile);
  // What the kept image says of the image this object would write now to disk.
  enum class KeptImage { kUnknown, kSame, kDiffers };
  // linesSame: the lines are known to be the kept ones (KeptLinesDiffer), and are not compared again.
  KeptImage CompareKeptImage(bool keptIsFile, bool linesSame = false);
  // Whether equal kept bytes would say that the stored copy is equal (the image holds all Equals
  // compares), so that a comparison can tell.
  bool KeptImageComparable() const;
  // Whether the lines this object would write now differ from those in the kept image.
  bool KeptLinesDiffer() const;
  // Where a save writes: the file's path on disk and, when it is there, its facts.
  struct SaveTarget {
    std::string disk;
    brenlo::file::FileFacts onDisk;
    bool present = false;
  };
  SaveTarget FindSaveTarget() const;
  bool KeptIsFile(const SaveTarget& target) const;
  bool SaveComparing(int force, const SaveTarget* known, bool linesSame);
  bool SaveOverKept(const SaveTarget& target);
  void StampLine(item5_def& it, bool voidChanged);
  // What a save keeps of its lines, taken from each as it is encoded: its void mark, and whether a
  // line that is not void has an offer's PLU.
  struct LineMarks {
    std::vector<uint8_t> voids;
    bool offer = false;
  };
  // linesInPlace: the lines' bytes are in out already (EncodeLinesStamping), and are passed over.
  void SerializeInto(std::vector<uint8_t>& out, LineMarks* marks = nullptr, bool linesInPlace = false);
  void ReserveImage(std::vector<uint8_t>& out) const;
  uint32_t ExtStringsSize() const;
  size_t ImageLinesAt() const { return trnhead_def::kSize + trnext_def::kSize + ExtStringsSize(); }
  // The header and the write of a save whose lines are stamped; walked: the marks of the lines
  // already in image_, else the whole image is built.
  bool WriteSaved(const SaveTarget& target, LineMarks* walked);
  // Puts the image, piece by piece, into a sink that builds it or compares it (TransactionFile.cpp).
  template <class Sink>
  void WriteImage(Sink& sink);
  void MMDiagnostic(int after) const;
  // What a save and a load take from the lines, in one walk of them: the totals RecalcTotals sets,
  // whether a line has a seat (BuildSeatList's quick answer) and whether the offer diagnostic is due
  // (a line of an offer's PLU, no mix-and-match results).
  struct LineScan {
    LineSums sums;
    bool seat = false, offer = false, diagnosticDue = false;
    void Add(const item5_def& it);
  };
  // toStamp, when given, takes the lines a save that goes by the void marks of its last one stamps:
  // those whose void mark changed since then and those without a sequence number, in order.
  LineScan ScanLines(std::vector<uint32_t>* toStamp = nullptr) const;
  // Sets the totals and the seat list (quick) as RecalcTotals and BuildSeatList(true) would.
  void TakeLineScan(const LineScan& scan);
  // Stamps the lines as a save that goes by the void marks of its last one does, encodes them into
  // image_ where the image holds them and takes the totals, seats, marks and diagnostic from them:
  // one walk of the lines.
  LineScan EncodeLinesStamping(LineMarks& marks);
  void StoreSums(const LineSums& sums);
  void StoreVatRates();
  bool AddSubtotalPromoClassic(int kind, int p, int refundSign, int32_t amount);
  // Promotion p for entry on the subtotal, the totals brought up to date; false with PromoErrorText.
  bool SubtotalPromoLookup(int p, CPromo2& promo);
  // A subtotal promotion line of the promotion with its entered value, before its amounts.
  item5_def SubtotalPromoLine(int kind, const CPromo2& promo, int32_t entered) const;
  void VoidOne(int i);
  bool PaymentRoom();
  bool StorePayment(const payment3_def& p);
  void ReverseAll();
  void GetWifiCode();
  bool MergeRefused(int code, bool reload);
  bool MergeChecks(bool recordPayments);

  void RecalcPromosClassic(bool withDetail);
  void AggregateDetail(bool whole);

  int live_ = 0;
  Stamped<int> started_;   // the customer panel reads it: a write moves the sale stamp
  ProductFactsCache* calcProducts_ = nullptr;   // the products of the calculation running
  PromoCalc work4_[7];
  std::vector<PromoCalc> details_;
  std::vector<PromoCalcEntry> merged_;
  int32_t promoDiffs_[99] = {};
  bool promoCalculated_ = false;
  bool detailFlag_ = false;
  int noSave_ = 0;
  bool closeRefused_ = false;   // the last close found its save failed
  uint32_t assignFlags_ = 0;
  int copyFlag_ = 0;
  int hasSeats_ = 0;
  int oldItemRetry_ = 0;
  std::string fileName_;
  std::vector<item5_def> items_;
  std::vector<payment3_def> payms_;
  std::vector<payment3_def> prepay_;
  std::vector<AuthEvent_def> auth_;
  std::vector<int32_t> mmTimePlans_;
  std::vector<int32_t> promoTimePlans_;
  std::vector<reason_def> reasons_;
  std::vector<GXResult> mm_;
  std::vector<FreeTextField> freeTexts_;
  std::string email_;
  std::string wifiCode_;
  CGateSet gates_;
  int nSubDiscLines_ = 0, nLoyDiscLines_ = 0;
  int32_t mmDeduction_ = 0, offerTotal_ = 0;
  uint8_t seatTable_[100] = {};
  int seatsInUse_ = 0;
  uint16_t printGroups_[99] = {};
  uint16_t printGroups2_[99] = {};
  std::vector<int32_t> promoWork_;
  std::vector<VATtotal> vatTotals_[6];
  // The bytes of the file as this object last read or wrote them, with the file's stamp then: an
  // unchanged save compares against them instead of reading the file back. A save builds its image
  // over them, in the same room.
  std::vector<uint8_t> image_;
  std::string imagePath_;
  brenlo::file::FileStamp imageStamp_;
  bool imageKnown_ = false;
  // Whether image_ is this object's own last save, and which of the lines it held were void: a save
  // that needs nothing else of the stored copy takes these instead of decoding it.
  bool imageSaved_ = false;
  std::vector<uint8_t> savedVoids_;
};

// Inline, as a load adds each line while it decodes it. 32-bit money sums wrap as the till's 32-bit
// arithmetic did, without overflowing a signed int.
inline void CTransaction::LineSums::Add(const item5_def& it) {
  if (it.LineFlags & (itemflags::kVoid | itemflags::kSplitMark)) return;
  auto add = [](int32_t& sum, int32_t v) {
    sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(v));
  };
  add(total, it.Amount);
  if (SubtotalKind(it) == 1 || DifferKind(it) == itemflags::kDifferItemPromo) {
    ++nSub;
    add(subDisc, it.Amount);
  } else if (SubtotalKind(it) == 2) {
    ++nLoy;
    add(loyDisc, it.Amount);
  }
  if (it.LineFlags & itemflags::kMixMatch) {
    add(mmDeduction, static_cast<int32_t>(0u - static_cast<uint32_t>(it.Amount)));
    if (it.ItemFlags & itemflags::kOfferLine) add(offer, it.Amount);
  }
}

inline void CTransaction::LineScan::Add(const item5_def& it) {
  sums.Add(it);
  if (IsVoid(it)) return;
  seat = seat || (it.Seat >= 1 && it.Seat <= 99);
  offer = offer || IsOfferPlu(it);
}

// A bill made on the split screen (TransactionSplit.cpp): a transaction that knows, for each of its
// lines, the line of the source bill it came from.
class CSplitTransaction : public CTransaction {
 public:
  using CTransaction::CTransaction;
  ~CSplitTransaction() override;

  // Prepares a new split of the source: an origin map for as many lines as the source has, the
  // source's customer, training mode, table status and parent number, a copy of every deferred
  // promotion line, the free texts and the time plans.
  void InitFromSource(const CTransaction& source, bool reservationLink);
  // The split line from source line `origin`; when there is none, a copy of item appended (split mark
  // cleared, changed mark set) and its index; 0 when it could not be added.
  int AddOrFind(int origin, const item5_def& item);
  // Removes a split line; its origin, -1 for a bad index.
  int RemoveLine(int index);
  int FindByOrigin(int origin) const;   // -1 when none
  int GetOrigin(int index) const;       // -1 outside the split's lines
  // Registers the completed split: covers into the table states, started, dispatched, table unlocked.
  bool OpenAsSplit();

  int covers = 0;

 private:
  std::vector<int32_t> origins_;
};
