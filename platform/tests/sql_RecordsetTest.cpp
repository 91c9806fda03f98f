// Recordsets as the record-table base uses them: fixed row membership while walking and updating,
// pending puts, AddNew with defaults and identity, Delete, Clone and Find.
#include "platform/sql/Recordset.h"

#include <utility>
#include <vector>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlRecordset : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    conn.Execute("CREATE TABLE Servers (ID INT IDENTITY(1,1) NOT NULL, SrvNo INTEGER NOT NULL, "
                 "Name VARCHAR(20) NOT NULL DEFAULT ('Server'), Code CHAR(3) NOT NULL DEFAULT ('X'), "
                 "Wage MONEY NOT NULL DEFAULT (0), Active BIT NOT NULL DEFAULT (1), Started DATETIME NULL, "
                 "CONSTRAINT ServersPrimary PRIMARY KEY (SrvNo))");
    for (int i = 1; i <= 5; ++i)
      conn.ExecuteBound("INSERT Servers (SrvNo, Name) VALUES (?, ?)",
                        {Variant::FromI4(i * 10), Variant::FromText("Server " + std::to_string(i))});
  }
  // A table of the digits 0 to 9, for tables of many rows made from it.
  void MakeDigits() {
    conn.Execute("CREATE TABLE Digits (D INT NOT NULL)");
    for (int d = 0; d < 10; ++d) conn.Execute("INSERT Digits (D) VALUES (" + std::to_string(d) + ")");
  }
  std::vector<int> Walk(Recordset& rs) {
    std::vector<int> seen;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) seen.push_back(rs.GetValue("SrvNo").AsI4());
    return seen;
  }
};
// The tests that hold on both engines.
class SqlRecordsetEngines : public OnBothEngines<SqlRecordset> {};
BRENLO_ON_BOTH_ENGINES(SqlRecordsetEngines);

TEST_P(SqlRecordsetEngines, WalkingWhileUpdatingKeepsEveryRowOnce) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers ORDER BY SrvNo", CursorType::Dynamic, false);
  std::vector<int> seen;
  // Changing the ordering key moves each row behind the others; the walk must not meet it again.
  while (!rs.IsEOF()) {
    int no = rs.GetValue("SrvNo").AsI4();
    seen.push_back(no);
    rs.PutValue("SrvNo", Variant::FromI4(no + 1000));
    rs.Update();
    EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), no + 1000);
    rs.MoveNext();
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50}));
  EXPECT_EQ(Value("SELECT MIN(SrvNo) FROM Servers").AsI4(), 1010);
}

TEST_P(SqlRecordsetEngines, NavigationAndCounts) {
  Recordset rs;
  rs.Open(conn, "Servers", CursorType::Keyset, true);
  EXPECT_EQ(rs.RecordCount(), 5);
  EXPECT_FALSE(rs.IsBOF());
  rs.MoveLast();
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 50);
  rs.MovePrevious();
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 40);
  rs.Move(-3);
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 10);
  rs.Move(-1);
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_THROW(rs.MovePrevious(), SqlError);
  EXPECT_THROW(rs.GetValue("SrvNo"), SqlError);
  rs.Move(0);
  rs.MoveFirst();
  rs.Move(10);
  EXPECT_TRUE(rs.IsEOF());
  try {
    rs.MoveNext();
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Code(), kErrBof);
  }
  Recordset dyn;
  dyn.Open(conn, "SELECT SrvNo FROM Servers WHERE SrvNo > 100", CursorType::Dynamic, false);
  EXPECT_TRUE(dyn.IsEOF());
  EXPECT_TRUE(dyn.IsBOF());
  EXPECT_EQ(dyn.RecordCount(), -1);
  Recordset st;
  st.Open(conn, "SELECT * FROM Servers WHERE SrvNo >= 30", CursorType::Static, false);
  EXPECT_EQ(st.RecordCount(), 3);
  Recordset closed;
  EXPECT_TRUE(closed.IsEOF());
  EXPECT_THROW(closed.MoveFirst(), SqlError);
}

// Columns are found by name in any order and any case, row after row; of two fields of one name the
// first is the one found, also once the order of the look-ups has been learnt.
TEST_P(SqlRecordsetEngines, FieldsAreFoundInAnyOrderRowAfterRow) {
  Recordset rs;
  rs.Open(conn, "SELECT SrvNo, Name, Code, Name AS Other, SrvNo AS srvno FROM Servers ORDER BY SrvNo", CursorType::Dynamic, false);
  struct Look { const char* name; int index; };
  const std::vector<std::vector<Look>> orders = {
      {{"SrvNo", 0}, {"Name", 1}, {"Code", 2}, {"Other", 3}},
      {{"Code", 2}, {"SRVNO", 0}, {"other", 3}, {"Name", 1}, {"Name", 1}},
      {{"Other", 3}, {"srvno", 0}, {"Nope", -1}, {"Code", 2}},
      {{"Code", 2}, {"code", 2}, {"Other", 3}, {"OTHER", 3}, {"SrvNo", 0}, {"Name", 1}},
  };
  for (int row = 0; !rs.IsEOF(); ++row, rs.MoveNext())
    for (const auto& order : orders)
      for (const Look& l : order) {
        EXPECT_EQ(rs.FieldIndex(l.name), l.index) << l.name << " row " << row;
        if (l.index >= 0) {
          EXPECT_EQ(rs.GetValue(l.name).AsText(), rs.GetValue(l.index).AsText()) << l.name;
        }
      }
  // Opened again on other fields, the names are found among those.
  rs.Open(conn, "SELECT Name, Code, Wage, Active, SrvNo FROM Servers", CursorType::Dynamic, false);
  EXPECT_EQ(rs.FieldIndex("SrvNo"), 4);
  EXPECT_EQ(rs.FieldIndex("Name"), 0);
  EXPECT_EQ(rs.FieldIndex("Other"), -1);
}

// Byte arrays too: each row's are its own whatever the row before held (longer, NULL, empty), a
// BINARY(n) padded with zeros to n (on SQLite; the PostgreSQL engine keeps such a value as written).
TEST_P(SqlRecordsetEngines, EveryRowReadsItsOwnBytes) {
  conn.Execute("CREATE TABLE Blobs (K INT NOT NULL PRIMARY KEY, B BINARY(4) NULL, V VARBINARY(8) NULL, I IMAGE NULL)");
  conn.Execute("INSERT Blobs VALUES (1, 0x0102, 0x0A0B0C0D0E0F1011, 0x00FF00FF00FF00FF00FF)");
  conn.Execute("INSERT Blobs (K) VALUES (2)");
  conn.Execute("INSERT Blobs VALUES (3, 0x01020304, 0x07, 0x33)");
  conn.Execute("INSERT Blobs VALUES (4, 0x, 0x, 0x)");
  using Bytes = std::vector<uint8_t>;
  struct Row { int k; bool null; Bytes b, v, i; };
  const Row rows[] = {{1, false, {1, 2, 0, 0}, {10, 11, 12, 13, 14, 15, 16, 17}, {0, 255, 0, 255, 0, 255, 0, 255, 0, 255}},
                      {2, true, {}, {}, {}},
                      {3, false, {1, 2, 3, 4}, {7}, {0x33}},
                      {4, false, {0, 0, 0, 0}, {}, {}}};
  for (bool whole : {false, true}) {
    Recordset rs;
    rs.ReadWhole(whole);
    rs.Open(conn, "SELECT * FROM Blobs ORDER BY K", CursorType::Dynamic, false);
    for (int round = 0; round < 2; ++round) {   // forward, then backward over the values read before
      for (size_t n = 0; n < 4; ++n) {
        const Row& r = rows[round == 0 ? n : 3 - n];
        ASSERT_FALSE(rs.IsEOF() || rs.IsBOF());
        EXPECT_EQ(rs.GetValue("K").AsI4(), r.k);
        const std::pair<const char*, const Bytes*> columns[] = {{"B", &r.b}, {"V", &r.v}, {"I", &r.i}};
        for (const auto& [column, bytes] : columns) {
          if (OnPostgres() && *column == 'B') continue;
          const Variant v = rs.GetValue(column);
          EXPECT_EQ(v.Type(), r.null ? VarType::Null : VarType::Bytes) << column << " of " << r.k << " whole " << whole;
          EXPECT_EQ(v.RawBytes(), *bytes) << column << " of " << r.k << " whole " << whole;
        }
        if (round == 0) rs.MoveNext();
        else rs.MovePrevious();
      }
      if (round == 0) rs.MoveLast();
    }
  }
}

// Each row's values are those stored, whatever the row before held in the same columns (longer texts,
// NULLs, other kinds of text).
TEST_P(SqlRecordsetEngines, EveryRowReadsItsOwnValues) {
  conn.Execute("CREATE TABLE Mixed (K INT NOT NULL PRIMARY KEY, S SMALLINT NULL, B BIGINT NULL, F FLOAT NULL, "
               "M MONEY NULL, D DATETIME NULL, C CHAR(4) NULL, V VARCHAR(6) NULL, T BIT NULL)");
  conn.Execute("INSERT Mixed VALUES (1, -2, 9000000000, 2.5, 12.3456, '2001-02-03', 'ab', 'abcdef', 1)");
  conn.Execute("INSERT Mixed (K) VALUES (2)");
  conn.Execute("INSERT Mixed VALUES (3, 7, 1, -0.5, -1, '2002-03-04', 'wxyz', '\xE9t\xE9', 0)");
  conn.Execute("INSERT Mixed VALUES (4, 0, 0, 0, 0, '2003-04-05', '', '', 0)");
  struct Row { int k; const char* s; const char* b; const char* c; const char* v; };
  const Row rows[] = {{1, "-2", "9000000000", "ab  ", "abcdef"}, {2, nullptr, nullptr, nullptr, nullptr},
                      {3, "7", "1", "wxyz", "\xE9t\xE9"}, {4, "0", "0", "    ", ""}};
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Mixed ORDER BY K", CursorType::Dynamic, false);
  for (int round = 0; round < 2; ++round) {   // forward, then backward over the values read before
    for (size_t n = 0; n < 4; ++n) {
      const Row& r = rows[round == 0 ? n : 3 - n];
      ASSERT_FALSE(rs.IsEOF() || rs.IsBOF());
      EXPECT_EQ(rs.GetValue("K").AsI4(), r.k);
      const std::pair<const char*, const char*> texts[] = {{"S", r.s}, {"B", r.b}, {"C", r.c}, {"V", r.v}};
      for (const auto& [column, text] : texts) {
        const Variant v = rs.GetValue(column);
        if (!text) {
          EXPECT_TRUE(v.IsNull()) << column << " of " << r.k;
        } else {
          EXPECT_EQ(v.AsText(), text) << column << " of " << r.k;
        }
      }
      const bool null = r.s == nullptr;
      EXPECT_EQ(rs.GetValue("S").Type(), null ? VarType::Null : VarType::I2);
      EXPECT_EQ(rs.GetValue("B").Type(), null ? VarType::Null : VarType::I8);
      EXPECT_EQ(rs.GetValue("F").Type(), null ? VarType::Null : VarType::R8);
      EXPECT_EQ(rs.GetValue("M").Type(), null ? VarType::Null : VarType::Currency);
      EXPECT_EQ(rs.GetValue("D").Type(), null ? VarType::Null : VarType::Date);
      EXPECT_EQ(rs.GetValue("T").Type(), null ? VarType::Null : VarType::Bool);
      if (r.k == 1) {
        EXPECT_EQ(rs.GetValue("M").RawInt(), 123456);
        EXPECT_EQ(rs.GetValue("F").RawDouble(), 2.5);
        EXPECT_EQ(rs.GetValue("T").RawInt(), -1);
      }
      if (round == 0) rs.MoveNext();
      else rs.MovePrevious();
    }
    if (round == 0) rs.MoveLast();
  }
}

TEST_P(SqlRecordsetEngines, FieldsByNameAndPosition) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers WHERE SrvNo=10", CursorType::Dynamic, false);
  ASSERT_EQ(rs.FieldCount(), 7);
  EXPECT_EQ(rs.FieldName(2), "Name");
  EXPECT_EQ(rs.FieldIndex("wage"), 4);
  EXPECT_EQ(rs.FieldIndex("Nope"), -1);
  struct Case { const char* name; VarType type; long size; };
  const Case cases[] = {{"ID", VarType::I4, 4}, {"Name", VarType::Text, 20}, {"Code", VarType::Text, 3},
                        {"Wage", VarType::Currency, 8}, {"Active", VarType::Bool, 2}, {"Started", VarType::Date, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(rs.FieldType(rs.FieldIndex(c.name)), c.type) << c.name;
    EXPECT_EQ(rs.FieldDefinedSize(rs.FieldIndex(c.name)), c.size) << c.name;
  }
  EXPECT_EQ(rs.GetValue(3).AsText(), "X  ");
  EXPECT_EQ(rs.GetValue("Active").AsI4(), -1);
  EXPECT_TRUE(rs.GetValue("Started").IsNull());
  try {
    rs.GetValue("Nope");
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Code(), kErrItemNotFound);
  }
  EXPECT_FALSE(conn.Errors().empty());
}

TEST_P(SqlRecordsetEngines, PutsConvertTextsAndWaitForUpdate) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers WHERE SrvNo=20", CursorType::Dynamic, false);
  rs.PutValue("Wage", Variant::FromText("7.25"));
  rs.PutValue("Active", Variant::FromText("0"));
  rs.PutValue("Started", Variant::FromText("2024-03-01 08:30"));
  EXPECT_TRUE(rs.HasPendingChanges());
  EXPECT_EQ(rs.GetValue("Wage").AsCurrency(), 72500);  // the pending value reads back
  EXPECT_EQ(Value("SELECT Wage FROM Servers WHERE SrvNo=20").AsCurrency(), 0);
  rs.Update();
  EXPECT_FALSE(rs.HasPendingChanges());
  EXPECT_EQ(Value("SELECT Wage FROM Servers WHERE SrvNo=20").AsCurrency(), 72500);
  EXPECT_EQ(Value("SELECT Active FROM Servers WHERE SrvNo=20").AsI4(), 0);
  EXPECT_EQ(rs.GetValue("Started").Type(), VarType::Date);
  EXPECT_THROW(rs.PutValue("Wage", Variant::FromText("lots")), SqlError);
  EXPECT_THROW(rs.PutValue("Name", Variant::FromText("A name far too long for it")), SqlError);
  rs.PutValue("Name", Variant::FromText("Kept?"));
  rs.CancelUpdate();
  EXPECT_EQ(rs.GetValue("Name").AsText(), "Server 2");
}

TEST_P(SqlRecordsetEngines, AddNewLeavesDefaultsAndIdentityToTheServer) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers WHERE SrvNo=99", CursorType::Dynamic, false);
  ASSERT_TRUE(rs.IsEOF());
  rs.AddNew();
  EXPECT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.GetValue("Name").AsText(), "Server");  // the pending row reads at once
  EXPECT_TRUE(rs.GetValue("ID").IsEmpty());
  rs.PutValue("SrvNo", Variant::FromI4(99));
  rs.Update();
  EXPECT_EQ(rs.GetValue("ID").AsI4(), 6);
  EXPECT_EQ(rs.GetValue("Code").AsText(), "X  ");
  EXPECT_EQ(rs.GetValue("Active").AsI4(), -1);
  EXPECT_EQ(Value("SELECT IDENT_CURRENT('Servers')").AsI4(), 6);
  // A failing insert leaves the row pending, so that the caller can cancel it.
  rs.AddNew();
  rs.PutValue("SrvNo", Variant::FromI4(99));
  EXPECT_THROW(rs.Update(), SqlError);
  EXPECT_EQ(conn.Errors().back().number, 2627);
  rs.CancelUpdate();
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 99);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Servers").AsI4(), 6);
}

TEST_P(SqlRecordsetEngines, DeletedRowStaysCurrent) {
  Recordset rs;
  rs.Open(conn, "Servers", CursorType::Keyset, true);
  rs.MoveNext();
  rs.Delete();
  EXPECT_TRUE(rs.IsDeleted());
  EXPECT_FALSE(rs.IsEOF());
  EXPECT_THROW(rs.GetValue("SrvNo"), SqlError);
  rs.MoveNext();
  EXPECT_FALSE(rs.IsDeleted());
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 30);
  EXPECT_EQ(Walk(rs), (std::vector<int>{10, 30, 40, 50}));
  EXPECT_EQ(rs.RecordCount(), 4);
  // A row another connection deletes is passed over.
  conn.Execute("DELETE FROM Servers WHERE SrvNo=40");
  EXPECT_EQ(Walk(rs), (std::vector<int>{10, 30, 50}));
}

// A walk longer than the rows read at a time: each row once and in order, both ways and after a turn,
// and a row deleted behind the pages already read is passed over.
TEST_P(SqlRecordsetEngines, LongWalksMeetEachRowOnceInOrder) {
  MakeDigits();
  conn.Execute("CREATE TABLE Many (N INT NOT NULL PRIMARY KEY, Label VARCHAR(10) NULL)");
  conn.Execute("INSERT INTO Many (N, Label) SELECT a.D * 1000 + b.D * 100 + c.D * 10 + d.D, 'n' FROM Digits a, Digits b, "
               "Digits c, Digits d");
  Recordset rs;
  rs.Open(conn, "SELECT N, Label FROM Many ORDER BY N", CursorType::Keyset, false);
  ASSERT_EQ(rs.RecordCount(), 10000);
  conn.Execute("DELETE FROM Many WHERE N = 7000");
  int expected = 0, walked = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++walked, ++expected) {
    if (expected == 7000) ++expected;
    ASSERT_EQ(rs.GetValue("N").AsI4(), expected);
  }
  EXPECT_EQ(walked, 9999);
  walked = 0;
  for (rs.MoveLast(), expected = 9999; !rs.IsBOF(); rs.MovePrevious(), ++walked, --expected) {
    if (expected == 7000) --expected;
    ASSERT_EQ(rs.GetValue("N").AsI4(), expected);
  }
  EXPECT_EQ(walked, 9999);
  // Forward past the first rows read, back a little, then on again.
  rs.MoveFirst();
  rs.Move(600);
  EXPECT_EQ(rs.GetValue("N").AsI4(), 600);
  for (int k = 0; k < 300; ++k) rs.MovePrevious();
  EXPECT_EQ(rs.GetValue("N").AsI4(), 300);
  for (int k = 0; k < 5000; ++k) rs.MoveNext();
  EXPECT_EQ(rs.GetValue("N").AsI4(), 5300);
  EXPECT_EQ(rs.GetValue("Label").AsText(), "n");
}

// A row's values are those the cursor met when it reached the row, however late they are read: after
// its clones have read on through other pages, after a write, in any order and more than once.
TEST_P(SqlRecordsetEngines, ARowsValuesStandWhileItsClonesAndWritesMoveOn) {
  MakeDigits();
  conn.Execute("CREATE TABLE Many (N INT NOT NULL PRIMARY KEY, Label VARCHAR(10) NULL, Price MONEY NULL, Code CHAR(3) NULL)");
  conn.Execute("INSERT INTO Many (N, Label, Price, Code) SELECT a.D * 100 + b.D * 10 + c.D, 'n' + CAST(a.D * 100 + b.D * 10 + c.D AS VARCHAR(4)), "
               "a.D + 0.25, CASE WHEN c.D = 0 THEN NULL ELSE 'c' END FROM Digits a, Digits b, Digits c");
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Many ORDER BY N", CursorType::Keyset, false);
  rs.Move(300);   // beyond the first page of the server
  ASSERT_EQ(rs.Position(), 300);
  std::unique_ptr<Recordset> clone = rs.Clone();
  int walked = 0;   // pages read anew, from the first
  for (clone->MoveFirst(); !clone->IsEOF(); clone->MoveNext()) ASSERT_EQ(clone->GetValue("N").AsI4(), walked++);
  EXPECT_EQ(walked, 1000);
  conn.Execute("UPDATE Many SET Label = 'changed', Price = 9 WHERE N IN (300, 301)");
  // The row read at the move, its columns read last first and twice.
  EXPECT_TRUE(rs.GetValue("Code").IsNull());
  EXPECT_EQ(rs.GetValue("Price").RawInt(), 32500);
  EXPECT_EQ(rs.GetValue("Label").AsText(), "n300");
  EXPECT_EQ(rs.GetValue("Label").AsText(), "n300");
  EXPECT_EQ(rs.GetValue("N").AsI4(), 300);
  // The next row is read after the write; its values all at once as a reader of many rows takes them.
  rs.MoveNext();
  const std::vector<Variant>* row = rs.RowAsRead();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->size(), 4u);
  EXPECT_EQ((*row)[0].AsI4(), 301);
  EXPECT_EQ((*row)[1].AsText(), "changed");
  EXPECT_EQ((*row)[2].RawInt(), 90000);
  EXPECT_EQ((*row)[3].AsText(), "c  ");
  EXPECT_EQ(&rs.ValueAt(1), &(*row)[1]);
  // A walk back reads each row's every value as it stands.
  int expected = 301;
  for (; !rs.IsBOF(); rs.MovePrevious(), --expected) {
    ASSERT_EQ(rs.GetValue("N").AsI4(), expected);
    ASSERT_EQ(rs.GetValue("Code").IsNull(), expected % 10 == 0) << expected;
    if (expected < 300) {
      ASSERT_EQ(rs.GetValue("Label").AsText(), "n" + std::to_string(expected));
    }
  }
  EXPECT_EQ(expected, -1);
}

TEST_P(SqlRecordsetEngines, CloneReadsWhileTheOriginalAppends) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers", CursorType::Keyset, false);
  std::unique_ptr<Recordset> clone = rs.Clone();
  EXPECT_EQ(clone->GetValue("SrvNo").AsI4(), 10);
  clone->MoveNext();
  rs.AddNew();
  rs.PutValue("SrvNo", Variant::FromI4(60));
  rs.Update();
  EXPECT_EQ(clone->GetValue("SrvNo").AsI4(), 20);
  EXPECT_EQ(Walk(*clone), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 60);
}

TEST_P(SqlRecordsetEngines, FindSearchesBothWays) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers ORDER BY SrvNo", CursorType::Dynamic, false);
  // Each search starts on the row at position start and takes that row into account.
  struct Case { const char* criteria; int start; int direction; bool found; int srvNo; };
  const Case cases[] = {
      {"SrvNo = 30", 0, 1, true, 30},          {"Name = 'server 4 '", 0, 1, true, 40},
      {"SrvNo > 100", 0, 1, false, 0},         {"SrvNo = 10", 1, 1, false, 0},
      {"SrvNo > 30", 2, -1, false, 0},         {"Name LIKE 'Serv*5'", 0, 1, true, 50},
      {"SrvNo <= 20", 4, -1, true, 20},        {"[Name] <> 'Server 5'", 4, -1, true, 40},
      {"SrvNo >= 30", 2, -1, true, 30},
  };
  for (const Case& c : cases) {
    rs.MoveFirst();
    rs.Move(c.start);
    bool found = rs.Find(c.criteria, c.direction);
    EXPECT_EQ(found, c.found) << c.criteria;
    if (c.found) EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), c.srvNo) << c.criteria;
    else EXPECT_TRUE(c.direction > 0 ? rs.IsEOF() : rs.IsBOF()) << c.criteria;
  }
  rs.MoveFirst();
  EXPECT_THROW(rs.Find("SrvNo ~ 3", 1), SqlError);
  EXPECT_THROW(rs.Find("Nope = 3", 1), SqlError);
}

TEST_P(SqlRecordsetEngines, SubqueriesKeepTheRowsUpdatable) {
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Servers WHERE SrvNo > (SELECT MIN(SrvNo) FROM Servers) ORDER BY SrvNo DESC",
          CursorType::Dynamic, false);
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 50);
  rs.PutValue("Name", Variant::FromText("Top"));
  rs.Update();
  EXPECT_EQ(Value("SELECT Name FROM Servers WHERE SrvNo=50").AsText(), "Top");
  EXPECT_EQ(Walk(rs), (std::vector<int>{50, 40, 30, 20}));
}

TEST_F(SqlRecordset, WritesReachTheTableAfterAnotherDatabaseIsSelected) {
  Recordset rs;
  rs.Open(conn, "Servers", CursorType::Keyset, true);
  conn.Execute("CREATE DATABASE BRENLODBWRK USE BRENLODBWRK");
  rs.AddNew();
  rs.PutValue("SrvNo", Variant::FromI4(70));
  rs.Update();
  EXPECT_EQ(rs.GetValue("SrvNo").AsI4(), 70);
  rs.MoveFirst();
  rs.PutValue("Name", Variant::FromText("First"));
  rs.Update();
  conn.Execute("USE BRENLODB81");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Servers").AsI4(), 6);
  EXPECT_EQ(Value("SELECT Name FROM Servers WHERE SrvNo=10").AsText(), "First");
}

TEST_P(SqlRecordsetEngines, ClosingTheConnectionClosesItsRecordsets) {
  auto other = std::make_unique<Connection>();
  other->Open("Server=\\BRENLOSQL;Database=BRENLODB81");
  Recordset rs;
  rs.Open(*other, "Servers", CursorType::Keyset, true);
  std::unique_ptr<Recordset> clone = rs.Clone();
  other->Close();
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_TRUE(rs.IsEOF());
  try {
    rs.MoveNext();
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_EQ(e.Code(), kErrClosed);
  }
  other.reset();  // the connection itself is gone now
  EXPECT_THROW(clone->GetValue("SrvNo"), SqlError);
  EXPECT_EQ(clone->ActiveConnection(), nullptr);
  rs.Close();
}

TEST_F(SqlRecordset, JoinsAreReadOnlySnapshots) {
  Recordset rs;
  rs.Open(conn, "SELECT COUNT(*) AS N, MAX(Wage) AS M FROM Servers", CursorType::Static, false);
  EXPECT_EQ(rs.GetValue("N").AsI4(), 5);
  EXPECT_EQ(rs.FieldType(1), VarType::Currency);
  EXPECT_THROW(rs.PutValue("N", Variant::FromI4(1)), SqlError);
  EXPECT_THROW(rs.AddNew(), SqlError);
  Recordset missing;
  EXPECT_THROW(missing.Open(conn, "SELECT * FROM Nowhere", CursorType::Dynamic, false), SqlError);
  EXPECT_EQ(conn.Errors().back().number, 208);
  // A table name is only ever a name.
  EXPECT_THROW(missing.Open(conn, "Servers WHERE 1=0 --", CursorType::Keyset, true), SqlError);
  EXPECT_EQ(conn.Errors().back().number, 208);
  missing.Open(conn, "[Servers]", CursorType::Keyset, true);
  EXPECT_EQ(missing.RecordCount(), 5);
}

}  // namespace
}  // namespace brenlo::sql::testing
