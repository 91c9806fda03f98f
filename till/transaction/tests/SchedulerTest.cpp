// The time-plan scheduler: entry states over the day, the price band of the plan, promotions permitted,
// offers enabled and gates operated while their entries are active.
#include <ctime>

#include "till/transaction/Scheduler.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

// Local time of 2026-12-18 (a Friday) at hh:mm.
std::time_t Friday(int hh, int mm) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 18;
  tm.tm_hour = hh;
  tm.tm_min = mm;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class Scheduler : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("DELETE FROM CfgTills WHERE TillNo=3");
    Sql("INSERT INTO CfgTills (TillNo, PrcDflt, TimePlan) VALUES (3, 2, 1)");
  }
  void TearDown() override {
    CScheduler::SetClock(0);
    CScheduler::DeleteAll();
    SaleTest::TearDown();
  }
  // An entry of plan 1 on Fridays.
  static void Entry(int entry, int type, int sh, int sm, int eh, int em, int ipam1, int endPeriod = 0) {
    Sql(brenlo::text::Format("INSERT INTO TimePlanEntrys (PlanNo, EntryNo, Active, Name, Type, Friday, StartHours, "
                             "StartMins, EndHours, EndMins, EndPeriod, IPam1) VALUES (1, %d, 1, 'E%d', %d, 1, %d, "
                             "%d, %d, %d, %d, %d)",
                             entry, entry, type, sh, sm, eh, em, endPeriod, ipam1));
  }
  static void At(int hh, int mm) {
    CScheduler::SetClock(Friday(hh, mm));
    CScheduler::ForTill(0).Update();
  }
};

TEST(SchedulerEntryState, OverTheDay) {
  CScheduler::CTPEntry late;   // 22:00 to 02:00: the end lies before the start
  late.weekday = 6;
  late.start = 22 * 60;
  late.end = 2 * 60;
  CScheduler::CTPEntry allDay;   // 00:00 to 00:00 with a 30-minute end period
  allDay.weekday = 6;
  allDay.EndPeriod = 30;
  CScheduler::CTPEntry lunch;   // 12:00 to 14:00, its last 15 minutes the end period
  lunch.weekday = 6;
  lunch.start = 12 * 60;
  lunch.end = 14 * 60;
  lunch.EndPeriod = 15;
  const struct {
    const CScheduler::CTPEntry* e;
    int weekday, minute, state;
  } cases[] = {
      {&late, 6, 23 * 60, 0},        {&late, 6, 1 * 60, 1},         {&late, 7, 1 * 60, 0},
      {&allDay, 6, 0, 2},            {&allDay, 6, 23 * 60 + 29, 2}, {&allDay, 6, 23 * 60 + 30, 3},
      {&lunch, 6, 11 * 60 + 59, 1},  {&lunch, 6, 12 * 60, 2},       {&lunch, 6, 13 * 60 + 45, 2},
      {&lunch, 6, 13 * 60 + 46, 3},  {&lunch, 6, 14 * 60, 3},       {&lunch, 6, 14 * 60 + 1, 0},
      {&lunch, 5, 13 * 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << c.e->start << " at " << c.minute << " day " << c.weekday);
    EXPECT_EQ(c.state, CScheduler::EntryState(*c.e, c.weekday, c.minute));
  }
}

TEST_F(Scheduler, LatestStartingBandEntryWinsAndTheBandFallsBack) {
  Entry(1, 0, 12, 0, 20, 0, 4);
  Entry(3, 0, 17, 0, 19, 0, 6);
  Entry(5, 0, 17, 0, 19, 0, 8);
  Entry(7, 0, 20, 0, 21, 0, 12);   // outside 1..10: the default band
  const struct {
    int hh, mm, band, entry;
  } steps[] = {{11, 0, 2, 0}, {12, 30, 4, 1}, {18, 0, 6, 3}, {19, 30, 4, 1}, {20, 30, 2, 7}, {21, 30, 2, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.hh << ":" << s.mm);
    if (s.hh == 21) CScheduler::SetPriceBand(0, 5);   // by hand: kept only until the plan's band entry ends
    At(s.hh, s.mm);
    EXPECT_EQ(s.band, CScheduler::GetPriceBand(0));
    int entry = -1;
    EXPECT_EQ(1, CScheduler::CurrentTimePlan(0, &entry));
    EXPECT_EQ(s.entry, entry);
  }
  EXPECT_EQ(1, LogCount("Price band change from 2 to 4 (reason 2)"));
  EXPECT_EQ(1, LogCount("Price band change from 4 to 2 (reason 2)"));
  EXPECT_EQ(1, LogCount("Price band change from 5 to 2 (reason 3)"));
}

TEST_F(Scheduler, OverrideBandReplacesTheDefaultAtEachReload) {
  CScheduler::SetClock(Friday(9, 0));
  CScheduler::ForTill(0).Load();
  EXPECT_EQ(2, CScheduler::GetPriceBand(0));
  CScheduler::SetPriceBand(0, 5);   // by hand: stays until the plan says otherwise
  At(9, 10);
  EXPECT_EQ(5, CScheduler::GetPriceBand(0));
  CScheduler::SetPriceBandOverride(0, 7);
  CScheduler::ForTill(0).Load();
  EXPECT_EQ(7, CScheduler::GetPriceBand(0));
  Sql("UPDATE CfgTills SET TimePlan=0 WHERE TillNo=3");   // no plan: the override or the default
  CScheduler::SetPriceBandOverride(0, 0);
  CScheduler::ForTill(0).Load();
  EXPECT_EQ(2, CScheduler::GetPriceBand(0));
}

TEST_F(Scheduler, PromotionsOffersAndGatesFollowTheirEntries) {
  Entry(1, 1, 12, 0, 14, 0, 7);    // promotion 7
  Entry(2, 2, 12, 0, 14, 0, 30);   // offer 30
  Entry(3, 3, 12, 0, 14, 0, 150);  // gate 150 (closed until operated)
  const struct {
    int hh;
    bool promo7, offer30, gate150;
  } steps[] = {{11, false, false, false}, {13, true, true, true}, {15, false, false, false}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.hh);
    At(s.hh, 0);
    EXPECT_EQ(s.promo7, CScheduler::IsPromoPermitted(0, 7, nullptr));
    EXPECT_TRUE(CScheduler::IsPromoPermitted(0, 8, nullptr));   // no entry names it: always
    EXPECT_EQ(s.offer30, CScheduler::ForTill(0).IsOfferEnabled(30));
    EXPECT_EQ(s.promo7 ? std::vector<int32_t>{7} : std::vector<int32_t>{}, CScheduler::GetPromoList(0));
    EXPECT_EQ(s.offer30 ? std::vector<int32_t>{30} : std::vector<int32_t>{}, CScheduler::GetMMList(0));
    EXPECT_EQ(s.gate150, CScheduler::GetGateSet(0).IsOpen(150));
  }
  // The list a transaction recorded decides for a named promotion.
  const std::vector<int32_t> recorded{7};
  EXPECT_TRUE(CScheduler::IsPromoPermitted(0, 7, &recorded));
  const std::vector<int32_t> none;
  EXPECT_FALSE(CScheduler::IsPromoPermitted(0, 7, &none));
  EXPECT_TRUE(CScheduler::IsPromoPermitted(0, 8, &none));
}

// Every change of an entry's state goes to the journal as a "timeplan" record.
std::vector<std::string>* g_journal = nullptr;

TEST_F(Scheduler, EachStateChangeOfAnEntryIsJournalled) {
  std::vector<std::string> journal;
  g_journal = &journal;
  brenlo::transaction::TranHooks().journalTimePlan = [](int plan, int entry, const char* name, int type, int ipam1,
                                                        int state) {
    g_journal->push_back(brenlo::text::Format("%d %d %s %d %d %d", plan, entry, name, type, ipam1, state));
  };
  Entry(4, 1, 12, 0, 14, 0, 7, 30);
  At(11, 0);
  At(11, 30);   // still waiting (its state when loaded): nothing
  At(13, 0);
  At(13, 45);
  At(15, 0);
  g_journal = nullptr;
  EXPECT_EQ((std::vector<std::string>{"1 4 E4 1 7 2", "1 4 E4 1 7 3", "1 4 E4 1 7 0"}), journal);   // loaded waiting
}

TEST_F(Scheduler, AnotherTillsSchedulerIsLoadedAtItsFirstUse) {
  Sql("INSERT INTO CfgTills (TillNo, PrcDflt, TimePlan) VALUES (4, 3, 1)");
  Entry(1, 0, 0, 0, 0, 0, 9);   // all day
  CScheduler::SetClock(Friday(10, 0));
  EXPECT_EQ(9, CScheduler::GetPriceBand(4));
  Sql("DELETE FROM TimePlanEntrys");
  CScheduler::ForceReloadOthers();
  CScheduler::UpdateOthers();
  EXPECT_EQ(3, CScheduler::GetPriceBand(4));
}

}  // namespace
