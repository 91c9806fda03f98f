// The departments' and groups' windows driven as a user drives them (quil8drive on the real main
// window, offscreen), with their change scripts read back as bytes.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

bool HasLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class CatalogueWindows : public ManagerTest {};

TEST_F(CatalogueWindows, DepartmentRenamedInItsWindowReachesTheScript) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Depts (DptNo,GrpNo,Name) VALUES (4,0,'Beer')",
      "sql INSERT INTO Groups (GrpNo,Name) VALUES (3,'Bar')", "tool ID_Departments", "select 4", "controls frmDept",
      "type frmDept txtName Ale", "type frmDept dcGroup 3 Bar", "click frmDept cmdCommands[1]", "script QuilDepts.SQL",
      "sql SELECT DptNo,GrpNo,Name FROM Depts WHERE DptNo=4"});
  // The number list holds the free numbers only, the shown department's own not among them.
  EXPECT_NE(out.find("dcDptNo DataList \"4\" entries \"1\" \"2\" \"3\" \"5\" "), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "dcTicketsMode DataList \"\" entries \"No\" \"at finalization\" \"at lay-away\"")) << out;
  EXPECT_TRUE(HasLine(out, "type txtName \"Ale\"")) << out;
  EXPECT_TRUE(HasLine(out, "click cmdCommands[1] done")) << out;
  EXPECT_TRUE(HasLine(out, "4|3|Ale")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilDepts.SQL");
  EXPECT_EQ(script.rfind("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n UPDATE Depts\r\n SET [GrpNo]=3, [Name]='Ale',", 0), 0u)
      << script;
  EXPECT_NE(script.find(" WHERE DptNo=4\r\n--->GO\r\n"), std::string::npos) << script;
  EXPECT_TRUE(HasLine(out, " WHERE DptNo=4\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "--->GO\\r\\n")) << out;
}

TEST_F(CatalogueWindows, GroupAddedByItsNumberAndATakenOneRefused) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Groups (GrpNo,Name) VALUES (7,'Bakery')", "tool ID_Groups",
      "enter 7", "click frmGroup cmdCommands[0]", "enter 12", "click frmGroup cmdCommands[0]",
      "type frmGroup txtName Deli", "click frmGroup cmdCommands[1]", "sql SELECT GrpNo,Name FROM Groups WHERE GrpNo>0"});
  EXPECT_TRUE(HasLine(out, "Number: Enter Group Number -> 7")) << out;
  EXPECT_TRUE(HasLine(out, "Box: Group 7 already exists\\rBakery")) << out;
  EXPECT_TRUE(HasLine(out, "12|Deli")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilGroups.SQL");
  EXPECT_NE(script.find(" INSERT Groups\r\n([GrpNo],[Name])\r\n VALUES (12, 'Deli')\r\n--->GO\r\n"), std::string::npos) << script;
}

}  // namespace
}  // namespace brenlo::manager::test
