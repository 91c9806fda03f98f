// End to end through quil8drive: changes made through the adapters on a demo root reach a second
// root set up as a till by the till's own script reader, giving the same rows.
#include <cstdio>
#include <filesystem>

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

namespace brenlo::manager::test {
namespace {

std::vector<std::string> Rows(const std::string& root, const std::string& select) {
  brenlo::paths::SetInstallRoot(root);
  brenlo::sql::Connection c;
  c.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Initial Catalog=BRENLODB81");
  std::vector<std::string> rows;
  brenlo::sql::Recordset rs;
  rs.Open(c, select, brenlo::sql::CursorType::Static, false);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string row;
    for (int i = 0; i < rs.FieldCount(); ++i) row += rs.GetValue(i).AsText() + "|";
    rows.push_back(row);
  }
  return rows;
}

// The driver's settings go below the test's root (ManagerTest points the settings file there).
class Quil8Drive : public ManagerTest {};

TEST_F(Quil8Drive, AnswersHelp) {
  std::string out = RunDriver("/tmp", {"--help"});
  EXPECT_NE(out.find("tillexec ROOT FILE"), std::string::npos) << out;
}

TEST_F(Quil8Drive, AdapterChangesReachATillAsTheSameRows) {
  brenlo::paths::TempRoot& manager = root;
  brenlo::paths::TempRoot till;
  manager.Write("UPDSQL/NOW/.keep", "");
  manager.Write("COMMSIN/NOW/.keep", "");
  const std::string demo = DemoSql();
  std::string out = RunDriver(manager.Root(), {
      "connect", "login ko", "exec " + demo,
      "add Depts 50 Name=Fifty", "add Depts 51 Name=Fifty one", "edit Depts 50 Name=O'Fifty GrpNo=2",
      "delete Depts 51", "edit CfgTills 1 OrderOnlyTill=1 LoggedOffWindow=2",
      "tillexec " + till.Root() + " " + demo,
      "tillexec " + till.Root() + " " + manager.Path("UPDSQL/NOW/QuilDepts.SQL"),
      "tillexec " + till.Root() + " " + manager.Path("UPDSQL/NOW/QuilCfgTill.SQL"),
      // Connecting runs the database set-up again, as each till start did on the other root (it
      // converts the new department's TicketsMode marker -1 as the till's copy was converted).
      "connect"});
  EXPECT_NE(out.find("connect 1"), std::string::npos) << out;
  EXPECT_NE(out.find("delete Depts 51 done"), std::string::npos) << out;
  EXPECT_EQ(out.find("failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("tillexec 0"), std::string::npos) << out;
  // Passwords never reach the driver's output.
  EXPECT_EQ(out.find("Zirgo"), std::string::npos);
  const std::string depts = "SELECT * FROM Depts ORDER BY DptNo";
  const std::string tills = "SELECT * FROM CfgTills ORDER BY TillNo";
  auto a = Rows(manager.Root(), depts), b = Rows(till.Root(), depts);
  EXPECT_EQ(a, b);
  EXPECT_NE(std::find_if(a.begin(), a.end(), [](const std::string& r) { return r.rfind("50|2|O'Fifty|", 0) == 0; }), a.end());
  EXPECT_EQ(Rows(manager.Root(), tills), Rows(till.Root(), tills));
  brenlo::paths::SetInstallRoot(manager.Root());
}

}  // namespace
}  // namespace brenlo::manager::test
