// Voiding a line of a transaction, with the lines that belong to it, and its audit entry.
#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {
// Lines that follow a voided line and share its void state: sub-items, tied lines and continuations.
bool BelongsToPrevious(const item5_def& it) {
  return (it.LineFlags & (kCondiment | kContinuation)) || (it.PluFlags & kTiedLine);
}
}  // namespace

// The void state is set before AuditVoid, which reads it to choose between VOID and UNVOID. The
// stock bit is flipped rather than set, so a second call on the same line would turn it back;
// VoidItem passes only lines that are not void yet.
void CTransaction::VoidOne(int i) {
  item5_def& it = items_[static_cast<size_t>(i)];
  SetItemVoid(i, true);
  it.ItemFlags ^= kStockPending;
  C86Feature::CheckItemAt(*this, i, 0);
  AuditVoid(it);
}

bool CTransaction::VoidItem(int i) {
  LastErrorText.clear();
  const item5_def* line = GetItem(i);
  const char* refusal = nullptr;
  if (!line) {
    LastErrorText = brenlo::text::Format("Invalid line no. %d (%d)", i, ItemCount());
    return false;
  }
  // The first matching reason is the one reported, and a refusal leaves the lines and totals as
  // they were.
  if (DifferKind(*line) != 0)
    refusal = "Differ discounts cannot be voided";
  else if (line->SplitByD >= 2)
    refusal = "N-way splits cannot be voided";
  else if (line->Promotion != 0)
    refusal = "Do not void item discount";
  else if (line->LineFlags & kCondiment)
    refusal = "Condiment subitem cannot be voided";
  else if (line->PluFlags & kTiedLine)
    refusal = "Tied PLU cannot be voided";
  else if (IsVoid(*line))
    refusal = "Item already voided";
  if (refusal) {
    LastErrorText = refusal;
    return false;
  }

  VoidOne(i);
  head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  int j = i + 1;
  if (j < ItemCount() && items_[static_cast<size_t>(j)].Promotion != 0 && !IsVoid(items_[static_cast<size_t>(j)]))
    VoidOne(j++);
  for (; j < ItemCount() && BelongsToPrevious(items_[static_cast<size_t>(j)]); ++j)
    if (!IsVoid(items_[static_cast<size_t>(j)])) VoidOne(j);
  // Promotions come first because the totals sum their lines' amounts.
  RecalcPromos();
  RecalcTotals();
  UpdateServerTab();
  return true;
}

void CTransaction::AuditVoid(const item5_def& it) {
  CProduct prod;
  std::string desc = prod.Equ(it.PluID) ? prod.GetDescription() : std::string("??");
  AuditForTran(*this, 11, static_cast<int>(head.TblNo), static_cast<int>(head.SrvNo),
               IsVoid(it) ? "VOID" : "UNVOID", (it.LineFlags & kRefund) ? "-RFD" : "",
               static_cast<unsigned long long>(it.PluID), desc.c_str(), static_cast<double>(it.Quantity),
               it.Amount / 100.0);
}
