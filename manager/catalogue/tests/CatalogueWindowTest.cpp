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

// The small editors' windows: a function's level stepped down, a macro added and its reference
// opened on the control operations, closed with the macro window.
TEST_F(CatalogueWindows, FunctionLevelAndANewMacroWithItsReference) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql UPDATE Functions SET Auth=1 WHERE FuncNo=12", "tool ID_FunctionsTrading",
      "select 12", "controls frmFunction", "updown frmFunction UpDown1 down", "check frmFunction chkAudit 1",
      "click frmFunction cmdCommands[1]", "sql SELECT FuncNo, Auth, Audit FROM Functions WHERE FuncNo=12",
      "tool ID_Macros", "enter 12", "click frmMacro cmdCommands[0]", "type frmMacro txtDescription Tea round",
      "type frmMacro txtMacText F3 1001 XE", "click frmMacro cmdCommands[1]", "click frmMacro cmdHelp", "forms",
      "tab frmMacHelp Control", "controls frmMacHelp", "close frmMacro", "forms",
      "sql SELECT MacNo, MacText, Description FROM Macros WHERE MacNo=12"});
  EXPECT_TRUE(HasLine(out, "cmdCommands[0] RibbonButton \"&New\" disabled")) << out;
  EXPECT_TRUE(HasLine(out, "txtName TextBox \"VOID TRN\" hidden")) << out;
  EXPECT_TRUE(HasLine(out, "12|0|-1")) << out;
  EXPECT_TRUE(HasLine(out, "Number: Enter Macro Number -> 12")) << out;
  EXPECT_TRUE(HasLine(out, "form frmMacHelp \"Macro Help\"")) << out;
  EXPECT_TRUE(HasLine(out, "tab1 SSTab \"Control Operations\"")) << out;
  EXPECT_NE(out.find("dlControl ListView 19 entries 1  Next Page"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "12|F3 1001 XE|Tea round")) << out;
  // Closing the macro window closed the reference too.
  const size_t closed = out.find("close frmMacro done");
  ASSERT_NE(closed, std::string::npos) << out;
  EXPECT_EQ(out.find("form frmMacHelp", closed), std::string::npos) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilMacros.SQL");
  EXPECT_NE(script.find(" INSERT Macros\r\n"), std::string::npos) << script;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilFunctions.SQL").find(" WHERE FuncNo=12\r\n--->GO\r\n"), std::string::npos);
}

TEST_F(CatalogueWindows, ProductAddedInTheGridTakesTheNextAutomaticNumber) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko",
      "sql INSERT INTO SysValues (FieldName,FieldIndex,iValue,fValue,sValue) VALUES ('NextAutoPLU',0,50100,0,'')",
      "sql INSERT INTO Depts (DptNo,GrpNo,Name) VALUES (7,0,'Mixers')", "tool ID_Products", "addrow Description=Tonic",
      "sql SELECT PLU FROM Products WHERE PLU>=50000 AND PLU<99999999999999",
      "sql SELECT iValue FROM SysValues WHERE FieldName='NextAutoPLU'", "setcell 50100 Dept 7", "hover 50100 Dept",
      "hover 50100 Description", "script QuilPROD.SQL"});
  EXPECT_TRUE(HasLine(out, "50100")) << out;
  EXPECT_TRUE(HasLine(out, "50110")) << out;
  EXPECT_TRUE(HasLine(out, "tip \"Mixers\"")) << out;
  EXPECT_TRUE(HasLine(out, "tip none")) << out;
  EXPECT_TRUE(HasLine(out, "-->NOTMASTER\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "-->TIMESTAMP: 12/11/2026 16:35\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, " INSERT Products\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "--->GO\\r\\n")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilPROD.SQL");
  EXPECT_NE(script.find(" VALUES (50100, 'Tonic'"), std::string::npos) << script;
}

}  // namespace
}  // namespace brenlo::manager::test
