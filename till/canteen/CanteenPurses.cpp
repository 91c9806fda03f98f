#include <algorithm>
#include <array>
#include <unordered_map>

#include "till/canteen/CanteenTradingNew.h"

namespace {

bool IsDiscount(uint32_t flags) { return (flags & 0x6000) == 0x4000 || (flags & 0x0600) != 0; }

}  // namespace

std::vector<CanteenDeptTotal> CCanteenTradingNew::BuildDeptTotals(const std::vector<CanteenSaleLine>& lines,
                                                                  const CCanteenUserRec& user) {
  std::vector<CanteenDeptTotal> totals;
  if (!user.Valid) return totals;
  int64_t discount = 0;
  // department -> its entry: the user's departments by their number, any other through the map
  std::array<int32_t, CCanteenUserRec::kDepts> atDept;
  atDept.fill(-1);
  std::unordered_map<int32_t, int32_t> atOther;
  totals.reserve(std::min<size_t>(lines.size(), kMaxDepts));
  for (const CanteenSaleLine& line : lines) {
    if (line.value == 0 || (line.flags & 1)) continue;
    if (IsDiscount(line.flags) && line.value < 0) {
      discount -= line.value;
      continue;
    }
    const bool numbered = line.dept >= 0 && line.dept < CCanteenUserRec::kDepts;
    int32_t& at = numbered ? atDept[static_cast<size_t>(line.dept)] : atOther.try_emplace(line.dept, -1).first->second;
    if (at >= 0) {
      totals[static_cast<size_t>(at)].amount += line.value;
    } else if (static_cast<int>(totals.size()) < kMaxDepts) {
      at = static_cast<int32_t>(totals.size());
      CanteenDeptTotal t;
      t.dept = line.dept;
      t.amount = line.value;
      totals.push_back(t);
    }
  }
  // The discounts lower the departments that cash, then purse 1, then purse 2 may pay, in order.
  for (int payer = 0; payer < 3 && discount > 0; ++payer) {
    for (CanteenDeptTotal& t : totals) {
      if (discount <= 0) break;
      if (t.amount <= 0 || !user.DeptPayAllowed(t.dept, payer)) continue;
      const int32_t take = static_cast<int32_t>(std::min<int64_t>(t.amount, discount));
      t.amount -= take;
      discount -= take;
    }
  }
  totals.erase(std::remove_if(totals.begin(), totals.end(), [](const CanteenDeptTotal& t) { return t.amount == 0; }),
               totals.end());
  for (CanteenDeptTotal& t : totals) {
    t.remaining = t.amount;
    t.working = 0;
    t.payers = 15;   // a department outside the user's flags: every payer, as DeptPayAllowed says
    if (t.dept < 0 || t.dept >= CCanteenUserRec::kDepts) continue;
    const auto& flags = user.DeptPayFlags[static_cast<size_t>(t.dept)];
    t.payers = 0;
    for (size_t payer = 0; payer < flags.size(); ++payer)
      if (flags[payer]) t.payers |= static_cast<uint16_t>(1u << payer);
  }
  return totals;
}

CanteenPurses CCanteenTradingNew::LoadPurseAmounts(const CCanteenUserRec& user) {
  return {user.GetAvailPurse(1), user.GetAvailPurse(2), user.GetAvailPurse(3)};
}

void CCanteenTradingNew::AllocatePurses(std::vector<CanteenDeptTotal>& totals, const CanteenPurses& purses,
                                        CanteenPurses& free, CanteenPurses& used) {
  for (CanteenDeptTotal& t : totals) t.working = t.remaining;
  for (int purse = 3; purse >= 1; --purse) {
    int32_t left = purses[static_cast<size_t>(purse - 1)];
    // One walk: a purse holding more than its departments take keeps the rest.
    for (CanteenDeptTotal& t : totals) {
      if (left <= 0) break;
      if (!(t.payers & (1u << purse)) || t.working <= 0) continue;
      const int32_t take = std::min(left, t.working);
      t.working -= take;
      left -= take;
    }
    free[static_cast<size_t>(purse - 1)] = left;
    used[static_cast<size_t>(purse - 1)] = purses[static_cast<size_t>(purse - 1)] - left;
  }
}

int32_t CCanteenTradingNew::PurseShare(std::vector<CanteenDeptTotal> totals, const CanteenPurses& purses, int n) {
  if (n < 1 || n > 3) return 0;
  CanteenPurses free{}, used{};
  AllocatePurses(totals, purses, free, used);
  return used[static_cast<size_t>(n - 1)];
}

std::string CCanteenTradingNew::EmptyPursesText(const CanteenPurses& free) {
  std::string numbers;
  int count = 0;
  for (int purse = 1; purse <= 3; ++purse) {
    if (free[static_cast<size_t>(purse - 1)] >= 1) continue;
    numbers += (count++ ? ", " : "") + std::to_string(purse);
  }
  if (count == 0) return "";
  return count == 1 ? "Purse " + numbers + " is empty" : "Purses " + numbers + " are empty";
}
