// Record routines, column defaults and seed rows, colours, the data-load record and offer codes.
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class RoutinesTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Exec("CREATE TABLE R (K INT NOT NULL PRIMARY KEY, T VARCHAR(10) NULL, Price MONEY NOT NULL DEFAULT 0, "
         "Flag BIT NOT NULL DEFAULT 1, Note VARCHAR(10) NOT NULL DEFAULT 'n', Pic IMAGE NULL)");
    Exec("INSERT INTO R (K, T) VALUES (1, NULL) INSERT INTO R (K, T) VALUES (2, 'A')");
  }
  ado::Connection& C() { return *Module1().SharedConnection; }
};

TEST_F(RoutinesTest, ChangeDetection) {
  ado::Recordset rs;
  rs.Open("SELECT * FROM R ORDER BY K", C());
  EXPECT_FALSE(RecordChanged(rs));
  rs.Put("T", Variant::Null());                 // NULL to NULL
  EXPECT_FALSE(RecordChanged(rs));
  rs.Put("T", Variant::FromText(""));           // NULL to "" is a change
  EXPECT_TRUE(RecordChanged(rs));
  rs.CancelUpdate();
  std::vector<uint8_t> pic(40000, 7);
  rs.Put("Pic", Variant::FromBytes(pic));
  rs.Update();
  pic.back() = 8;
  rs.Put("Pic", Variant::FromBytes(pic));       // differs in its last byte only
  EXPECT_TRUE(RecordChanged(rs));
  EXPECT_TRUE(BinaryFieldChanged(rs.Fields("Pic")));
  rs.CancelUpdate();
  rs.MoveLast();
  rs.MoveNext();
  EXPECT_FALSE(RecordChanged(rs));              // at EOF
}

TEST_F(RoutinesTest, SaveQuestion) {
  struct Case { bool closing; int answer; bool result, saved; unsigned buttons; std::string after; } cases[] = {
      {false, IDYES, true, true, MB_YESNOCANCEL, "B"},
      {false, IDNO, true, false, MB_YESNOCANCEL, "A"},
      {false, IDCANCEL, false, false, MB_YESNOCANCEL, "B"},
      {true, IDNO, true, false, MB_YESNO, "A"},
  };
  for (auto& c : cases) {
    Exec("UPDATE R SET T='A' WHERE K=2");
    ado::Recordset rs;
    rs.Open("SELECT * FROM R WHERE K=2", C());
    rs.Put("T", Variant::FromText("B"));
    Module1().ClosingTable = c.closing;
    prompter.boxes.clear();
    prompter.styles.clear();
    prompter.answers = {c.answer};
    bool save = false;
    EXPECT_EQ(AskSaveChanges(rs, save), c.result);
    EXPECT_EQ(save, c.saved);
    ASSERT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
    EXPECT_EQ(prompter.styles[0], c.buttons | MB_ICONQUESTION);
    EXPECT_EQ(rs.Get("T").AsText(), c.after);
    rs.CancelUpdate();
  }
  Module1().ClosingTable = false;
  ado::Recordset rs;
  rs.Open("SELECT * FROM R WHERE K=2", C());
  rs.Put("T", Variant::FromText("C"));
  prompter.answers = {IDYES};
  EXPECT_TRUE(ConfirmSaveChanges(rs));
  EXPECT_EQ(C().Sql().QueryValue("SELECT T FROM R WHERE K=2").AsText(), "C");
}

TEST_F(RoutinesTest, CopiesCountsAndDeleteAll) {
  ado::Recordset copy;
  EXPECT_TRUE(RecordsetCopyStructure(copy, "SELECT K, T, Price FROM R"));
  EXPECT_TRUE(RecordsetCopyRows(copy, "SELECT K, T, Price FROM R ORDER BY K"));
  ASSERT_EQ(copy.FieldCount(), 3);
  EXPECT_EQ(copy.Fields(2).Type, ado::adCurrency);
  copy.MoveFirst();
  EXPECT_EQ(copy.Get("K").AsI4(), 1);
  EXPECT_TRUE(copy.Get("T").IsNull());
  copy.MoveNext();
  EXPECT_EQ(copy.Get("T").AsText(), "A");
  ado::Recordset empty;
  RecordsetCopyStructure(empty, "SELECT * FROM R");
  EXPECT_TRUE(RecordsetCopyRows(empty, "SELECT * FROM R WHERE K=99"));
  EXPECT_TRUE(empty.IsEOF() && empty.IsBOF());
  // From a query already open: its fields, then its rows from the current one on.
  ado::Recordset source, fromOpen;
  source.Open("SELECT K, T FROM R ORDER BY K DESC", C());
  EXPECT_TRUE(RecordsetCopyStructure(fromOpen, source));
  EXPECT_TRUE(RecordsetCopyRows(fromOpen, source));
  ASSERT_EQ(fromOpen.FieldCount(), 2);
  EXPECT_EQ(fromOpen.Fields(1).Name, "T");
  fromOpen.MoveFirst();
  EXPECT_EQ(fromOpen.Get("T").AsText(), "A");
  fromOpen.MoveNext();
  EXPECT_EQ(fromOpen.Get("K").AsI4(), 1);
  fromOpen.MoveNext();
  EXPECT_TRUE(fromOpen.IsEOF());
  EXPECT_EQ(TableRowCount("R"), 2);
  EXPECT_EQ(TableRowCount("NoSuchTable"), 0);
  EXPECT_EQ(TableRowCount("R; DROP TABLE R"), 0);
  ado::Recordset all;
  all.Open("SELECT * FROM R", C());
  RecordsetDeleteAll(all);
  EXPECT_EQ(TableRowCount("R"), 0);
}

TEST_F(RoutinesTest, ColumnDefaultsNeverTouchARealRow) {
  Exec("INSERT INTO R (K, T, Price, Flag) VALUES (99999, 'real', 5, 0)");
  ado::Recordset rs;
  rs.Open("SELECT * FROM R WHERE K=3", C());
  rs.AddNew();
  rs.Put("K", Variant::FromI4(3));
  FillColumnDefaults("R", "K", rs);
  EXPECT_EQ(rs.Get("K").AsI4(), 3);
  EXPECT_EQ(rs.Get("Price").AsDecimal().ToDouble(), 0);
  EXPECT_TRUE(rs.Get("Flag").AsBool());
  EXPECT_EQ(rs.Get("Note").AsText(), "n");
  rs.Update();
  EXPECT_EQ(C().Sql().QueryValue("SELECT T FROM R WHERE K=99999").AsText(), "real");
  // Defaults rows: saved from one record, loaded into the next; created from the defaults when missing.
  ado::Recordset src;
  src.Open("SELECT * FROM R WHERE K=2", C());
  SaveRecordAsDefaults("R", "K", "77", src);
  ado::Recordset next;
  next.Open("SELECT * FROM R WHERE K=4", C());
  next.AddNew();
  LoadDefaultsIntoRecord("R", "K", "77", next);
  EXPECT_EQ(next.Get("T").AsText(), "A");
  next.CancelUpdate();
  next.AddNew();
  LoadDefaultsIntoRecord("R", "K", "78", next);
  EXPECT_EQ(next.Get("Note").AsText(), "n");
  EXPECT_EQ(C().Sql().QueryValue("SELECT COUNT(*) FROM R WHERE K=78").AsI4(), 1);
}

TEST_F(RoutinesTest, SeedRows) {
  Exec("CREATE TABLE S (No SMALLINT NOT NULL, Sub SMALLINT NOT NULL DEFAULT 0, Name VARCHAR(20) NULL)");
  EXPECT_TRUE(EnsureRowByNumber("SELECT * FROM S", "No", 1));
  EXPECT_FALSE(EnsureRowByNumber("SELECT * FROM S", "No", 1));
  EXPECT_TRUE(EnsureRowByTwoNumbers("SELECT * FROM S", "No", "Sub", 2, 1));
  EXPECT_FALSE(EnsureRowByTwoNumbers("SELECT * FROM S", "No", "Sub", 2, 1));
  Exec("CREATE TABLE SV (FieldName VARCHAR(20) NOT NULL, FieldIndex INT NOT NULL)");
  EXPECT_TRUE(EnsureRowByTextAndNumber("SELECT * FROM SV", "FieldName", "FieldIndex", "Cat'egory", 1));
  EXPECT_FALSE(EnsureRowByTextAndNumber("SELECT * FROM SV", "FieldName", "FieldIndex", "Cat'egory", 1));
  EXPECT_EQ(C().Sql().QueryValue("SELECT COUNT(*) FROM S").AsI4(), 2);
}

TEST(OfferScanCode, Parts) {
  struct Case { std::string code; bool ok; std::string kind, n, t, i; } cases[] = {
      {"OG#N12#T3#", true, "OG#", "N12#", "T3#", ""},
      {"OG#N12", true, "OG#", "", "", ""},
      {"XX#N12#", false, "", "", "", ""},
      {"ID#N1#N2#", true, "ID#", "N2#", "", ""},
      {"IT#I5#Q1#T2#", true, "IT#", "", "T2#", "I5#"},
  };
  for (auto& c : cases) {
    std::string kind = "x", n = "x", t = "x", i = "x";
    EXPECT_EQ(ParseOfferScanCode(c.code, kind, n, t, i), c.ok) << c.code;
    EXPECT_EQ(kind, c.kind) << c.code;
    EXPECT_EQ(n, c.n) << c.code;
    EXPECT_EQ(t, c.t) << c.code;
    EXPECT_EQ(i, c.i) << c.code;
  }
}

TEST_F(RoutinesTest, ColoursFileAndTable) {
  Exec("DELETE FROM SysValues WHERE FieldName='Colour'");
  EXPECT_FALSE(WriteColoursFile());
  for (int i = 1; i <= 70; ++i)
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('Colour', " + std::to_string(i) + ", " +
         std::to_string(i * 16) + ")");
  EXPECT_TRUE(WriteColoursFile());
  EXPECT_TRUE(Module1().ColoursLoaded);
  EXPECT_EQ(Module1().Colours[64], 1024);
  EXPECT_EQ(Module1().Colours[65], 0);
  const std::string file = File(brenlo::paths::FindNoCase(root.Root(), "Data") + "/Colours.TXT");
  EXPECT_EQ(file.rfind("# 1\r\n00000010\r\n", 0), 0u) << file.substr(0, 40);
  EXPECT_NE(file.find("00000400\r\n"), std::string::npos);
  EXPECT_EQ(file.find("00000410"), std::string::npos);
}

TEST_F(RoutinesTest, DataLoadRecord) {
  RecordDataLoadSource("Quil Restore", "D:\\BACKUP\\site.7z", "");
  RecordDataLoadSource("Quil Restore", "D:\\BACKUP\\site.7z", "");
  brenlo::sql::Connection op;
  op.Open(Module1().OperationalConnectionString);
  op.UseDatabase("BrenloDB82");
  EXPECT_EQ(op.QueryValue("SELECT COUNT(*) FROM TillVars WHERE FieldName LIKE 'DBLoad%'").AsI4(), 4);
  EXPECT_EQ(op.QueryValue("SELECT SValue FROM TillVars WHERE FieldName='DBLoadFile'").AsText(), "site.7z");
  EXPECT_EQ(op.QueryValue("SELECT SValue FROM TillVars WHERE FieldName='DBLoadTime'").AsText(), "12/11/2026 16:35");
}

}  // namespace
}  // namespace brenlo::manager::test
