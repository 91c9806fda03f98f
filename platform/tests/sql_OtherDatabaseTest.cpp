// Statements of one database that name tables of another database of the same server ("DB.dbo.T",
// "DB..T", bracketed): the operational database's wastage joined with the configuration's products,
// writes through the names, and tables made there later.
#include "platform/sql/Recordset.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

const char kConnection[] = "Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret";

// BRENLODB81 keeps the products and departments; BRENLODB82, the current database, the wastage.
class SqlOtherDatabase : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Depts (DptNo INT NOT NULL, Name VARCHAR(20) NOT NULL, CONSTRAINT DeptsPrimary PRIMARY KEY (DptNo))");
    conn.Execute("CREATE TABLE Products (Plu BIGINT NOT NULL, Dept INT NOT NULL, Descr VARCHAR(20) NOT NULL DEFAULT (''), "
                 "Price MONEY NOT NULL DEFAULT (0), Active BIT NOT NULL DEFAULT (1), CONSTRAINT ProductsPrimary PRIMARY KEY (Plu))");
    conn.Execute("INSERT Depts VALUES (1, 'Bar') INSERT Depts VALUES (2, 'Kitchen')");
    conn.Execute("INSERT Products (Plu, Dept, Descr, Price) VALUES (100, 1, 'Lager', 3.5) "
                 "INSERT Products (Plu, Dept, Descr, Price) VALUES (101, 1, 'Cider', 4) "
                 "INSERT Products (Plu, Dept, Descr, Price, Active) VALUES (200, 2, 'Chips', 2.25, 0)");
    conn.Execute("CREATE DATABASE BRENLODB82");
    conn.Execute("USE BRENLODB82");
    conn.Execute("CREATE TABLE WastageSales (TotType INT NOT NULL, [Day] INT NOT NULL, TillNo INT NOT NULL, Plu BIGINT NOT NULL, "
                 "SrvNo INT NOT NULL, TotQty FLOAT NOT NULL DEFAULT (0), TotValue MONEY NOT NULL DEFAULT (0))");
    conn.Execute("INSERT WastageSales VALUES (1, 5, 1, 100, 0, 2, 7) INSERT WastageSales VALUES (1, 5, 2, 100, 0, 1, 3.5) "
                 "INSERT WastageSales VALUES (1, 5, 1, 101, 0, 1, 4) INSERT WastageSales VALUES (1, 5, 1, 200, 0, 3, 6.75) "
                 "INSERT WastageSales VALUES (1, 6, 1, 100, 0, 1, 3.5)");
  }
  // Opened on BRENLODB81 as another till or the manager would be.
  void OpenOther(Connection& other) {
    other.Open(kConnection);
    other.Execute("USE BRENLODB81");
  }
};
class SqlOtherDatabaseEngines : public OnBothEngines<SqlOtherDatabase> {};
BRENLO_ON_BOTH_ENGINES(SqlOtherDatabaseEngines);

TEST_P(SqlOtherDatabaseEngines, WastageJoinsTheProductsOfTheConfiguration) {
  // As the till's wastage totals ask for one department's products.
  auto wastage = [](int dept) {
    return "SELECT TotType, WastageSales.Plu, [Day], 0 AS TillNo, 0 AS SrvNo, SUM(TotQty) AS TotQty, SUM(TotValue) AS "
           "TotValue FROM WastageSales JOIN ( BRENLODB81.dbo.Products JOIN BRENLODB81.dbo.Depts ON "
           "BRENLODB81.dbo.Products.dept=BRENLODB81.dbo.Depts.dptno AND BRENLODB81.dbo.Depts.dptno=" + std::to_string(dept) +
           " ) ON WastageSales.Plu=BRENLODB81.dbo.Products.Plu  WHERE TotType=1 AND [Day]=5 "
           "GROUP BY TotType, [Day], WastageSales.Plu ORDER BY WastageSales.Plu";
  };
  struct Row {
    int64_t plu;
    double qty;
    int64_t value;  // ten-thousandths
  };
  const struct {
    int dept;
    std::vector<Row> rows;
  } cases[] = {
      {1, {{100, 3, 105000}, {101, 1, 40000}}},
      {2, {{200, 3, 67500}}},
      {9, {}},
  };
  for (const auto& c : cases) {
    Recordset rs;
    rs.Open(conn, wastage(c.dept), CursorType::Static, false);
    std::vector<Row> seen;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      EXPECT_EQ(rs.GetValue("TotValue").Type(), VarType::Currency) << c.dept;
      seen.push_back({rs.GetValue("Plu").AsI8(), rs.GetValue("TotQty").AsR8(), rs.GetValue("TotValue").AsCurrency()});
    }
    ASSERT_EQ(seen.size(), c.rows.size()) << c.dept;
    for (size_t k = 0; k < seen.size(); ++k) {
      EXPECT_EQ(seen[k].plu, c.rows[k].plu) << c.dept;
      EXPECT_DOUBLE_EQ(seen[k].qty, c.rows[k].qty) << c.dept;
      EXPECT_EQ(seen[k].value, c.rows[k].value) << c.dept;
    }
  }
}

TEST_P(SqlOtherDatabaseEngines, NamesReadAsTheirOwnDatabaseReadsThem) {
  // Every way of writing the name, and the columns as the other database declared them.
  const char* counts[] = {
      "SELECT COUNT(*) FROM BRENLODB81.dbo.Products",   "SELECT COUNT(*) FROM BRENLODB81..Products",
      "SELECT COUNT(*) FROM [BRENLODB81].[dbo].[Products]", "SELECT COUNT(*) FROM [brenlodb81]..[PRODUCTS]",
      "SELECT COUNT(*) FROM brenlodb81.DBO.products p WHERE p.Dept IN (1, 2)",
  };
  for (const char* sql : counts) EXPECT_EQ(Value(sql).AsI4(), 3) << sql;
  EXPECT_EQ(Value("SELECT COUNT(*) FROM (SELECT BRENLODB81.dbo.Products.*, w.TotQty FROM BRENLODB81.dbo.Products "
                  "JOIN WastageSales w ON w.Plu = BRENLODB81.dbo.Products.Plu) x").AsI4(), 5);
  EXPECT_EQ(Value("SELECT Active FROM BRENLODB81..Products WHERE Plu=100").AsI4(), -1);
  EXPECT_EQ(Value("SELECT Active FROM BRENLODB81..Products WHERE Plu=200").AsI4(), 0);
  EXPECT_EQ(Value("SELECT Price FROM BRENLODB81..Products WHERE Plu=200").Type(), VarType::Currency);
  // Case- and trailing-blank-blind comparison, as in their own database.
  EXPECT_EQ(Value("SELECT Plu FROM BRENLODB81..Products WHERE Descr='LAGER  '").AsI8(), 100);
  // The current database by its three-part name is the current database.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BRENLODB82.dbo.WastageSales").AsI4(), 5);
  ExpectFailure("SELECT COUNT(*) FROM BRENLODB99..Products", 911);
  ExpectFailure("SELECT COUNT(*) FROM BRENLODB81..Nowhere", 208);
  // The failures left the connection as it was.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BRENLODB81..Depts").AsI4(), 2);
}

TEST_P(SqlOtherDatabaseEngines, WritesThroughTheNamesReachTheOtherDatabase) {
  conn.Execute("UPDATE BRENLODB81..Products SET Price=3.75 WHERE Plu=100");
  conn.Execute("INSERT BRENLODB81.dbo.Depts (DptNo, Name) VALUES (3, 'Till')");
  conn.Execute("INSERT INTO BRENLODB81..Products (Plu, Dept) SELECT Plu + 1000, 3 FROM WastageSales WHERE [Day]=6");
  EXPECT_EQ(conn.Execute("DELETE FROM BRENLODB81..Depts WHERE DptNo=2"), 1);
  // The other database's checks hold for rows written from here.
  const std::string key = ExpectFailure("INSERT BRENLODB81..Depts (DptNo, Name) VALUES (1, 'Again')", 2627);
  EXPECT_NE(key.find("PRIMARY KEY constraint 'DeptsPrimary'"), std::string::npos) << key;
  EXPECT_NE(key.find("object 'dbo.Depts'"), std::string::npos) << key;
  ExpectFailure("INSERT BRENLODB81..Depts (DptNo, Name) VALUES (4, '" + std::string(21, 'x') + "')", 8152);
  // Inside a transaction with the current database's rows: both or neither.
  conn.BeginTrans();
  conn.Execute("UPDATE BRENLODB81..Depts SET Name='Gone' WHERE DptNo=1");
  conn.Execute("DELETE FROM WastageSales");
  conn.RollbackTrans();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM WastageSales").AsI4(), 5);

  Connection other;
  OpenOther(other);
  EXPECT_EQ(other.QueryValue("SELECT Price FROM Products WHERE Plu=100").AsCurrency(), 37500);
  EXPECT_EQ(other.QueryValue("SELECT Name FROM Depts WHERE DptNo=1").AsText(), "Bar");
  EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM Depts").AsI4(), 2);
  // The row written with its column list took the other database's defaults.
  EXPECT_EQ(other.QueryValue("SELECT Descr + '|' FROM Products WHERE Plu=1100").AsText(), "|");
  EXPECT_EQ(other.QueryValue("SELECT Active FROM Products WHERE Plu=1100").AsI4(), -1);
}

TEST_P(SqlOtherDatabaseEngines, TablesMadeThereLaterAreFound) {
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BRENLODB81..Products").AsI4(), 3);
  Connection other;
  OpenOther(other);
  other.Execute("CREATE TABLE Promos (PromoNo INT NOT NULL, Name VARCHAR(20) NOT NULL)");
  other.Execute("INSERT Promos VALUES (7, 'Happy hour')");
  EXPECT_EQ(Value("SELECT Name FROM BRENLODB81..Promos WHERE PromoNo=7").AsText(), "Happy hour");
  other.Execute("ALTER TABLE Promos ADD Discount INT NOT NULL DEFAULT (15)");
  EXPECT_EQ(Value("SELECT Discount FROM BRENLODB81..Promos WHERE PromoNo=7").AsI4(), 15);
  EXPECT_EQ(conn.Execute("UPDATE BRENLODB81..Promos SET Discount=20 WHERE PromoNo=7"), 1);
  EXPECT_EQ(other.QueryValue("SELECT Discount FROM Promos").AsI4(), 20);
  // Retyped there: the values of the new type come through.
  other.Execute("ALTER TABLE Promos ALTER COLUMN Discount BIGINT NOT NULL");
  other.Execute("INSERT Promos (PromoNo, Name, Discount) VALUES (8, 'Big', 5000000000)");
  EXPECT_EQ(Value("SELECT Discount FROM BRENLODB81..Promos WHERE PromoNo=8").AsI8(), 5000000000LL);
  EXPECT_EQ(Value("SELECT SUM(Discount) FROM BRENLODB81..Promos").AsI8(), 5000000020LL);
  other.Execute("DROP TABLE Promos");
  ExpectFailure("SELECT COUNT(*) FROM BRENLODB81..Promos", 208);
  // A connection opened later meets the other database as it is now.
  Connection later;
  later.Open(kConnection);
  later.Execute("USE BRENLODB82");
  EXPECT_EQ(later.QueryValue("SELECT COUNT(*) FROM WastageSales JOIN BRENLODB81..Products ON WastageSales.Plu = "
                             "BRENLODB81..Products.Plu WHERE BRENLODB81..Products.Active <> 0").AsI4(), 4);
}

TEST_P(SqlOtherDatabaseEngines, RecordsetsWriteTheOtherDatabasesRows) {
  {
    Recordset rs;
    rs.Open(conn, "SELECT * FROM BRENLODB81..Depts ORDER BY DptNo", CursorType::Keyset, false);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetValue("Name").AsText(), "Bar");
    rs.PutValue("Name", Variant::FromText("Bar two"));
    rs.Update();
    rs.MoveNext();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetValue("Name").AsText(), "Kitchen");
    rs.Delete();
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
  }
  Connection other;
  OpenOther(other);
  EXPECT_EQ(other.QueryValue("SELECT Name FROM Depts WHERE DptNo=1").AsText(), "Bar two");
  EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM Depts").AsI4(), 1);
  // The current database's table of the same name is not the other one.
  conn.Execute("CREATE TABLE Depts (DptNo INT NOT NULL, Name VARCHAR(20) NOT NULL)");
  conn.Execute("INSERT Depts VALUES (5, 'Local')");
  EXPECT_EQ(Value("SELECT Name FROM BRENLODB81..Depts").AsText(), "Bar two");
  EXPECT_EQ(Value("SELECT Name FROM Depts").AsText(), "Local");
}

TEST_P(SqlOtherDatabaseEngines, RowsAddedThereAreNumberedThere) {
  Connection other;
  OpenOther(other);
  other.Execute("CREATE TABLE Customers (ID INT IDENTITY(1,1) NOT NULL, Name VARCHAR(20) NOT NULL DEFAULT (''), "
                "Note VARCHAR(10) NULL, CONSTRAINT CustomersPrimary PRIMARY KEY (ID))");
  other.Execute("INSERT Customers (Name) VALUES ('First')");
  conn.Execute("INSERT BRENLODB81..Customers (Name) VALUES ('Smith')");
  conn.Execute("INSERT BRENLODB81.dbo.Customers VALUES ('Jones', 'positional')");
  conn.Execute("INSERT INTO BRENLODB81..Customers (Note) SELECT 'wasted' FROM WastageSales WHERE [Day]=6");
  EXPECT_EQ(other.QueryValue("SELECT ID FROM Customers WHERE Name='Smith'").AsI4(), 2);
  EXPECT_EQ(other.QueryValue("SELECT ID FROM Customers WHERE Note='positional'").AsI4(), 3);
  EXPECT_EQ(other.QueryValue("SELECT ID FROM Customers WHERE Note='wasted'").AsI4(), 4);
  // A row the other database adds next takes the number after them.
  other.Execute("INSERT Customers (Name) VALUES ('Last')");
  EXPECT_EQ(other.QueryValue("SELECT ID FROM Customers WHERE Name='Last'").AsI4(), 5);
  // A recordset of the other database's table adds its rows there too.
  {
    Recordset rs;
    rs.Open(conn, "SELECT * FROM BRENLODB81..Customers WHERE ID > 3 ORDER BY ID", CursorType::Keyset, false);
    rs.AddNew();
    rs.PutValue("Name", Variant::FromText("Added"));
    rs.Update();
  }
  EXPECT_EQ(other.QueryValue("SELECT ID FROM Customers WHERE Name='Added'").AsI4(), 6);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BRENLODB81..Customers").AsI4(), 6);
}

// A role that may not make the foreign tables (not a superuser: the extension is not for it).
class SqlOtherDatabasePg : public SqlOtherDatabase {
 protected:
  Engine TestEngine() const override { return Engine::Postgres; }
};

TEST_F(SqlOtherDatabasePg, ARoleThatMayNotLinkTheDatabasesIsToldWhy) {
  const std::string role = pgPrefix + "clerk";
  ASSERT_TRUE(brenlo::testkit::RunOnTestPgServer("CREATE ROLE \"" + role + "\" LOGIN"));
  struct DropRole {
    std::string role;
    ~DropRole() { brenlo::testkit::RunOnTestPgServer("DROP ROLE IF EXISTS \"" + role + "\""); }
  } drop{role};
  ASSERT_TRUE(brenlo::testkit::MapTestPgServerAs("CLERKPC", pgPrefix, role));
  {
    Connection clerk;
    clerk.Open("Provider=SQLOLEDB;Server=CLERKPC;Database=BRENLODB82;User Id=clerk;Password=secret");
    ASSERT_EQ(clerk.CurrentDatabase(), "BRENLODB82");
    for (int attempt = 0; attempt < 2; ++attempt) {
      clerk.ClearErrors();
      try {
        clerk.QueryValue("SELECT COUNT(*) FROM BRENLODB81..Products");
        ADD_FAILURE() << "the role cannot reach the other database";
      } catch (const SqlError& e) {
        ASSERT_FALSE(clerk.Errors().empty());
        EXPECT_EQ(clerk.Errors().front().number, 916);
        EXPECT_NE(std::string(e.what()).find(role), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("BRENLODB81"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
      }
    }
    // The connection goes on.
    EXPECT_EQ(clerk.QueryValue("SELECT 1 + 1").AsI4(), 2);
  }
  // The owner's connection links them; the half-made attempt left nothing in its way.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BRENLODB81..Products").AsI4(), 3);
}

TEST_F(SqlOtherDatabasePg, DefinitionsStayInTheirOwnDatabase) {
  // A foreign table is no place for a definition: the other database is changed on its own connection.
  ExpectFailure("CREATE TABLE BRENLODB81..Promos (PromoNo INT NOT NULL)", 50000);
  ExpectFailure("ALTER TABLE BRENLODB81.dbo.Products ADD Note VARCHAR(10) NULL", 50000);
  ExpectFailure("DROP TABLE BRENLODB81..Depts", 50000);
  ExpectFailure("SET IDENTITY_INSERT BRENLODB81..Depts ON", 50000);
  ExpectFailure("SET IDENTITY_INSERT BRENLODB81.dbo.Depts ON", 50000);
  Connection other;
  OpenOther(other);
  EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM Depts").AsI4(), 2);
}

TEST_F(SqlOtherDatabasePg, WithoutADatabaseOfItsOwnNoOtherIsNamed) {
  // A connection whose database does not exist stands on the server's maintenance database, which every
  // site of the server shares.
  Connection lost;
  lost.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB77;User Id=sa;Password=secret");
  EXPECT_EQ(lost.CurrentDatabase(), "");
  lost.ClearErrors();
  EXPECT_THROW(lost.Execute("DELETE FROM BRENLODB81..Depts"), SqlError);
  ASSERT_FALSE(lost.Errors().empty());
  EXPECT_EQ(lost.Errors().front().number, 911);
  Connection other;
  OpenOther(other);
  EXPECT_EQ(other.QueryValue("SELECT COUNT(*) FROM Depts").AsI4(), 2);
}

}  // namespace
}  // namespace brenlo::sql::testing
