// Live key lists: the servers and the tables filled into the empty keys, and the server keys showing
// where each server is logged on.
#include <gtest/gtest.h>

#include "till/registry/SrvrWhere.h"
#include "till/trading/KeyList.h"
#include "till/trading/tests/TradingFixture.h"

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

}  // namespace
