#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "till/canteen/CanteenTradingNew.h"

namespace {

CanteenDeptTotal Dept(int dept, int32_t amount, uint16_t payers) {
  CanteenDeptTotal t{};
  t.dept = dept;
  t.amount = t.remaining = amount;
  t.payers = payers;
  return t;
}

// The split's departments into a new list.
std::vector<CanteenDeptTotal> Totals(const std::vector<CanteenSaleLine>& lines, const CCanteenUserRec& user) {
  std::vector<CanteenDeptTotal> totals;
  CCanteenTradingNew::BuildDeptTotals(lines, user, totals);
  return totals;
}

constexpr uint16_t kPurse1 = 2, kPurse2 = 4, kPurse3 = 8;

// Purse 3 first, then 2, then 1, each over the departments it may pay.
TEST(CanteenPursesTest, PursesTakeTheirDepartmentsFromPurseThreeDown) {
  struct Case {
    const char* name;
    std::vector<CanteenDeptTotal> totals;
    CanteenPurses purses, free, used;
    std::vector<int32_t> working;
  } cases[] = {
      {"three purses of 100 on 200 and 150",
       {Dept(10, 200, kPurse1 | kPurse2), Dept(20, 150, kPurse3)},
       {100, 100, 100},
       {0, 0, 0},
       {100, 100, 100},
       {0, 50}},
      {"a purse holding more than its departments take keeps the rest",
       {Dept(10, 100, kPurse1)},
       {500, 0, 0},
       {400, 0, 0},
       {100, 0, 0},
       {0}},
      {"purse 3 leaves purse 1 what it did not take",
       {Dept(10, 300, kPurse1 | kPurse3)},
       {1000, 0, 120},
       {820, 0, 0},
       {180, 0, 120},
       {0}},
      {"a department no purse may pay stays whole",
       {Dept(5, 250, 1)},
       {100, 100, 100},
       {100, 100, 100},
       {0, 0, 0},
       {250}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanteenPurses free{}, used{};
    CCanteenTradingNew::AllocatePurses(c.totals, c.purses, free, used);
    EXPECT_EQ(free, c.free);
    EXPECT_EQ(used, c.used);
    std::vector<int32_t> working;
    for (const CanteenDeptTotal& t : c.totals) working.push_back(t.working);
    EXPECT_EQ(working, c.working);
  }
  EXPECT_EQ(CCanteenTradingNew::PurseShare({Dept(10, 200, kPurse1 | kPurse2), Dept(20, 150, kPurse3)}, {100, 100, 40}, 3),
            40);
  EXPECT_EQ(CCanteenTradingNew::PurseShare({Dept(10, 200, kPurse1)}, {100, 100, 40}, 4), 0);
}

// Departments in the order first met, voided lines left out, discounts spread over the departments
// cash may pay first, departments brought to 0 dropped, the payers from the user's rights.
TEST(CanteenPursesTest, DepartmentTotalsSpreadTheDiscounts) {
  CCanteenUserRec user;
  user.Valid = 1;
  user.SetDeptPayFlag(7, 0, false);   // department 7: no cash
  user.SetDeptPayFlag(9, 1, false);
  user.SetDeptPayFlag(9, 2, false);
  user.SetDeptPayFlag(9, 3, false);   // department 9: cash only
  const std::vector<CanteenSaleLine> lines = {
      {7, 300, 0},       {9, 120, 0},     {7, 50, 0},
      {3, 80, 1},        // voided
      {9, -100, 0x4000},  // a discount line
      {4, 0, 0},         {4, -30, 0x0200},  // a zero line; a discount by the other bits
      {12, 40, 0},
  };
  const std::vector<CanteenDeptTotal> totals = Totals(lines, user);
  // 130 of discount: 120 of department 9 (cash may pay it), then 10 of department 12; 7 is not cash's.
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_EQ(totals[0].dept, 7);
  EXPECT_EQ(totals[0].amount, 350);
  EXPECT_EQ(totals[0].remaining, 350);
  EXPECT_EQ(totals[0].payers, kPurse1 | kPurse2 | kPurse3);
  EXPECT_EQ(totals[1].dept, 12);
  EXPECT_EQ(totals[1].amount, 30);
  EXPECT_EQ(totals[1].payers, 15);
  EXPECT_TRUE(Totals(lines, CCanteenUserRec()).empty()) << "nobody identified";
  std::vector<CanteenDeptTotal> kept = totals;
  CCanteenTradingNew::BuildDeptTotals(lines, CCanteenUserRec(), kept);
  EXPECT_TRUE(kept.empty()) << "nobody identified, into a list that held a split";
}

// Department numbers outside the user's pay flags (below 0, 1000 and over) are summed like the others
// and every payer may pay them; at most 1,000 departments are kept, the lines of any later one dropped.
TEST(CanteenPursesTest, DepartmentsOutsideTheFlagsAndTheDepartmentLimit) {
  CCanteenUserRec user;
  user.Valid = 1;
  user.SetDeptPayFlag(999, 1, false);
  struct Case {
    std::vector<CanteenSaleLine> lines;
    std::vector<std::pair<int32_t, int32_t>> totals;   // department, amount
    std::vector<uint16_t> payers;
  } cases[] = {
      {{{-5, 10, 0}, {1000, 20, 0}, {-5, 7, 0}, {999, 3, 0}, {123456, 1, 0}, {1000, 2, 0}},
       {{-5, 17}, {1000, 22}, {999, 3}, {123456, 1}},
       {15, 15, 15 & ~kPurse1, 15}},
  };
  for (const Case& c : cases) {
    const std::vector<CanteenDeptTotal> totals = Totals(c.lines, user);
    std::vector<std::pair<int32_t, int32_t>> got;
    std::vector<uint16_t> payers;
    for (const CanteenDeptTotal& t : totals) {
      got.emplace_back(t.dept, t.amount);
      payers.push_back(t.payers);
    }
    EXPECT_EQ(got, c.totals);
    EXPECT_EQ(payers, c.payers);
  }
  std::vector<CanteenSaleLine> many;
  for (int d = 0; d < 1002; ++d) many.push_back({d, 1, 0});
  many.push_back({0, 5, 0});      // a kept department takes more
  many.push_back({1001, 5, 0});   // one past the limit stays out
  const std::vector<CanteenDeptTotal> kept = Totals(many, user);
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_EQ(kept.front().amount, 6);
  EXPECT_EQ(kept.back().dept, 999);
}

// A department's payers come from its four flag bytes, any byte not 0 allowing its payer, whatever
// other value a stored record left in it.
TEST(CanteenPursesTest, PayersFromAnyFlagByteNotZero) {
  const std::array<uint8_t, 4> flags[] = {{0, 0, 0, 0},       {1, 1, 1, 1},       {0x80, 0, 0x7F, 0},
                                          {0, 0xFF, 0, 2},    {0x01, 0x80, 0x81, 0}, {0xFE, 0, 0, 0x40}};
  CCanteenUserRec user;
  user.Valid = 1;
  std::vector<CanteenSaleLine> lines;
  for (size_t i = 0; i < std::size(flags); ++i) {
    user.DeptPayFlags[i * 97] = flags[i];
    lines.push_back({static_cast<int32_t>(i * 97), 10, 0});
  }
  const std::vector<CanteenDeptTotal> totals = Totals(lines, user);
  ASSERT_EQ(totals.size(), std::size(flags));
  for (size_t i = 0; i < std::size(flags); ++i) {
    uint16_t want = 0;
    for (int payer = 0; payer < 4; ++payer)
      if (user.DeptPayAllowed(static_cast<int>(i * 97), payer)) want = static_cast<uint16_t>(want | (1u << payer));
    EXPECT_EQ(totals[i].payers, want) << i;
  }
}

// The split worked out the long way, as a person would do it on paper: sum each department in the
// order first met (voided lines and zero lines out, discounts pooled), spread the pool over the
// departments cash, then purse 1, then purse 2 may pay, drop the departments left at 0, then let
// purse 3 walk the departments, then purse 2, then purse 1.
struct PaperSplit {
  std::vector<CanteenDeptTotal> totals;
  CanteenPurses free{}, used{};
};

PaperSplit SplitOnPaper(const std::vector<CanteenSaleLine>& lines, const CCanteenUserRec& user, const CanteenPurses& purses) {
  PaperSplit p;
  std::vector<int32_t> order;
  std::map<int32_t, int64_t> sums;
  int64_t pool = 0;
  for (const CanteenSaleLine& l : lines) {
    if (l.value == 0 || (l.flags & 1)) continue;
    const bool discount = (l.flags & 0x6000) == 0x4000 || (l.flags & 0x0600) != 0;
    if (discount && l.value < 0) {
      pool -= l.value;
      continue;
    }
    if (!sums.count(l.dept)) {
      if (order.size() >= 1000) continue;
      order.push_back(l.dept);
    }
    sums[l.dept] += l.value;
  }
  for (int payer = 0; payer < 3; ++payer)
    for (int32_t d : order) {
      if (sums[d] <= 0 || !user.DeptPayAllowed(d, payer)) continue;
      const int64_t take = std::min(sums[d], pool);
      sums[d] -= take;
      pool -= take;
    }
  for (int32_t d : order) {
    if (sums[d] == 0) continue;
    CanteenDeptTotal t{};
    t.dept = d;
    t.amount = t.remaining = static_cast<int32_t>(sums[d]);
    t.payers = 0;
    for (int payer = 0; payer < 4; ++payer)
      if (user.DeptPayAllowed(d, payer)) t.payers = static_cast<uint16_t>(t.payers | (1u << payer));
    p.totals.push_back(t);
  }
  for (CanteenDeptTotal& t : p.totals) t.working = t.remaining;
  for (int purse = 3; purse >= 1; --purse) {
    int32_t left = purses[static_cast<size_t>(purse - 1)];
    for (CanteenDeptTotal& t : p.totals) {
      if (left <= 0) break;
      if (!(t.payers & (1u << purse)) || t.working <= 0) continue;
      const int32_t take = std::min(left, t.working);
      t.working -= take;
      left -= take;
    }
    p.free[static_cast<size_t>(purse - 1)] = left;
    p.used[static_cast<size_t>(purse - 1)] = purses[static_cast<size_t>(purse - 1)] - left;
  }
  return p;
}

// Sales of every shape against the split on paper: refunds, departments summed to 0, discounts larger
// than the sale, departments outside the flags, purses empty, short or overdrawn.
TEST(CanteenPursesTest, TheSplitIsTheSplitOnPaper) {
  struct Case {
    const char* what;
    int lines;
    int depts;            // departments drawn from 0 to depts - 1, shifted by the offset
    int deptOffset;
    int discountEvery;    // every n-th line a discount (0: none)
    int refundEvery;      // every n-th line negative (0: none)
    int32_t purse;        // each purse's amount, and -1 for one overdrawn
  } cases[] = {
      {"one line", 1, 1, 0, 0, 0, 500},
      {"many lines, few departments", 400, 7, 0, 0, 0, 3000},
      {"departments outside the flags", 300, 40, 980, 0, 0, 5000},
      {"negative departments", 200, 30, -15, 0, 0, 2000},
      {"discounts", 500, 50, 0, 9, 0, 4000},
      {"discounts larger than the sale", 60, 10, 0, 2, 0, 1000},
      {"refunds bring departments to 0", 300, 20, 0, 0, 3, 2500},
      {"empty purses", 100, 25, 0, 7, 5, 0},
      {"an overdrawn purse", 100, 25, 0, 0, 0, -1},
      {"past the department limit", 1500, 1200, 0, 0, 0, 100000},
  };
  std::mt19937 rng(131);
  // a list kept from one split to the next, as the payment screen keeps its own: it starts with
  // records no split made and then holds the case before, longer or shorter
  std::vector<CanteenDeptTotal> kept(1200, Dept(77, -9, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCanteenUserRec user;
    user.Valid = 1;
    for (int d = 0; d < CCanteenUserRec::kDepts; ++d)
      for (int payer = 0; payer < CCanteenUserRec::kPayers; ++payer)
        if (rng() % 3 == 0) user.SetDeptPayFlag(d, payer, false);
    std::vector<CanteenSaleLine> lines;
    for (int i = 1; i <= c.lines; ++i) {
      CanteenSaleLine l;
      l.dept = c.deptOffset + static_cast<int32_t>(rng() % static_cast<uint32_t>(c.depts));
      l.value = 1 + static_cast<int32_t>(rng() % 400);
      if (c.refundEvery && i % c.refundEvery == 0) l.value = -l.value;
      if (c.discountEvery && i % c.discountEvery == 0) {
        l.value = -l.value;
        l.flags = rng() % 2 ? 0x4000 : 0x0200;
      }
      if (rng() % 20 == 0) l.flags |= 1;   // voided
      if (rng() % 25 == 0) l.value = 0;
      lines.push_back(l);
    }
    const CanteenPurses purses = c.purse < 0 ? CanteenPurses{-40, 300, 0} : CanteenPurses{c.purse, c.purse / 2, c.purse / 3};
    const PaperSplit paper = SplitOnPaper(lines, user, purses);
    std::vector<CanteenDeptTotal> totals = Totals(lines, user);
    CCanteenTradingNew::BuildDeptTotals(lines, user, kept);
    ASSERT_EQ(kept.size(), totals.size());
    for (size_t i = 0; i < totals.size(); ++i) {
      const CanteenDeptTotal& k = kept[i];
      const CanteenDeptTotal& t = totals[i];
      EXPECT_TRUE(k.dept == t.dept && k.amount == t.amount && k.remaining == t.remaining && k.working == t.working &&
                  k.payers == t.payers)
          << "the kept list, " << i;
    }
    ASSERT_EQ(totals.size(), paper.totals.size());
    for (size_t i = 0; i < totals.size(); ++i) {
      EXPECT_EQ(totals[i].dept, paper.totals[i].dept) << i;
      EXPECT_EQ(totals[i].amount, paper.totals[i].amount) << i;
      EXPECT_EQ(totals[i].remaining, paper.totals[i].remaining) << i;
      EXPECT_EQ(totals[i].payers, paper.totals[i].payers) << i;
    }
    CanteenPurses free{}, used{};
    CCanteenTradingNew::AllocatePurses(totals, purses, free, used);
    EXPECT_EQ(free, paper.free);
    EXPECT_EQ(used, paper.used);
    for (size_t i = 0; i < totals.size(); ++i) EXPECT_EQ(totals[i].working, paper.totals[i].working) << i;
  }
}

TEST(CanteenPursesTest, PurseAmountsAndEmptyPurses) {
  CCanteenUserRec user;
  user.AvailPurse[1] = 500;
  user.AvailPurse[2] = 20;
  user.AvailPurse[3] = 7;
  EXPECT_EQ(CCanteenTradingNew::LoadPurseAmounts(user), (CanteenPurses{500, 20, 7}));
  struct Case {
    CanteenPurses free;
    const char* text;
  } cases[] = {{{1, 5, 9}, ""}, {{1, 0, 9}, "Purse 2 is empty"}, {{0, 5, -3}, "Purses 1, 3 are empty"},
               {{0, 0, 0}, "Purses 1, 2, 3 are empty"}};
  for (const Case& c : cases) EXPECT_EQ(CCanteenTradingNew::EmptyPursesText(c.free), c.text);
}

}  // namespace

namespace {

// The card number of a UID: little-endian, reversed by SC_UIDMODE, top byte cleared by SC_IR, modulo
// 100000000 by NET2ACCESS; a short UID gives none.
TEST(CanteenCardTest, CardNumbersByTheOptions) {
  const uint8_t uid[] = {0x01, 0x02, 0x03, 0x04, 0xFF};
  const uint8_t big[] = {0xFF, 0xFF, 0xFF, 0xFF};
  struct Case {
    const uint8_t* uid;
    size_t length;
    CanteenCardOptions options;
    bool ok;
    uint32_t number;
  } cases[] = {
      {uid, 5, {}, true, 67305985},                      // 0x04030201
      {uid, 4, {true, false, false}, true, 0x01020304},
      {uid, 4, {true, true, true}, true, 131844},        // 0x020304
      {uid, 4, {false, true, false}, true, 0x030201},
      {big, 4, {false, false, true}, true, 4294967295u % 100000000u},
      {uid, 3, {}, false, 0},
      {nullptr, 0, {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    uint32_t number = 1;
    EXPECT_EQ(CCanteenTradingNew::CardNumber(c.uid, c.length, c.options, number), c.ok);
    EXPECT_EQ(number, c.number);
  }
}

}  // namespace
