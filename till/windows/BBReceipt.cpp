#include "till/windows/BBReceipt.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/lock/KWOwnerLock.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/trading/sale/SaleItem.h"
#include "till/transaction/Transaction.h"
#include "till/windows/BBText.h"

namespace brenlo::windows {

namespace {

using namespace itemflags;

constexpr int kReceiptLockId = 119;
constexpr BBColour kRctWhite = BBRgb(255, 255, 255), kRctPale = BBRgb(247, 254, 150),
                   kRctYellow = BBRgb(255, 255, 0), kRctGreen = BBRgb(63, 123, 34), kRctRed = BBRgb(255, 0, 0),
                   kRctGrey = BBRgb(153, 153, 153), kRctLightGrey = BBRgb(204, 204, 204), kRctBlack = 0;
// Item flags of a line type (bits 13 and 14) or a subtotal kind (9 and 10): no "P" marker.
constexpr uint16_t kRctNoPrintedMark = kSubtotalKindMask | kDifferKindMask;

// A single "&" would be drawn as a mnemonic: unless the text's first "&" is doubled already, every
// "&" is doubled (in place: a text without one is left as it is).
void RctAmpersands(std::string& text) {
  const char* data = text.data();
  const void* at = std::memchr(data, '&', text.size());
  if (!at) return;
  const size_t first = static_cast<size_t>(static_cast<const char*>(at) - data);
  if (first + 1 < text.size() && text[first + 1] == '&') return;
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  text = std::move(out);
}

// A cell's text formatted into the cell's own string, whose room is kept from line to line.
void RctFormat(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void RctFormat(std::string& out, const char* fmt, ...) {
  char buf[128];
  va_list args;
  va_start(args, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof buf) {
    out.assign(buf, static_cast<size_t>(n));
    return;
  }
  va_start(args, fmt);
  out = brenlo::text::FormatV(fmt, args);
  va_end(args);
}

// A text of n characters right-aligned in seven columns ("%7s"), into the cell's string.
void RctSeven(std::string& out, const char* text, size_t n) {
  if (n >= 7) {
    out.assign(text, n);
    return;
  }
  char buf[8] = "       ";
  std::memcpy(buf + 7 - n, text, n);
  out.assign(buf, 7);
}

// "%7.2f" of pence / 100.
void RctValue(std::string& out, int64_t pence) {
  char text[kBBMoneyRoom];
  RctSeven(out, text, BBPenceTo(text, pence));
}

// "%7s" of the value with the currency symbol.
void RctMoney(std::string& out, int pence) {
  char text[kBBMoneyRoom];
  RctSeven(out, text, BBMoneyTo(text, pence));
}

BBColour RctMean(BBColour a, BBColour b) {
  BBColour out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
  return out;
}

// The products' names as ProductDescription reads them from their rows, kept on this thread while the
// configuration's change stamp stays: the receipt formats the same products' lines again at each
// refill and each change of a line, and a read of the wide row costs far more than the whole line.
struct RctKeptNames {
  uint64_t stamp = 0;
  std::unordered_map<uint64_t, std::string> names;
  int held = 0;   // CBB13NamesHeld alive: the stamp was looked at when the first began

  void Check() {
    constexpr size_t kMostKept = 4096;
    // Taken before the reads: a change made during them is seen at the next check.
    const uint64_t now = CfgChangeStamp();
    if (now == 0 || now != stamp || names.size() >= kMostKept) {
      names.clear();
      stamp = now;
    }
  }
};

RctKeptNames& KeptNames() {
  thread_local RctKeptNames kept;
  return kept;
}

const std::string& RctProductName(uint64_t plu) {
  RctKeptNames& kept = KeptNames();
  if (!kept.held) kept.Check();
  auto [at, added] = kept.names.try_emplace(plu);
  if (added || kept.stamp == 0) ProductDescription(at->second, plu);
  return at->second;
}

// The promotion's name; empty without one (a view of the promotion table's record).
std::string_view RctPromotionName(int promotion) {
  const PromoEntry* promo = promotion ? PromoTableEntry(promotion) : nullptr;
  if (!promo) return {};
  const char* d = promo->rec.Description;
  return std::string_view(d, strnlen(d, sizeof promo->rec.Description));
}

// "%2.7g " of a quantity: a whole one of up to seven digits written as it is (what %g writes for it),
// any other through printf.
void RctQuantity(const item5_def& it, std::string& out) {
  if (it.LineFlags & kSplitMark) {
    out.assign(" - ");
    return;
  }
  const float q = it.QuantityOriginal;
  if (q == 0) {
    out.clear();
    return;
  }
  if (q > -1e7f && q < 1e7f && q == static_cast<float>(static_cast<int32_t>(q))) {
    const int32_t whole = static_cast<int32_t>(q);
    char digits[12];
    size_t n = 0;
    for (uint32_t u = whole < 0 ? 0u - static_cast<uint32_t>(whole) : static_cast<uint32_t>(whole); u; u /= 10)
      digits[n++] = static_cast<char>('0' + u % 10);
    char buf[16];
    size_t len = 0;
    if (n + (whole < 0) < 2) buf[len++] = ' ';
    if (whole < 0) buf[len++] = '-';
    while (n) buf[len++] = digits[--n];
    buf[len++] = ' ';
    out.assign(buf, len);
    return;
  }
  RctFormat(out, "%2.7g ", static_cast<double>(q));
}

}  // namespace

inline void CBB13Receipt::CItemLine::TakeItem(const CTransaction& t, const item5_def& it) {
  static_assert(sizeof free_ == sizeof(CTransaction::FreeTextField));
  item_ = it;
  const CTransaction::FreeTextField* free =
      it.FreeText && !(it.PluFlags & kShowDescriptionWithFreetext) ? t.FreeTextEntry(it.FreeText) : nullptr;
  // The sale's field whole, the text's nul and the zeros after it with it: the moves are the same for
  // every text (the bytes after a nul inside a text, which its readers do not see, are read by none).
  if (free) std::memcpy(free_, free, sizeof free_);
  // The four marks in one move: the compiler writes a small struct's members one by one.
  const Marks marks{true, true, (t.head.ModeFlags & trnflags::kReverse) != 0, free != nullptr};
  static_assert(sizeof(Marks) == sizeof(uint32_t));
  uint32_t word;
  std::memcpy(&word, &marks, sizeof word);
  std::memcpy(static_cast<void*>(&marks_), &word, sizeof word);
}

void CBB13Receipt::CItemLine::Take(const CTransaction& t, const item5_def& it, int i) {
  if (DifferKind(it) != kDifferGroupSubtotal) {
    TakeItem(t, it);
    return;
  }
  // A group subtotal line keeps the colours the line had, those of an item taken before and not
  // formatted since too.
  if (marks_.stale && style_ == 1) Colours1();
  TakeItem(t, it);
  groupSum_ = t.SumItemValues(i);
}

void CBB13Receipt::CItemLine::Take(const CTransaction& t, int i) { Take(t, *t.GetItem(i), i); }

void CBB13Receipt::CItemLine::Fill1(const CTransaction& t, int i) {
  style_ = 1;
  Take(t, i);
  Format();
}

void CBB13Receipt::CItemLine::Fill2(const CTransaction& t, int i) {
  style_ = 2;
  Take(t, i);
  Format();
}

bool CBB13Receipt::CItemLine::Strike() const { return IsVoid(item_); }

void CBB13Receipt::CItemLine::Format() const {
  marks_.stale = false;
  FillDescription();
  if (style_ == 1) Format1();
  else Format2();
}

void CBB13Receipt::CItemLine::FillDescription() const {
  if (marks_.hasFree) description_.assign(free_);
  else description_ = RctProductName(item_.PluID);
}

void CBB13Receipt::CItemLine::Format1() const {
  const item5_def& it = item_;
  for (std::string& s : text_) s.clear();
  const bool splitMark = (it.LineFlags & kSplitMark) != 0;
  if (DifferKind(it) == kDifferGroupSubtotal) {
    if (splitMark) text_[1].assign(1, 'S');
    RctFormat(text_[2], "%-40.40s", description_.c_str());
    RctValue(text_[4], groupSum_);
    return;
  }
  if (it.Price != 0 && (it.Amount != 0 || !(it.PluFlags & kMMRepriced))) RctValue(text_[4], it.Amount);
  const char v = IsVoid(it) ? 'V' : ' ';
  std::string& markers = text_[1];
  if (it.ItemFlags & kPreOrder) {
    RctFormat(markers, "%cF%d", v, static_cast<int>(SaleItemPreOrderSlot(it)));
  } else {
    const bool printed = (it.DspDone & kDspPrinters) && !(it.LineFlags & kRctNoPrintedMark);
    const char plain[3] = {printed ? 'P' : ' ', v, splitMark ? 'S' : ' '};
    markers.assign(plain, sizeof plain);
  }
  if (it.VoidFlags & salebits::kKindVatShifted) markers += 'v';
  RctQuantity(it, text_[3]);
  const std::string_view promotion = RctPromotionName(it.Promotion);
  if (it.LineFlags & kCondiment) {
    RctFormat(text_[2], " %s", description_.c_str());
  } else if (!promotion.empty()) {
    text_[2].assign(promotion);
  } else {
    text_[2] = description_;
    if (it.SplitByD != 1) RctFormat(markers, "%d/%d* %s", it.SplitByN, it.SplitByD, markers.c_str());
  }
  RctAmpersands(text_[2]);
  Colours1();
}

// Columns 1, 2 and 4 of a style 1 line (a group subtotal line keeps those it had).
void CBB13Receipt::CItemLine::Colours1() const {
  const item5_def& it = item_;
  if (DifferKind(it) == kDifferGroupSubtotal) return;
  BBColour backColour = kRctWhite;
  if (it.Seat) backColour = kRctPale;
  else if (it.ItemFlags & salebits::kDummyFromList) backColour = kRctYellow;
  BBColour textColour = kRctBlack;
  if (it.PluFlags & salebits::kTraitHidden) textColour = kRctGreen;
  else if (marks_.reverse) textColour = kRctRed;
  else if (it.LineFlags & kCondiment) textColour = kRctGrey;
  else if ((it.LineFlags & kSplitMark) || ((it.ItemFlags & kSplitQtyMark) && it.Quantity == 0))
    textColour = kRctLightGrey;
  if (it.PluFlags & kTiedInParent) textColour = RctMean(backColour, textColour);
  for (int c : {1, 2, 4}) {
    back_[static_cast<size_t>(c)] = backColour;
    fore_[static_cast<size_t>(c)] = textColour;
  }
}

void CBB13Receipt::CItemLine::Format2() const {
  const item5_def& it = item_;
  for (std::string& s : text_) s.clear();
  if (DifferKind(it) == kDifferGroupSubtotal) {
    RctFormat(text_[1], "%-40.40s", description_.c_str());
    RctMoney(text_[3], groupSum_);
    return;
  }
  if (it.Amount != 0) RctMoney(text_[3], it.Amount);
  RctQuantity(it, text_[2]);
  const std::string_view promotion = RctPromotionName(it.Promotion);
  if (it.LineFlags & kCondiment) RctFormat(text_[1], " %s", description_.c_str());
  else if (!promotion.empty()) text_[1].assign(promotion);
  else text_[1] = description_;
  RctAmpersands(text_[1]);
}

void CBB13Receipt::Init(int style, const BBColours& colours) {
  style_ = style == 1 ? 1 : 2;
  if (style_ == 1) {
    const BBColour cream = BBRgb(255, 255, 224), grey = BBRgb(144, 144, 144), lilac = BBRgb(224, 224, 255);
    columns_[0] = {false, false, false, false, 80, "Tahoma", 5, cream, grey};
    columns_[1] = {false, false, false, false, 140, "Tahoma", 11, kRctWhite, kRctBlack};
    columns_[2] = {false, false, false, false, 180, "Tahoma", 52.5, kRctWhite, kRctBlack};
    columns_[3] = {true, false, false, false, 180, "Tahoma", 11, lilac, kRctBlack};
    columns_[4] = {true, false, false, false, 180, "Tahoma", 0, kRctWhite, kRctBlack};
    rowTarget_ = 24;
  } else {
    const double percents[kColumns] = {0, 65, 10, 23, 0};
    for (int c = 0; c < kColumns; ++c) {
      columns_[c] = {c == 2 || c == 3, false, false, false, 200, "Tahoma", percents[c], colours.receiptBack,
                     colours.receiptFore};
    }
    rowTarget_ = 35;
  }
  template_ = CItemLine{};
  template_.style_ = style_;
  for (size_t c = 0; c < kColumns; ++c) {
    template_.back_[c] = columns_[c].back;
    template_.fore_[c] = columns_[c].text;
  }
  lines_.clear();
  lines_.reserve(10);
  first_ = 0;
  lastFirst_ = -1;
  partial_ = false;
}

void CBB13Receipt::Measure(int height) {
  // An area lower than one row still shows the newest line.
  inView_ = std::max(1, height / rowTarget_);
  rowHeight_ = std::max(0, height) / inView_;
}

void CBB13Receipt::CalcColumns(int width) {
  int used = 0;
  for (int c = 0; c < kColumns - 1; ++c) {
    widths_[c] = static_cast<int>(width * columns_[c].percent / 100);
    used += widths_[c];
  }
  widths_[kColumns - 1] = width - used;
}

void CBB13Receipt::RefillLines(const CTransaction& t) {
  lines_.clear();
  if (!t.Started()) return;
  for (int i = 0; i < t.ItemCount(); ++i) SetLine(t, i);
}

void CBB13Receipt::SetLine(const CTransaction& t, int i) {
  const item5_def* it = t.Started() ? t.GetItem(i) : nullptr;
  if (!it) return;
  const size_t at = static_cast<size_t>(i);
  if (at >= lines_.size() || DifferKind(*it) == kDifferGroupSubtotal) {
    SetLineFull(t, *it, i);
    return;
  }
  lines_[at].TakeItem(t, *it);
  partial_ = true;
}

void CBB13Receipt::SetLineFull(const CTransaction& t, const item5_def& it, int i) {
  size_t count = lines_.size();
  const bool grew = count <= static_cast<size_t>(i);
  while (count <= static_cast<size_t>(i)) {
    if (count == lines_.capacity()) lines_.reserve(count + 10);
    lines_.push_back(template_);
    ++count;
  }
  CItemLine& line = lines_[static_cast<size_t>(i)];
  line.Take(t, it, i);
  if (grew && static_cast<int>(count) > inView_) {
    first_ = static_cast<int>(count) - inView_;
    return;
  }
  if (grew) first_ = 0;
  partial_ = true;
}

void CBB13Receipt::ClearLines() {
  lines_.clear();
  first_ = 0;
  lastFirst_ = -1;
}

bool CBB13Receipt::TakeFirstChange() {
  if (first_ == lastFirst_) return false;
  lastFirst_ = first_;
  return true;
}

CBB13NamesHeld::CBB13NamesHeld() {
  RctKeptNames& kept = KeptNames();
  if (!kept.held++) kept.Check();
}

CBB13NamesHeld::~CBB13NamesHeld() { --KeptNames().held; }

CTransaction& BB13Copy() {
  static CTransaction* copy = new CTransaction;
  return *copy;
}

CKWOwnerLock& BB13CopyLock() {
  static CKWOwnerLock* lock = new CKWOwnerLock(kReceiptLockId, &LogPrintf);
  return *lock;
}

void BB13CopyTransactionNow(const CTransaction& tran) {
  CKWOwnerLocker hold(BB13CopyLock(), 1);
  BB13Copy().CopyFrom(tran);
}

}  // namespace brenlo::windows
