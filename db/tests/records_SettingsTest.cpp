// Settings record classes: the one system settings row and its SysFlags, the per-till rows with their
// packed audit levels and options and the lines kept beside the record, printers, key-value rows.
#include <cstring>
#include <string>

#include "db/records/SettingsRecords.h"
#include "db/tests/records_Support.h"

namespace {

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

class RecordsSettings : public recordstest::RecordsDbTest {};

// 397312 is 0x61000. The record's own field shows the low sixteen bits, 0x1000, while m_SysFlags
// holds the full value.
TEST_F(RecordsSettings, SystemFlagsAboveSixteenBitsSurviveASave) {
  ASSERT_TRUE(Sql("INSERT INTO CfgSys (Numb, Vatr, SysFlags) VALUES (1, 'AB', 397312)"));   // 0x61000
  CCfgSys s;
  ASSERT_EQ(s.Load(), 1);
  EXPECT_EQ(s.m_Rec.SysFlags, 0x1000);
  EXPECT_EQ(s.m_SysFlags, 0x61000u);
  cfgsys_def rec = s.m_Rec;
  rec.SysFlags = 0x0007;
  rec.Tills = 6;
  // This object never loaded the row, so the stored flags must come from the database during the
  // save. The record's 0x0007 is not merged in either: the column stays 0x61000 while Tills is
  // updated.
  CCfgSys other;
  ASSERT_EQ(other.AddUpdate(rec), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys", "SysFlags"), 0x61000);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys", "Tills"), 6);
}

// The number 5 in the record is not used as a key: the row is stored as number 1, and the second
// save updates it instead of adding another. With no earlier row, SysFlags starts at 0.
TEST_F(RecordsSettings, SystemRowIsOneRowNumberedOne) {
  cfgsys_def rec{};
  rec.Numb = 5;
  std::strcpy(rec.Vatr, "A");
  rec.Vatv[0] = 17.5f;
  CCfgSys s;
  ASSERT_EQ(s.AddUpdate(rec), 1);
  rec.Vatv[0] = 20.0f;
  ASSERT_EQ(s.AddUpdate(rec), 1);
  EXPECT_EQ(Rows("SELECT * FROM CfgSys"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys", "Numb"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys", "SysFlags"), 0);
  CCfgSys t;
  ASSERT_EQ(t.Equ(1), 1);
  EXPECT_FLOAT_EQ(t.m_Rec.Vatv[0], 20.0f);
}

// A lookup for number 1 would miss this row and a second one would be added. The save takes the
// existing row whatever its number and renumbers it from 3 to 1.
TEST_F(RecordsSettings, SystemRowIsUpdatedWhateverItsStoredNumber) {
  ASSERT_TRUE(Sql("INSERT INTO CfgSys (Numb, Vatr, Tills) VALUES (3, 'A', 2)"));
  cfgsys_def rec{};
  std::strcpy(rec.Vatr, "A");
  rec.Tills = 4;
  CCfgSys s;
  ASSERT_EQ(s.AddUpdate(rec), 1);
  EXPECT_EQ(Rows("SELECT * FROM CfgSys"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys", "Tills"), 4);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys", "Numb"), 1);
}

class RecordsTill : public RecordsSettings {
 protected:
  void SetUp() override {
    RecordsSettings::SetUp();
    if (HasFatalFailure()) return;
    // Some values go beyond 0 and 1 on purpose: Valid 2 and ForexAllow 5 show whether an option is
    // read by its low bit or by being nonzero.
    ASSERT_TRUE(Sql("INSERT INTO CfgTills (TillNo, Name, RMess4, RMess6, BMess6, AuditTrn, LogitItm, AuditAll,"
                    " Valid, ItmRct, ForexAllow) VALUES (1, 'Front', '', 'Sixth receipt line', 'Sixth bill line',"
                    " 3, 2, 1, 2, 1, 5)"));
  }
};

// Audit levels take two bits each, AuditTrn in bits 0 and 1 and LogitItm in bits 6 and 7, so 3 and
// 2 must come back without spilling into their neighbours.
TEST_F(RecordsTill, AuditLevelsAndOptionsPackIntoTheirBits) {
  CCfgTill t;
  ASSERT_EQ(t.Equ(1), 1);
  EXPECT_EQ(t.m_Rec.AuditFlags & 0x0003, 3);                     // AuditTrn
  EXPECT_EQ((t.m_Rec.AuditFlags >> 6) & 0x0003, 2);              // LogitItm
  EXPECT_NE(t.m_Rec.AuditFlags & TILLAUDIT_ALL, 0);
  EXPECT_EQ(t.m_Rec.OptFlags & TILLOPT_VALID, 0);                // Valid 2: its low bit is 0
  EXPECT_NE(t.m_Rec.OptFlags & TILLOPT_ITMRCT, 0);
  EXPECT_NE(t.m_Rec.OptFlags & TILLOPT_FOREXALLOW, 0);           // a BIT set by any nonzero value

  cfgtill_def rec = t.m_Rec;
  // One more option is set to show that the save unpacks the whole value: StayDown becomes 1 and
  // the others keep their state. Valid, stored as 2, was read as clear and is therefore written as
  // 0.
  rec.OptFlags |= TILLOPT_STAYDOWN;
  ASSERT_EQ(t.AddUpdate(rec), 1);
  const std::string row = "SELECT * FROM CfgTills WHERE TillNo=1";
  EXPECT_EQ(IntValue(row, "AuditTrn"), 3);
  EXPECT_EQ(IntValue(row, "LogitItm"), 2);
  EXPECT_EQ(IntValue(row, "AuditAll"), 1);
  EXPECT_EQ(IntValue(row, "Valid"), 0);
  EXPECT_EQ(IntValue(row, "StayDown"), 1);
  EXPECT_EQ(IntValue(row, "ItmRct"), 1);
  EXPECT_NE(IntValue(row, "ForexAllow"), 0);
}

// Line indexes count from 0, so 5 is the sixth line, which is held beside the record. An index
// outside the range returns empty text, never null, so callers can use the result directly.
TEST_F(RecordsTill, SixthMessageLinesAreReadButNeverWritten) {
  CCfgTill t;
  ASSERT_EQ(t.Equ(1), 1);
  EXPECT_STREQ(t.GetRctMess(5), "Sixth receipt line");
  EXPECT_STREQ(t.GetBillMess(5), "Sixth bill line");
  EXPECT_STREQ(t.GetRctMess(6), "");
  EXPECT_STREQ(t.GetRctMess(-1), "");
  EXPECT_STREQ(t.GetRctMess(0), "");
  EXPECT_EQ(t.IsExtendedRctMess(), 1);

  // Both lines are changed before the save, and just the one inside the record reaches the row.
  std::strcpy(t.m_RMess6, "changed");
  std::strcpy(t.m_Rec.RMess[0], "First");
  ASSERT_EQ(t.Update(0), 1);
  EXPECT_EQ(Value("SELECT * FROM CfgTills WHERE TillNo=1", "RMess6"), "Sixth receipt line");
  EXPECT_EQ(Value("SELECT * FROM CfgTills WHERE TillNo=1", "RMess1"), "First");
}

// Index 2 is the third line and does not count as extended; index 4 is the fifth and does. Bill
// and receipt lines are judged separately.
TEST(RecordsCfgTill, ExtendedMessageNeedsLineFourFiveOrSix) {
  CCfgTill t;
  std::strcpy(t.m_Rec.BMess[2], "third");
  EXPECT_EQ(t.IsExtendedBillMess(), 0);
  std::strcpy(t.m_Rec.BMess[4], "fifth");
  EXPECT_EQ(t.IsExtendedBillMess(), 1);
  EXPECT_EQ(t.IsExtendedRctMess(), 0);
}

// The sixth line is copied although an ordinary save leaves it out, so the copy has to carry more
// than the record. The name of forty characters shows that long text is not cut.
TEST_F(RecordsTill, CopyMakesTheSameRowUnderAnotherTill) {
  ASSERT_TRUE(Sql("UPDATE CfgTills SET Name='A till name of forty characters, exactly' WHERE TillNo=1"));
  CCfgTill t;
  ASSERT_EQ(t.Copy(1, 3), 1);
  const std::string row = "SELECT * FROM CfgTills WHERE TillNo=3";
  EXPECT_EQ(Value(row, "Name"), "A till name of forty characters, exactly");
  EXPECT_EQ(Value(row, "RMess6"), "Sixth receipt line");
  EXPECT_EQ(IntValue(row, "AuditTrn"), 3);
  EXPECT_EQ(Rows("SELECT * FROM CfgTills"), 2);
  // A missing source row returns 0 and leaves no half-made row for the target till.
  EXPECT_EQ(t.Copy(9, 4), 0);
  EXPECT_EQ(Rows("SELECT * FROM CfgTills"), 2);
}

// Till and name together form the key, so the second save updates the row and the same name under
// till 1 is not found. The quote in the name must be doubled wherever it enters a statement.
TEST_F(RecordsSettings, PrinterIsLookedUpByTillAndName) {
  cfgprt_def rec{};
  rec.Active = 1;
  rec.TillNo = 2;
  std::strcpy(rec.Name, "O'KITCHEN");
  std::strcpy(rec.Port, "COM2");
  rec.Link = -1;
  CPrinter p;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  rec.Chan = 4;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Rows("SELECT * FROM Printers"), 1);
  CPrinter q;
  ASSERT_EQ(q.Equ(2, "O'KITCHEN"), 1);
  EXPECT_EQ(q.m_Rec.Chan, 4);
  EXPECT_EQ(q.m_Rec.Link, -1);
  EXPECT_EQ(q.m_Rec.Active, 1);
  EXPECT_EQ(q.Equ(1, "O'KITCHEN"), 0);
}

// The type of the third argument selects the column: an int sets iValue, text sets sValue and a
// double sets fValue. The five-argument form sets all three at once.
TEST_F(RecordsSettings, SysValueFormsSetOnlyTheValuesTheyName) {
  CSysValue v;
  ASSERT_EQ(v.AddUpdate("Tax'Code", 1, 42), 1);
  // This select is raw SQL, so the quote is doubled by hand, while AddUpdate and Equ take the
  // plain name.
  const std::string row = "SELECT * FROM SysValues WHERE FieldName='Tax''Code' AND FieldIndex=1";
  EXPECT_EQ(IntValue(row, "iValue"), 42);
  EXPECT_EQ(Value(row, "sValue"), "");
  ASSERT_EQ(v.AddUpdate("Tax'Code", 1, "text"), 1);
  ASSERT_EQ(v.AddUpdate("Tax'Code", 1, 2.5), 1);
  EXPECT_EQ(IntValue(row, "iValue"), 42);
  EXPECT_EQ(Value(row, "sValue"), "text");
  ASSERT_EQ(v.AddUpdate("Tax'Code", 2, "all", 7, 1.5), 1);
  EXPECT_EQ(Rows("SELECT * FROM SysValues"), 2);

  CSysValue w;
  ASSERT_EQ(w.Equ("Tax'Code", 1), 1);
  EXPECT_EQ(w.m_Rec.fValue, 2.5);
  ASSERT_EQ(w.Equ("Tax'Code", 2), 1);
  EXPECT_EQ(w.m_Rec.iValue, 7);
  EXPECT_EQ(w.m_Rec.fValue, 1.5);
  EXPECT_EQ(w.m_Rec.sValue, "all");
  // The field name must match as a whole; the beginning of a stored name is not enough.
  EXPECT_EQ(w.Equ("Tax", 1), 0);
}

}  // namespace
