#include "till/interfaces/hotel/DeptSplit.h"

#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/Transaction.h"

namespace hotelsplit {

int PromoOfPlu(uint64_t plu) {
  if (plu <= syspl::kSubtotalPromo || plu > syspl::kSubtotalPromo + 99) return 0;
  return static_cast<int>(plu - syspl::kSubtotalPromo);
}

bool IsPromoLine(const item5_def& it) {
  return SubtotalKind(it) != 0 || (it.PromoFlags & itemflags::kDeferredPromo) != 0;
}

namespace {

// The department of `number`, added when there is room; null for a 51st.
Department* Find(std::vector<Department>& all, int number) {
  for (Department& d : all)
    if (d.number == number) return &d;
  if (all.size() >= static_cast<size_t>(kMaxDepartments)) return nullptr;
  all.push_back(Department{number});
  return &all.back();
}

}  // namespace

void Spread(std::vector<Department>& departments, int64_t amount, int64_t Department::*weight) {
  int64_t sum = 0;
  Department* largest = nullptr;
  for (Department& d : departments) {
    if (d.*weight == 0) continue;
    sum += d.*weight;
    if (!largest || d.total > largest->total) largest = &d;
  }
  if (sum == 0) return;
  int64_t given = 0;
  for (Department& d : departments) {
    if (d.*weight == 0) continue;
    const int64_t share = amount * (d.*weight) / sum;
    given += share;
    d.total += share;
  }
  largest->total += amount - given;
}

std::vector<Department> Split(const CTransaction& tran, const Options& options) {
  std::vector<Department> out;
  ProductFactsCache products;
  bool dealPending = false;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (IsVoid(it) || (it.ItemFlags & itemflags::kOfferLine) != 0) continue;
    const int dealRole = DifferKind(it);
    if (dealRole == 0 && dealPending) {
      for (Department& d : out) d.deal = 0;
      dealPending = false;
    }
    if (dealRole == 1) {
      dealPending = true;
      continue;
    }
    const bool promoLine = IsPromoLine(it);
    if (dealRole == 2 || promoLine) {
      if (options.plainOnly) continue;
      if (dealRole == 2) {
        Spread(out, it.Amount, &Department::deal);
        continue;
      }
      const PromoEntry* promo = PromoTableEntry(PromoOfPlu(it.PluID));
      Department* d = promo && promo->rec.DptNo ? Find(out, options.key ? options.key(promo->rec.DptNo) : promo->rec.DptNo)
                                                : nullptr;
      if (d) d->total += it.Amount;
      else Spread(out, it.Amount, &Department::weight);
      continue;
    }
    if (it.Price == 0) continue;
    const ProductFacts& p = products.Get(it.PluID);
    if (!p.found) {
      LogPrintf("TDS: err %llu", static_cast<unsigned long long>(it.PluID));
      continue;
    }
    Department* d = Find(out, options.key ? options.key(p.dept) : p.dept);
    if (!d) break;
    d->total += it.Amount;
    if (p.discount) {
      d->weight += it.Amount;
      d->deal += it.Amount;
    }
  }
  return out;
}

std::vector<int64_t> Shares(const std::vector<Department>& departments, int64_t amount) {
  std::vector<int64_t> shares(departments.size(), 0);
  int64_t sum = 0;
  for (const Department& d : departments) sum += d.total;
  if (departments.empty()) return shares;
  int64_t given = 0;
  for (size_t i = 0; i + 1 < departments.size(); ++i) {
    shares[i] = sum == 0 ? 0 : amount * departments[i].total / sum;
    given += shares[i];
  }
  shares.back() = amount - given;
  return shares;
}

}  // namespace hotelsplit
