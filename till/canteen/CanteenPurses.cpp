#include <algorithm>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "till/canteen/CanteenTradingNew.h"

static_assert(std::is_trivial_v<CanteenDeptTotal>, "the split's lists are copied as bytes");

// The payers of a department from its four pay flags (any non-zero byte allows): bit n for payer n.
static inline uint16_t PayersOf(const uint8_t* flags) {
  uint32_t bytes;
  std::memcpy(&bytes, flags, sizeof bytes);
  // the top bit of each byte set where the byte is not 0, moved down to bit 8n, gathered into bits 21 to 24
  const uint32_t high = (((bytes & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | bytes) & 0x80808080u;
  return static_cast<uint16_t>((((high >> 7) * 0x204081u) >> 21) & 0xFu);
}

// The departments in the order first met, each with its payers taken from the user's flags when it is
// first met, written straight into the caller's list (which keeps its room from one split to the next:
// the split runs at every change of the sale); the loops walk plain pointers and keep their state in
// registers.
void CCanteenTradingNew::BuildDeptTotals(const std::vector<CanteenSaleLine>& lines, const CCanteenUserRec& user,
                                         std::vector<CanteenDeptTotal>& totals) {
  if (!user.Valid) {
    totals.clear();
    return;
  }
  // department -> its entry: the user's departments by their number, any other through the map
  static_assert(kMaxDepts <= INT16_MAX, "an entry's place fits 16 bits");
  int16_t atDept[CCanteenUserRec::kDepts];
  std::memset(atDept, 0xFF, sizeof atDept);   // every entry -1
  std::unordered_map<int32_t, int32_t> atOther;
  const int32_t room = static_cast<int32_t>(std::min<size_t>(lines.size(), kMaxDepts));
  if (totals.size() < static_cast<size_t>(room)) totals.resize(static_cast<size_t>(room));
  CanteenDeptTotal* const out = totals.data();
  int32_t count = 0;
  int32_t zeros = 0;   // departments summed to 0 so far
  int64_t discount = 0;
  const uint8_t* const payFlags = user.DeptPayFlags.data()->data();   // kPayers a department
  const CanteenSaleLine* line = lines.data();
  for (const CanteenSaleLine* const last = line + lines.size(); line != last; ++line) {
    const int32_t value = line->value;
    const uint32_t flags = line->flags;
    if (value == 0 || (flags & 1)) continue;
    if (value < 0 && ((flags & 0x6000) == 0x4000 || (flags & 0x0600) != 0)) {   // a discount
      discount -= value;
      continue;
    }
    const int32_t dept = line->dept;
    int32_t at;
    if (static_cast<uint32_t>(dept) < static_cast<uint32_t>(CCanteenUserRec::kDepts)) {
      at = atDept[dept];
      if (at < 0) {
        if (count == room) continue;
        atDept[dept] = static_cast<int16_t>(count);
        CanteenDeptTotal& t = out[count++];
        t.dept = dept;
        t.amount = t.remaining = value;
        t.working = 0;
        t.payers = PayersOf(payFlags + static_cast<size_t>(dept) * CCanteenUserRec::kPayers);
        continue;
      }
    } else {
      int32_t& other = atOther.try_emplace(dept, -1).first->second;
      if (other < 0) {
        if (count == room) continue;
        other = count;
        CanteenDeptTotal& t = out[count++];
        t.dept = dept;
        t.amount = t.remaining = value;
        t.working = 0;
        t.payers = 15;   // a department outside the user's flags: every payer, as DeptPayAllowed says
        continue;
      }
      at = other;
    }
    CanteenDeptTotal& t = out[at];
    zeros -= t.amount == 0;
    t.amount = t.remaining = t.amount + value;
    zeros += t.amount == 0;
  }
  CanteenDeptTotal* const end = out + count;
  // The discounts lower the departments that cash, then purse 1, then purse 2 may pay, in order.
  for (int payer = 0; payer < 3 && discount > 0; ++payer) {
    for (CanteenDeptTotal* t = out; t != end && discount > 0; ++t) {
      if (t->amount <= 0 || !(t->payers & (1u << payer))) continue;
      const int32_t take = static_cast<int32_t>(std::min<int64_t>(t->amount, discount));
      t->amount = t->remaining = t->amount - take;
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
  totals.resize(static_cast<size_t>(kept - out));
}

CanteenPurses CCanteenTradingNew::LoadPurseAmounts(const CCanteenUserRec& user) {
  return {user.GetAvailPurse(1), user.GetAvailPurse(2), user.GetAvailPurse(3)};
}

// Purse 3 walks the departments, then purse 2, then purse 1; a purse's take from a department depends
// only on what it has left from the departments before and on what the purses before it left of this
// one, so the three walks are done in one, department by department.
void CCanteenTradingNew::AllocatePurses(std::vector<CanteenDeptTotal>& totals, const CanteenPurses& purses,
                                        CanteenPurses& free, CanteenPurses& used) {
  // what each purse has left, kept in registers across the walk
  int32_t left1 = purses[0], left2 = purses[1], left3 = purses[2];
  // A purse takes all it may of a department, or all it has left (a purse holding more than its
  // departments take keeps the rest); an empty or overdrawn purse, or a department not its, takes nothing.
  const auto takeFrom = [](int32_t& left, int32_t& working) {
    if (working <= left) {
      left -= working;
      working = 0;
    } else if (left > 0) {
      working -= left;
      left = 0;
    }
  };
  CanteenDeptTotal* t = totals.data();
  for (CanteenDeptTotal* const end = t + totals.size(); t != end; ++t) {
    int32_t working = t->remaining;
    if (working > 0) {
      const uint32_t payers = t->payers;
      if (payers & 8u) takeFrom(left3, working);
      if (working > 0 && (payers & 4u)) takeFrom(left2, working);
      if (working > 0 && (payers & 2u)) takeFrom(left1, working);
    }
    t->working = working;
  }
  free = {left1, left2, left3};
  used = {purses[0] - left1, purses[1] - left2, purses[2] - left3};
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
