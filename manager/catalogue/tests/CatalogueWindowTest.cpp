// The departments' and groups' windows driven as a user drives them (quil8drive on the real main
// window, offscreen), with their change scripts read back as bytes.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// The text must run to the end of a line but may begin partway through it, so an expectation can
// leave off an indent or prefix. The newline also tells states apart: a line expected to end at
// "Add" does not match one ending in "Add disabled".
bool HasLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

// Adds nothing to ManagerTest; it only gives these tests their own suite name. The inherited root
// is the site directory the driver runs on and the scripts are read back from.
class CatalogueWindows : public ManagerTest {};

TEST_F(CatalogueWindows, DepartmentRenamedInItsWindowReachesTheScript) {
  // Commands run in the order given, so the rows are in place before the window opens. Department
  // 4 starts as 'Beer' in group 0, so both the new name and group 3 are real changes that the
  // script has to carry.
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
  // The row read back by the closing SELECT, its columns joined by bars in the order they were
  // selected.
  EXPECT_TRUE(HasLine(out, "4|3|Ale")) << out;
  // Read straight from the file, so line ends here are real CR LF bytes.
  const std::string script = root.Read("UPDSQL/NOW/QuilDepts.SQL");
  // rfind from position 0 with result 0 means "starts with", which pins the two header lines as
  // the first thing in the file. The expected text stops after the Name column's comma, leaving
  // the columns that follow it unchecked.
  EXPECT_EQ(script.rfind("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n UPDATE Depts\r\n SET [GrpNo]=3, [Name]='Ale',", 0), 0u)
      << script;
  EXPECT_NE(script.find(" WHERE DptNo=4\r\n--->GO\r\n"), std::string::npos) << script;
  // The driver's script command prints each CR and LF as a visible backslash escape, hence the
  // doubled backslashes, unlike the raw bytes compared above.
  EXPECT_TRUE(HasLine(out, " WHERE DptNo=4\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "--->GO\\r\\n")) << out;
}

TEST_F(CatalogueWindows, GroupAddedByItsNumberAndATakenOneRefused) {
  // "enter" supplies the answer to the number prompt that the following click on cmdCommands[0]
  // raises, so it has to come first. 7 collides with the seeded Bakery group; 12 is free, and gets
  // its name and its Update.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Groups (GrpNo,Name) VALUES (7,'Bakery')", "tool ID_Groups",
      "enter 7", "click frmGroup cmdCommands[0]", "enter 12", "click frmGroup cmdCommands[0]",
      "type frmGroup txtName Deli", "click frmGroup cmdCommands[1]", "sql SELECT GrpNo,Name FROM Groups WHERE GrpNo>0"});
  EXPECT_TRUE(HasLine(out, "Number: Enter Group Number -> 7")) << out;
  // The refusal names the group that holds the number. The carriage return inside the message is
  // printed as an escape too.
  EXPECT_TRUE(HasLine(out, "Box: Group 7 already exists\\rBakery")) << out;
  EXPECT_TRUE(HasLine(out, "12|Deli")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilGroups.SQL");
  // Number and name are the only columns in the insert: the match covers the whole column list and
  // the closing bracket of the values.
  EXPECT_NE(script.find(" INSERT Groups\r\n([GrpNo],[Name])\r\n VALUES (12, 'Deli')\r\n--->GO\r\n"), std::string::npos) << script;
}

// The small editors' windows: a function's level stepped down, a macro added and its reference
// opened on the control operations, closed with the macro window.
TEST_F(CatalogueWindows, FunctionLevelAndANewMacroWithItsReference) {
  // Auth is set to 1 first so that one step down has somewhere to go. The macro half then runs in
  // the same session, and "forms" is asked for twice, before and after frmMacro closes, to compare
  // which windows are open.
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
  // Level 1 stepped down once gives 0, and the ticked audit box is stored as -1.
  EXPECT_TRUE(HasLine(out, "12|0|-1")) << out;
  EXPECT_TRUE(HasLine(out, "Number: Enter Macro Number -> 12")) << out;
  EXPECT_TRUE(HasLine(out, "form frmMacHelp \"Macro Help\"")) << out;
  EXPECT_TRUE(HasLine(out, "tab1 SSTab \"Control Operations\"")) << out;
  // A plain find, because the listing carries on along the same line after its first entry.
  EXPECT_NE(out.find("dlControl ListView 19 entries 1  Next Page"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "12|F3 1001 XE|Tea round")) << out;
  // Closing the macro window closed the reference too.
  const size_t closed = out.find("close frmMacro done");
  // Has to stop the test here: with npos as the starting point, the next search would find nothing
  // and pass without checking anything.
  ASSERT_NE(closed, std::string::npos) << out;
  // Searched from the close onwards only, since the earlier "forms" output does list frmMacHelp.
  EXPECT_EQ(out.find("form frmMacHelp", closed), std::string::npos) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilMacros.SQL");
  EXPECT_NE(script.find(" INSERT Macros\r\n"), std::string::npos) << script;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilFunctions.SQL").find(" WHERE FuncNo=12\r\n--->GO\r\n"), std::string::npos);
}

// The counter is seeded with 50100; the added row takes that number and the counter moves on by 10
// to 50110.
TEST_F(CatalogueWindows, ProductAddedInTheGridTakesTheNextAutomaticNumber) {
  // The new row is given a description and no number, so the later setcell and hover commands can
  // address it as 50100 only if the counter was used. Department 7 is seeded for its name to
  // appear as the tip over the Dept cell.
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
  // The Description cell, hovered second, shows no tip.
  EXPECT_TRUE(HasLine(out, "tip none")) << out;
  EXPECT_TRUE(HasLine(out, "-->NOTMASTER\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "-->TIMESTAMP: 12/11/2026 16:35\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, " INSERT Products\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "--->GO\\r\\n")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilPROD.SQL");
  // Stops after the description, as the values after it are not part of this check.
  EXPECT_NE(script.find(" VALUES (50100, 'Tonic'"), std::string::npos) << script;
}

// The product window's Barcodes tab: a scanned code added by Add, another by Update, each scripted.
TEST_F(CatalogueWindows, ScannedBarcodesAreAddedByAddAndByUpdate) {
  // Both buttons must give the same result, so the whole scenario is repeated with only this
  // command changed.
  for (const char* command : {"click frmProduct sscBCAdd", "click frmProduct cmdCommands[1]"}) {
    // A fresh site for each pass, in place of the fixture's root; otherwise the barcode and script
    // left by the first pass could satisfy the second.
    brenlo::paths::TempRoot site;
    // The controls are listed on both sides of the command: the first listing shows the scanned
    // code waiting in the box, the second the list and button after it was stored.
    const std::string out = RunDriver(site.Root(), {
        "frame", "connect", "login ko", "sql INSERT INTO Products (PLU,Description) VALUES (2002,'Lemonade')",
        "tool ID_Products", "select 2002", "type frmProduct SSActiveTabs1 Barcodes", "scan 5000112637922",
        "controls frmProduct", command, "controls frmProduct", "sql SELECT PLU FROM Barcodes WHERE Barcode='5000112637922'",
        "script QuilBarcodes.SQL"});
    EXPECT_TRUE(HasLine(out, "txtBarcode TextBox \"5000112637922\"")) << out;
    // Matches the listing before the command, where the button is enabled and nothing follows its
    // caption.
    EXPECT_TRUE(HasLine(out, "sscBCAdd RibbonButton \"Add\"")) << out;
    EXPECT_TRUE(HasLine(out, "dtlBarcodes ListView 1 entries 1 [ ] \"5000112637922\"")) << out;
    EXPECT_TRUE(HasLine(out, "sscBCAdd RibbonButton \"Add\" disabled")) << "emptied after the add: " << out;
    EXPECT_TRUE(HasLine(out, "2002")) << out;
    EXPECT_TRUE(HasLine(out, "-->NOTMASTER\\r\\n")) << out;
    EXPECT_TRUE(HasLine(out, "-->TIMESTAMP: 12/11/2026 16:35\\r\\n")) << out;
    EXPECT_TRUE(HasLine(out, " INSERT Barcodes\\r\\n")) << out;
    EXPECT_TRUE(HasLine(out, "--->GO\\r\\n")) << out;
  }
}

// Links: a product dragged from the tree below the tied list's rows, then another on its first row;
// Update stores them in that order and NULL after them.
TEST_F(CatalogueWindows, ProductsDraggedIntoTheTiedListAreSavedInOrder) {
  // Row 0 stands for the space below the rows. 1042 dropped there becomes the first entry, the
  // category node Cat2 adds nothing, and 1043 dropped on row 1 takes that place and pushes 1042 to
  // row 2.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Products (PLU,Description) VALUES (1001,'Pint of Lager')",
      "sql INSERT INTO Products (PLU,Description) VALUES (1042,'Lemonade')",
      "sql INSERT INTO Products (PLU,Description) VALUES (1043,'Cola')", "tool ID_Products", "select 1001",
      "type frmProduct SSActiveTabs1 Links", "dragrow frmProduct sstp1 KEY:1042 frmProduct ugPLUTied 0",
      "dragrow frmProduct sstp1 Cat2 frmProduct ugPLUTied 0", "dragrow frmProduct sstp1 KEY:1043 frmProduct ugPLUTied 1",
      "controls frmProduct", "click frmProduct cmdCommands[1]",
      "sql SELECT TiedPLU1, TiedPLU2, TiedPLU3 FROM Products WHERE PLU=1001"});
  EXPECT_TRUE(HasLine(out, "dragrow sstp1 KEY:1042 ugPLUTied row 0 done")) << out;
  // Two entries after three drags, with the positions renumbered from 1 to match the new order.
  EXPECT_TRUE(HasLine(out, "ugPLUTied ListView 2 entries 1 [ ] \"1|1043|Cola\" 2 [ ] \"2|1042|Lemonade\"")) << out;
  EXPECT_TRUE(HasLine(out, "1043|1042|NULL")) << out;
}

// Prices: the band's up-down steps it by 0.05; a user without operation 5 of Products has every
// band's up-down disabled.
TEST_F(CatalogueWindows, PriceUpDownsStepTheBandAndFollowThePriceRight) {
  // ko does the price change and its Update before closing; clerk then logs in with only Permit1
  // to Permit3 granted. The controls are listed for clerk alone, so the disabled arrows checked
  // below cannot come from ko's session.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Products (PLU,Description) VALUES (1001,'Pint of Lager')",
      "sql BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')",
      "sql BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3) VALUES ('Clerk', 'Products', 1, 1, 1)",
      "tool ID_Products", "select 1001", "type frmProduct SSActiveTabs1 Prices", "type frmProduct txtPrice[2] 1.00",
      "updown frmProduct spnPrice[2] up", "click frmProduct cmdCommands[1]", "sql SELECT Price2 FROM Products WHERE PLU=1001",
      "close", "login clerk", "tool ID_Products", "select 1001", "controls frmProduct"});
  EXPECT_TRUE(HasLine(out, "type txtPrice[2] \"1.00\"")) << out;
  EXPECT_TRUE(HasLine(out, "updown spnPrice[2] up done")) << out;
  // 1.00 plus one step of 0.05, read back from Price2 and so stored by Update as well as shown.
  EXPECT_TRUE(HasLine(out, "1.05")) << out;
  // Bands count from 1, and all ten must be disabled, not just the one stepped earlier.
  for (int n = 1; n <= 10; ++n)
    EXPECT_NE(out.find("spnPrice[" + std::to_string(n) + "] UpDown arrows disabled"), std::string::npos) << n << out;
}

// Other Products: search by number as typed, the header switching to the descriptions (the system
// product left out), and a double click opening the product found.
TEST_F(CatalogueWindows, OtherProductsFindsAndOpensAProduct) {
  // 1050 is seeded with ProdType 90 to be the product left out of the list. The same product,
  // 1042, is searched for twice, first by number and then, once the header has been clicked, by
  // the typed start of its name.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Products (PLU,Description) VALUES (1001,'Pint of Lager')",
      "sql INSERT INTO Products (PLU,Description) VALUES (1042,'Lemonade')",
      "sql INSERT INTO Products (PLU,Description,ProdType) VALUES (1050,'Service',90)", "tool ID_Products", "select 1001",
      "type frmProduct SSActiveTabs1 Other Products", "controls frmProduct", "type frmProduct txtSearch 1042", "top frmProduct ugPlu",
      "header frmProduct ugPlu 1", "controls frmProduct", "type frmProduct txtSearch lem", "top frmProduct ugPlu",
      "dblclickitem frmProduct ugPlu 1042", "controls frmProduct"});
  EXPECT_TRUE(HasLine(out, "cmdCommands[1] RibbonButton \"&Update\" disabled")) << out;
  // The header click divides the output: a find before it came from the number search, one after
  // it from the text search.
  const size_t header = out.find("header ugPlu 1\n");
  ASSERT_NE(header, std::string::npos) << out;
  // rfind looks backwards from the header line, so the later match by name cannot count here.
  EXPECT_NE(out.rfind("current 1042|Lemonade\n", header), std::string::npos) << "found by its number: " << out;
  EXPECT_NE(out.find("current 1042|Lemonade\n", header), std::string::npos) << "found by its name: " << out;
  EXPECT_TRUE(HasLine(out, "labSearch Label \"Text Search\"")) << out;
  // Ordered by description, so Lemonade precedes Pint of Lager although its number is higher. The
  // product being shown is itself listed.
  EXPECT_TRUE(HasLine(out, "ugPlu ListView 2 entries 1042 [ ] \"1042|Lemonade\" 1001 [ ] \"1001|Pint of Lager\"")) << out;
  EXPECT_TRUE(HasLine(out, "DetailShow clsProducts 1042")) << out;
  EXPECT_TRUE(HasLine(out, "txtDescription TextBox \"Lemonade\"")) << out;
}

// Printer image: "..." opens the file chooser; the chosen file is stored with the product and ticks
// the image print.
TEST_F(CatalogueWindows, PrinterImageChosenIsStoredWithTheProduct) {
  // The file has to exist before the driver starts, as its path is handed over as the chooser's
  // answer.
  ASSERT_TRUE(root.Write("kp/logo.bin", std::string(300, 'k')));
  // "choose" comes before the click that opens the chooser, in the same way as "enter" for number
  // prompts.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Products (PLU,Description) VALUES (1001,'Pint of Lager')",
      "tool ID_Products", "select 1001", "type frmProduct SSActiveTabs1 Printer image", "choose " + root.Path("kp/logo.bin"),
      "click frmProduct sscImageBrowse", "controls frmProduct", "click frmProduct cmdCommands[1]",
      "sql SELECT KPImagePath FROM Products WHERE PLU=1001"});
  EXPECT_TRUE(HasLine(out, "File: Image file for printing -> " + root.Path("kp/logo.bin"))) << out;
  // No command touches this box; choosing the file ticked it.
  EXPECT_TRUE(HasLine(out, "chkImagePrint CheckBox 1")) << out;
  EXPECT_TRUE(HasLine(out, root.Path("kp/logo.bin"))) << out;
}

// Departments: a typed number stays as typed, and a taken one is refused with the department's name
// and group.
TEST_F(CatalogueWindows, ATakenDepartmentNumberTypedIsRefused) {
  // cmdCommands[0] starts a new department, so typing 12 claims a number Fruit already holds. The
  // count for 120 looks for a department saved under a longer number than the one typed.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Groups (GrpNo,Name) VALUES (3,'Produce')",
      "sql INSERT INTO Depts (DptNo,GrpNo,Name) VALUES (12,3,'Fruit')", "tool ID_Departments", "select 12",
      "click frmDept cmdCommands[0]", "type frmDept dcDptNo 12", "click frmDept cmdCommands[1]",
      "sql SELECT COUNT(*) FROM Depts WHERE DptNo=120", "script QuilDepts.SQL"});
  EXPECT_TRUE(HasLine(out, "type dcDptNo \"12\"")) << out;
  EXPECT_TRUE(HasLine(out, "Box: Department 12 already exists\\rFruit\\rGroup 3")) << out;
  EXPECT_TRUE(HasLine(out, "0")) << out;
  // The refused Update wrote no script text, and neither did the row seeded through sql.
  EXPECT_EQ(root.Read("UPDSQL/NOW/QuilDepts.SQL"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
