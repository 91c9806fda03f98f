#include "till/transaction/Promo2.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {
std::mutex g_promoMutex;
std::map<int, std::vector<int>>& PromoTable() {
  static std::map<int, std::vector<int>> table;
  return table;
}
}  // namespace

int CPromo2::Equ(int number) {
  std::lock_guard<std::mutex> lock(g_promoMutex);
  auto it = PromoTable().find(number);
  if (it == PromoTable().end()) return 0;
  number_ = number;
  categories_ = it->second;
  return 1;
}

bool CPromo2::ItemInFilterItem(const item5_def& item) const {
  return categories_.empty() ||
         std::find(categories_.begin(), categories_.end(), int{item.ProdCat}) != categories_.end();
}

void CPromo2::Define(int number, const std::vector<int>& categories) {
  std::lock_guard<std::mutex> lock(g_promoMutex);
  PromoTable()[number] = categories;
}

void CPromo2::ForgetAll() {
  std::lock_guard<std::mutex> lock(g_promoMutex);
  PromoTable().clear();
}
