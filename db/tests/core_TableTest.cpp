// Record-table base: opening, navigation and typed field access on a real table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/tests/core_Support.h"

namespace {

using kwdbtest::CItem;
using kwdbtest::CountLogLines;

class CoreTable : public kwdbtest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(DBExec(kwdbtest::kCreateItems), 1);
  }
  void Rows() {
    ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty, Flag, Ratio, Img, Big) VALUES "
                     "(1, 'abcdef', 0.125, NULL, 1, NULL, 0x01020304, 9000000000)"),
              1);
    ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty, Flag, Ratio, Img) VALUES "
                     "(2, 'ab  ', -0.125, 5, 0, 2.5, 0x000102030405060708090A0B0C0D0E0F)"),
              1);
    ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name, Price, Qty) VALUES (3, 'c', 19.99, 7)"), 1);
    kwdbtest::ClearLog();
  }
};
class CoreTableEngines : public brenlo::testkit::OnBothEngines<CoreTable> {};
BRENLO_ON_BOTH_ENGINES(CoreTableEngines);

TEST_P(CoreTableEngines, EmptyTableKeepsTheStructure) {
  CItem t;
  t.m_Rec.id = 77;
  EXPECT_EQ(t.MoveFirst(), 0);
  EXPECT_EQ(t.m_Rec.id, 77);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.OpenRS("SELECT * FROM Items WHERE ID = 1"), 1);
  EXPECT_NE(t.EndOfFile(), 0);
  EXPECT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 1"), 0);
  EXPECT_EQ(t.m_Loads, 0);
}

TEST_P(CoreTableEngines, WalkForwardBackwardAndFind) {
  Rows();
  CItem t;
  ASSERT_EQ(t.MoveFirst(), 1);
  EXPECT_EQ(t.m_Rec.id, 1);
  EXPECT_STREQ(t.m_Rec.name, "abcdef");
  EXPECT_EQ(t.MoveNext(), 1);
  EXPECT_EQ(t.MoveNext(), 1);
  EXPECT_EQ(t.m_Rec.id, 3);
  EXPECT_EQ(t.MoveNext(), 0);
  EXPECT_NE(t.EndOfFile(), 0);
  EXPECT_EQ(t.MoveLast(), 1);
  EXPECT_EQ(t.m_Rec.id, 3);
  EXPECT_EQ(t.MovePrevious(), 1);
  EXPECT_EQ(t.m_Rec.id, 2);
  EXPECT_EQ(t.MovePrevious(), 1);
  EXPECT_EQ(t.MovePrevious(), 0);
  EXPECT_NE(t.BOF(), 0);

  ASSERT_EQ(t.MoveFirst(nullptr), 1);   // the recordset already open
  EXPECT_EQ(t.m_Rec.id, 1);
  const int loads = t.m_Loads;
  EXPECT_EQ(t.Move(0), 1);
  EXPECT_EQ(t.m_Loads, loads);
  EXPECT_EQ(t.Move(2), 1);
  EXPECT_EQ(t.m_Rec.id, 3);
  EXPECT_EQ(t.Move(-2), 1);
  EXPECT_EQ(t.m_Rec.id, 1);
  EXPECT_EQ(t.Move(-1), 0);
  ASSERT_EQ(t.MoveFirst(nullptr), 1);
  EXPECT_EQ(t.Move(5), 0);

  ASSERT_EQ(t.MoveFirst(), 1);
  EXPECT_EQ(t.Find("Name = 'c'", 1), 1);
  EXPECT_EQ(t.m_Rec.id, 3);
  EXPECT_EQ(t.Find("Name = 'zz'", -1), 0);   // a backward search without a match
  ASSERT_EQ(t.MoveLast("SELECT * FROM Items WHERE ID < 3 ORDER BY ID"), 1);
  EXPECT_EQ(t.m_Rec.id, 2);
  EXPECT_EQ(t.Find("ID = 9", 1), 0);
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(t.Count("SELECT * FROM Items WHERE ID > 1"), 2);
  EXPECT_EQ(CountLogLines("Error"), 0);
}

// A reader's walk by one statement (OpenRSRead) loads the rows a walk by id loads, in the query's
// order, and on SQLite takes no change: the puts of an Update are refused and reported, the row left as
// it was (on the server the rows come in pages as for any walk).
TEST_P(CoreTableEngines, RowsOpenedForReadingLoadAsRowsReadByIdAndTakeNoChange) {
  Rows();
  const char* queries[] = {"SELECT * FROM Items", "SELECT * FROM Items WHERE ID > 1 ORDER BY Price DESC",
                           "SELECT TOP(2) ID, Name, Qty, Price FROM Items ORDER BY Name"};
  for (const char* sql : queries) {
    SCOPED_TRACE(sql);
    auto walk = [](CItem& t, int first) {
      std::string rows;
      for (int more = first; more; more = t.MoveNext())
        rows += std::to_string(t.m_Rec.id) + "," + t.m_Rec.name + "," + std::to_string(t.m_Rec.price) + "," +
                std::to_string(t.m_Rec.qty) + ";";
      return rows;
    };
    CItem byId, read;
    const std::string expected = walk(byId, byId.MoveFirst(sql));
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(read.OpenRSRead(sql), 1);
    EXPECT_EQ(walk(read, read.MoveFirst(nullptr)), expected);
    EXPECT_EQ(read.MovePrevious(), 1);   // and back
    EXPECT_EQ(read.m_Loads, byId.m_Loads + 1);
  }
  EXPECT_EQ(CountLogLines("Error"), 0);
  if (OnPostgres()) return;
  CItem read;
  ASSERT_EQ(read.OpenRSRead("SELECT * FROM Items WHERE ID = 3"), 1);
  ASSERT_EQ(read.MoveFirst(nullptr), 1);
  read.m_Rec.qty = 70;
  read.Update(0);
  EXPECT_GT(CountLogLines("Error"), 0);
  CItem after;
  ASSERT_EQ(after.OpenGet("SELECT * FROM Items WHERE ID = 3"), 1);
  EXPECT_EQ(after.m_Rec.qty, 7);
}

// Rows read one by one as the statement steps (ReadEach) load as the rows of a walk by id, in the
// query's order, until each() answers 0; a table open before is closed first; a SELECT that fails is
// reported and loads nothing.
TEST_P(CoreTableEngines, RowsReadEachLoadAsRowsReadByIdUntilEnough) {
  Rows();
  const auto line = [](const CItem& t) {
    return std::to_string(t.m_Rec.id) + "," + t.m_Rec.name + "," + std::to_string(t.m_Rec.price) + "," +
           std::to_string(t.m_Rec.qty) + ";";
  };
  const char* queries[] = {"SELECT * FROM Items", "SELECT * FROM Items WHERE ID > 1 ORDER BY Price DESC",
                           "SELECT TOP(2) ID, Name, Qty, Price FROM Items ORDER BY Name",
                           "SELECT * FROM Items WHERE ID > 10"};
  for (const char* sql : queries) {
    SCOPED_TRACE(sql);
    CItem byId, each;
    std::vector<std::string> expected, read;
    for (int more = byId.MoveFirst(sql); more; more = byId.MoveNext()) expected.push_back(line(byId));
    ASSERT_EQ(each.OpenTable(), 1);
    ASSERT_EQ(each.ReadEach(sql, [&] {
      read.push_back(line(each));
      return 1;
    }), 1);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(each.m_Loads, static_cast<int>(expected.size()));
    EXPECT_EQ(each.IsOpen(), 0);
    int seen = 0;
    ASSERT_EQ(each.ReadEach(sql, [&] { return ++seen < 2 ? 1 : 0; }), 1);
    EXPECT_EQ(seen, std::min<int>(2, static_cast<int>(expected.size())));
  }
  EXPECT_EQ(CountLogLines("Error"), 0);
  CItem t;
  int calls = 0;
  EXPECT_EQ(t.ReadEach("SELECT * FROM NoSuchTable", [&] { return ++calls; }), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_GT(CountLogLines("Error"), 0);
  EXPECT_EQ(t.ReadEach(nullptr, [&] { return ++calls; }), 0);
}

TEST_P(CoreTableEngines, ClosedTableFailures) {
  CItem t;
  EXPECT_EQ(t.MoveNext(), 0);   // reported
  EXPECT_EQ(CountLogLines("Table [Items] error 800a0e78 "), 1);   // the recordset is closed
  kwdbtest::ClearLog();
  EXPECT_EQ(t.EndOfFile(), 1);   // not reported
  EXPECT_EQ(t.Move(1), 0);
  EXPECT_EQ(t.Count("SELECT * FROM NoSuchTable"), -1);
  EXPECT_EQ(CountLogLines("Error at 7 "), 1);
}

TEST_P(CoreTableEngines, IntegerReaders) {
  Rows();
  CItem t;
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  int i = 5;
  EXPECT_EQ(t.GetField("Qty", i), 1);   // NULL reads as 0
  EXPECT_EQ(i, 0);
  EXPECT_EQ(t.GetField("Flag", i), 1);   // a set BIT reads as -1
  EXPECT_EQ(i, -1);
  long l = 0;
  EXPECT_EQ(t.GetField("ID", l), 1);
  EXPECT_EQ(l, 1);
  unsigned short us = 0;
  EXPECT_EQ(t.GetField("Flag", us), 1);
  EXPECT_EQ(us, 65535);
  unsigned char uc = 0;
  EXPECT_EQ(t.GetField("Flag", uc), 1);
  EXPECT_EQ(uc, 0xFF);
  short s = 0;
  EXPECT_EQ(t.GetField("ID", s), 1);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(t.IsSet("Flag"), -1);
  int flags = 1;
  EXPECT_EQ(t.GetFieldBit("Flag", 4, flags), 1);
  EXPECT_EQ(flags, 5);
  uint64_t big = 0;
  EXPECT_EQ(t.GetField("Big", big), 1);
  EXPECT_EQ(big, 9000000000ULL);

  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 2"), 1);
  flags = 1;
  EXPECT_EQ(t.GetFieldBit("Flag", 4, flags), 1);   // a zero value leaves the flags
  EXPECT_EQ(flags, 1);
  big = 11;
  EXPECT_EQ(t.GetField("Big", big), 0);   // NULL: output unchanged
  EXPECT_EQ(big, 11u);
  EXPECT_EQ(CountLogLines("Error"), 0);
}

TEST_P(CoreTableEngines, AmountsAndDoubles) {
  Rows();
  CItem t;
  ASSERT_EQ(t.MoveFirst(), 1);
  int amount = 0;
  EXPECT_EQ(t.GetFieldAmt("Price", amount), 1);
  EXPECT_EQ(amount, 13);   // 0.125 rounds half away from zero
  double d = 3;
  // A NULL read as a double is reported and leaves the output; the walk is not broken by it.
  EXPECT_EQ(t.GetField("Ratio", d), 0);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(CountLogLines("Table [Items] error 80020005 Type mismatch."), 1);
  EXPECT_EQ(t.GetFieldAmt("Ratio", amount), 0);
  EXPECT_EQ(amount, 13);
  ASSERT_EQ(t.MoveNext(), 1);
  EXPECT_EQ(t.GetFieldAmt("Price", amount), 1);
  EXPECT_EQ(amount, -13);
  EXPECT_EQ(t.GetFieldDec("Ratio", d), 1);
  EXPECT_EQ(d, 2.5);
  ASSERT_EQ(t.MoveNext(), 1);
  EXPECT_EQ(t.m_Rec.price, 1999);
}

TEST_P(CoreTableEngines, TextAndByteReaders) {
  Rows();
  CItem t;
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  char buf[16];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(t.GetField("Name", buf, 4), 1);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(t.GetField("Name", buf, 1), 1);
  EXPECT_STREQ(buf, "");
  uint8_t bytes[16] = {};
  int length = 10;
  EXPECT_EQ(t.GetField("Img", bytes, length), 1);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(bytes[3], 4);
  int size = 0;
  EXPECT_EQ(t.GetFieldSize("Img", size), 1);
  EXPECT_EQ(size, 4);
  length = 10;
  EXPECT_EQ(t.GetField("Name", bytes, length), 0);   // not a byte array

  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 2"), 1);
  EXPECT_EQ(t.GetField("Name", buf, 10), 1);
  EXPECT_STREQ(buf, "ab");   // trailing blanks removed
  std::string text;
  EXPECT_EQ(t.GetField("Name", text), 1);
  EXPECT_EQ(text, "ab  ");   // kept as stored
  length = 10;
  EXPECT_EQ(t.GetField("Img", bytes, length), 1);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(bytes[9], 9);
  EXPECT_EQ(t.IsNull("Stamp"), 1);
  EXPECT_EQ(t.IsNull("Name"), 0);
  EXPECT_EQ(t.GetFieldType("Stamp"), 1);
  EXPECT_EQ(t.GetFieldType("Name"), 8);
  EXPECT_EQ(CountLogLines("Error"), 0);

  // A byte array read whole into a vector, longer then shorter; anything else leaves it as it was.
  std::vector<uint8_t> whole = {7};
  EXPECT_EQ(t.GetField("Img", whole), 1);
  EXPECT_EQ(whole, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 1"), 1);
  EXPECT_EQ(t.GetField("Img", whole), 1);
  EXPECT_EQ(whole, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(t.GetField("Name", whole), 0);
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 3"), 1);
  EXPECT_EQ(t.GetField("Img", whole), 0);   // NULL
  EXPECT_EQ(whole, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(CountLogLines("Error"), 0);
}

// A record that puts a value while its row loads reads back what it put, not the row as read; a
// column it does not know is reported and the rest of the row still loads.
class CPuttingItem : public CItem {
 public:
  int StructureTo() override {
    GetField("ID", id);
    if (IsNull("Qty")) SetField("Qty", 99);
    GetField("Qty", qty);
    unknownRead = GetField("NoSuchColumn", unknown);
    GetField("Name", name);
    return 1;
  }
  int id = 0, qty = 0, unknown = -1, unknownRead = -1;
  std::string name;
};

TEST_P(CoreTableEngines, ARowPutWhileItLoadsReadsWhatWasPut) {
  Rows();
  CPuttingItem t;
  struct Case { int id, qty; const char* name; };
  const Case cases[] = {{1, 99, "abcdef"}, {2, 5, "ab  "}, {3, 7, "c"}};
  ASSERT_EQ(t.OpenTable(), 1);
  ASSERT_EQ(t.MoveFirst(nullptr), 1);
  for (const Case& c : cases) {
    EXPECT_EQ(t.id, c.id);
    EXPECT_EQ(t.qty, c.qty) << c.id;
    EXPECT_EQ(t.name, c.name) << c.id;
    EXPECT_EQ(t.unknownRead, 0);
    EXPECT_EQ(t.unknown, -1);
    t.MoveNext();
  }
  EXPECT_EQ(CountLogLines("Error at 9 "), 3);
}

// A row read by ReadEach takes no put: the record reads the row as read, the put and an unknown column
// reported, the rest of the row loaded.
TEST_P(CoreTableEngines, ARowReadEachTakesNoPut) {
  Rows();
  CPuttingItem t;
  struct Case { int id, qty; const char* name; };
  const Case cases[] = {{1, 0, "abcdef"}, {2, 5, "ab  "}, {3, 7, "c"}};
  size_t k = 0;
  ASSERT_EQ(t.ReadEach("SELECT * FROM Items ORDER BY ID", [&] {
    EXPECT_LT(k, std::size(cases));
    if (k >= std::size(cases)) return 0;
    const Case& c = cases[k++];
    EXPECT_EQ(t.id, c.id);
    EXPECT_EQ(t.qty, c.qty) << c.id;
    EXPECT_EQ(t.name, c.name) << c.id;
    EXPECT_EQ(t.unknownRead, 0);
    EXPECT_EQ(t.unknown, -1);
    return 1;
  }), 1);
  EXPECT_EQ(k, std::size(cases));
  EXPECT_EQ(CountLogLines("Table [Items] error 800a0cc1 "), 3);   // the unknown column of each row
  EXPECT_EQ(CountLogLines("Table [Items] error 800a0cb3 "), 1);   // the put of row 1: not updatable
}

TEST_P(CoreTableEngines, UnknownColumnsAreReported) {
  Rows();
  CItem t;
  ASSERT_EQ(t.MoveFirst(), 1);
  int value = 42;
  EXPECT_EQ(t.GetField("NoSuchColumn", value), 0);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(CountLogLines("Error at 9 "), 1);
  EXPECT_EQ(t.GetFieldType("NoSuchColumn"), -1);
  EXPECT_EQ(t.IsNull("NoSuchColumn"), 1);
  EXPECT_EQ(t.SetField("NoSuchColumn", 1), 0);
  EXPECT_EQ(CountLogLines("Error at 10 "), 1);
  int32_t code = 0;
  std::string text;
  DBGetError(code, text);
  EXPECT_NE(code, 0);
}

TEST_P(CoreTableEngines, WritersAndDates) {
  Rows();
  CItem t;
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 3"), 1);
  SYSTEMTIME st{};
  EXPECT_EQ(t.GetField("Stamp", st), 0);   // NULL cannot be a date
  EXPECT_EQ(CountLogLines("Error"), 1);
  EXPECT_EQ(CountLogLines("Thread "), 1);

  SYSTEMTIME when{2024, 2, 4, 29, 13, 45, 30, 0};
  EXPECT_EQ(t.SetField("Stamp", when), 1);
  EXPECT_EQ(t.SetFieldAmt("Price", 1999), 1);
  EXPECT_EQ(t.SetFieldNull("Qty"), 1);
  EXPECT_EQ(t.SetField("Ratio", 0.5), 1);
  EXPECT_EQ(t.SetFieldDec("Ratio", 0.29), 1);
  const uint8_t img[3] = {9, 8, 7};
  EXPECT_EQ(t.SetField("Img", img, 3), 1);
  EXPECT_EQ(t.SetField("Big", static_cast<uint64_t>(12345678901ULL)), 1);
  SYSTEMTIME bad{2023, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_EQ(t.SetField("Stamp", bad), 0);
  EXPECT_EQ(CountLogLines("Error"), 2);
  t.m_Rec.price = 1999;
  t.m_Rec.qty = 0;
  ASSERT_EQ(t.Update(0), 1);

  brenlo::sql::Connection& c = KWDBApp().GetConnection(0)->Connection();
  EXPECT_EQ(c.QueryValue("SELECT Price FROM Items WHERE ID = 3").AsCurrency(), 199900);
  EXPECT_EQ(c.QueryValue("SELECT Big FROM Items WHERE ID = 3").AsI8(), 12345678901LL);
  ASSERT_EQ(t.OpenGet("SELECT * FROM Items WHERE ID = 3"), 1);
  SYSTEMTIME back{};
  EXPECT_EQ(t.GetField("Stamp", back), 1);
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wDayOfWeek, 4);
  EXPECT_EQ(back.wHour, 13);
  EXPECT_EQ(back.wMinute, 45);
  EXPECT_EQ(back.wSecond, 30);
  double ratio = 0;
  EXPECT_EQ(t.GetField("Ratio", ratio), 1);
  EXPECT_DOUBLE_EQ(ratio, 0.29);
  int32_t amount = 0;
  EXPECT_EQ(t.GetFieldAmt("Price", amount), 1);
  EXPECT_EQ(amount, 1999);
}

}  // namespace
