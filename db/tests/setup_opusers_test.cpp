// The operational database and the manager's users database: creation, later runs and seed rows.
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "db/setup/SeedRows.h"
#include "db/setup/SetupDB.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

namespace {

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;
using setuptest::ColumnNames;

// Each test starts from an operational database that one SetupOpDB has made and that is then the
// default, so unqualified table names in the tests refer to it.
class SetupOperational : public kwdbtest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // set-up below would run on a fixture that is half made.
    if (HasFatalFailure()) return;
    ASSERT_EQ(SetupOpDB(), 1);
    // Selected by name rather than relying on what SetupOpDB leaves selected. The tests do the
    // same after each further run, before they read any table.
    ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  }
};

// Every table gets a row with a zero till, and the second SetupOpDB must clear the first five
// names of the array and leave SrvrSalesPlus and WastageSales alone.
TEST_F(SetupOperational, LaterRunsDeleteOnlyTheTillZeroRowsOfTheFiveSalesTables) {
  const char* tables[] = {"ProdSales", "DeptSales", "GrpSales", "SrvrSales", "MoreTotals", "SrvrSalesPlus",
                          "WastageSales"};
  // These two rows differ in the till alone, 0 and 2, so the pair shows that the clean-up picks
  // rows and does not empty the table.
  ASSERT_TRUE(Sql("INSERT ProdSales VALUES (1, 0, 1, 5, 1, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT ProdSales VALUES (1, 2, 1, 5, 1, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT DeptSales VALUES (1, 0, 1, 5, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT GrpSales VALUES (1, 0, 1, 5, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT SrvrSales VALUES (1, 4, 0, 'X', 0, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT MoreTotals VALUES (1, 1, 'X', 0, 0, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT SrvrSalesPlus VALUES (1, 4, 0, 0, 'X', 0, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT WastageSales VALUES (1, 0, 1, 5, 3, 1.00, 1)"));
  // The name and index of this row, 'Name' and 0, are used again at the end with Value 4 instead
  // of 3. That insert has to fail, which shows that Value is not part of the key.
  ASSERT_TRUE(Sql("INSERT TillVars VALUES ('Name', 0, 3, 'text')"));
  ASSERT_EQ(SetupOpDB(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  // In the order of the tables array. ProdSales keeps 1 of its 2 rows, the next four end empty,
  // and the last two keep the row they were given.
  const long expected[] = {1, 0, 0, 0, 0, 1, 1};
  for (size_t i = 0; i < std::size(tables); ++i)
    EXPECT_EQ(Rows(std::string("SELECT * FROM ") + tables[i]), expected[i]) << tables[i];
  EXPECT_EQ(IntValue("SELECT * FROM ProdSales", "TillNo"), 2);
  EXPECT_EQ(Value("SELECT * FROM TillVars", "SValue"), "text");
  // The key made again after the widening still holds.
  EXPECT_EQ(DBExec("INSERT TillVars VALUES ('Name', 0, 4, 'again')"), 0);
}

// The row put in before the drop matters twice: the new table must be empty, and its identity must
// start again instead of counting on from the old row.
TEST_F(SetupOperational, ADroppedTableComesBackWhole) {
  ASSERT_TRUE(Sql("INSERT Bookings ([Covers]) VALUES (2)"));
  ASSERT_TRUE(Sql("DROP TABLE Bookings"));
  ASSERT_EQ(SetupOpDB(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  const auto columns = ColumnNames("Bookings");
  // Positions are 0-based. The eight deal pairs fill the end of the table, DealType1 at 14 and
  // DealID1 at 15, up to DealID8 at 14 + 2 * 7 + 1 = 29, the last of the 30 columns.
  ASSERT_EQ(columns.size(), 30u);
  EXPECT_EQ(columns[14], "DealType1");
  EXPECT_EQ(columns[15], "DealID1");
  EXPECT_EQ(columns[29], "DealID8");
  EXPECT_EQ(Rows("SELECT * FROM Bookings"), 0);
  ASSERT_TRUE(Sql("INSERT Bookings ([Covers]) VALUES (4)"));
  ASSERT_TRUE(Sql("INSERT Bookings ([Covers]) VALUES (6)"));
  // The second row of the new table has BookID 2. Had numbering gone on after the dropped table's
  // row, it would be 3.
  EXPECT_EQ(IntValue("SELECT * FROM Bookings WHERE Covers=6", "BookID"), 2);
  // DBExec gives 0 for a failed statement. The index is expected to be there already, made again
  // along with the table, so creating it a second time must fail.
  EXPECT_EQ(DBExec("CREATE UNIQUE INDEX BookingsIX3 ON Bookings (DepositID, BookID)"), 0);
}

TEST_F(SetupOperational, AnOlderTillVariablesTableIsWidenedKeepingItsRows) {
  ASSERT_TRUE(Sql("DROP TABLE TillVars"));
  // The older layout: SValue holds 50 characters and there is no key. The row below fills all 50,
  // so any loss during the widening would show.
  ASSERT_TRUE(Sql("CREATE TABLE TillVars (FieldName CHAR(40) NOT NULL, FieldIndex INTEGER NOT NULL, "
                  "Value INTEGER NOT NULL, SValue VARCHAR(50) DEFAULT '' NOT NULL)"));
  ASSERT_TRUE(Sql("INSERT TillVars VALUES ('Kept', 1, 2, '" + std::string(50, 's') + "')"));
  ASSERT_EQ(SetupOpDB(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  EXPECT_EQ(Value("SELECT * FROM TillVars", "SValue"), std::string(50, 's'));
  // 200 characters do not fit the old 50, so the update succeeds only if the column was really
  // widened.
  EXPECT_TRUE(Sql("UPDATE TillVars SET SValue='" + std::string(200, 'w') + "'"));
}

TEST_F(SetupOperational, NewRowsTakeTheirDefaultsAndIdentities) {
  ASSERT_TRUE(Sql("INSERT TillStates ([TillNo]) VALUES (3)"));
  // The expected text ends in three blanks, 20 characters in all, and the comparison includes
  // them.
  EXPECT_EQ(Value("SELECT * FROM TillStates", "DTSOD"), "00.00.00 00:00:00   ");
  ASSERT_TRUE(Sql("INSERT TranHistory ([TrnNo]) VALUES (9)"));
  EXPECT_EQ(Value("SELECT * FROM TranHistory", "TradingDate"), "20050101");
  ASSERT_TRUE(Sql("INSERT CustomerDeposits ([Value]) VALUES (5)"));
  EXPECT_EQ(IntValue("SELECT * FROM CustomerDeposits", "VatBand"), -1);
  EXPECT_EQ(IntValue("SELECT * FROM CustomerDeposits", "ID"), 1);
  EXPECT_EQ(Value("SELECT * FROM CustomerDeposits", "CustomerName"), "Name");
}

// When the operational database cannot be made or selected, its set-up stops: nothing lands in the
// configuration database the connection was using.
TEST_F(SetupOperational, AnUnselectableDatabaseStopsTheSetUp) {
  DBClose();
  const std::string folder = brenlo::paths::InstallRoot() + "/SQLDATA/";
  // The name on disk may differ in case, so it is looked up. The result is a bare file name, which
  // is why the folder is put in front of it again below.
  const std::string file = brenlo::paths::FindNoCase(folder, "BRENLODB82.db");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(std::remove((folder + file).c_str()), 0);
  ASSERT_TRUE(brenlo::paths::MakeDirs(folder + "BRENLODB82.db"));   // a folder where the file should be
  // This makes the configuration database current, the place where the tables would land if the
  // set-up went on after failing to select its own.
  ASSERT_EQ(DBConnect(kwdbtest::kBase, "", "", "BRENLODB81"), 1);
  // SetupOpDB still returns 1 here, so its result does not tell that the set-up stopped. The empty
  // table list below does.
  EXPECT_EQ(SetupOpDB(), 1);
  EXPECT_TRUE(setuptest::DatabaseTables("BRENLODB81").empty());
}

using SetupUsers = kwdbtest::CoreDbTest;

TEST_F(SetupUsers, NewUsersDatabaseHasTheAdministrator) {
  ASSERT_EQ(DBSetupDB3(), 1);
  ASSERT_EQ(DBSetupInitialAccess(), 1);
  EXPECT_EQ(setuptest::DatabaseTables("BRENLOQUIL"), (std::set<std::string>{"UserProfiles", "Users", "Various"}));
  ASSERT_EQ(DBSetDefaultDB("BRENLOQUIL"), 1);
  EXPECT_EQ(ColumnNames("UserProfiles").size(), 16u);
  EXPECT_EQ(Rows("SELECT * FROM UserProfiles WHERE ProfileName='Administrator'"), 24);
  // SQL matches a set bit as 1, while IntValue reads one back as -1, as with StaySuper below.
  EXPECT_EQ(Rows("SELECT * FROM UserProfiles WHERE Editable=0 AND Permit1=1 AND Permit12=1"), 24);
  EXPECT_EQ(IntValue("SELECT * FROM UserProfiles WHERE Category='Servers'", "IParam1"), 9);
  EXPECT_EQ(IntValue("SELECT * FROM UserProfiles WHERE Category='Rooms'", "IParam1"), 0);
  EXPECT_EQ(Rows("SELECT * FROM Users"), 1);
  EXPECT_EQ(Value("SELECT * FROM Users", "UserName"), brenlo::setup::kAdminUser);
  EXPECT_EQ(Value("SELECT * FROM Users", "Password"), "");
  EXPECT_EQ(Value("SELECT * FROM Users", "ProfileName"), "Administrator");
  EXPECT_EQ(IntValue("SELECT * FROM Users", "StaySuper"), -1);
  // The calling thread is given back its own database.
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  // Had the call left BRENLOQUIL selected, the count would be 24. From BRENLODB81 the table is not
  // found and Rows gives -1, its result for a failed select, as opposed to 0 for an empty table.
  DBSetupInitialAccess();
  EXPECT_EQ(Rows("SELECT * FROM UserProfiles"), -1);
}

// One row is changed, one category deleted and one foreign profile added between the runs. The
// changed value stays 5 instead of going back to 9, and the count returns to 24.
TEST_F(SetupUsers, LaterRunsRestoreMissingRowsAndKeepChangedOnes) {
  ASSERT_EQ(DBSetupDB3(), 1);
  ASSERT_EQ(DBSetupInitialAccess(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLOQUIL"), 1);
  ASSERT_TRUE(Sql("UPDATE UserProfiles SET IParam1=5 WHERE Category='Servers'"));
  ASSERT_TRUE(Sql("DELETE FROM UserProfiles WHERE Category='Lists'"));
  // The name must be the one kAdminUser holds, or the password check at the end finds the old
  // value.
  ASSERT_TRUE(Sql("UPDATE Users SET Password='pw' WHERE UserName='ko'"));
  // The category goes in with a trailing blank and is expected back without it after the next run.
  ASSERT_TRUE(Sql("INSERT UserProfiles ([ProfileName], [Category]) VALUES ('Clerk', 'Groups ')"));
  ASSERT_EQ(DBSetupDB3(), 1);
  ASSERT_EQ(DBSetupInitialAccess(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLOQUIL"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM UserProfiles WHERE Category='Servers'", "IParam1"), 5);
  EXPECT_EQ(Rows("SELECT * FROM UserProfiles WHERE ProfileName='Administrator'"), 24);
  EXPECT_EQ(IntValue("SELECT * FROM UserProfiles WHERE Category='Lists'", "Permit7"), -1);
  EXPECT_EQ(Value("SELECT * FROM Users", "Password"), "pw");
  EXPECT_EQ(Value("SELECT * FROM UserProfiles WHERE ProfileName='Clerk'", "Category"), "Groups");
}

TEST_F(SetupUsers, TheAdministratorsFirstPasswordIsASetting) {
  // Written before the first set-up, because a later run keeps the password already stored. The
  // apostrophe would end an SQL literal early unless it is doubled, and it must come back as a
  // single one.
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::setup::kSetupSettingsKey, "AdminPassword", "o'k"));
  ASSERT_EQ(DBSetupDB3(), 1);
  ASSERT_EQ(DBSetupInitialAccess(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLOQUIL"), 1);
  EXPECT_EQ(Value("SELECT * FROM Users", "Password"), "o'k");
}

}  // namespace
