// A keyed recordset on the server reads its rows a page at a time: by a range of ctids where the
// page's rows lie close together in the table (a table written in the order it is read, forward or
// backward), else each row by its ctid (rows written out of order, a filter that keeps few of them);
// its keys at open in binary where they are whole numbers or texts, else as texts. Whichever way,
// a walk meets the same rows: a row another writer changed shows its new values (also one changed
// after the open and before its page is read), a row deleted or given another key is gone, a row
// added is none of the recordset's, and the recordset's own writes show.
#include "platform/sql/Recordset.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sql/OleDate.h"
#include "platform/tests/sql_TestSupport.h"
#include "platform/text/Text.h"

namespace brenlo::sql::testing {
namespace {

constexpr int kPagedRows = 600;   // more than the first page (256) and the second (512)

// The kinds of key: a whole number (read in binary), a text and a number (in binary, a text with a
// letter of Windows-1252 outside ASCII), a time and a number (as texts).
struct PagedKeyKind {
  const char* name;
  const char* create;
  const char* insert;   // the values given for row No: No, Name, then the others
};
const PagedKeyKind kPagedKeys[] = {
    {"a whole number", "CREATE TABLE Items (No INT NOT NULL, Name VARCHAR(20) NOT NULL, CONSTRAINT ItemsPrimary PRIMARY KEY (No))",
     "INSERT Items (No, Name) VALUES (?, ?)"},
    {"a text and a number",
     "CREATE TABLE Items (Code CHAR(8) NOT NULL, No INT NOT NULL, Name VARCHAR(20) NOT NULL, "
     "CONSTRAINT ItemsPrimary PRIMARY KEY (Code, No))",
     "INSERT Items (No, Name, Code) VALUES (?, ?, ?)"},
    {"a time and a number",
     "CREATE TABLE Items (At DATETIME NOT NULL, No INT NOT NULL, Name VARCHAR(20) NOT NULL, "
     "CONSTRAINT ItemsPrimary PRIMARY KEY (At, No))",
     "INSERT Items (No, Name, At) VALUES (?, ?, ?)"},
};

// How the rows lie in the table against the recordset's order.
struct PagedLayout {
  const char* name;
  bool scattered;       // written in an order far from No's
  const char* select;   // the recordset's SELECT
};
const PagedLayout kPagedLayouts[] = {
    {"written in the order read", false, "SELECT * FROM Items ORDER BY No"},
    {"read backwards", false, "SELECT * FROM Items ORDER BY No DESC"},
    {"written out of order", true, "SELECT * FROM Items ORDER BY No"},
    {"one row in five kept by a filter", false, "SELECT * FROM Items WHERE No % 5 = 0 ORDER BY No"},
};

class SqlRecordsetServerPages : public SqlTest {
 protected:
  void SetUp() override {
    SqlTest::SetUp();
    if (IsSkipped()) return;
    other.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81;User Id=sa;Password=secret");
  }
  // The rows No 1..kPagedRows, in No's order or scattered (No = 1 + 7i mod kPagedRows: 7 and 600 share no factor).
  void Make(const PagedKeyKind& key, bool scattered) {
    conn.Execute(key.create);
    conn.BeginTrans();
    for (int i = 0; i < kPagedRows; ++i) {
      const int no = scattered ? 1 + (i * 7) % kPagedRows : i + 1;
      std::vector<Variant> values = {Variant::FromI4(no), Variant::FromText(brenlo::text::Format("Row %d", no))};
      if (std::string(key.name) == "a text and a number") values.push_back(Variant::FromText(no % 3 ? "C\xE9" : "K"));
      if (std::string(key.name) == "a time and a number")
        values.push_back(Variant::FromDate(OleDateFromParts(2026, 12, 20, 10, no % 60, 15.25)));
      conn.ExecuteBound(key.insert, values);
    }
    conn.CommitTrans();
  }
  // The rows a walk meets, "No:Name".
  static std::vector<std::string> Walk(Recordset& rs) {
    std::vector<std::string> rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) rows.push_back(rs.GetValue("No").AsText() + ":" + rs.GetValue("Name").AsText());
    return rows;
  }
  void Rename(int no, const std::string& name) {
    other.ExecuteBound("UPDATE Items SET Name = ? WHERE No = ?", {Variant::FromText(name), Variant::FromI4(no)});
  }

  Connection other;
};
class SqlRecordsetServerPagesOnServer : public OnBothEngines<SqlRecordsetServerPages> {};
INSTANTIATE_TEST_SUITE_P(Engines, SqlRecordsetServerPagesOnServer, ::testing::Values(Engine::Postgres), brenlo::testkit::EngineName);

TEST_P(SqlRecordsetServerPagesOnServer, EveryLayoutAndKeyMeetsTheSameRowsAsTheyNowAre) {
  for (const PagedKeyKind& key : kPagedKeys) {
    for (const PagedLayout& layout : kPagedLayouts) {
      SCOPED_TRACE(std::string(key.name) + ", " + layout.name);
      Make(key, layout.scattered);
      // What the walk is to meet, in the recordset's order.
      std::vector<int> order;
      for (int no = 1; no <= kPagedRows; ++no)
        if (std::string(layout.select).find("% 5") == std::string::npos || no % 5 == 0) order.push_back(no);
      if (std::string(layout.select).find("DESC") != std::string::npos) std::reverse(order.begin(), order.end());
      std::vector<std::string> names(kPagedRows + 1);
      for (int no = 1; no <= kPagedRows; ++no) names[static_cast<size_t>(no)] = brenlo::text::Format("Row %d", no);
      auto expected = [&](const std::vector<int>& gone) {
        std::vector<std::string> rows;
        for (int no : order)
          if (std::find(gone.begin(), gone.end(), no) == gone.end()) rows.push_back(std::to_string(no) + ":" + names[static_cast<size_t>(no)]);
        return rows;
      };
      // Rows of every page: the first (read at open), a middle one, the last.
      const int first = order[3], middle = order[order.size() / 2], late = order[order.size() - 2];

      Recordset rs;
      rs.Open(conn, layout.select, CursorType::Keyset, false);
      // Changed after the open, before the walk reaches their pages.
      Rename(middle, "Before");
      Rename(late, "Before too");
      names[static_cast<size_t>(middle)] = "Before";
      names[static_cast<size_t>(late)] = "Before too";
      EXPECT_EQ(Walk(rs), expected({}));
      EXPECT_EQ(rs.RecordCount(), static_cast<long>(order.size()));

      // Every row read once; then changed, deleted, given another key, added elsewhere.
      Rename(first, "Changed");
      Rename(late, "Twice");
      Rename(late, "Twice again");
      names[static_cast<size_t>(first)] = "Changed";
      names[static_cast<size_t>(late)] = "Twice again";
      const int deleted = order[1], moved = order[order.size() / 3];
      other.ExecuteBound("DELETE FROM Items WHERE No = ?", {Variant::FromI4(deleted)});
      other.ExecuteBound("UPDATE Items SET No = ? WHERE No = ?", {Variant::FromI4(moved + 10000), Variant::FromI4(moved)});
      std::vector<Variant> added = {Variant::FromI4(kPagedRows + 5), Variant::FromText("Added")};
      if (std::string(key.name) == "a text and a number") added.push_back(Variant::FromText("K"));
      if (std::string(key.name) == "a time and a number") added.push_back(Variant::FromDate(OleDateFromParts(2026, 12, 21, 9, 0, 0.5)));
      other.ExecuteBound(std::string(key.insert), added);
      EXPECT_EQ(Walk(rs), expected({deleted, moved}));
      EXPECT_EQ(rs.RecordCount(), static_cast<long>(order.size()));

      // A move by position lands on the row there as it now is, past a row gone.
      rs.MoveToPosition(static_cast<long>(order.size() / 2));
      ASSERT_FALSE(rs.IsEOF());
      EXPECT_EQ(rs.GetValue("Name").AsText(), "Before");
      rs.MoveToPosition(1);
      ASSERT_FALSE(rs.IsEOF());
      EXPECT_EQ(rs.GetValue("No").AsI4(), order[2]);
      EXPECT_EQ(rs.Position(), 2);

      // The recordset's own write, then the walk once more.
      rs.MoveToPosition(static_cast<long>(order.size() - 2));
      rs.PutValue("Name", Variant::FromText("Own"));
      rs.Update();
      names[static_cast<size_t>(late)] = "Own";
      EXPECT_EQ(Walk(rs), expected({deleted, moved}));
      EXPECT_EQ(Value("SELECT Name FROM Items WHERE No = " + std::to_string(late)).AsText(), "Own");
      rs.Close();
      conn.Execute("DROP TABLE Items");
    }
  }
}

// A page read by its range of ctids finds its rows by their keys; a row in the range that is none of the
// recordset's, whose key has a letter outside Windows-1252 (another program wrote it) and so reads as
// the key of one that is ('?'), is passed over.
TEST_P(SqlRecordsetServerPagesOnServer, ARowInTheRangeWhoseKeyReadsAsAnothersIsPassedOver) {
  conn.Execute("CREATE TABLE Coded (Code VARCHAR(4) NOT NULL, Name VARCHAR(20) NOT NULL, Kept INT NOT NULL, "
               "CONSTRAINT CodedPrimary PRIMARY KEY (Code))");
  conn.Execute("INSERT Coded (Code, Name, Kept) VALUES ('A', 'First', 1)");
  conn.Execute("INSERT Coded (Code, Name, Kept) VALUES (chr(261), 'Special', 0)");
  conn.Execute("INSERT Coded (Code, Name, Kept) VALUES ('?', 'Question', 1)");
  conn.Execute("INSERT Coded (Code, Name, Kept) VALUES ('Z', 'Last', 1)");
  Recordset rs;
  rs.Open(conn, "SELECT * FROM Coded WHERE Kept = 1 ORDER BY Code", CursorType::Keyset, false);
  std::vector<std::string> rows;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) rows.push_back(rs.GetValue("Code").AsText() + ":" + rs.GetValue("Name").AsText());
  EXPECT_EQ(rows, (std::vector<std::string>{"?:Question", "A:First", "Z:Last"}));
  rs.Close();
  conn.Execute("DROP TABLE Coded");
}

// While a walk goes through a page outside a transaction, the next page is asked for ahead. What
// happens meanwhile on the connection has it read again where it may be stale (the connection's own
// statement, the recordset's own write, a transaction), and another recordset asking for its own page
// takes the link's turn: whichever way, the walk meets the rows as they now are.
TEST_P(SqlRecordsetServerPagesOnServer, APageAskedForAheadIsReadAgainWhereTheConnectionChangedMeanwhile) {
  struct Meanwhile {
    const char* name;
    bool renamed;   // another connection renames the row ahead first, which the walk is to show
  };
  const Meanwhile kMeanwhile[] = {
      {"the connection's own statement on a row walked", true},
      {"the recordset's own write of its row", true},
      {"a transaction of the connection that renames the row ahead", false},
      {"another recordset of the connection walked whole", false},
      {"nothing", false},
  };
  const PagedLayout* kLayouts[] = {&kPagedLayouts[0], &kPagedLayouts[2]};   // read by range, by ctids
  for (const PagedLayout* layout : kLayouts) {
    for (const Meanwhile& m : kMeanwhile) {
      SCOPED_TRACE(std::string(layout->name) + ", " + m.name);
      Make(kPagedKeys[0], layout->scattered);
      std::vector<std::string> names(kPagedRows + 1);
      for (int no = 1; no <= kPagedRows; ++no) names[static_cast<size_t>(no)] = brenlo::text::Format("Row %d", no);
      // No of a row of the second page, of one walked, of the first page's last (all taken: nothing of
      // the page is left to be found stale)
      const int ahead = 300, walked = 5, at = 256;
      Recordset rs;
      rs.Open(conn, layout->select, CursorType::Keyset, false);
      for (int no = 1; no < at; ++no) rs.MoveNext();   // the second page asked for at the first page's second row
      ASSERT_EQ(rs.GetValue("No").AsI4(), at);
      if (m.renamed) {
        Rename(ahead, "Other");
        names[ahead] = "Other";
      }
      const std::string meanwhile = m.name;
      if (meanwhile == "the connection's own statement on a row walked") {
        conn.Execute("UPDATE Items SET Name = 'Own' WHERE No = " + std::to_string(walked));
        names[walked] = "Own";
      } else if (meanwhile == "the recordset's own write of its row") {
        rs.PutValue("Name", Variant::FromText("Own"));
        rs.Update();
        names[at] = "Own";
      } else if (meanwhile == "a transaction of the connection that renames the row ahead") {
        conn.BeginTrans();
        conn.Execute("UPDATE Items SET Name = 'In one' WHERE No = " + std::to_string(ahead));
        conn.CommitTrans();
        names[ahead] = "In one";
      } else if (meanwhile == "another recordset of the connection walked whole") {
        Recordset second;
        second.Open(conn, "SELECT * FROM Items ORDER BY No DESC", CursorType::Keyset, false);
        EXPECT_EQ(Walk(second).size(), static_cast<size_t>(kPagedRows));
      }
      std::vector<std::string> rows, expected;
      for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back(rs.GetValue("No").AsText() + ":" + rs.GetValue("Name").AsText());
      for (int no = at; no <= kPagedRows; ++no) expected.push_back(std::to_string(no) + ":" + names[static_cast<size_t>(no)]);
      EXPECT_EQ(rows, expected);
      EXPECT_EQ(Walk(rs), [&] {
        std::vector<std::string> all;
        for (int no = 1; no <= kPagedRows; ++no) all.push_back(std::to_string(no) + ":" + names[static_cast<size_t>(no)]);
        return all;
      }());
      rs.Close();
      conn.Execute("DROP TABLE Items");
    }
  }
}

// A page asked for ahead that the server cannot read (a column of the recordset dropped by another
// connection meanwhile) fails where the walk reaches it, as a page read then fails, inside a transaction
// (where none is asked for ahead) and outside; the connection then runs its statements as before.
TEST_P(SqlRecordsetServerPagesOnServer, APageAskedForAheadThatFailsFailsWhereTheWalkReachesIt) {
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a transaction" : "outside a transaction");
    Make(kPagedKeys[0], false);
    conn.Execute("ALTER TABLE Items ADD Extra INT NULL");
    Recordset rs;
    rs.Open(conn, "SELECT No, Name, Extra FROM Items ORDER BY No", CursorType::Keyset, false);
    other.Execute("ALTER TABLE Items DROP COLUMN Extra");
    if (inTransaction) conn.BeginTrans();
    long walked = 1;
    bool failed = false;
    try {
      for (rs.MoveNext(); !rs.IsEOF(); rs.MoveNext()) ++walked;
    } catch (const SqlError&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(walked, 256);   // the first page's rows, read before the column went
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Items").AsI4(), kPagedRows);
    conn.Execute("UPDATE Items SET Name = 'After' WHERE No = 1");
    if (inTransaction) conn.CommitTrans();
    EXPECT_EQ(Value("SELECT Name FROM Items WHERE No = 1").AsText(), "After");
    rs.Close();
    conn.Execute("DROP TABLE Items");
  }
}

}  // namespace
}  // namespace brenlo::sql::testing
