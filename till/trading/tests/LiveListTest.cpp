// Live key lists: the servers and the tables filled into the empty keys, and the server keys showing
// where each server is logged on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/accounts/Customer.h"
#include "till/base/Globals.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/tables/TableStates.h"
#include "till/trading/KeyList.h"
#include "till/trading/tests/TradingFixture.h"
#include "till/transaction/Transaction.h"

namespace {

class LiveListTest : public tradingtest::TradingTest {
 protected:
  void TearDown() override {
    CSrvrWhere::Reset();
    TradingTest::TearDown();
  }
};

TEST_F(LiveListTest, ActiveTablesFillTheEmptyKeysWithTheTablesOfTheRange) {
  for (int table = 13; table <= 20; ++table)
    Exec(("INSERT INTO Tables (TblNo,Name) VALUES (" + std::to_string(table) + ",'T')").c_str());
  Exec("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location,ListType,TableNoLo,TableNoHi) "
       "VALUES (30,'Tables',3,4,3,'L',2,1,20)");
  struct Case {
    const char* settings;
    uint16_t code;
    int high;
  } cases[] = {{"", 0x172, 0}, {"ACTIVETABLES_MODE=2\r\n", 0x172, 1}, {"ACTIVETABLES_MODE=1\r\n", 0x102, 0}};
  for (const Case& c : cases) {
    Settings(c.settings);
    CYQList2::DestroyAll();
    CYQList2* list = CYQList2::Get(30, nullptr, 1);
    ASSERT_NE(list, nullptr);
    int filled = 0;
    for (int page = 0; page < 3; ++page)
      for (int cell = 0; cell < 12; ++cell) {
        const CYQList2::CCellTable* t = list->TableCell(page, cell);
        ASSERT_NE(t, nullptr);
        const int index = page * 12 + cell;
        EXPECT_EQ(t->filled != 0, index < 20) << index;
        if (!t->filled) continue;
        ++filled;
        EXPECT_EQ(t->table, index + 1);
        const PItem_def* key = list->CellAtPage(page, cell);
        EXPECT_EQ(key->Code(), c.code) << c.settings;
        EXPECT_EQ(key->value, (index + 1) | (c.high << 16)) << c.settings;
      }
    EXPECT_EQ(filled, 20);
  }
}

TEST_F(LiveListTest, ActiveServersShowWhereEachServerIsLoggedOn) {
  fake().AddPanel("LIST2X2", {400, 30, 1024, 430}, {{"K", 4}, {"TITLE", 1}, {"PAGE", 3}, {"HOME", 1}, {"INPUT", 1}});
  Exec("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location,ListType) "
       "VALUES (31,'Servers',2,2,1,'L',1)");
  CSrvrWhere::SetLogOn(1, 1, 0);
  CSrvrWhere::SetLogOn(2, 3, 1);   // at hand-held device 3
  CSrvrWhere::SetValue(2, 1250);
  CYQList2* list = CYQList2::Get(31, nullptr, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CellAtPage(0, 1)->Code(), 0x171);
  EXPECT_EQ(list->CellAtPage(0, 1)->value, 2);
  EXPECT_EQ(list->CellAtPage(0, 3)->Code(), 0);   // three servers for four keys
  list->Display(-1);
  EXPECT_TRUE(list->WorkerRunning());
  EXPECT_EQ(fake().Text("LIST2X2#V.K", 0, 1), "Manager");
  EXPECT_EQ(fake().Text("LIST2X2#V.K", 0, 3), "Till 1");
  EXPECT_EQ(fake().Text("LIST2X2#V.K", 1, 3), "HH 3");
  EXPECT_EQ(fake().Text("LIST2X2#V.K", 1, 4), "12.50");
  EXPECT_EQ(fake().Text("LIST2X2#V.K", 2, 3), "-");
  list->Hide(1);
  EXPECT_FALSE(list->WorkerRunning());
}

// The demo's active-tables list (14: tables 1 to 12 of the restaurant, the fourth template key
// "BALANCE") over the master's table states: each key shows its table's lowest split in use, with the
// server, the level's text and colours, and the balance.
class ActiveTablesCellsTest : public LiveListTest {
 protected:
  void SetUp() override {
    LiveListTest::SetUp();
    fake().AddTradingScreen();
    g_IsMaster = 1;
    TableStatesStart();
    Exec("UPDATE TableStatusLevels SET Text='Mains', ColourFore=4, ColourBack=7 WHERE LevelNo=2");
    Exec("DELETE FROM TableStatusLevels WHERE LevelNo=9");
  }
  void TearDown() override {
    TableStatesStop();
    g_IsMaster = 0;
    LiveListTest::TearDown();
  }
  // The list drawn as its key shows it; the texts of the key of table `table` (zones 1 to 5).
  CYQList2* Show() {
    CYQList2* list = CYQList2::Get(14, nullptr, 1);
    if (list) list->Display(-1);
    return list;
  }
  std::vector<std::string> Key(CYQList2* list, int table) {
    list->ActiveTablesDisplay();
    const std::string panel = list->PagePanel() + ".K";
    std::vector<std::string> zones;
    for (int zone = 1; zone <= 5; ++zone) zones.push_back(fake().Text(panel, table - 1, zone));
    return zones;
  }
  static void State(int table, int split, int level, int server, int32_t total) {
    TableStatesSetServer(table, split, server);
    TableStatesSetTotal(table, split, total);
    TableStatesSetLevel(table, split, level);
  }
};

TEST_F(ActiveTablesCellsTest, EachKeyShowsItsTablesLowestSplitInUse) {
  State(2, 0, 1, 2, 1250);               // one split: Anna's, ordered
  State(3, 0, 1, 3, 500);                // two splits: the lower one shows
  State(3, 1, 2, 2, 700);
  State(4, 1, 2, 3, 900);                // split 0 not in use: split 1 shows
  State(6, 0, 9, 0, 300);                // a level without its row, nobody's
  CYQList2* list = Show();
  ASSERT_NE(list, nullptr);
  const std::string pound(1, '\xa3');
  struct Case {
    int table;
    std::vector<std::string> zones;
    int split;
  } cases[] = {
      {1, {"1", "-", "Unused", "-", ""}, 0},
      {2, {"2", "Anna", "Ordered", pound + "12.50", ""}, 0},
      {3, {"3", "Tom", "Ordered", pound + "5.00", ""}, 0},
      {4, {"4", "Tom", "Mains", pound + "9.00", ""}, 1},
      {6, {"6", "-", "Status 9", pound + "3.00", ""}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Key(list, c.table), c.zones) << c.table;
    EXPECT_EQ(list->TableCell(0, c.table - 1)->split, c.split) << c.table;
  }
  // The level's colours, each stored one above the engine's.
  EXPECT_EQ(fake().Cell(list->PagePanel() + ".K", 3)->back, 6);
  // A change reaches only its key, at the next draw.
  State(2, 0, 2, 3, 1500);
  EXPECT_EQ(Key(list, 2), (std::vector<std::string>{"2", "Tom", "Mains", pound + "15.00", ""}));
  list->Hide(1);
}

TEST_F(ActiveTablesCellsTest, ASplitShownThatClosesGivesWayToTheNextSplitInUse) {
  // Table 5's splits 0 and 2 are open bills; split 2's state came while split 0 was shown.
  CTransaction bills[2];
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(brenlo::registry::Registry().TranOpen(bills[i], 5, i * 2, 2, false, true, false)) << i;
  State(5, 0, 1, 2, 400);
  State(5, 2, 2, 3, 800);
  CYQList2* list = Show();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TableCell(0, 4)->split, 0);
  // Split 0 is paid: its level falls to 0, the table's states are sent again and split 2 shows.
  brenlo::registry::Registry().RemoveTran(bills[0]);
  TableStatesSetLevel(5, 0, 0);
  list->ActiveTablesDisplay();
  const std::vector<std::string> zones = Key(list, 5);
  EXPECT_EQ(list->TableCell(0, 4)->split, 2);
  EXPECT_EQ(zones[1], "Tom");
  EXPECT_EQ(zones[2], "Mains");
  list->Hide(1);
}

TEST_F(ActiveTablesCellsTest, TheTemplateKeysChooseCustomersNamesAndBalances) {
  Exec("INSERT INTO Customers (LastName, FirstName) VALUES ('Hale', 'Ann')");
  Exec("UPDATE ListItems SET ItemText='CUST1' WHERE ListNo=14 AND PageNo=1 AND ItemNo=1");
  Exec("UPDATE ListItems SET ItemText='' WHERE ListNo=14 AND PageNo=1 AND ItemNo=4");
  Exec("UPDATE ListItems SET ItemText=' tablename ' WHERE ListNo=14 AND PageNo=1 AND ItemNo=5");
  CCustomer1 ann;
  ASSERT_TRUE(ann.MoveFirst("SELECT * FROM Customers WHERE LastName='Hale'"));
  int32_t number = 0;
  ann.GetField("ID", number);
  State(1, 0, 1, 2, 100);
  State(2, 0, 1, 2, 200);
  TableStatesSetCustomer(2, 0, number);
  State(3, 0, 1, 2, 300);
  TableStatesSetCustomer(3, 0, 9999);
  CYQList2* list = Show();
  ASSERT_NE(list, nullptr);
  struct Case {
    int table;
    std::vector<std::string> zones;
  } cases[] = {
      {1, {"1", "-", "Ordered", "", "Table 1"}},
      {2, {"2", "Hale, Ann", "Ordered", "", "Table 2"}},
      {3, {"3", "Cust 9999 (?)", "Ordered", "", "Table 3"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Key(list, c.table), c.zones) << c.table;
  // With names the number and balance take the second quarter, the name the first.
  const KWTRect number1 = fake().Cell(list->PagePanel() + ".K", 0)->zone[1];
  EXPECT_EQ(number1.top, 25);
  EXPECT_EQ(fake().Cell(list->PagePanel() + ".K", 0)->zone[5].bottom, 25);
  list->Hide(1);
}

TEST_F(ActiveTablesCellsTest, TheChunkSettingIsTakenBetweenTenAndFortyNine) {
  struct Case {
    const char* setting;
    int chunk;
  } cases[] = {{"", 50}, {"MAXACTTABCHUNK=5\r\n", 50}, {"MAXACTTABCHUNK=10\r\n", 10},
               {"MAXACTTABCHUNK=20\r\n", 20}, {"MAXACTTABCHUNK=49\r\n", 49}, {"MAXACTTABCHUNK=50\r\n", 50}};
  for (const Case& c : cases) {
    Settings(c.setting);
    ActiveTablesChunkRead();
    EXPECT_EQ(ActiveTablesChunk(), c.chunk) << c.setting;
  }
  // Ten a chunk: the states of all twelve tables (and their changes past the first chunk) arrive.
  Settings("MAXACTTABCHUNK=10\r\n");
  ActiveTablesChunkRead();
  for (int table = 1; table <= 12; ++table) State(table, 0, 1, 2, table * 100);
  CYQList2* list = Show();
  ASSERT_NE(list, nullptr);
  for (int table = 1; table <= 12; ++table) EXPECT_EQ(list->TableCell(0, table - 1)->balance, table * 100) << table;
  list->Hide(1);
  Settings("");
  ActiveTablesChunkRead();
}

}  // namespace
