// Automatic status: the registry's changes on the master reach the table states through the change
// hook (events, servers, times, the move of a level), the per-table switches and their invalidation,
// and the status-level products.
#include <gtest/gtest.h>

#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/base/Config.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/Install.h"
#include "till/tables/TableAuto.h"
#include "till/tables/tests/TablesTestSupport.h"
#include "till/transaction/TrnRecords.h"

namespace {

using namespace tablestest;
using brenlo::registry::yqtrx_def;
namespace regflags = brenlo::registry::regflags;

yqtrx_def Entry(int table, int split, int server, uint32_t number, uint16_t flags = 0, uint32_t saved = 0) {
  yqtrx_def e;
  e.TblNo = static_cast<uint16_t>(table);
  e.Split = static_cast<uint16_t>(split);
  e.SrvNo = static_cast<uint16_t>(server);
  e.TrnNo = number;
  e.StateFlags = flags;
  e.SavedTime = saved;
  return e;
}

class TableAutoTest : public TablesSite {
 protected:
  void SetUp() override {
    TablesSite::SetUp();
    if (HasFatalFailure()) return;
    brenlo::tables::Install();
    // Events: unused 0, opened 2, ordered 3, bill printed 5, paid 7.
    const int levels[5] = {0, 2, 3, 5, 7};
    for (int e = 0; e < 5; ++e) SysValue("TableStatusAuto", e, levels[e]);
    // Table 9: no automatic status; table 10: paid stays paid.
    ASSERT_EQ(DBExec("UPDATE Tables SET StatusAutoEnable=0 WHERE TblNo=9"), 1);
    ASSERT_EQ(DBExec("UPDATE Tables SET StatusAutoPaidToUnused=0 WHERE TblNo=10"), 1);
    TableInfoInvalidate();
    TableStatesStart();
    reg_.SetLocalOverride(1);
  }
  void TearDown() override {
    brenlo::registry::RegHooks() = brenlo::registry::RegistryHooks{};
    TablesSite::TearDown();
  }
  brenlo::registry::CYQRegistryTrx reg_;
};

TEST_F(TableAutoTest, TheSwitchesComeFromTheTablesUntilTheyChange) {
  EXPECT_TRUE(TableAutoStatusEnabled(3));
  EXPECT_TRUE(TableAutoPaidToUnused(3));
  EXPECT_FALSE(TableAutoStatusEnabled(9));
  EXPECT_FALSE(TableAutoPaidToUnused(10));
  EXPECT_FALSE(TableAutoStatusEnabled(99));   // no such table
  ASSERT_EQ(DBExec("UPDATE Tables SET StatusAutoEnable=0 WHERE TblNo=3"), 1);
  EXPECT_TRUE(TableAutoStatusEnabled(3));     // kept
  TableInfoInvalidate();
  EXPECT_FALSE(TableAutoStatusEnabled(3));
}

// A scripted evening of table 3 on the master's registry, and what its table state shows after each step.
TEST_F(TableAutoTest, RegistryChangesSetLevelsServersAndTimes) {
  g_now = 0;
  yqtrx_def* e = reg_.Add(Entry(3, 0, 5, 0), 0);   // reserved: opened
  ASSERT_TRUE(e);
  CTableStates::tabstat r = Rec(3, 0);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.SrvNo, 5);
  EXPECT_EQ(r.OpenTime, 0);
  EXPECT_GT(r.AccessTime, 0);
  TableStatesSetCovers(3, 0, 4);
  reg_.Update(e, Entry(3, 0, 6, 0x01000001, 0, 100));   // numbered: opened again, new server, saved
  r = Rec(3, 0);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.SrvNo, 6);
  reg_.Update(e, Entry(3, 0, 6, 0x01000001, regflags::kBillPrinted, 100));
  EXPECT_EQ(TableStatesGetLevel(3, 0), 5);
  reg_.Update(e, Entry(3, 0, 6, 0x01000001, regflags::kBillPrinted | regflags::kClosed, 101));
  r = Rec(3, 0);
  EXPECT_EQ(r.Status, 0);   // paid to unused: level 0 and no server
  EXPECT_EQ(r.SrvNo, 0);
  EXPECT_EQ(r.Covers, 0);
  // A new entry that is numbered already is ordered, with its open time.
  reg_.Add(Entry(4, 1, 8, 0x01000002), 0);
  r = Rec(4, 1);
  EXPECT_EQ(r.Status, 3);
  EXPECT_GT(r.OpenTime, 0);
  // Removed: unused, server 0, covers 0.
  TableStatesSetCovers(4, 1, 2);
  yqtrx_def* four = reg_.FindEntry(4, 1);
  ASSERT_TRUE(four);
  reg_.Remove(four);
  r = Rec(4, 1);
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.SrvNo, 0);
  EXPECT_EQ(r.Covers, 0);
}

TEST_F(TableAutoTest, SwitchesDecideWhetherAndHowAPaymentShows) {
  yqtrx_def* ten = reg_.Add(Entry(10, 0, 5, 0x01000003), 0);
  reg_.Update(ten, Entry(10, 0, 5, 0x01000003, regflags::kClosed));
  EXPECT_EQ(TableStatesGetLevel(10, 0), 7);   // paid
  EXPECT_EQ(Rec(10, 0).SrvNo, 5);
  TableStatesSetLevel(9, 0, 4);
  TableStatesSetCovers(9, 0, 3);
  yqtrx_def* nine = reg_.Add(Entry(9, 0, 5, 0x01000004), 0);
  EXPECT_EQ(TableStatesGetLevel(9, 0), 4);   // no automatic status
  reg_.Update(nine, Entry(9, 0, 5, 0x01000004, regflags::kClosed));
  EXPECT_EQ(TableStatesGetLevel(9, 0), 4);
  EXPECT_EQ(Rec(9, 0).Covers, 0);            // a paid bill's covers go whatever the switch
  // An event at -1 changes nothing.
  SysValue("TableStatusAuto", 1, -1);
  TableStatesSetLevel(11, 0, 6);
  reg_.Add(Entry(11, 0, 5, 0), 0);
  EXPECT_EQ(TableStatesGetLevel(11, 0), 6);
  // Excluded entries are not tables.
  reg_.Add(Entry(12, 0, 5, 0x01000005, regflags::kExcluded), 0);
  EXPECT_EQ(TableStatesGetLevel(12, 0), 0);
}

// Bills the registry found open at its start (added without the change hook) get their levels once the
// table states start.
TEST_F(TableAutoTest, BillsOpenAtTheStartGetTheirLevelsWhenTheStatesStart) {
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  reg.SetLocalOverride(1);
  reg.Reset();
  TableStatesSetLevel(9, 0, 4);
  reg.Add(Entry(5, 0, 5, 0x01000010), 1);
  reg.Add(Entry(6, 1, 5, 0x01000011, regflags::kBillPrinted), 1);
  reg.Add(Entry(7, 0, 5, 0), 1);
  reg.Add(Entry(9, 0, 5, 0x01000012), 1);   // no automatic status
  EXPECT_EQ(TableStatesGetLevel(5, 0), 0);
  TableStatesStart();
  EXPECT_EQ(TableStatesGetLevel(5, 0), 3);   // ordered
  EXPECT_EQ(TableStatesGetLevel(6, 1), 5);   // bill printed
  EXPECT_EQ(TableStatesGetLevel(7, 0), 2);   // reserved: opened
  EXPECT_EQ(TableStatesGetLevel(9, 0), 4);
  reg.Reset();
  reg.SetLocalOverride(-1);
}

TEST_F(TableAutoTest, AHookWritesTheRowOnceAtItsFlush) {
  reg_.Add(Entry(2, 0, 5, 0x01000006), 0);
  const CTableStates::tabstat r = Rec(2, 0);
  // Several operations, one row that holds them all, and writes no longer deferred.
  TableStatesInstance()->CloseRS();
  EXPECT_EQ(TableStatesInstance()->OpenGet("SELECT * FROM TableStates WHERE TblNo=2 AND Split=0"), 1);
  EXPECT_EQ(TableStatesInstance()->m_Rec.Status, 3);
  EXPECT_EQ(TableStatesInstance()->m_Rec.SrvNo, 5);
  EXPECT_EQ(TableStatesInstance()->m_Rec.UpdateID, r.UpdateID);
  TableStatesInstance()->CloseRS();
}

TEST_F(TableAutoTest, LevelProductsCarryEachLevelsNameCategoryAndPrinters) {
  ASSERT_EQ(DBExec("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, Text, Category, KP2, KP5) VALUES "
                   "(0, 1, 'Seated', 3, 1, 1), (0, 4, 'Mains O''Clock', 1, 0, 0)"),
            1);
  TableStatusLevelsLoad();
  TableStatusLevelsLoad();   // a second load rewrites, adds nothing
  CProduct p;
  ASSERT_TRUE(p.Equ(kStatusLevelPluBase + 1));
  EXPECT_EQ(p.m_Rec.ProdType, 'Z');
  EXPECT_EQ(p.m_Rec.ProdCat, 3);
  EXPECT_EQ(p.m_Rec.DspFlags, (1 << 2) | (1 << 5));
  EXPECT_EQ(p.GetDescription(), "Seated");
  ASSERT_TRUE(p.Equ(kStatusLevelPluBase + 4));
  EXPECT_EQ(p.GetDescription(), "Mains O'Clock");
  EXPECT_FALSE(p.Equ(kStatusLevelPluBase + 2));
  EXPECT_TRUE(TableStatusLevelsInUse());
}

// A load over level products that stand as the levels make them writes nothing; each change of a
// level, or of its product, is put right by the next load.
TEST_F(TableAutoTest, LevelProductsAreWrittenOnlyWhereTheyDiffer) {
  ASSERT_EQ(DBExec("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, Text, Category, KP2, KP5) VALUES "
                   "(0, 1, 'Seated', 3, 1, 1), (0, 4, 'Mains', 1, 0, 0)"),
            1);
  TableStatusLevelsLoad();
  const uint64_t stamp = CfgChangeStamp();
  TableStatusLevelsLoad();
  EXPECT_EQ(CfgChangeStamp(), stamp) << "a load over products that stand wrote to the database";
  auto plu = [](int level) { return std::to_string(kStatusLevelPluBase + static_cast<uint64_t>(level)); };
  struct Step {
    const char* what;
    std::string sql;
    uint64_t level;
    const char* text;
    int category;
    int printers;
  };
  const Step steps[] = {
      {"a level's text", "UPDATE TableStatusLevels SET Text='Starters' WHERE LevelNo=4", 4, "Starters", 1, 0},
      {"a level's category", "UPDATE TableStatusLevels SET Category=2 WHERE LevelNo=1", 1, "Seated", 2, (1 << 2) | (1 << 5)},
      {"a level's printers", "UPDATE TableStatusLevels SET KP2=0, KP7=1 WHERE LevelNo=1", 1, "Seated", 2, (1 << 5) | (1 << 7)},
      {"the product's type", "UPDATE Products SET ProdType=1 WHERE PLU=" + plu(4), 4, "Starters", 1, 0},
      {"the product's description", "UPDATE Products SET Description='x' WHERE PLU=" + plu(1), 1, "Seated", 2, (1 << 5) | (1 << 7)},
      {"the product removed", "DELETE FROM Products WHERE PLU=" + plu(4), 4, "Starters", 1, 0},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(DBExec(step.sql.c_str()), 1) << step.what;
    TableStatusLevelsLoad();
    CProduct p;
    ASSERT_TRUE(p.Equ(kStatusLevelPluBase + step.level)) << step.what;
    EXPECT_EQ(p.m_Rec.ProdType, 'Z') << step.what;
    EXPECT_EQ(p.m_Rec.ProdCat, step.category) << step.what;
    EXPECT_EQ(p.m_Rec.DspFlags, step.printers) << step.what;
    EXPECT_EQ(p.GetDescription(), step.text) << step.what;
    const uint64_t before = CfgChangeStamp();
    TableStatusLevelsLoad();
    EXPECT_EQ(CfgChangeStamp(), before) << step.what << ": written again";
  }
}

TEST_F(TableAutoTest, DataMasterIsTheMasterUnlessConfigured) {
  EXPECT_EQ(DataMasterTillGet(), 1);
  ASSERT_EQ(DBExec("UPDATE CfgSys SET DataMasterTill=3"), 1);
  EXPECT_EQ(DataMasterTillGet(), 1);   // the first answer stays
}

}  // namespace
