// Sales, further, server, server-per-drawer and wastage totals: keyed additions, reads that sum over all
// tills, clears of one till or all, and the walks with their end codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "db/KWDB8.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/testkit/PgTestServer.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

// Reads the tables directly, past the totals classes, so that a row count or a stored value is
// checked apart from what TotGet answers. A COUNT and a money sum both come back as double, which
// lets one helper serve both.
double SalesSql(const std::string& sql) {
  return tilldb::CDBConn::GetConnection(1, 0)->Connection().QueryValue(sql).AsR8();
}

TEST_F(OpdbTest, DepartmentGroupAndProductTotalsAddByTheirKeys) {
  CDeptSales dept;
  // The amounts are integers in hundredths of the stored value. These two additions share one key
  // and build up 250 + 100 = 350 with a count of 1.0 + 2.0 = 3.0, while the next one differs in
  // its till and gets its own row.
  EXPECT_EQ(dept.TotAdd(2, 0, 0, 7, 250, 1.0), 0);
  EXPECT_EQ(dept.TotAdd(2, 0, 0, 7, 100, 2.0), 0);
  EXPECT_EQ(dept.TotAdd(3, 0, 0, 7, 1, 1.0), 0);
  EXPECT_EQ(dept.TotAdd(2, 0, 0, 8, 0, 0.0), 0);   // both 0: no row
  totrec_def rec;
  EXPECT_EQ(dept.TotGet(2, 0, 0, 7, rec), 0);
  EXPECT_EQ(rec.amount, 350);
  EXPECT_DOUBLE_EQ(rec.countExact, 3.0);
  // Departments 7 of tills 2 and 3 make the two rows. The addition for department 8 returned 0 as
  // well, so a result of 0 does not mean that a row exists.
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM DeptSales"), 2);

  CGrpSales grp;
  // A negative amount may open a new row, so a key can start out below zero.
  EXPECT_EQ(grp.TotAdd(2, 1, 3, 4, -75, -1.0), 0);
  EXPECT_EQ(grp.TotGet(2, 1, 3, 4, rec), 0);
  EXPECT_EQ(rec.amount, -75);

  CProdSales prod;
  // The product number is above the 32-bit limit of 4294967296, so it stays intact only if the key
  // is 64 bits wide in the addition, the read and the SQL text.
  const uint64_t plu = 100000000012345ull;
  EXPECT_EQ(prod.TotAdd(2, 1, 5, plu, 2, 399, 1.0), 0);
  EXPECT_EQ(prod.TotAdd(2, 1, 5, plu, 1, 299, 1.0), 0);   // other price band, own row
  EXPECT_EQ(prod.TotGet(2, 1, 5, plu, 2, rec), 0);
  EXPECT_EQ(rec.amount, 399);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM ProdSales WHERE Plu=100000000012345"), 2);
}

TEST_F(OpdbTest, SalesTotalsClearOneTillOrAll) {
  struct Case {
    int till;
    // Counts the rows of day 0 only. Tills 2 and 3 write one each, so clearing till 0, meaning all
    // tills, leaves 0 and clearing till 2 leaves the one of till 3.
    double deptRowsLeft;
  } cases[] = {{0, 0}, {2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.till);
    // Both cases run in the same database, so each starts from empty tables and its counts and
    // sums come from its own additions.
    TillDBExec("DELETE FROM DeptSales");
    TillDBExec("DELETE FROM ProdSales");
    CDeptSales dept;
    CProdSales prod;
    for (int till : {2, 3}) {
      dept.TotAdd(till, 1, 0, 1, 100, 1.0);
      dept.TotAdd(till, 1, 4, 1, 100, 1.0);   // another day stays
      prod.TotAdd(till, 1, 0, 55, 1, 100, 1.0);
    }
    EXPECT_EQ(dept.DeleteDay(1, 0, c.till), 0);
    EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM DeptSales WHERE Day=0"), c.deptRowsLeft);
    EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM DeptSales WHERE Day=4"), 2);
    // Product totals are zeroed, their rows stay.
    EXPECT_EQ(prod.ZeroTotals(1, 0, c.till), 0);
    EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM ProdSales"), 2);
    // Each till added 100 hundredths, stored as 1. Zeroing all tills gives a sum of 0, and zeroing
    // till 2 leaves the 1 of till 3.
    EXPECT_EQ(SalesSql("SELECT SUM(TotValue) FROM ProdSales"), c.till == 0 ? 0 : 1);
  }
}

TEST_F(OpdbTest, AClearThatFailsReportsOne) {
  // Removing the table forces the DELETE to fail. DeleteDay then answers 1, where 0 stands for
  // done.
  TillDBExec("DROP TABLE GrpSales");
  CGrpSales grp;
  EXPECT_EQ(grp.DeleteDay(1, 0, 0), 1);
}

TEST_F(OpdbTest, OpenTransactionTotalsCreateAddAndReportDoneAsOne) {
  // The result of TotAdd is reversed in this class: 1 is done and 0 is failed, while the TotAdd of
  // the other classes tested here answers 0 for done. TotGet keeps 0 for success, so a caller must
  // not treat the two alike.
  COpenTransactions open;
  EXPECT_EQ(open.TotAdd(1, 0x03000007, 2, 1001, 520, 1.0), 1);   // creates the row
  EXPECT_EQ(open.TotAdd(1, 0x03000007, 2, 1001, 1040, 2.0), 1);  // adds to it
  EXPECT_EQ(open.TotAdd(1, 0x03000007, 3, 1001, 99, 1.0), 1);    // another entry type: its own row
  // Adding nothing still counts as done and answers 1, though the row count below shows that only
  // entry types 2 and 3 were stored.
  EXPECT_EQ(open.TotAdd(2, 0x03000008, 2, 1002, 0, 0.0), 1);     // nothing to add: no row
  totrec_def rec;
  EXPECT_EQ(open.TotGet(1, 0x03000007, 2, 1001, rec), 0);
  EXPECT_EQ(rec.amount, 1560);
  EXPECT_DOUBLE_EQ(rec.countExact, 3.0);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM OpenTransactions"), 2);
  TillDBExec("DROP TABLE OpenTransactions");
  EXPECT_EQ(open.TotAdd(1, 0x03000007, 2, 1001, 520, 1.0), 0);   // the table is gone: not done
}

TEST_F(OpdbTest, DepartmentWalkEndsWith555Or556) {
  CDeptSales dept;
  depttot_def rec;
  // A query without rows is told apart from a finished walk: First answers kWalkNone here, and
  // kWalkEnd comes only after records have been delivered.
  EXPECT_EQ(dept.First("SELECT * FROM DeptSales ORDER BY DptNo", rec), kWalkNone);
  for (int d = 1; d <= 3; ++d) dept.TotAdd(4, 1, 0, d, d * 100, 1.0);
  ASSERT_EQ(dept.First("SELECT * FROM DeptSales ORDER BY DptNo", rec), 0);
  // First has already delivered department 1, so the count starts at 1 and the sum at its 100.
  // Next then brings 200 and 300, for 3 records and 600.
  int seen = 1;
  int32_t sum = rec.tot.amount;
  EXPECT_EQ(rec.DptNo, 1);
  EXPECT_EQ(rec.TillNo, 4);
  while (dept.Next(rec) == 0) ++seen, sum += rec.tot.amount;
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(sum, 600);
  // The loop has already used up the end of the walk. Asking once more must give kWalkEnd again
  // and not a stale record.
  EXPECT_EQ(dept.Next(rec), kWalkEnd);

  CProdSales prod;
  prodtot_def prec;
  prod.TotAdd(4, 1, 2, 123456789012345ull, 3, 50, 1.0);
  ASSERT_EQ(prod.First("SELECT * FROM ProdSales", prec), 0);
  EXPECT_EQ(prec.Plu, 123456789012345ull);
  EXPECT_EQ(prec.PriceBand, 3);
  EXPECT_EQ(prec.Day, 2);
  EXPECT_EQ(prod.Next(prec), kWalkEnd);
}

TEST_F(OpdbTest, FurtherTotalsReadTheSumOfAllTills) {
  CMoreTotals more;
  EXPECT_EQ(more.TotAdd(1, 1, 0, "Covers", 12, 1000, 2.0), 0);
  EXPECT_EQ(more.TotAdd(2, 1, 0, "Covers", 12, 500, 1.0), 0);
  EXPECT_EQ(more.TotAdd(2, 1, 0, "Covers", 13, 7, 1.0), 0);
  EXPECT_EQ(more.TotAdd(2, 1, 0, "O'Brien", 0, 9, 1.0), 0);   // a quote in a field name is escaped
  totrec_def rec;
  // Till 3 has no row of its own and still reads 1000 + 500 = 1500, with a count of 2.0 + 1.0.
  // Index 13 of the same field stays out of the sum.
  EXPECT_EQ(more.TotGet(3, 1, 0, "Covers", 12, rec), 0);   // whatever till is given
  EXPECT_EQ(rec.amount, 1500);
  EXPECT_DOUBLE_EQ(rec.countExact, 3.0);
  EXPECT_EQ(more.TotGet(1, 0, "O'Brien", 0, rec), 0);
  EXPECT_EQ(rec.amount, 9);
  // An addition after a read still goes to the till's own row.
  EXPECT_EQ(more.TotAdd(2, 1, 0, "Covers", 12, 1, 0.0), 0);
  // The stored values prove that the summing read did not blur the key: till 1 keeps 1000
  // hundredths as 10, and till 2 holds 500 + 1 = 501 as 5.01.
  EXPECT_EQ(SalesSql("SELECT TotValue FROM MoreTotals WHERE TillNo=1 AND FieldIndex=12"), 10);
  EXPECT_EQ(SalesSql("SELECT TotValue FROM MoreTotals WHERE TillNo=2 AND FieldIndex=12"), 5.01);

  // Zeroing by field name covers both tills and both indexes, 12 and 13. What remains is the 9
  // hundredths of the other field, 0.09, which belongs to till 2 and goes with the next call.
  EXPECT_EQ(more.ZeroField(1, 0, "Covers"), 0);
  EXPECT_EQ(SalesSql("SELECT SUM(TotValue) FROM MoreTotals"), 0.09);
  EXPECT_EQ(more.ZeroTotals(1, 0, 2), 0);
  EXPECT_EQ(SalesSql("SELECT SUM(TotValue) FROM MoreTotals"), 0);
}

TEST_F(OpdbTest, ServerTotalsOfATillOrTheSumOfAll) {
  CSrvrSales srv;
  EXPECT_EQ(srv.TotAdd(1, 1, 9, "sales", 0, 1000, 1.0), 0);
  // Without a field name the call only sets the till, type and server that the TotAddField calls
  // below add to. It makes no row, so the table ends with three: sales of tills 1 and 2, and curr
  // of till 2.
  EXPECT_EQ(srv.TotAdd(2, 1, 9, nullptr, 0, 0, 0.0), 0);   // key only
  EXPECT_EQ(srv.TotAddField("sales", 0, 250, 1.0), 0);
  // A floating amount is in whole units and an integer one in hundredths: 2.5 here reads back as
  // 250, just as the integer 250 above does. Changing the type of the literal changes the value a
  // hundredfold.
  EXPECT_EQ(srv.TotAddField("curr", 10, 2.5, 1.0), 0);
  totrec_def rec;
  EXPECT_EQ(srv.TotGet(2, 1, 9, "sales", 0, rec), 0);
  EXPECT_EQ(rec.amount, 250);
  // Till 0 reads the sum over the tills, 1000 + 250 = 1250.
  EXPECT_EQ(srv.TotGet(0, 1, 9, "sales", 0, rec), 0);
  EXPECT_EQ(rec.amount, 1250);
  EXPECT_EQ(srv.TotGetField("curr", 10, rec), 0);
  EXPECT_EQ(rec.amount, 250);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM SrvrSales"), 3);
}

TEST_F(OpdbTest, ServerTotalsZeroingDeletesTheTillsTrackingRowsOfEveryType) {
  CSrvrSales srv;
  const std::string trk = SalesTrackingField(42);
  EXPECT_EQ(trk, "TRK000000000000042");
  // Two tills, three types and two fields give 12 rows, 6 of them tracking rows.
  for (int till : {2, 3})
    for (int type : {0, 1, 2}) {
      srv.TotAdd(till, type, 5, trk.c_str(), 0, 100, 1.0);
      srv.TotAdd(till, type, 5, "sales", 0, 100, 1.0);
    }
  // The type limits only the zeroing of ordinary fields. Type 0 of till 2 has its sales set to 0
  // and type 1 keeps its 1, yet the tracking rows of till 2 go in all three types, which leaves
  // the 3 of till 3.
  EXPECT_EQ(srv.ZeroTotals(0, 2), 0);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM SrvrSales WHERE TillNo=2 AND FieldName LIKE 'TRK%'"), 0);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM SrvrSales WHERE TillNo=3 AND FieldName LIKE 'TRK%'"), 3);
  EXPECT_EQ(SalesSql("SELECT TotValue FROM SrvrSales WHERE TillNo=2 AND TotType=0 AND FieldName='sales'"), 0);
  EXPECT_EQ(SalesSql("SELECT TotValue FROM SrvrSales WHERE TillNo=2 AND TotType=1 AND FieldName='sales'"), 1);
  // Clearing by server reaches both tills: the tracking rows left on till 3 disappear and the type
  // 1 sales of tills 2 and 3 sum to 0.
  EXPECT_EQ(srv.ZeroServer(5), 0);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM SrvrSales WHERE FieldName LIKE 'TRK%'"), 0);
  EXPECT_EQ(SalesSql("SELECT SUM(TotValue) FROM SrvrSales WHERE TotType=1"), 0);
}

TEST_F(OpdbTest, ServerWalksOfAFieldAndOfTheTrackingRows) {
  CSrvrSales srv;
  int32_t index = 0;
  totrec_def rec;
  uint64_t plu = 0;
  EXPECT_EQ(srv.FetchFirst(0, 1, 5, "payms", index, rec), kWalkNone);
  EXPECT_EQ(srv.FirstTracking(0, 1, 5, index, rec, plu), kWalkNone);
  // Both tills get the same rows, so a walk for till 0 must merge them by index: index 3 comes
  // back once with 300 + 300 = 600, not twice with 300.
  for (int till : {2, 3}) {
    srv.TotAdd(till, 1, 5, "payms", 1, 100, 1.0);
    srv.TotAdd(till, 1, 5, "payms", 3, 300, 1.0);
    srv.TotAdd(till, 1, 5, SalesTrackingField(777).c_str(), 1, -50, 1.0);
  }
  // The rows were written under type 1, so the question for type 0 finds nothing.
  EXPECT_FALSE(srv.FirstNonZero(2, 0, 5));
  EXPECT_TRUE(srv.FirstNonZeroField(2, 1, 5, "payms"));
  // The index goes in as the lower bound and comes back as the index of the record found, so it
  // has to be set before every new FetchFirst.
  index = 1;   // rows above index 1
  ASSERT_EQ(srv.FetchFirst(0, 1, 5, "payms", index, rec), 0);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(rec.amount, 600);
  EXPECT_EQ(srv.FetchNext(index, rec), kWalkEnd);
  ASSERT_EQ(srv.FirstTracking(2, 1, 5, index, rec, plu), 0);
  // The product number is not a column of its own; it is recovered from the digits behind the TRK
  // prefix of the field name.
  EXPECT_EQ(plu, 777u);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(rec.amount, -50);
  EXPECT_EQ(srv.NextTracking(index, rec, plu), kWalkEnd);
  // This name has the tracking prefix but no number behind it. The valid row is delivered first,
  // so the walk opens normally and the bad name shows up at the next step as kWalkBadField,
  // neither skipped nor taken for the end.
  TillDBExec("INSERT SrvrSales VALUES (1, 5, 2, 'TRKX', 0, 1, 1)");
  ASSERT_EQ(srv.FirstTracking(2, 1, 5, index, rec, plu), 0);
  EXPECT_EQ(srv.NextTracking(index, rec, plu), kWalkBadField);
}

TEST_F(OpdbTest, ServerPerDrawerTotalsAddSetAndDeleteByType) {
  CServerSalesPlus plus;
  EXPECT_EQ(plus.TotAdd(0, 1, 2, 9, "payms", 1, 500, 1.0), 0);
  EXPECT_EQ(plus.TotAdd(0, 1, 1, 9, nullptr, 0, 0, 0.0), 0);
  // Adds to the key set by the call just before, whose third value is 1. The row read below has 2
  // there and therefore stays at 500 instead of becoming 600.
  EXPECT_EQ(plus.TotAddField("payms", 1, 100, 1.0), 0);
  totrec_def rec;
  EXPECT_EQ(plus.TotGet(0, 1, 2, 9, "payms", 1, rec), 0);
  EXPECT_EQ(rec.amount, 500);
  // TotSet replaces where TotAdd accumulates: 500 becomes 1.25 in whole units, read as 125, and
  // the count becomes 4, not 5.
  EXPECT_EQ(plus.TotSet(0, 1, 2, 9, "payms", 1, 1.25, 4.0), 0);
  EXPECT_EQ(plus.TotGet(0, 1, 2, 9, "payms", 1, rec), 0);
  EXPECT_EQ(rec.amount, 125);
  EXPECT_EQ(rec.count, 4);
  plus.TotAdd(0, 2, 1, 9, "payms", 1, 1, 1.0);
  // Both type 1 rows go; the row of type 2 added just above is the one left.
  EXPECT_EQ(plus.DeleteType(1), 0);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM SrvrSalesPlus"), 1);
}

TEST_F(OpdbTest, WastageTotalsAddFetchAndDelete) {
  CWastageSales w;
  EXPECT_EQ(w.TotAddKey(1, 0, 2, 1001, 7, 300, 2.0), 0);
  EXPECT_EQ(w.TotAdd(1, 0, 2, 1002, 7, 100, 1.0), 0);
  EXPECT_EQ(w.TotAdd(1, 0, 3, 1001, 8, 50, 1.0), 0);
  EXPECT_EQ(w.TotAdd(1, 3, 3, 1001, 8, 50, 1.0), 0);

  // The fetches answer 1 for a record and leave it in the object's own members. All tills of day 0
  // give 300 + 100 + 50 = 450, with TillNo 0 marking a sum; the row of day 3 is not in it.
  ASSERT_EQ(w.FetchDay(1, 0, 0), 1);
  EXPECT_EQ(w.Tot.amount, 450);
  EXPECT_EQ(w.TillNo, 0);
  // Till 2 and server 7 narrow the sum to 300 + 100 = 400, over two products.
  ASSERT_EQ(w.FetchGrouped(1, 0, 2, 7), 1);
  EXPECT_EQ(w.Tot.amount, 400);
  EXPECT_EQ(w.TillNo, 2);
  ASSERT_EQ(w.FetchByProduct(1, 0, 0, 1001, 1001, 0), 1);   // all tills, one product
  EXPECT_EQ(w.Plu, 1001u);
  EXPECT_EQ(w.Tot.amount, 350);
  EXPECT_EQ(w.MoveNext(1), 0);
  EXPECT_EQ(w.FetchDay(2, 0, 0), 0);

  // The deletes of this class answer 1 for done, the reverse of DeleteDay in the department and
  // group totals.
  EXPECT_EQ(w.DeleteServerDay(3, 8), 1);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM WastageSales WHERE Day=3"), 0);
  EXPECT_EQ(w.DeleteDay(1, 0, 3), 1);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM WastageSales"), 2);
  EXPECT_EQ(w.DeleteDay(1, 0, 0), 1);
  EXPECT_EQ(SalesSql("SELECT COUNT(*) FROM WastageSales"), 0);
}

// The wastage of one department: the operational database's rows joined with the products and
// departments of the configuration, another database of the same server.
void ExpectWastageOfEachDepartment() {
  brenlo::sql::Connection config;
  config.Open(std::string(opdbtest::kConnect) + ";Database=BRENLODB81");
  if (!config.DatabaseExists("BRENLODB81")) config.Execute("CREATE DATABASE BRENLODB81");
  config.Execute("USE BRENLODB81");
  // The tables are created without a check, so a caller must come with a configuration database
  // that does not hold them yet.
  config.Execute("CREATE TABLE Depts (DptNo INTEGER NOT NULL, CONSTRAINT DeptsPrimary PRIMARY KEY (DptNo))");
  config.Execute("CREATE TABLE Products (Plu BIGINT NOT NULL, Dept INTEGER NOT NULL DEFAULT (1), "
                 "CONSTRAINT ProductsPrimary PRIMARY KEY (Plu))");
  // Product 1004 names department 3, which has no row in Depts. Its wastage drops out of the join,
  // so the case for department 3 expects no rows.
  config.Execute("INSERT Depts VALUES (1) INSERT Depts VALUES (2) INSERT Products VALUES (1001, 1) "
                 "INSERT Products VALUES (1002, 2) INSERT Products VALUES (1003, 1) INSERT Products VALUES (1004, 3)");
  CWastageSales w;
  ASSERT_EQ(w.TotAdd(1, 0, 2, 1001, 7, 300, 2.0), 0);
  ASSERT_EQ(w.TotAdd(1, 0, 3, 1001, 8, 50, 1.0), 0);
  ASSERT_EQ(w.TotAdd(1, 0, 2, 1002, 7, 100, 1.0), 0);
  ASSERT_EQ(w.TotAdd(1, 0, 2, 1003, 7, 20, 1.0), 0);
  ASSERT_EQ(w.TotAdd(1, 1, 2, 1003, 7, 999, 1.0), 0);   // another day
  ASSERT_EQ(w.TotAdd(1, 0, 2, 1004, 7, 5, 1.0), 0);     // a department without its row
  using Rows = std::vector<std::pair<uint64_t, int32_t>>;
  // Product 1001 was written off on two tills: 300 + 50 = 350 for all tills, 300 for till 2 alone.
  // Till 3 has nothing in department 2, and the 999 of day 1 must not appear anywhere.
  const struct {
    int till, dept;
    Rows rows;
  } cases[] = {
      {0, 1, {{1001, 350}, {1003, 20}}},
      {2, 1, {{1001, 300}, {1003, 20}}},
      {0, 2, {{1002, 100}}},
      {0, 3, {}},
      {3, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.till * 10 + c.dept);
    Rows seen;
    // With 0 for both product numbers only the department selects. The fetch already delivers the
    // first record, so the body runs before MoveNext is asked for more.
    for (int more = w.FetchByProduct(1, 0, c.till, 0, 0, c.dept); more; more = w.MoveNext(1)) {
      seen.emplace_back(w.Plu, w.Tot.amount);
      EXPECT_EQ(w.TillNo, c.till);
    }
    // The order in which products are delivered is not part of what is tested, so the rows are
    // sorted before the comparison.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.rows);
  }
}

TEST_F(OpdbTest, WastageOfADepartmentReadsTheConfigurationsProducts) { ExpectWastageOfEachDepartment(); }

TEST_F(OpdbTest, WastageOfADepartmentReadsTheConfigurationsProductsOnAServer) {
  if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
  // This till's own databases on the server.
  const std::string prefix = brenlo::testkit::MapTestPgServer();
  ASSERT_FALSE(prefix.empty());
  // The connections opened so far were made before the names were mapped to the server. They have
  // to go first, so that the database is created and opened anew through the mapping.
  DBConnMapClear();
  DBClose();
  opdbtest::CreateOpDb();
  ASSERT_NE(DBConnInit(opdbtest::kConnect), 0);
  // Proves that the connection really runs on the server; without this the same checks could pass
  // on the default engine and show nothing new.
  ASSERT_NE(tilldb::CDBConn::GetConnection(1, 0)->Connection().Impl().Pg(), nullptr);
  // A failed ASSERT inside the helper leaves only the helper, so the closing and dropping below
  // still run.
  ExpectWastageOfEachDepartment();
  // PostgreSQL does not normally drop a database that still has sessions, so the connections are
  // closed before the drop.
  DBConnMapClear();
  DBClose();
  brenlo::testkit::DropTestPgDatabases(prefix);
}

// A server's total: his sales on a till or all tills; a server who only wrote stock off, his wastage;
// a server with neither, zeros.
TEST_F(OpdbTest, ServerTotalFromSalesElseWastage) {
  CSrvrSales srv;
  ASSERT_EQ(srv.TotAdd(1, 1, 9, "sales", 0, 1000, 1.0), 0);
  ASSERT_EQ(srv.TotAdd(2, 1, 9, "sales", 0, 250, 1.0), 0);
  CWastageSales w;
  ASSERT_EQ(w.TotAdd(1, 0, 2, 1001, 9, 75, 1.0), 0);   // also wastage: his sales still count
  ASSERT_EQ(w.TotAdd(1, 0, 2, 1001, 8, 300, 2.0), 0);
  ASSERT_EQ(w.TotAdd(1, 0, 3, 1002, 8, 50, 1.0), 0);
  struct Case {
    // The source is the expected result of SrvrSalesGet: 0 for sales, 1 for wastage, 2 for
    // neither.
    int server, till, source;
    int32_t amount;
  };
  for (const Case c : {Case{9, 2, 0, 250}, Case{9, 0, 0, 1250}, Case{8, 2, 1, 300}, Case{8, 0, 1, 350},
                       Case{7, 0, 2, 0}}) {
    SCOPED_TRACE(c.server * 10 + c.till);
    totrec_def rec;
    // A value no case expects, so the 0 for server 7 proves that the record is written even when
    // nothing is found.
    rec.amount = -1;
    EXPECT_EQ(SrvrSalesGet(c.server, c.till, 1, rec), c.source);
    EXPECT_EQ(rec.amount, c.amount);
  }
}

}  // namespace
