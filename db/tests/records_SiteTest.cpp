// Staff, table and customer record classes: server fields, the table's limit outside its record, BIT
// columns, the customer table mode, credit limits and the load-all switch.
#include <cstring>
#include <string>

#include "db/records/CustomerRecord.h"
#include "db/records/SiteRecords.h"
#include "db/tests/records_Support.h"

namespace {

using recordstest::AmtValue;
using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

class RecordsSite : public recordstest::RecordsDbTest {};

// The values sit at the edges of their types: Auth must keep its sign and 65535 fills sixteen
// unsigned bits. BIT columns are compared with zero because a set one need not read back as 1.
TEST_F(RecordsSite, ServerFieldsAndSetBitsRoundTrip) {
  ASSERT_TRUE(Sql("INSERT INTO Servers (SrvNo, Name, Auth, Password, Drawer, FlipView, TrainingMode, LogonMacro)"
                  " VALUES (3, 'Bob', -2, 65535, 1, 1, 0, 12)"));
  CServer s;
  ASSERT_EQ(s.Equ(3), 1);
  EXPECT_STREQ(s.m_Rec.Name, "Bob");
  EXPECT_EQ(s.m_Rec.Auth, -2);
  EXPECT_EQ(s.m_Rec.Password, 65535);
  EXPECT_NE(s.m_Rec.FlipView, 0);
  EXPECT_EQ(s.m_Rec.TrainingMode, 0);
  srvr_def rec = s.m_Rec;
  rec.TrainingMode = 1;
  ASSERT_EQ(s.AddUpdate(rec), 1);
  const std::string row = "SELECT * FROM Servers WHERE SrvNo=3";
  EXPECT_EQ(IntValue(row, "Auth"), -2);
  EXPECT_EQ(IntValue(row, "Password"), 65535);
  EXPECT_NE(IntValue(row, "FlipView"), 0);
  EXPECT_NE(IntValue(row, "TrainingMode"), 0);
  EXPECT_EQ(IntValue(row, "LogonMacro"), 12);
}

// The limit is held in the object beside the record, so a save from a record alone has to decide
// what to do with it: an existing row keeps its own.
TEST_F(RecordsSite, TableLimitIsKeptOnUpdateAndZeroForNewTable) {
  ASSERT_TRUE(Sql("INSERT INTO Tables (TblNo, Name, Account, LimitEnable, Limit) VALUES (1, 'Bar', 5, 1, 2500)"));
  CTable t;
  ASSERT_EQ(t.Equ(1), 1);
  EXPECT_EQ(t.m_Rec.Flags & TABLE_ACCOUNT, TABLE_ACCOUNT);   // any nonzero BIT value is set
  EXPECT_EQ(t.m_Limit, 2500);
  EXPECT_NE(t.m_LimitEnable, 0);

  table_def rec = t.m_Rec;
  std::strcpy(rec.Name, "Bar 1");
  ASSERT_EQ(t.AddUpdate(rec), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Tables WHERE TblNo=1", "Limit"), 2500);
  // The 5 inserted into Account is reduced to set or clear by the load and save, and a set BIT
  // reads back as -1.
  EXPECT_EQ(IntValue("SELECT * FROM Tables WHERE TblNo=1", "Account"), -1);

  // The object has just worked on table 1 with its limit of 2500, and none of that may carry over
  // to the new row.
  rec.TblNo = 2;
  ASSERT_EQ(t.AddUpdate(rec), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Tables WHERE TblNo=2", "Limit"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM Tables WHERE TblNo=2", "LimitEnable"), 0);
  EXPECT_EQ(Value("SELECT * FROM Tables WHERE TblNo=2", "Name"), "Bar 1");
}

// Level 3 exists under scheme 1 at first and must not be found, so the lookup has to filter on the
// scheme as well as the level number.
TEST_F(RecordsSite, StatusLevelLookupSeesSchemeZeroOnly) {
  ASSERT_TRUE(Sql("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, Text) VALUES (1, 3, 'Other scheme')"));
  CTableStatusLevel l;
  EXPECT_EQ(l.Equ(3), 0);
  ASSERT_TRUE(Sql("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, Text) VALUES (0, 3, 'Seated')"));
  ASSERT_EQ(l.Equ(3), 1);
  std::string text;
  ASSERT_EQ(l.GetField("Text", text), 1);
  EXPECT_EQ(text, "Seated");
}

TEST_F(RecordsSite, RoomAndAllergenMembers) {
  ASSERT_TRUE(Sql("INSERT INTO Rooms (RoomNo, Description) VALUES (12, 'Garden room')"));
  CRoom r;
  ASSERT_EQ(r.Equ(12), 1);
  EXPECT_EQ(r.getRoomNo(), 12);
  EXPECT_EQ(r.m_Rec.Description, "Garden room");
  CAllergies a;
  EXPECT_EQ(a.Equ(1), 0);
}

// Two records that differ just in a time count as equal, so a change of LastUsedTime alone is not
// seen as a change of the customer. Other fields, here the name and IsVIP, do count.
TEST(RecordsCustomerDef, EqualityIgnoresTheThreeTimes) {
  customer_def a, b;
  a.LastName = b.LastName = "Smith";
  a.LastUsedTime.wYear = 2020;
  b.LastUsedTime.wYear = 2024;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.LastName = "smith";   // case counts
  EXPECT_FALSE(a == b);
  b.LastName = "Smith";
  b.IsVIP = 1;
  EXPECT_TRUE(a != b);
}

// A customer record with valid times, for a new row.
customer_def NewCustomer(int id, const char* lastName) {
  customer_def rec;
  rec.ID = id;
  rec.LastName = lastName;
  // SYSTEMTIME puts the day of the week before the day of the month, so this is Wednesday, 1 May
  // 2024, 09:30.
  rec.CreationTime = rec.ModifiedTime = rec.LastUsedTime = SYSTEMTIME{2024, 5, 3, 1, 9, 30, 0, 0};
  rec.Active = 1;
  return rec;
}

// The customer mode is process state: each test starts and ends in mode 0.
class RecordsCustomerMode : public ::testing::Test {
 protected:
  // SetMode would not do here, because it changes nothing once a mode has been set.
  void SetUp() override { CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS); }
  void TearDown() override { CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS); }
};

// The mode outlives the objects and the database, so it is put back on both sides of each test.
// Otherwise a test that ends in the other mode would send the next one to Customers2.
class RecordsCustomer : public RecordsSite {
 protected:
  void SetUp() override {
    RecordsSite::SetUp();
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
  }
  void TearDown() override {
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    RecordsSite::TearDown();
  }
};

// An object takes its table from the mode in force when it is constructed. A later change of mode
// affects new objects and leaves existing ones on their table.
TEST_F(RecordsCustomerMode, ChosenOnceAndFixedPerObject) {
  CCustomer before;
  CCustomer::SetMode(CCustomer::MODE_CUSTOMERS2);   // a mode is already set: no change
  EXPECT_EQ(CCustomer::GetMode(), CCustomer::MODE_CUSTOMERS);
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS2);
  CCustomer after;
  EXPECT_EQ(before.get_Name(), "Customers");
  EXPECT_EQ(after.get_Name(), "Customers2");
}

// The times come from the clock, so the year is checked as a lower bound, while the milliseconds
// are cut to 0.
TEST_F(RecordsCustomerMode, NewCustomerStartsActiveWithTodaysTimes) {
  CCustomer c;
  EXPECT_EQ(c.m_Rec.ID, 0);
  EXPECT_EQ(c.m_Rec.Active, 1);
  EXPECT_EQ(c.m_LoadAll, 1);
  EXPECT_EQ(c.m_Found, 0);
  EXPECT_GE(c.m_Rec.CreationTime.wYear, 2024);
  EXPECT_EQ(c.m_Rec.CreationTime.wMilliseconds, 0);
}

// A decimal such as 12.34 has no exact binary form, so scaling and cutting it could give 1233. The
// negative amount guards the rounding too: adding 0.5 to -1234 and cutting would give -1233.
TEST_F(RecordsCustomer, CreditLimitReadsInHundredthsWithoutLosingOne) {
  ASSERT_TRUE(Sql("INSERT INTO Customers (LastName, CreditLimit, Source, IsVIP) VALUES ('Jones', 12.34, 2, 1)"));
  ASSERT_TRUE(Sql("INSERT INTO Customers (LastName, CreditLimit) VALUES ('Owes', -12.34)"));
  // The server gives out the numbers, so the test has to ask for the one this row received.
  const int jones = IntValue("SELECT * FROM Customers WHERE LastName='Jones'", "ID");
  CCustomer c;
  ASSERT_EQ(c.Equ(jones), 1);
  EXPECT_EQ(c.m_Found, 1);
  EXPECT_EQ(c.m_Rec.LastName, "Jones");
  EXPECT_EQ(c.m_Rec.CreditLimit, 1234);
  EXPECT_EQ(c.m_Rec.Source, 2);
  EXPECT_NE(c.m_Rec.IsVIP, 0);
  c.m_Rec.FirstName = "Ann";
  ASSERT_EQ(c.Update(0), 1);
  // The log was cleared at the end of SetUp, so a line found here was written by this test's own
  // calls, and each one is reported as a failure.
  for (const std::string& line : recordstest::LogLines()) ADD_FAILURE() << line;   // every column exists
  EXPECT_EQ(AmtValue("SELECT * FROM Customers WHERE LastName='Jones'", "CreditLimit"), 1234);
  EXPECT_EQ(Value("SELECT * FROM Customers WHERE LastName='Jones'", "FirstName"), "Ann");

  ASSERT_EQ(c.Equ(IntValue("SELECT * FROM Customers WHERE LastName='Owes'", "ID")), 1);
  EXPECT_EQ(c.m_Rec.CreditLimit, -1234);
}

// With loading switched off the lookup still reports whether the row exists and fills in ID, but
// the other fields stay as they were, so LastName is empty here. A miss sets m_Found back to 0.
TEST_F(RecordsCustomer, KeyOnlyLoadFillsOnlyTheNumber) {
  ASSERT_TRUE(Sql("INSERT INTO Customers (LastName) VALUES ('Keys')"));
  const int id = IntValue("SELECT * FROM Customers WHERE LastName='Keys'", "ID");
  CCustomer c;
  c.SetLoad(0);
  ASSERT_EQ(c.Equ(id), 1);
  EXPECT_EQ(c.m_Rec.ID, id);
  EXPECT_EQ(c.m_Rec.LastName, "");
  EXPECT_EQ(c.m_Found, 1);
  EXPECT_EQ(c.Equ(id + 1000), 0);
  EXPECT_EQ(c.m_Found, 0);
}

// In mode 0 the given 500 is dropped and the server numbers the row, so the row count is the proof
// that it was added. In mode 1 the number is stored as given.
TEST_F(RecordsCustomer, ModeZeroLeavesNumberToTheServerModeOneStoresIt) {
  const long before = Rows("SELECT * FROM Customers");
  CCustomer c;
  // The select matches no row and returns 0, yet it leaves the table open, which is what AddNew
  // needs. The values are assigned after AddNew and written by Update.
  ASSERT_EQ(c.MoveFirst("SELECT * FROM Customers WHERE ID=-1"), 0);
  ASSERT_EQ(c.AddNew(), 1);
  c.Assign(NewCustomer(500, "Auto"));
  ASSERT_EQ(c.Update(0), 1);
  EXPECT_EQ(Rows("SELECT * FROM Customers"), before + 1);
  EXPECT_EQ(Rows("SELECT * FROM Customers WHERE ID=500"), 0);

  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS2);
  // This object must be made after the mode change, or it would still work on Customers.
  CCustomer d;
  ASSERT_EQ(d.MoveFirst("SELECT * FROM Customers2 WHERE ID=-1"), 0);
  ASSERT_EQ(d.AddNew(), 1);
  d.Assign(NewCustomer(500, "Given"));
  ASSERT_EQ(d.Update(0), 1);
  EXPECT_EQ(Value("SELECT * FROM Customers2 WHERE ID=500", "LastName"), "Given");
}

}  // namespace
