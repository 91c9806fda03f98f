/*
 * Saves and finds products, servers and tables through the facade functions and checks their
 * result codes, where 0 means success and other values a miss or a failure. Servers and tables are
 * stored through the record classes, so the lookups must find rows the facade did not write.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "db/records/SiteRecords.h"
#include "till/base/RecordFacade.h"
#include "till/base/tests/ShellDbTest.h"

namespace {

class ShellRecordFacadeTest : public ShellDbTest {
 protected:
  void TearDown() override {
    // Handles are closed while the database of the base fixture is still there.
    RecordHandlesCloseAll();
    ShellDbTest::TearDown();
  }
};

TEST_F(ShellRecordFacadeTest, ProductSaveReportsItsResult) {
  prod_def p{};
  p.PLU = 123;
  std::strcpy(p.Description, "Tea");
  EXPECT_EQ(ProdAdd0(&p), 0);
  prod_def found{};
  found.PLU = 123;
  EXPECT_EQ(ProdEqu0(&found), 0);
  EXPECT_STREQ(found.Description, "Tea");
  found.PLU = 124;
  EXPECT_EQ(ProdEqu0(&found), 22);
  RecordHandlesCloseAll();
  ASSERT_EQ(DBExec("DROP TABLE Products"), 1);   // the save fails now, and says so
  prod_def lost{};
  lost.PLU = 125;
  EXPECT_NE(ProdAdd0(&lost), 0);
}

TEST_F(ShellRecordFacadeTest, ServerAndTableLookups) {
  srvr_def s{};
  s.SrvNo = 5;
  EXPECT_EQ(SrvrGet(&s), 2);
  std::strcpy(s.Name, "Ann");
  CServer server;
  ASSERT_TRUE(server.AddUpdate(s));
  srvr_def got{};
  got.SrvNo = 5;
  EXPECT_EQ(SrvrGet(&got), 0);
  EXPECT_STREQ(got.Name, "Ann");
  table_def t{};
  t.TblNo = 12;
  CTable table;
  ASSERT_TRUE(table.AddUpdate(t));
  int16_t number = 10;
  EXPECT_EQ(TableGteNo(&number), 0);
  EXPECT_EQ(number, 12);
  number = 13;
  // The lookup takes the first number at or above the given one, so 10 finds 12. With nothing at
  // or above 13 it fails and leaves the caller's number alone.
  EXPECT_NE(TableGteNo(&number), 0);
  EXPECT_EQ(number, 13);
}

}  // namespace
