// The recordset layer: field types and sizes, original values, bookmarks, clones, Find, the change
// events, memory recordsets, the two SHAPE forms and the data control.
#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class RecordsetTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Exec("CREATE TABLE T (K INT NOT NULL PRIMARY KEY, S SMALLINT NULL, F FLOAT NULL, M MONEY NULL, B BIT NULL, "
         "BI BIGINT NULL, C CHAR(4) NULL, N DECIMAL(9,2) NULL, D DATETIME NULL, V VARCHAR(20) NULL, I IMAGE NULL)");
    Exec("CREATE TABLE P (PNo INT NOT NULL PRIMARY KEY, PName VARCHAR(20) NULL)");
    Exec("CREATE TABLE E (PNo INT NOT NULL, ENo INT NOT NULL, EText VARCHAR(20) NULL)");
    Exec("INSERT INTO P VALUES (1, 'one') INSERT INTO P VALUES (2, 'two')");
    Exec("INSERT INTO E VALUES (1, 1, 'a') INSERT INTO E VALUES (2, 1, 'b') INSERT INTO E VALUES (1, 2, 'c')");
  }
  ado::Connection& C() { return *Module1().SharedConnection; }
};

TEST_F(RecordsetTest, FieldTypesFromTheDeclaredColumns) {
  ado::Recordset rs;
  rs.Open("SELECT * FROM T", C());
  struct Case { const char* name; int type; long size; } cases[] = {
      {"K", 3, 4}, {"S", 2, 2}, {"F", 5, 8}, {"M", 6, 8}, {"B", 11, 2}, {"BI", 20, 8},
      {"C", 129, 4}, {"N", 131, 19}, {"D", 135, 8}, {"V", 200, 20}, {"I", 205, 2147483647L},
  };
  ASSERT_EQ(rs.FieldCount(), 11);
  for (auto& c : cases) {
    EXPECT_EQ(rs.Fields(c.name).Type, c.type) << c.name;
    EXPECT_EQ(rs.Fields(c.name).DefinedSize, c.size) << c.name;
  }
  EXPECT_THROW(rs.Fields("Nope"), brenlo::sql::SqlError);
}

TEST_F(RecordsetTest, OriginalValuesMovesBookmarksClonesAndFind) {
  ado::Recordset rs;
  rs.Open("SELECT * FROM E ORDER BY PNo, ENo", C(), ado::adOpenStatic);
  EXPECT_EQ(rs.RecordCount(), 3);
  rs.MoveNext();
  long mark = rs.Bookmark();
  EXPECT_EQ(rs.Get("EText").AsText(), "c");
  rs.Put("EText", Variant::FromText("cc"));
  EXPECT_EQ(rs.Fields("EText").OriginalValue.AsText(), "c");
  EXPECT_EQ(rs.EditMode(), ado::adEditInProgress);
  rs.MoveLast();   // an edit is written by a move
  rs.SetBookmark(mark);
  EXPECT_EQ(rs.Get("EText").AsText(), "cc");
  EXPECT_EQ(rs.Fields("EText").OriginalValue.AsText(), "cc");
  auto clone = rs.Clone();
  clone->SetBookmark(mark);
  EXPECT_EQ(clone->Get("ENo").AsI4(), 2);
  rs.MoveFirst();
  EXPECT_TRUE(rs.Find("EText = 'B'"));
  EXPECT_EQ(rs.Get("PNo").AsI4(), 2);
  rs.MoveFirst();
  EXPECT_FALSE(rs.Find("EText='x'' OR 1=1'"));
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_THROW(rs.Find("not a criterion"), brenlo::sql::SqlError);
  ado::Recordset dyn;
  dyn.Open("E", C(), ado::adOpenDynamic);
  EXPECT_EQ(dyn.RecordCount(), -1);
  EXPECT_EQ(dyn.Source(), "E");
  Exec("INSERT INTO E VALUES (3, 1, 'd')");
  dyn.Requery();
  long n = 0;
  for (; !dyn.IsEOF(); dyn.MoveNext()) ++n;
  EXPECT_EQ(n, 4);
}

class Recorder : public ado::RecordsetEvents {
 public:
  std::vector<std::string> seen;
  int cancelReason = 0;
  bool throwInstead = false;
  void WillChangeRecord(int reason, long, int& status, ado::Recordset&) override {
    seen.push_back("will " + std::to_string(reason));
    if (reason == cancelReason) {
      if (throwInstead) throw std::runtime_error("refused");
      status = ado::adStatusCancel;
    }
  }
  void RecordChangeComplete(int reason, long, const brenlo::sql::SqlError* e, int&, ado::Recordset&) override {
    seen.push_back("done " + std::to_string(reason) + (e ? " error" : ""));
  }
};

TEST_F(RecordsetTest, ChangeEventsAndCancelling) {
  Recorder r;
  ado::Recordset rs;
  rs.Open("SELECT * FROM P ORDER BY PNo", C());
  rs.SetEvents(&r);
  rs.Put("PName", Variant::FromText("uno"));
  rs.Update();
  rs.AddNew();
  rs.Put("PNo", Variant::FromI4(3));
  rs.Update();
  rs.Delete();
  EXPECT_EQ(r.seen, (std::vector<std::string>{"will 11", "done 11", "will 3", "done 3", "will 1", "done 1", "will 3",
                                              "done 3", "will 2", "done 2"}));
  for (bool throwing : {false, true}) {
    r.cancelReason = 3;
    r.throwInstead = throwing;
    rs.MoveFirst();
    rs.Put("PName", Variant::FromText("never"));
    EXPECT_THROW(rs.Update(), brenlo::sql::SqlError);
    rs.CancelUpdate();
  }
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT PName FROM P WHERE PNo=1").AsText(), "uno");
  // A write the database refuses reaches the completion event with its error.
  r.seen.clear();
  r.cancelReason = 0;
  rs.AddNew();
  rs.Put("PNo", Variant::FromI4(1));
  EXPECT_THROW(rs.Update(), brenlo::sql::SqlError);
  EXPECT_EQ(r.seen.back(), "done 3 error");
}

TEST_F(RecordsetTest, MemoryRecordsets) {
  ado::Recordset m;
  m.AppendField("Name", ado::adVarChar, 40);
  m.AppendField("Qty", ado::adInteger, 4);
  m.OpenInMemory();
  EXPECT_TRUE(m.IsEOF() && m.IsBOF());
  for (int i = 0; i < 3; ++i) {
    m.AddNew();
    m.Put("Name", Variant::FromText("n" + std::to_string(i)));
    m.Put("Qty", Variant::FromText(std::to_string(i * 10)));
    m.Update();
  }
  m.MoveFirst();
  EXPECT_EQ(m.Get("Qty").Type(), brenlo::sql::VarType::I4);
  EXPECT_TRUE(m.Find("Qty >= 15"));
  EXPECT_EQ(m.Get("Name").AsText(), "n2");
  m.Delete();
  m.MoveFirst();
  long n = 0;
  for (; !m.IsEOF(); m.MoveNext()) ++n;
  EXPECT_EQ(n, 2);
  EXPECT_THROW(m.AppendField("Late", ado::adInteger, 4), brenlo::sql::SqlError);
}

TEST_F(RecordsetTest, ShapeFormsGiveUpdatableChapters) {
  Module1().SharedConnection.reset();
  auto shape = std::make_shared<ado::Connection>();
  shape->Open(Module1().ShapeConnectionString);
  ado::Recordset plain;
  EXPECT_THROW(plain.Open("SHAPE {SELECT * FROM P} APPEND ({SELECT * FROM E} RELATE PNo TO PNo) AS Chapter1",
                          *std::make_shared<ado::Connection>().get()),
               std::exception);
  ado::Recordset rel;
  rel.Open("SHAPE {SELECT * FROM P ORDER BY PNo} APPEND ({SELECT * FROM E ORDER BY ENo} RELATE PNo TO PNo) AS Chapter1",
           *shape);
  EXPECT_EQ(rel.Fields(2).Name, "Chapter1");
  EXPECT_EQ(rel.Fields(2).Type, ado::adChapter);
  auto child = rel.Chapter();
  ASSERT_TRUE(child);
  std::vector<std::string> texts;
  for (; !child->IsEOF(); child->MoveNext()) texts.push_back(child->Get("EText").AsText());
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "c"}));
  child->MoveFirst();
  child->Put("EText", Variant::FromText("A"));
  child->Update();
  child->AddNew();
  child->Put("ENo", Variant::FromI4(9));
  child->Update();
  EXPECT_EQ(shape->Sql().QueryValue("SELECT COUNT(*) FROM E WHERE PNo=1 AND ENo=9").AsI4(), 1);
  EXPECT_EQ(shape->Sql().QueryValue("SELECT EText FROM E WHERE PNo=1 AND ENo=1").AsText(), "A");
  // The parent's chapter opened again holds the added row; a row moved to another parent leaves it.
  const auto count = [&rel] {
    long n = 0;
    for (auto c = rel.Chapter(); !c->IsEOF(); c->MoveNext()) ++n;
    return n;
  };
  EXPECT_EQ(count(), 3);
  auto moved = rel.Chapter();
  moved->Put("PNo", Variant::FromI4(2));
  moved->Update();
  EXPECT_EQ(count(), 2);
  shape->Sql().Execute("UPDATE E SET PNo=1 WHERE ENo=1 AND EText='A'");

  ado::Recordset comp;
  comp.Open("SHAPE {SELECT PNo, ENo, EText FROM E} AS rsE COMPUTE rsE AS Chapter1 BY PNo", *shape);
  EXPECT_EQ(comp.Fields(0).Name, "Chapter1");
  EXPECT_EQ(comp.Fields(1).Name, "PNo");
  std::vector<long> sizes;
  for (; !comp.IsEOF(); comp.MoveNext()) {
    long k = 0;
    for (auto c = comp.Chapter(); !c->IsEOF(); c->MoveNext()) ++k;
    sizes.push_back(k);
  }
  EXPECT_EQ(sizes, (std::vector<long>{3, 1}));
}

TEST_F(RecordsetTest, DataControlCancelsWhenItsHandlerThrows) {
  ado::DataControl dc;
  dc.ConnectionString = Module1().MainConnectionString;
  dc.RecordSource = "SELECT * FROM P WHERE PNo=2";
  dc.OnWillChangeRecord = [](int reason, long, int&, ado::Recordset&) {
    if (reason == ado::adRsnUpdate) throw std::runtime_error("no");
  };
  dc.Refresh();
  dc.Recordset()->Put("PName", Variant::FromText("x"));
  EXPECT_THROW(dc.Recordset()->Update(), brenlo::sql::SqlError);
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT PName FROM P WHERE PNo=2").AsText(), "two");
}

}  // namespace
}  // namespace brenlo::manager::test
