// The site's reconciliation: a clean site is ok; a number given twice, a sale in no total, a history row
// or a total with no sale, a value that differs and a bill still on its way each make it fail, whether
// or not the sums happen to match, and each fault is named by its number.
#include <gtest/gtest.h>

#include <string>

#include "till/consolidation/SiteRecon.h"

using namespace brenlo::consolidation;

namespace {

constexpr uint32_t Trn(int till, int seq) { return (static_cast<uint32_t>(till) << 24) + static_cast<uint32_t>(seq); }

// Two tills: till 1 sold two bills, till 2 one; all folded and archived once.
ReconInput CleanSite() {
  ReconInput in;
  in.ledger = {{Trn(1, 1), 250}, {Trn(1, 2), 100}, {Trn(2, 1), 999}};
  in.history = {{Trn(1, 1), 250}, {Trn(1, 2), 100}, {Trn(2, 1), 999}};
  in.totals = {{0, {3, 1349}}, {1, {2, 350}}, {2, {1, 999}}};
  return in;
}

const ReconTill& TillIn(const ReconReport& r, int till) {
  for (const ReconTill& t : r.tills)
    if (t.till == till) return t;
  static const ReconTill none;
  ADD_FAILURE() << "no line for till " << till;
  return none;
}

}  // namespace

TEST(SiteRecon, ACleanSiteIsOkAndEveryTillHasItsLine) {
  const ReconReport r = Reconcile(CleanSite(), {1, 2, 3});
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(3u, r.tills.size());   // till 3 sold nothing and still has its line
  EXPECT_TRUE(TillIn(r, 3).ok);
  EXPECT_EQ(ReconText(r),
            "till 1: sold 2 3.50, history 2 3.50, totals 2 3.50, on the way 0, lost 0, twice 0, stray 0, ok\n"
            "till 2: sold 1 9.99, history 1 9.99, totals 1 9.99, on the way 0, lost 0, twice 0, stray 0, ok\n"
            "till 3: sold 0 0.00, history 0 0.00, totals 0 0.00, on the way 0, lost 0, twice 0, stray 0, ok\n"
            "all tills: sold 3 13.49, totals 3 13.49, ok\n");
}

TEST(SiteRecon, EachFaultFailsTheSiteAndIsNamedByItsNumber) {
  struct Case {
    const char* what;
    void (*spoil)(ReconInput&);
    int till;
    const char* named;   // the line that names the fault
  };
  const Case cases[] = {
      // Two sales given one number: the ledger has it twice, the master folded it once.
      {"a number given twice in the ledgers",
       [](ReconInput& in) { in.ledger.push_back({Trn(1, 2), 100}); }, 1, "  given twice: 1000002\n"},
      // The same with the master's sums made to match: the duplicate is still caught.
      {"a number given twice, the sums matching",
       [](ReconInput& in) {
         in.ledger.push_back({Trn(1, 2), 100});
         in.history.push_back({Trn(1, 2), 100});
         in.totals[1] = {3, 450};
         in.totals[0] = {4, 1449};
       },
       1, "  given twice: 1000002\n"},
      {"a sale folded twice into the history",
       [](ReconInput& in) { in.history.push_back({Trn(2, 1), 999}); }, 2, "  given twice: 2000001\n"},
      {"a sale in no total",
       [](ReconInput& in) { in.ledger.push_back({Trn(2, 7), 500}); }, 2, "  in no total: 2000007\n"},
      {"a history row with no sale",
       [](ReconInput& in) {
         in.history.push_back({Trn(1, 9), 75});
         in.totals[1] = {3, 425};
         in.totals[0] = {4, 1424};
       },
       1, "  in the history with no sale: 1000009\n"},
      {"a history row at another value",
       [](ReconInput& in) { in.history[0].cents = 251; }, 1, "  in the history at another value: 1000001\n"},
      {"a total with no sale",
       [](ReconInput& in) { in.totals[2] = {2, 1200}; }, 2, nullptr},
      {"a sale of a till with no root, in no total",
       [](ReconInput& in) { in.ledger.push_back({Trn(4, 1), 10}); }, 4, "  in no total: 4000001\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReconInput in = CleanSite();
    c.spoil(in);
    const ReconReport r = Reconcile(in, {1, 2});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(TillIn(r, c.till).ok);
    const std::string text = ReconText(r);
    EXPECT_NE(std::string::npos, text.find("DIFFERS")) << text;
    if (c.named) {
      EXPECT_NE(std::string::npos, text.find(c.named)) << text;
    }
    for (const ReconTill& t : r.tills) {
      if (t.till != c.till) {
        EXPECT_TRUE(t.ok) << "till " << t.till << " of " << text;
      }
    }
  }
}

TEST(SiteRecon, ABillOnItsWayIsNeitherLostNorOk) {
  ReconInput in = CleanSite();
  in.ledger.push_back({Trn(2, 2), 300});
  in.onTheWay.insert(Trn(2, 2));
  ReconReport r = Reconcile(in, {1, 2});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(1, TillIn(r, 2).onTheWay);
  EXPECT_TRUE(TillIn(r, 2).lost.empty());

  // Once folded and archived the site is whole again.
  in.history.push_back({Trn(2, 2), 300});
  in.totals[2] = {2, 1299};
  in.totals[0] = {4, 1649};
  in.onTheWay.clear();
  r = Reconcile(in, {1, 2});
  EXPECT_TRUE(r.ok) << ReconText(r);
}

TEST(SiteRecon, AllTillsTotalsMustMatchTheLedgers) {
  ReconInput in = CleanSite();
  in.totals[0] = {3, 1348};   // a penny short
  const ReconReport r = Reconcile(in, {1, 2});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.allTillsOk);
  EXPECT_NE(std::string::npos, ReconText(r).find("all tills: sold 3 13.49, totals 3 13.48, DIFFERS\n"));
}

TEST(SiteRecon, LedgerNumbersAreTillAndSequence) {
  uint32_t trn = 0;
  ASSERT_TRUE(ReconLedgerNumber(3000042, trn));
  EXPECT_EQ(Trn(3, 42), trn);
  for (long long bad : {0LL, -5LL, 42LL, 256000001LL}) EXPECT_FALSE(ReconLedgerNumber(bad, trn)) << bad;
}
