// The printed lines of a receipt or bill: which items print, in which order, in which total group, and
// the note that ends the lines of an n-way split share.
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/printing/Receipt.h"

using namespace itemflags;

namespace {

// The item's print category: its replaced one when it has one, else its own.
int PrintCategory(const item5_def& it) { return (it.PluFlags & kPrintCatReplaced) ? it.PrintCat : it.ProdCat; }

// The total group of a category: 0 not printed, else 1 to 3 (values outside count as 3).
int16_t ReceiptGroup(int category) {
  const int value = CategoryValue(category);
  if (value == 0) return 0;
  return static_cast<int16_t>(value < 0 || value > 3 ? 3 : value);
}

// A line the receipt prints at all: live, no subtotal promotion, not hidden, not a deferred promotion.
bool Printable(const item5_def& it) {
  return !IsVoid(it) && SubtotalKind(it) == 0 && !(it.PluFlags & kNotDiscountable) && !(it.PromoFlags & kDeferredPromo);
}

// A line without any price (no band had one) prints only as an information line.
bool Priced(const item5_def& it) { return it.Price != 0 || !(it.ItemFlags & kNoPrice) || it.ProdType == 31; }

}  // namespace

int CTransaction::CReceipt::SortLines(bool byCategory, bool withDeals) {
  lines.clear();
  const int n = trn->ItemCount();
  if (byCategory) {
    trn->BuildPrintGroups();
    for (int c = 0; c < 99; ++c) {
      const int16_t group = ReceiptGroup(c);
      if (!trn->GetPrintGroup(c) || group == 0) continue;
      for (int i = 0; i < n; ++i) {
        const item5_def& it = *trn->GetItem(i);
        if (Printable(it) && !(it.ItemFlags & kOfferLine) && Priced(it) && PrintCategory(it) == c) lines.push_back({i, group});
      }
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const item5_def& it = *trn->GetItem(i);
      if (!Printable(it) || ((it.ItemFlags & kOfferLine) && !withDeals) || !Priced(it)) continue;
      if (const int16_t group = ReceiptGroup(it.ProdCat); group != 0) lines.push_back({i, group});
    }
  }
  lines.push_back({-1, 0});
  return 1;
}

namespace {

// The note of an item when the next item (null: none) does not continue its split share.
int SplitNote(const item5_def& it, const item5_def* next, bool sameCategory, std::string& text) {
  text.clear();
  if (it.SplitByD <= 1) return 0;
  if (next && next->SplitByN == it.SplitByN && next->SplitByD == it.SplitByD && (!sameCategory || next->ProdCat == it.ProdCat))
    return 0;
  text = brenlo::text::Format("Split by %d/%d", it.SplitByN, it.SplitByD);
  return 1;
}

}  // namespace

int CTransaction::CReceipt::SplitText(int position, std::string& text, bool sameCategory) const {
  text.clear();
  if (position < 0 || static_cast<size_t>(position) >= lines.size() || lines[static_cast<size_t>(position)].item < 0) return 0;
  const int next = static_cast<size_t>(position) + 1 < lines.size() ? lines[static_cast<size_t>(position) + 1].item : -1;
  return SplitNote(*trn->GetItem(lines[static_cast<size_t>(position)].item), next >= 0 ? trn->GetItem(next) : nullptr,
                   sameCategory, text);
}

int CTransaction::CReceipt::SplitTextForItem(int index, std::string& text) const {
  text.clear();
  if (index < 0 || index >= trn->ItemCount()) return 0;
  return SplitNote(*trn->GetItem(index), index + 1 < trn->ItemCount() ? trn->GetItem(index + 1) : nullptr, false, text);
}

int CTransaction::CReceipt::PrintSplitLine(int position, SpoolJob* job, bool sameCategory) {
  std::string note;
  if (!SplitText(position, note, sameCategory)) return 0;
  brenlo::spooler::SpoolPrintf(job, "    %s\n", note.c_str());
  return 1;
}
