// CTransaction: construction, clearing, accessors, list operations, seats and print groups, VAT
// helpers, transaction-number texts and split shares.
#include "till/transaction/Transaction.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TransactionHooks.h"

using namespace itemflags;

namespace {

// The history scripts' folder is made once per installation root, not once per process: a tool or a
// test that selects another root gets the folder there too.
void MakeHistoryFolder() {
  static std::mutex mutex;
  static std::string madeFor;
  const std::string root = brenlo::paths::InstallRoot();
  std::lock_guard<std::mutex> lock(mutex);
  // Just the last root is remembered, so switching from A to B and back to A runs MakeDirs again.
  if (root == madeFor) return;
  madeFor = root;
  brenlo::paths::MakeDirs(brenlo::paths::Map("TRANHIST\\SQL"));
}

}  // namespace

CTransaction::CTransaction(int live) {
  // Reserves room for as many lines as AppendItem accepts, so appending to this buffer does not
  // move lines already pointed at.
  items_.reserve(kMaxItems);
  Clear();
  // Clear leaves live_ and fileName_ alone, so what the constructors set here outlasts later
  // clears.
  live_ = live;
}

CTransaction::CTransaction(uint32_t trnNo) {
  items_.reserve(kMaxItems);
  Clear();
  fileName_ = TrnFileName(trnNo);
}

CTransaction::CTransaction(const std::string& path) {
  items_.reserve(kMaxItems);
  Clear();
  fileName_ = path;
}

CTransaction::~CTransaction() = default;

// The name is the packed number in hex: till 3, sequence 1 is 0x03000001, giving 03000001.TRN.
std::string CTransaction::TrnFileName(uint32_t trnNo) {
  return brenlo::text::Format("%s\\DATA\\TRN8\\%08x.TRN", brenlo::paths::InstallRoot().c_str(), trnNo);
}

int CTransaction::RemoveStaleSaves() {
  // Number 0 serves only to obtain the folder; the file itself is not touched.
  const std::string file = brenlo::paths::Map(TrnFileName(0));
  const size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return 0;
  const int removed = brenlo::file::RemoveStaleWriteTemporaries(file.substr(0, slash));
  if (removed > 0) LogPrintf("Transactions: %d unfinished saves of an earlier run removed", removed);
  return removed;
}

// Resets the object to an empty sale. The header and extension are replaced whole, so fields with
// a starting value, such as Till, TradingDate and NextLineSeq, have to be set after that or they
// would be wiped.
void CTransaction::Clear() {
  LastError = 0;
  head = trnhead_def{};
  head.StructVersion = kTrnVersion;
  member = memberblk_def{};
  eftpend = eftpend_def{};
  staffUsage = StaffUsage{};
  loyaltyLogQueued = false;
  head.Till = static_cast<uint16_t>(tranenv::ThisTill());

  nSubDiscLines_ = nLoyDiscLines_ = 0;
  mmDeduction_ = offerTotal_ = 0;
  promoCalculated_ = false;
  details_.clear();
  merged_.clear();
  std::fill(std::begin(promoDiffs_), std::end(promoDiffs_), 0);
  ClearLists();
  head.ModeFlags |= trnflags::kXmlUpdatePending;
  head.TradingDate = tranenv::TradingDate();
  assignFlags_ = 0;
  head.sessionID = 0;
  started_ = 0;

  MakeHistoryFolder();

  noSave_ = 0;
  std::fill(std::begin(seatTable_), std::end(seatTable_), 0);
  seatsInUse_ = 0;
  hasSeats_ = 0;
  ext = trnext_def{};
  ext.NextLineSeq = 1;
  for (auto& v : vatTotals_) v.clear();
  gates_.Clear();
  // An empty sale still carries the scheduler's gate set 0, merged in after the old gates are
  // dropped.
  gates_.Merge(CScheduler::GetGateSet(0));
  std::fill(std::begin(printGroups_), std::end(printGroups_), 0);
  std::fill(std::begin(printGroups2_), std::end(printGroups2_), 0);
  FreeBuffers();
}

// Empties the lists but not the counts in head and ext. Clear has reset the header by then;
// another caller has to bring the counts into line itself, for example with StampCounts.
void CTransaction::ClearLists() {
  items_.clear();
  payms_.clear();
  prepay_.clear();
  auth_.clear();
  mmTimePlans_.clear();
  promoTimePlans_.clear();
  reasons_.clear();
  mm_.clear();
  freeTexts_.clear();
  email_.clear();
  wifiCode_.clear();
}

// Writes into the header and extension passed in, so copies can be stamped without changing this
// object.
void CTransaction::StampCounts(trnhead_def& h, trnext_def& x) const {
  h.nitems = static_cast<uint16_t>(items_.size());
  h.npayms = static_cast<uint16_t>(payms_.size());
  h.nprepay = static_cast<uint16_t>(prepay_.size());
  h.nreasons = static_cast<uint16_t>(reasons_.size());
  h.nMMTimePlans = static_cast<uint16_t>(mmTimePlans_.size());
  h.nPromoTimePlans = static_cast<uint16_t>(promoTimePlans_.size());
  h.nGates = static_cast<uint16_t>(gates_.Count());
  x.nAuth = static_cast<uint16_t>(auth_.size());
  x.nMM = static_cast<uint32_t>(mm_.size());
}

uint32_t CTransaction::GetOwnerTill() const {
  return head.OwnerTill ? head.OwnerTill : static_cast<uint32_t>(tranenv::ThisTill());
}

// --- accessors ---------------------------------------------------------------------------------

item5_def* CTransaction::GetItem(int i) {
  return i >= 0 && i < ItemCount() ? &items_[static_cast<size_t>(i)] : nullptr;
}
// On an empty list the index is -1, which GetItem answers with null.
item5_def* CTransaction::GetLastItem() { return GetItem(ItemCount() - 1); }
payment3_def* CTransaction::GetPayment(int i) {
  return i >= 0 && i < PaymentCount() ? &payms_[static_cast<size_t>(i)] : nullptr;
}
payment3_def* CTransaction::GetPrepayment(int i) {
  return i >= 0 && i < PrepaymentCount() ? &prepay_[static_cast<size_t>(i)] : nullptr;
}
AuthEvent_def* CTransaction::GetAuthEvent(int i) {
  return i >= 0 && i < AuthCount() ? &auth_[static_cast<size_t>(i)] : nullptr;
}
const reason_def* CTransaction::GetReasonRecord(int i) const {
  return i >= 0 && i < ReasonCount() ? &reasons_[static_cast<size_t>(i)] : nullptr;
}
int CTransaction::GetMMTimePlan(int i) const {
  return i >= 0 && i < GetMMTimePlanCount() ? mmTimePlans_[static_cast<size_t>(i)] : -1;
}
int CTransaction::GetPromoTimePlan(int i) const {
  return i >= 0 && i < GetPromoTimePlanCount() ? promoTimePlans_[static_cast<size_t>(i)] : -1;
}
const GXResult* CTransaction::GetMMResult(int i) const {
  return i >= 0 && i < MMCount() ? &mm_[static_cast<size_t>(i)] : nullptr;
}
int CTransaction::GetSeatUsed(int seat) const {
  return seat >= 0 && seat <= 99 ? seatTable_[seat] : 0;
}
int CTransaction::GetPrintGroup(int c) const { return c >= 0 && c <= 98 ? printGroups_[c] : 0; }
int CTransaction::GetPrintGroup2(int c) const { return c >= 0 && c <= 98 ? printGroups2_[c] : 0; }

// --- list operations ---------------------------------------------------------------------------

void CTransaction::ClearItems() {
  items_.clear();
  head.nitems = 0;
}

// On a full list nothing is added and LastError says why; callers must check the result, as the
// line is otherwise lost.
bool CTransaction::AppendItem(const item5_def& item) {
  if (ItemCount() >= kMaxItems) {
    LastError = trnerr::kListFull;
    return false;
  }
  items_.push_back(item);
  head.nitems = static_cast<uint16_t>(items_.size());
  return true;
}

void CTransaction::StampPayment(payment3_def& p) const {
  p.TillNo = head.TillActive;
  p.PaySrvNo = static_cast<int16_t>(head.SrvNo);
  p.ShiftID = static_cast<uint16_t>(tranenv::CurrentShift());
  p.DateTime = tranenv::Now();
}

// Stamps a copy, so the caller's record keeps its own till, server, shift and time, while the
// stored one carries the present values.
bool CTransaction::AppendPayment(const payment3_def& payment) {
  if (PaymentCount() >= kMaxPayments) {
    LastError = trnerr::kListFull;
    return false;
  }
  payment3_def p = payment;
  StampPayment(p);
  payms_.push_back(p);
  head.npayms = static_cast<uint16_t>(payms_.size());
  return true;
}

bool CTransaction::RemovePayment(int i) {
  if (!GetPayment(i)) return false;
  payms_.erase(payms_.begin() + i);
  head.npayms = static_cast<uint16_t>(payms_.size());
  return true;
}

// Unlike AppendPayment this does not stamp the record: its till, server, shift and time stay as
// passed in.
void CTransaction::AddPrepayment(const payment3_def& payment) {
  prepay_.push_back(payment);
  // A prepayment text ends before the VAT-credit band at 205.
  payment3_def& p = prepay_.back();
  if (p.pymtype == payflags::kTypePrepayText) FixedSet(p.Text, FixedGet(p.Text), payflags::kPrepayTextMax);
  head.nprepay = static_cast<uint16_t>(prepay_.size());
}

bool CTransaction::RemovePrepayment(int i) {
  if (!GetPrepayment(i)) return false;
  prepay_.erase(prepay_.begin() + i);
  head.nprepay = static_cast<uint16_t>(prepay_.size());
  return true;
}

bool CTransaction::AppendReason(const reason_def& reason) {
  // The header count has 16 bits, so 65,535 reasons is the most it can express; one more would be
  // counted as 0. LastError is not set here.
  if (ReasonCount() >= 0xFFFF) return false;
  reasons_.push_back(reason);
  head.nreasons = static_cast<uint16_t>(reasons_.size());
  return true;
}

void CTransaction::AppendAuthEvent(const AuthEvent_def& ev) {
  auth_.push_back(ev);
  ext.nAuth = static_cast<uint16_t>(auth_.size());
}

// Returns the text's number counting from 1, which is what a line keeps in FreeText; 0 means no
// text and is also the answer when the list is full.
int CTransaction::AddFreeText(const std::string& text) {
  if (GetFreeTextCount() >= kMaxFreeTexts) {
    LogPrintf("CTransaction::AddFreeText list full (%d)", kMaxFreeTexts);
    return 0;
  }
  freeTexts_.emplace_back(text);
  return GetFreeTextCount();
}

CTransaction::FreeTextField::FreeTextField(std::string_view from) {
  // Longer text is cut to kFreeTextField - 1 bytes; that limit has to stay within 255, because
  // size is a single byte.
  size = static_cast<uint8_t>(std::min(from.size(), size_t{kFreeTextField - 1}));
  std::memcpy(text, from.data(), size);
}

void CTransaction::SetItemText(const std::string& text, int i) {
  item5_def* it = i == -1 ? GetLastItem() : GetItem(i);
  if (!it) return;
  // A number past the end of the list is treated like no text and gets a new entry. A valid one is
  // overwritten in place, so lines sharing that number would all change.
  if (it->FreeText == 0 || it->FreeText > GetFreeTextCount()) {
    it->FreeText = static_cast<uint8_t>(AddFreeText(text));
  } else {
    freeTexts_[it->FreeText - 1u] = FreeTextField(text);
  }
}

void CTransaction::ClearDiscShares() {
  for (item5_def& it : items_) it.DiscShare = 0;
}

void CTransaction::CopyMMResults(const CTransaction& other) {
  mm_ = other.mm_;
  ext.nMM = static_cast<uint32_t>(mm_.size());
}

void CTransaction::FreeBuffers() {
  promoWork_.clear();
  // clear alone keeps the capacity; this asks the vector to give the memory back.
  promoWork_.shrink_to_fit();
}

// --- seats and print groups --------------------------------------------------------------------

bool CTransaction::BuildSeatList(bool quick) {
  std::fill(std::begin(seatTable_), std::end(seatTable_), 0);
  seatsInUse_ = 0;
  bool any = false;
  for (const item5_def& it : items_) {
    if (it.Seat < 1 || it.Seat > 99 || IsVoid(it)) continue;   // most lines have no seat
    // The quick form only answers whether any seat is used: it leaves at the first match with the
    // table and the count still zero, so GetSeatUsed needs a full run.
    if (quick) return true;
    any = true;
    // Each seat counts once: lines on seats 2, 2 and 5 make seatsInUse_ 2.
    if (!seatTable_[it.Seat]) {
      seatTable_[it.Seat] = 1;
      ++seatsInUse_;
    }
  }
  return any;
}

void CTransaction::BuildPrintGroups() {
  std::fill(std::begin(printGroups_), std::end(printGroups_), 0);
  std::fill(std::begin(printGroups2_), std::end(printGroups2_), 0);
  for (const item5_def& it : items_) {
    if (IsVoid(it)) continue;
    if (it.ProdCat >= 0 && it.ProdCat <= 98) printGroups_[it.ProdCat] = 1;
    // printGroups_ follows the category in force, printGroups2_ the one from before
    // SetPrintCategory. A line moved from 12 to 4 marks group 4 in the first table and 12 in the
    // second.
    int c2 = (it.PluFlags & kPrintCatReplaced) ? it.PrintCat : it.ProdCat;
    if (c2 >= 0 && c2 <= 98) printGroups2_[c2] = 1;
  }
}

// c counts from 1 while ProdCat counts from 0, so c = 5 stores 4. Returns how many lines changed;
// a line already in the category is skipped and does not get the replaced flag.
int CTransaction::SetPrintCategory(int c) {
  int changed = 0;
  for (item5_def& it : items_) {
    bool promo = it.Promotion != 0 || SubtotalKind(it) != 0 || DifferKind(it) != 0;
    bool skip = promo || (it.ItemFlags & (kOfferLine | kSentKitchen)) || (it.LineFlags & kMixMatch) ||
                (it.VoidFlags & (kPaidIn | kPaidOut)) || (it.PromoFlags & kDeferredPromo) ||
                it.ProdCat == c - 1;
    if (skip) continue;
    // Saved on the first replacement only. Moving a line from 12 to 4 and then to 6 leaves
    // PrintCat at 12; saving each time would lose the first category.
    if (!(it.PluFlags & kPrintCatReplaced)) it.PrintCat = static_cast<uint8_t>(it.ProdCat);
    it.ProdCat = static_cast<int16_t>(c - 1);
    it.PluFlags |= kPrintCatReplaced;
    ++changed;
  }
  BuildPrintGroups();
  return changed;
}

void CTransaction::RemoveMMLines() {
  std::vector<item5_def> kept;
  kept.reserve(items_.size());
  for (const item5_def& it : items_)
    if (!(it.LineFlags & kMixMatch)) kept.push_back(it);
  // The swap brings in a new buffer and the old one is freed on return, so item pointers and
  // indexes taken before this call must be fetched again.
  items_.swap(kept);
  head.nitems = static_cast<uint16_t>(items_.size());
}

// Looks backwards through the first count lines for the nearest ordinary one and takes its
// category. An item with a category of its own is left alone.
void CTransaction::InheritCategory(item5_def& item, int count) const {
  if (item.ProdCat != -1 && !(item.PluFlags & kCategoryInherited)) return;
  // The flag marks the category as borrowed. Without it a later recompute would take the copied
  // value for the item's own and never update it; the fallback 0 is flagged as well.
  item.PluFlags |= kCategoryInherited;
  if (count > ItemCount()) count = ItemCount();
  for (int j = count - 1; j >= 0; --j) {
    const item5_def& m = items_[static_cast<size_t>(j)];
    if (IsVoid(m) || (m.LineFlags & kMixMatch) || m.Promotion != 0 || DifferKind(m) != 0) continue;
    item.ProdCat = m.ProdCat;
    // Copies bits 1 to 9 of the mask and keeps the item's other bits: 0x401 with 0x00E from the
    // found line gives 0x40F.
    item.DspMask = (item.DspMask & ~0x3FEu) | (m.DspMask & 0x3FEu);
    return;
  }
  item.ProdCat = 0;
}

void CTransaction::RecomputeInheritedCategories() {
  // Runs front to back so that an inheriting line can pass on a category already renewed. It
  // starts at 1 because the first line has nothing before it.
  for (int i = 1; i < ItemCount(); ++i) InheritCategory(items_[static_cast<size_t>(i)], i);
}

void CTransaction::StampNewItem(item5_def& item) const {
  // A non-zero ItemTill takes precedence over the transaction's own till.
  item.TillID = static_cast<uint16_t>(head.ItemTill ? head.ItemTill : head.Till);
  item.ServerID = head.SrvNo;
  item.ShiftID = static_cast<uint16_t>(tranenv::CurrentShift());
  item.ItemFlags |= kChanged;
  item.DateTime = tranenv::Now();
}

void CTransaction::UpdateServerTab() {
  auto post = brenlo::transaction::TranHooks().serverTabPost;
  // Posts the header's total as it stands, so TotValue must be up to date before the call. Sales
  // on a table are not posted, and neither is anything while the hook is unset.
  if (post && tranenv::ServerTabsInUse() && head.TblNo == 0) post(head.SrvNo, head.TotValue);
}

// --- VAT helpers -------------------------------------------------------------------------------

float CTransaction::GetVatRate(int i) const {
  if (i < 0 || i > 5) return 0;
  // Once bit 0 of VatStored is set, the rates kept with the sale apply, so a later change of the
  // configuration does not alter its VAT.
  return (ext.VatStored & 1) ? ext.VatRates[static_cast<size_t>(i)] : tranenv::ConfiguredVatRate(i);
}

double CTransaction::VatOfGross(int i, int32_t gross) const {
  double rate = GetVatRate(i);
  // Takes the VAT contained in a gross amount: 12000 at 20 % gives 12000 * 20 / 120 = 2000. A rate
  // of -100 would divide by zero and yields 0.
  return rate + 100.0 == 0 ? 0 : gross * rate / (rate + 100.0);
}

double CTransaction::VatRounded(int i, int32_t gross) const {
  // Rounds to a whole minor unit before scaling to major units, halves going upwards: 999 at 20 %
  // is 166.5 and gives 1.67, while -999 gives -1.66.
  return std::floor(VatOfGross(i, gross) + 0.5) / 100.0;
}

// Uses today's configured rate even where a sale has stored rates; for an existing sale VatRounded
// is the one that respects them.
double CTransaction::VatRoundedCurrent(int i, int32_t gross) {
  double rate = tranenv::ConfiguredVatRate(i);
  double vat = rate + 100.0 == 0 ? 0 : gross * rate / (rate + 100.0);
  return std::floor(vat + 0.5) / 100.0;
}

// --- transaction numbers and split shares ------------------------------------------------------

std::string CTransaction::FormatTrnNo(uint32_t n) {
  // 0x03000001 becomes "003000001". The padding sets a minimum width, so ParseTrnNo can read the
  // text back only for sequences up to 999999.
  return brenlo::text::Format("%03u%06u", n >> 24, n & 0xFFFFFFu);
}

uint32_t CTransaction::ParseTrnNo(const std::string& text) {
  if (text.size() != 9) return 0;
  // With nothing but digits left, the std::stoul calls below cannot throw. 0 is the answer for
  // anything invalid.
  for (char ch : text)
    if (ch < '0' || ch > '9') return 0;
  uint32_t till = static_cast<uint32_t>(std::stoul(text.substr(0, 3)));
  uint32_t seq = static_cast<uint32_t>(std::stoul(text.substr(3)));
  if (till > 255) return 0;   // does not fit the top 8 bits
  return (till << 24) + seq;
}

uint32_t CTransaction::ParseTrnNoArg(const std::string& text) {
  // The nine-digit printed form is tried first, then the packed number in decimal or hex:
  // "003000001", "50331649" and "0x3000001" all give 50331649. Nine digits with a till above 255
  // fall through and are read as plain decimal.
  if (const uint32_t n = ParseTrnNo(text)) return n;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // The length limit keeps the sum far below 64 bits; ten decimal digits can still exceed 32 bits,
  // which the last line turns into 0.
  if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return 0;
  uint64_t v = 0;
  for (char ch : digits) {
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : hex && ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                                     : hex && ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    if (d < 0) return 0;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
  }
  return v <= 0xFFFFFFFFu ? static_cast<uint32_t>(v) : 0;
}

int32_t CTransaction::SplitIntShare(int32_t a, int n, int k) {
  if (n <= 0) return a;
  // The first a % n parts get one unit more: 1000 in 3 parts is 334, 333, 333, which adds up to
  // 1000 again.
  return a / n + (k < a % n ? 1 : 0);
}

// Hands out the odd units from a moving start, so repeated splits do not favour the same part.
// With 1001 in 3 parts and start 2, parts 0, 1 and 2 get 334, 333 and 334, and start becomes 1.
int32_t CTransaction::SplitIntShareRotating(int32_t a, int n, int k, int& start) {
  if (n <= 0) return a;
  // Works on the magnitude so that negative amounts split like positive ones; 64 bits are needed
  // because the lowest int32_t has no positive counterpart.
  int64_t mag = a < 0 ? -int64_t{a} : int64_t{a};
  int64_t rem = mag % n;
  // Brings any start, negative ones included, into 0 to n - 1.
  int s = ((start % n) + n) % n;
  int pos = ((k - s) % n + n) % n;   // place of part k after the rotating start
  int64_t share = mag / n + (pos < rem ? 1 : 0);
  // start moves only when the last part is asked for, so the other parts must be fetched before
  // it; fetched afterwards they would be worked out from the new start.
  if (k == n - 1) start = static_cast<int>((s + rem) % n);
  return static_cast<int32_t>(a < 0 ? -share : share);
}

float CTransaction::SplitFloatShare(float x, int n, int k) {
  if (n <= 0) return x;
  float part = x / static_cast<float>(n);
  if (k < n - 1) return part;
  float others = 0;
  // The last part is what remains after adding up the others, so the rounding error of the
  // division ends up there: 10 in 3 gives two parts of about 3.333333 and then the rest.
  for (int i = 0; i < n - 1; ++i) others += part;
  return x - others;
}

