// The work database for deferred changes: copies (cancelled, full, blocked), apply and clear.
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Counts on the shared connection, so the answer comes from whichever database that connection is
// using: the same query reads the work copy after WorkMakeNewCopy and the live data after LiveUse.
long WorkCount(const std::string& sql) { return Module1().SharedConnection->Sql().QueryValue(sql).AsI4(); }

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search goes on one character past the last match, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

using WorkDatabaseTest = SessionTest;

TEST_F(WorkDatabaseTest, CancelAfterTableFiveKeepsTheLiveDatabase) {
  events.cancelAfterChecks = 5;
  EXPECT_FALSE(db->WorkMakeNewCopy());
  EXPECT_EQ(Occurrences(File("Temp/DumpAll.SQL"), "-->TABLE: "), 5u);
  EXPECT_EQ(db->Name(), "BRENLODB81");
  EXPECT_TRUE(db->Live());
  EXPECT_EQ(db->ScriptDest(), 0);
  EXPECT_FALSE(Module1().SharedConnection->Sql().DatabaseExists("BRENLODBWRK"));
}

TEST_F(WorkDatabaseTest, FullCopyHoldsTheLiveRowsAndIsMadeAgain) {
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (40, 'Forty')");
  // LiveUse leaves the work database in place, so the second round has to replace a copy that
  // already exists and holds the extra row 41.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(db->WorkMakeNewCopy()) << round;
    EXPECT_EQ(db->Name(), "BRENLODBWRK");
    EXPECT_FALSE(db->Live());
    EXPECT_EQ(WorkCount("SELECT COUNT(*) FROM Depts WHERE DptNo=40 AND Name='Forty'"), 1);
    // The work copy's own users database rows are there for the login.
    EXPECT_TRUE(db->LoginDo0("ko", ""));
    Exec("INSERT INTO Depts (DptNo, Name) VALUES (41, 'Work only')");
    db->LiveUse();
    EXPECT_EQ(WorkCount("SELECT COUNT(*) FROM Depts WHERE DptNo=41"), 0);
  }
}

TEST_F(WorkDatabaseTest, ADropThatFailsAbortsTheCopy) {
  ASSERT_TRUE(db->WorkMakeNewCopy());
  db->LiveUse();
  // A second connection that is using the work database keeps the server from dropping it.
  brenlo::sql::Connection holder;
  holder.Open(Module1().MainConnectionString);
  holder.UseDatabase("BRENLODBWRK");
  prompter.boxes.clear();
  EXPECT_FALSE(db->WorkMakeNewCopy());
  ASSERT_EQ(prompter.boxes.size(), 1u);
  // rfind with position 0 can match at the start of the text and nowhere else, which makes this a
  // test for the prefix.
  EXPECT_EQ(prompter.boxes[0].rfind("WorkMakeNewCopy: ", 0), 0u) << prompter.boxes[0];
  EXPECT_EQ(db->Name(), "BRENLODB81");
  // The holder steps out of the work database and then counts through its full name: the old copy
  // still has its rows after the failed attempt.
  holder.UseDatabase("BRENLODB81");
  EXPECT_EQ(holder.QueryValue("SELECT COUNT(*) FROM BRENLODBWRK..Depts").AsI4(),
            WorkCount("SELECT COUNT(*) FROM Depts"));
}

TEST_F(WorkDatabaseTest, ApplyAppendsPendingFilesToTheirLiveCounterparts) {
  // The counterpart depends on the kind of file: a .SQL has its live file in UPDSQL/NOW, a .LST in
  // COMMSIN/NOW.
  root.Write("UPDSQL/Pending/QuilDepts.SQL", "pending dept\r\n");
  root.Write("UPDSQL/NOW/QuilDepts.SQL", "live dept\r\n");
  root.Write("UPDSQL/Pending/L1.LST", "pending list\r\n");
  root.Write("COMMSIN/NOW/L1.LST", "live list\r\n");
  root.Write("UPDSQL/Pending/QuilNew.SQL", "no live file\r\n");
  EXPECT_TRUE(db->PendingIs());
  db->WorkApply("");
  EXPECT_EQ(File("UPDSQL/NOW/QuilDepts.SQL"), "live dept\r\npending dept\r\n");
  EXPECT_EQ(File("COMMSIN/NOW/L1.LST"), "live list\r\npending list\r\n");
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("UPDSQL/Pending/QuilDepts.SQL")));
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("UPDSQL/Pending/L1.LST")));
  // A pending file that cannot be appended stays pending.
  EXPECT_EQ(File("UPDSQL/Pending/QuilNew.SQL"), "no live file\r\n");
  root.Write("UPDSQL/Pending/L2.LST", "two\r\n");
  // An empty live file still counts as a counterpart, so the pending text becomes its whole
  // content.
  root.Write("COMMSIN/NOW/L2.LST", "");
  db->WorkApply("L2.LST");
  EXPECT_EQ(File("COMMSIN/NOW/L2.LST"), "two\r\n");
  // The first apply left QuilNew.SQL pending for want of a live file; clearing must get rid of
  // such leftovers as well.
  db->WorkClear();
  EXPECT_FALSE(db->PendingIs());
}

}  // namespace
}  // namespace brenlo::manager::test
