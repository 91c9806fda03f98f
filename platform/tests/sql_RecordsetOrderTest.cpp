// The order of a recordset's rows where its SELECT orders by a select item's position or alias: an
// updatable recordset reads its rows by id, and its ids must come in the order the SELECT itself gives.
#include "platform/sql/Recordset.h"

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlRecordsetOrder : public OnBothEngines<SqlTest> {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Items (No INT NOT NULL, Name VARCHAR(20) NOT NULL, Grp INT NOT NULL, Price MONEY NOT NULL, "
                 "CONSTRAINT ItemsPrimary PRIMARY KEY (No))");
    // Added in an order that none of the orders below gives, so that the rows' own order shows.
    conn.Execute("INSERT Items (No, Name, Grp, Price) VALUES (1, 'Delta', 2, 4)");
    conn.Execute("INSERT Items (No, Name, Grp, Price) VALUES (2, 'Alpha', 1, 3)");
    conn.Execute("INSERT Items (No, Name, Grp, Price) VALUES (3, 'Charlie', 2, 1)");
    conn.Execute("INSERT Items (No, Name, Grp, Price) VALUES (4, 'Bravo', 1, 5)");
    conn.Execute("INSERT Items (No, Name, Grp, Price) VALUES (5, 'Echo', 3, 2)");
  }
};
BRENLO_ON_BOTH_ENGINES(SqlRecordsetOrder);

struct OrderCase {
  const char* sql;
  const char* column;        // the field whose values the walk collects
  std::vector<int> rows;     // its values in the SELECT's order
  bool updatable;            // the recordset stands on the table's rows
};

TEST_P(SqlRecordsetOrder, RowsComeInTheSelectsOrder) {
  const OrderCase cases[] = {
      {"SELECT Name, No FROM Items ORDER BY 1", "No", {2, 4, 3, 1, 5}, true},
      {"SELECT No, Price FROM Items ORDER BY 2 DESC", "No", {4, 1, 2, 5, 3}, true},
      {"SELECT No, Grp, Name FROM Items ORDER BY Grp DESC, 3", "No", {5, 3, 1, 2, 4}, true},
      {"SELECT No, Grp, Name FROM Items ORDER BY 2, Name DESC", "No", {4, 2, 1, 3, 5}, true},
      {"SELECT * FROM Items ORDER BY 3, 2 DESC", "No", {4, 2, 1, 3, 5}, true},
      {"SELECT * FROM Items ORDER BY 4", "No", {3, 5, 2, 1, 4}, true},
      {"SELECT TOP 3 Name, No FROM Items WHERE Grp < 3 ORDER BY 1 DESC", "No", {1, 3, 4}, true},
      {"SELECT TOP (2) * FROM Items WHERE Price > 1 ORDER BY 3 DESC, 1", "No", {5, 1}, true},
      // An alias named in another letter case.
      {"SELECT Name AS Label, No FROM Items ORDER BY label DESC", "No", {5, 1, 3, 4, 2}, true},
      {"SELECT Grp AS Kind, Name, No FROM Items ORDER BY KIND DESC, 2", "No", {5, 3, 1, 2, 4}, true},
      // An alias that is also a column's name orders by the item, as SQL Server's ORDER BY does.
      {"SELECT No, Grp AS Price FROM Items ORDER BY price, No DESC", "No", {4, 2, 3, 1, 5}, true},
      {"SELECT No, Price * -1 AS Price FROM Items ORDER BY PRICE", "No", {4, 1, 2, 5, 3}, false},
      // A table's column keeps its name where a nested SELECT gives an item the same name.
      {"SELECT No, Name FROM Items WHERE Grp = (SELECT MAX(Grp) AS Name FROM Items) ORDER BY Name", "No", {5}, true},
      {"SELECT i.No FROM Items i WHERE i.Grp = (SELECT MIN(Grp) AS Grp FROM Items) ORDER BY i.Name DESC", "No", {4, 2}, true},
      // An item's alias in one nested SELECT is not what the ORDER BY of another one at the same depth names.
      {"SELECT No FROM Items WHERE Grp IN (SELECT Grp AS Name FROM Items WHERE No < 3) AND No IN (SELECT TOP 3 No FROM Items ORDER BY Name) ORDER BY No",
       "No", {2, 3, 4}, true},
      {"SELECT (SELECT MAX(Grp) AS Name FROM Items) AS Most, No FROM Items WHERE No IN (SELECT TOP 2 No FROM Items ORDER BY Name DESC) ORDER BY 2",
       "No", {1, 5}, false},
      // Aliases of a grouped SELECT and of a derived table, in its outer query's list, HAVING and ORDER BY.
      {"SELECT Grp AS Kind, COUNT(*) AS Cnt FROM Items GROUP BY Grp ORDER BY CNT, kind DESC", "Kind", {3, 2, 1}, false},
      {"SELECT d.Label, d.No FROM (SELECT Name AS Label, No FROM Items) d ORDER BY LABEL", "No", {2, 4, 3, 1, 5}, false},
      {"SELECT Kind, COUNT(*) AS Cnt FROM (SELECT Grp AS Kind FROM Items) d GROUP BY kind HAVING KIND > 1 ORDER BY cnt DESC",
       "Kind", {2, 3}, false},
      {"SELECT No FROM (SELECT No, Name AS Label FROM Items WHERE Grp <> 3) AS d WHERE label > 'B' ORDER BY d.LABEL DESC", "No",
       {1, 3, 4}, false},
  };
  // Ids read all at once, and in steps (a few at the open, the others as the walk reaches them).
  for (const long first : {0L, 2L}) {
    for (const OrderCase& c : cases) {
      SCOPED_TRACE(std::string(c.sql) + (first ? " (ids in steps)" : ""));
      Recordset rs;
      rs.ReadKeysInSteps(first);
      bool opened = false;
      EXPECT_NO_THROW({
        rs.Open(conn, c.sql, CursorType::Keyset, false);
        opened = true;
      });
      if (!opened) continue;
      std::vector<int> seen;
      for (; !rs.IsEOF(); rs.MoveNext()) seen.push_back(rs.GetValue(c.column).AsI4());
      EXPECT_EQ(seen, c.rows);
      if (!c.updatable) continue;
      rs.MoveFirst();
      EXPECT_NO_THROW(rs.PutValue(c.column, rs.GetValue(c.column)));
      rs.CancelUpdate();
    }
  }
}

// The fields of aliases keep the alias's letters, however the statement names them elsewhere.
TEST_P(SqlRecordsetOrder, AliasFieldsKeepTheirLetters) {
  Recordset rs;
  rs.Open(conn, "SELECT Label, Cnt FROM (SELECT Name AS Label, Grp AS Cnt FROM Items) d WHERE LABEL = 'Echo' ORDER BY label",
          CursorType::Static, false);
  ASSERT_EQ(rs.FieldCount(), 2);
  EXPECT_EQ(rs.FieldName(0), "Label");
  EXPECT_EQ(rs.FieldName(1), "Cnt");
  EXPECT_EQ(rs.GetValue("label").AsText(), "Echo");
  Recordset keyed;
  keyed.Open(conn, "SELECT Name AS Label FROM Items ORDER BY LABEL", CursorType::Keyset, false);
  EXPECT_EQ(keyed.FieldName(0), "Label");
  EXPECT_EQ(keyed.GetValue(0).AsText(), "Alpha");
}

}  // namespace
}  // namespace brenlo::sql::testing
