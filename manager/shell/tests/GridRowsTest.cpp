// Rows the main grid adds, changes and deletes itself: the band's adapter is asked and told, every
// change goes through the band's recordset (so the adapter checks rights and scripts it for the tills),
// and rows are found by their key columns.
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class GridRowsTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    Exec("DELETE FROM Depts");
    Exec("INSERT INTO Depts (DptNo, Name) VALUES (1, 'Food') INSERT INTO Depts (DptNo, Name) VALUES (2, 'Drink')");
    // Their group (the column's default), which the departments' own adapter asks for.
    Exec("DELETE FROM Groups WHERE GrpNo=1 INSERT INTO Groups (GrpNo, Name) VALUES (1, 'Wet')");
  }
  GridDepts* Open() {
    auto adapter = std::make_unique<GridDepts>();
    GridDepts* a = adapter.get();
    EXPECT_TRUE(frame->OpenTable(std::move(adapter), Variant::FromText("")));
    return a;
  }
  int Column(const std::string& key) { return frame->ColumnOfKey(0, key); }
  long Count(const std::string& where) {
    return static_cast<long>(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM Depts WHERE " + where).AsI4());
  }
  std::string Script() { return File("UPDSQL/NOW/QuilDepts.SQL"); }
};

TEST_F(GridRowsTest, NewRowIsAskedFilledCheckedThenWrittenAndScripted) {
  GridDepts* depts = Open();
  EXPECT_TRUE(frame->GridMayAdd());
  EXPECT_EQ(frame->NewGridRow(0), nullptr);
  // Nothing typed yet: leaving the row writes nothing.
  ASSERT_TRUE(frame->GridStartInsert(0));
  EXPECT_EQ(depts->log, (std::vector<std::string>{"BeforeInsert", "AfterInsert 3 group 1"}));
  EXPECT_FALSE(frame->GridCommitInsert(0));
  // A row without a name is refused before it is written and stays as typed.
  ASSERT_TRUE(frame->GridSetNewCell(0, Column("Name"), Variant::Null()));
  EXPECT_FALSE(frame->GridCommitInsert(0));
  EXPECT_EQ(depts->log.back(), "BeforeRowUpdate refused");
  ASSERT_NE(frame->NewGridRow(0), nullptr);
  EXPECT_EQ(frame->NewGridRow(0)->Cell("DptNo").AsI4(), 3);
  EXPECT_EQ(Count("DptNo=3"), 0);
  ASSERT_TRUE(frame->GridSetNewCell(0, Column("Name"), Variant::FromText("Wine")));
  ASSERT_TRUE(frame->GridCommitInsert(0));
  EXPECT_EQ(frame->NewGridRow(0), nullptr);
  EXPECT_EQ(Count("DptNo=3 AND Name='Wine'"), 1);
  EXPECT_EQ(frame->Adodc1.Recordset()->RecordCount(), 3);   // the list read again
  const std::string script = Script();
  EXPECT_EQ(script.rfind("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n", 0), 0u) << script;
  EXPECT_NE(script.find("Wine"), std::string::npos) << script;
  // A refused start leaves no row; a cancel drops the typed one.
  depts->refuseInsert = true;
  EXPECT_FALSE(frame->GridStartInsert(0));
  EXPECT_EQ(frame->NewGridRow(0), nullptr);
  depts->refuseInsert = false;
  ASSERT_TRUE(frame->GridSetNewCell(0, Column("Name"), Variant::FromText("Gone")));
  frame->GridCancelInsert(0);
  EXPECT_FALSE(frame->GridCommitInsert(0));
  EXPECT_EQ(Count("Name='Gone'"), 0);
}

// A department added in the grid takes the next number (department 0 counts) and the lowest group
// above 0, or group 1 when there is none.
TEST_F(GridRowsTest, NewDepartmentsNumber) {
  const struct {
    const char* depts;
    const char* groups;
    int dept, group;
  } cases[] = {{"0", "", 1, 1}, {"0,7", "0,5,3", 8, 3}, {"", "0", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.depts) + " / " + c.groups);
    Exec("DELETE FROM Depts DELETE FROM Groups");
    for (const std::string table : {"Depts", "Groups"}) {
      std::string list = table == "Depts" ? c.depts : c.groups;
      for (size_t p = 0; !list.empty();) {
        const size_t comma = list.find(',', p);
        const std::string n = list.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
        Exec(table == "Depts" ? "INSERT INTO Depts (DptNo, Name) VALUES (" + n + ", 'D')"
                              : "INSERT INTO Groups (GrpNo, Name) VALUES (" + n + ", 'G')");
        if (comma == std::string::npos) break;
        p = comma + 1;
      }
    }
    GridRow row;
    row.keys = {"DptNo", "GrpNo", "Name"};
    row.values.resize(3);
    clsDepts().AfterInsert(&row);
    EXPECT_EQ(row.Cell("DptNo").AsI4(), c.dept);
    EXPECT_EQ(row.Cell("GrpNo").AsI4(), c.group);
    EXPECT_TRUE(row.Cell("Name").IsEmpty());
  }
}

// A key typed into the first cell of the add row gives way to the number the adapter sets; typed once
// the row is started, it stays.
TEST_F(GridRowsTest, TypedKeyGivesWayToTheAdaptersNumber) {
  Open();
  ASSERT_EQ(Column("DptNo"), 0);
  ASSERT_TRUE(frame->GridSetNewCell(0, 0, Variant::FromText("55")));
  EXPECT_EQ(frame->NewGridRow(0)->Cell("DptNo").AsI4(), 3);
  ASSERT_TRUE(frame->GridSetNewCell(0, 0, Variant::FromText("55")));
  EXPECT_EQ(frame->NewGridRow(0)->Cell("DptNo").AsText(), "55");
  frame->GridCancelInsert(0);
  // Another first cell typed: kept.
  ASSERT_TRUE(frame->GridSetNewCell(0, Column("Name"), Variant::FromText("Wine")));
  EXPECT_EQ(frame->NewGridRow(0)->Cell("Name").AsText(), "Wine");
}

TEST_F(GridRowsTest, CellChangesPassTheRowEventAndAreScripted) {
  GridDepts* depts = Open();
  ASSERT_TRUE(frame->GridMayEdit());
  EXPECT_FALSE(frame->GridUpdateCell(0, 2, Column("Name"), Variant::FromText("")));
  EXPECT_EQ(depts->log.back(), "BeforeRowUpdate refused");
  EXPECT_EQ(Count("DptNo=2 AND Name='Drink'"), 1);
  ASSERT_TRUE(frame->GridUpdateCell(0, 2, Column("Name"), Variant::FromText("Drinks")));
  EXPECT_EQ(Count("DptNo=2 AND Name='Drinks'"), 1);
  EXPECT_NE(Script().find("Drinks"), std::string::npos) << Script();
}

// Each row is confirmed by the adapter; No keeps that row and the rest.
TEST_F(GridRowsTest, DeletesAreConfirmedEachAndScripted) {
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (3, 'Wine')");
  Open();
  ASSERT_TRUE(frame->GridMayDelete());
  prompter.answers = {IDYES, IDNO};
  EXPECT_EQ(frame->GridDeleteRows(0, {1, 3, 2}), 1);
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"Confirm delete", "Confirm delete"}));
  EXPECT_EQ(Count("1=1"), 2);
  EXPECT_EQ(Count("DptNo=3"), 0);   // the last row went first
  EXPECT_EQ(frame->Adodc1.Recordset()->RecordCount(), 2);
  EXPECT_NE(Script().find("-->TIMESTAMP: 12/11/2026 16:35\r\n"), std::string::npos) << Script();
  EXPECT_EQ(frame->GridDeleteRows(0, {9}), 0);
}

// What the grid may do itself comes from the adapter and the user's rights, at the list's load; an
// operation the adapter keeps from the grid leaves the others to the rights.
TEST_F(GridRowsTest, RulesFollowTheAdapterAndTheRights) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, Permit4) "
       "VALUES ('Clerk', 'Departments', 1, 1, 0, 1)");
  const struct {
    const char* user;
    bool gridAdapter;
    bool edit, add, remove;
    int refused = 0;   // an operation the adapter alone keeps from the grid
  } cases[] = {{"ko", true, true, true, true}, {"ko", false, false, false, false}, {"clerk", true, true, false, true},
               {"ko", true, false, true, true, 2}, {"ko", true, true, false, true, 3}, {"ko", true, true, true, false, 4},
               {"clerk", true, false, false, true, 2}, {"clerk", true, true, false, true, 3}, {"clerk", true, true, false, false, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user) + (c.gridAdapter ? " grid" : " plain") + " without " + std::to_string(c.refused));
    ASSERT_TRUE(db->LoginDo0(c.user, ""));
    frame->CloseCurrentTable();
    class PlainDepts : public clsDepts {
      bool GridAllowed(int) override { return false; }
    };
    class DeptsRefusing : public clsDepts {
     public:
      explicit DeptsRefusing(int op) : op_(op) {}
      bool GridAllowed(int op) override { return op != op_; }
     private:
      int op_;
    };
    if (c.refused) ASSERT_TRUE(frame->OpenTable(std::make_unique<DeptsRefusing>(c.refused), Variant::FromText("")));
    else if (c.gridAdapter) Open();
    else ASSERT_TRUE(frame->OpenTable(std::make_unique<PlainDepts>(), Variant::FromText("")));
    EXPECT_EQ(frame->GridMayEdit(), c.edit);
    EXPECT_EQ(frame->GridMayAdd(), c.add);
    EXPECT_EQ(frame->GridMayDelete(), c.remove);
    EXPECT_EQ(frame->GridStartInsert(0), c.add);
    EXPECT_EQ(frame->GridUpdateCell(0, 1, Column("Name"), Variant::FromText("Food")), c.edit);
  }
  frame->CloseCurrentTable();
  EXPECT_FALSE(frame->GridMayAdd());
  EXPECT_EQ(frame->NewGridRow(0), nullptr);
}

// A child row added in the second band gets its parent's key from the band and the list comes back on
// the same parent.
TEST_F(GridRowsTest, ChildRowsAddedUnderTheirParent) {
  Exec("CREATE TABLE P (PNo INT NOT NULL PRIMARY KEY, PName VARCHAR(20) NULL)");
  Exec("CREATE TABLE E (PNo INT NOT NULL, ENo INT NOT NULL, EText VARCHAR(20) NULL)");
  Exec("INSERT INTO P VALUES (1, 'one') INSERT INTO P VALUES (2, 'two') INSERT INTO E VALUES (2, 1, 'a')");
  class Entries : public clsDBTable {
   public:
    int inserts = 0;
    void BeforeInsert(int&) override { ++inserts; }
    void AfterInsert(GridRow* row) override { row->SetCell("ENo", Variant::FromI4(2)); }
  } entries;
  class Parents : public clsDBTable {
   public:
    clsDBTable* entries = nullptr;
    clsDBTable* child() override { return entries; }
    bool GridAllowed(int) override { return true; }
    std::string PermitCategory() const override { return "Departments"; }
    void ListLoad(const brenlo::sql::Variant&) override {
      Frame()->GridLoad(*this, "SHAPE {SELECT * FROM P ORDER BY PNo} APPEND ({SELECT * FROM E ORDER BY ENo} RELATE PNo TO PNo) AS Chapter1",
                        true);
    }
  };
  auto parents = std::make_unique<Parents>();
  parents->entries = &entries;
  ASSERT_TRUE(frame->OpenTable(std::move(parents), Variant::FromText("")));
  ASSERT_EQ(grid.BandCount(), 2);
  auto list = frame->Adodc1.Recordset();
  list->SetBookmark(2);
  frame->Adodc2.SetRecordset(list->Chapter("Chapter1"));
  ASSERT_TRUE(frame->GridSetNewCell(1, frame->ColumnOfKey(1, "EText"), Variant::FromText("b")));
  EXPECT_EQ(entries.inserts, 1);
  ASSERT_TRUE(frame->GridCommitInsert(1));
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM E WHERE PNo=2 AND ENo=2 AND EText='b'").AsI4(), 1);
  EXPECT_EQ(frame->Adodc1.Recordset()->Get("PNo").AsI4(), 2);
  EXPECT_EQ(frame->Adodc2.Recordset()->RecordCount(), 2);
}

TEST_F(GridRowsTest, RowsFoundByTheirKeyColumns) {
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (12, 'Wine  ')");
  Open();
  const struct {
    const char* key;
    long bookmark;
  } byNumber[] = {{"1", 1}, {"12", 3}, {"2", 2}, {"7", 0}, {"", 0}};
  for (const auto& c : byNumber) EXPECT_EQ(frame->FindRowByKey(0, c.key), c.bookmark) << c.key;
  // Several key columns are joined by "," in column order; with none tagged the first column is the
  // key. Text compares without regard to case and trailing blanks.
  frame->GridKeyColumns(0, "Name");
  EXPECT_EQ(frame->FindRowByKey(0, "12,wine"), 3);
  EXPECT_EQ(frame->FindRowByKey(0, "Wine"), 0);
  for (int c = 0; c < grid.ColumnCount(0); ++c) grid.SetColumnTag(0, c, "");
  EXPECT_EQ(frame->FindRowByKey(0, "2"), 2);
  EXPECT_EQ(frame->FindRowByKey(1, "2"), 0);   // no second band
}

}  // namespace
}  // namespace brenlo::manager::test
