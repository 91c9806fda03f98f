#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "till/canteen/CanteenTradingNew.h"

static_assert(std::is_trivial_v<CanteenDeptTotal>, "the split's lists are copied as bytes");

// The departments in the order first met, each with its payers taken from the user's flags when it is
// first met; the loops walk plain pointers (the split runs at every change of the sale).
std::vector<CanteenDeptTotal> CCanteenTradingNew::BuildDeptTotals(const std::vector<CanteenSaleLine>& lines,
                                                                  const CCanteenUserRec& user) {
  std::vector<CanteenDeptTotal> totals;
  if (!user.Valid) return totals;
  int64_t discount = 0;
  // department -> its entry: the user's departments by their number, any other through the map
  int32_t atDept[CCanteenUserRec::kDepts];
  std::memset(atDept, 0xFF, sizeof atDept);   // every entry -1
  std::unordered_map<int32_t, int32_t> atOther;
  // The entries are built in a scratch list of the largest size, made once per thread, and copied out.
  thread_local std::vector<CanteenDeptTotal> scratch(static_cast<size_t>(kMaxDepts));
  CanteenDeptTotal* const out = scratch.data();
  const int32_t room = static_cast<int32_t>(std::min<size_t>(lines.size(), kMaxDepts));
  int32_t count = 0;
  int32_t zeros = 0;   // departments summed to 0 so far
  const uint8_t* const payFlags = user.DeptPayFlags.data()->data();   // kPayers a department
  const CanteenSaleLine* line = lines.data();
  for (const CanteenSaleLine* const last = line + lines.size(); line != last; ++line) {
    if (line->value == 0 || (line->flags & 1)) continue;
    if (line->value < 0 && ((line->flags & 0x6000) == 0x4000 || (line->flags & 0x0600) != 0)) {   // a discount
      discount -= line->value;
      continue;
    }
    const bool numbered = line->dept >= 0 && line->dept < CCanteenUserRec::kDepts;
    int32_t& at = numbered ? atDept[line->dept] : atOther.try_emplace(line->dept, -1).first->second;
    if (at >= 0) {
      CanteenDeptTotal& t = out[at];
      zeros -= t.amount == 0;
      t.amount += line->value;
      zeros += t.amount == 0;
    } else if (count < room) {
      at = count++;
      CanteenDeptTotal& t = out[at];
      t.dept = line->dept;
      t.amount = line->value;
      t.remaining = t.working = 0;
      t.payers = 15;   // a department outside the user's flags: every payer, as DeptPayAllowed says
      if (numbered) {
        const uint8_t* flags = payFlags + static_cast<size_t>(line->dept) * CCanteenUserRec::kPayers;
        t.payers = static_cast<uint16_t>((flags[0] ? 1u : 0u) | (flags[1] ? 2u : 0u) | (flags[2] ? 4u : 0u) |
                                         (flags[3] ? 8u : 0u));
      }
    }
  }
  CanteenDeptTotal* const end = out + count;
  // The discounts lower the departments that cash, then purse 1, then purse 2 may pay, in order.
  for (int payer = 0; payer < 3 && discount > 0; ++payer) {
    for (CanteenDeptTotal* t = out; t != end && discount > 0; ++t) {
      if (t->amount <= 0 || !(t->payers & (1u << payer))) continue;
      const int32_t take = static_cast<int32_t>(std::min<int64_t>(t->amount, discount));
      t->amount -= take;
      discount -= take;
      zeros += t->amount == 0;
    }
  }
  // Departments brought to 0 dropped, the order kept.
  CanteenDeptTotal* kept = end;
  if (zeros > 0) {
    kept = out;
    for (CanteenDeptTotal* t = out; t != end; ++t)
      if (t->amount != 0) *kept++ = *t;
  }
  for (CanteenDeptTotal* t = out; t != kept; ++t) t->remaining = t->amount;
  totals.assign(out, kept);   // bytes: a plain record
  return totals;
}

CanteenPurses CCanteenTradingNew::LoadPurseAmounts(const CCanteenUserRec& user) {
  return {user.GetAvailPurse(1), user.GetAvailPurse(2), user.GetAvailPurse(3)};
}

// Purse 3 walks the departments, then purse 2, then purse 1; a purse's take from a department depends
// only on what it has left from the departments before and on what the purses before it left of this
// one, so the three walks are done in one, department by department.
void CCanteenTradingNew::AllocatePurses(std::vector<CanteenDeptTotal>& totals, const CanteenPurses& purses,
                                        CanteenPurses& free, CanteenPurses& used) {
  int32_t left[4] = {0, purses[0], purses[1], purses[2]};
  CanteenDeptTotal* t = totals.data();
  for (CanteenDeptTotal* const end = t + totals.size(); t != end; ++t) {
    int32_t working = t->remaining;
    for (int purse = 3; purse >= 1 && working > 0; --purse) {
      // a purse holding more than its departments take keeps the rest
      if (left[purse] <= 0 || !(t->payers & (1u << purse))) continue;
      const int32_t take = left[purse] < working ? left[purse] : working;
      working -= take;
      left[purse] -= take;
    }
    t->working = working;
  }
  for (int purse = 1; purse <= 3; ++purse) {
    free[static_cast<size_t>(purse - 1)] = left[purse];
    used[static_cast<size_t>(purse - 1)] = purses[static_cast<size_t>(purse - 1)] - left[purse];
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
