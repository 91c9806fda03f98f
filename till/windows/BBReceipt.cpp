#include "till/windows/BBReceipt.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/lock/KWOwnerLock.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/trading/sale/SaleItem.h"
#include "till/transaction/Transaction.h"
#include "till/windows/BBText.h"

using brenlo::text::Format;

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
  const size_t first = text.find('&');
  if (first == std::string::npos || (first + 1 < text.size() && text[first + 1] == '&')) return;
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

BBColour RctMean(BBColour a, BBColour b) {
  BBColour out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((a >> shift & 0xFF) + (b >> shift & 0xFF)) / 2) << shift;
  return out;
}

std::string RctPromotionName(int promotion) {
  const PromoEntry* promo = promotion ? PromoTableEntry(promotion) : nullptr;
  if (!promo) return {};
  const char* d = promo->rec.Description;
  return std::string(d, strnlen(d, sizeof promo->rec.Description));
}

void RctQuantity(const item5_def& it, std::string& out) {
  if (it.LineFlags & kSplitMark) out.assign(" - ");
  else if (it.QuantityOriginal != 0) RctFormat(out, "%2.7g ", static_cast<double>(it.QuantityOriginal));
  else out.clear();
}

}  // namespace

void CBB13Receipt::CItemLine::FillDescription(const CTransaction& t, int i) {
  const item5_def& it = *t.GetItem(i);
  if (it.FreeText && !(it.PluFlags & kShowDescriptionWithFreetext)) {
    if (const char* free = t.GetFreeText(it.FreeText)) {
      description = free;
      return;
    }
  }
  ProductDescription(description, it.PluID);
}

void CBB13Receipt::CItemLine::Fill1(const CTransaction& t, int i) {
  const item5_def& it = *t.GetItem(i);
  FillDescription(t, i);
  for (std::string& s : text) s.clear();
  const bool splitMark = (it.LineFlags & kSplitMark) != 0;
  if (DifferKind(it) == kDifferGroupSubtotal) {
    if (splitMark) text[1].assign(1, 'S');
    RctFormat(text[2], "%-40.40s", description.c_str());
    RctFormat(text[4], "%7.2f", t.SumItemValues(i) / 100.0);
    return;
  }
  if (it.Price != 0 && (it.Amount != 0 || !(it.PluFlags & kMMRepriced))) RctFormat(text[4], "%7.2f", it.Amount / 100.0);
  const char v = IsVoid(it) ? 'V' : ' ';
  std::string& markers = text[1];
  if (it.ItemFlags & kPreOrder) {
    RctFormat(markers, "%cF%d", v, static_cast<int>(SaleItemPreOrderSlot(it)));
  } else {
    const bool printed = (it.DspDone & kDspPrinters) && !(it.LineFlags & kRctNoPrintedMark);
    const char plain[3] = {printed ? 'P' : ' ', v, splitMark ? 'S' : ' '};
    markers.assign(plain, sizeof plain);
  }
  if (it.VoidFlags & salebits::kKindVatShifted) markers += 'v';
  RctQuantity(it, text[3]);
  const std::string promotion = RctPromotionName(it.Promotion);
  if (it.LineFlags & kCondiment) {
    RctFormat(text[2], " %s", description.c_str());
  } else if (it.Promotion && !promotion.empty()) {
    text[2] = promotion;
  } else {
    text[2] = description;
    if (it.SplitByD != 1) markers.insert(0, Format("%d/%d* ", it.SplitByN, it.SplitByD));
  }
  RctAmpersands(text[2]);
  BBColour backColour = kRctWhite;
  if (it.Seat) backColour = kRctPale;
  else if (it.ItemFlags & salebits::kDummyFromList) backColour = kRctYellow;
  BBColour textColour = kRctBlack;
  if (it.PluFlags & salebits::kTraitHidden) textColour = kRctGreen;
  else if (t.head.ModeFlags & trnflags::kReverse) textColour = kRctRed;
  else if (it.LineFlags & kCondiment) textColour = kRctGrey;
  else if (splitMark || ((it.ItemFlags & kSplitQtyMark) && it.Quantity == 0)) textColour = kRctLightGrey;
  if (it.PluFlags & kTiedInParent) textColour = RctMean(backColour, textColour);
  for (int c : {1, 2, 4}) {
    back[c] = backColour;
    fore[c] = textColour;
  }
}

void CBB13Receipt::CItemLine::Fill2(const CTransaction& t, int i) {
  const item5_def& it = *t.GetItem(i);
  FillDescription(t, i);
  for (std::string& s : text) s.clear();
  if (DifferKind(it) == kDifferGroupSubtotal) {
    RctFormat(text[1], "%-40.40s", description.c_str());
    RctFormat(text[3], "%7s", BBMoney(t.SumItemValues(i)).c_str());
    return;
  }
  if (it.Amount != 0) RctFormat(text[3], "%7s", BBMoney(it.Amount).c_str());
  RctQuantity(it, text[2]);
  const std::string promotion = RctPromotionName(it.Promotion);
  if (it.LineFlags & kCondiment) RctFormat(text[1], " %s", description.c_str());
  else if (it.Promotion && !promotion.empty()) text[1] = promotion;
  else text[1] = description;
  RctAmpersands(text[1]);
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
  for (int c = 0; c < kColumns; ++c) {
    template_.back[c] = columns_[c].back;
    template_.fore[c] = columns_[c].text;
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
  if (!t.Started() || i < 0 || i >= t.ItemCount()) return;
  bool grew = false;
  while (static_cast<int>(lines_.size()) <= i) {
    if (lines_.size() == lines_.capacity()) lines_.reserve(lines_.size() + 10);
    lines_.push_back(template_);
    grew = true;
  }
  CItemLine& line = lines_[static_cast<size_t>(i)];
  if (style_ == 1) line.Fill1(t, i);
  else line.Fill2(t, i);
  line.strike = IsVoid(*t.GetItem(i));
  line.dirty = true;
  const int count = static_cast<int>(lines_.size());
  if (grew && count > inView_) {
    first_ = count - inView_;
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
