// The data transfer wizard opened from the File menu and driven through quil8drive: the database dumped
// to a script (the lists alone, then appended), that script run back, the old system's records and
// texts, and the fingerprint source without a library.
#include <cstdlib>
#include <string>

#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/DataXferWizard.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {
namespace {

class DataXferWizardWindows : public ManagerTest {
 protected:
  bool Has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }
  // The "-->TABLE: " lines of a script, joined by blanks.
  std::string Tables(const std::string& relative) {
    std::string text = root.Read(relative), tables;
    for (size_t at = text.find("-->TABLE: "); at != std::string::npos; at = text.find("-->TABLE: ", at + 1)) {
      if (!tables.empty()) tables += ' ';
      tables.append(text, at + 10, text.find_first_of("\r\n", at) - at - 10);
    }
    return tables;
  }
  std::vector<std::string> Wizard(int source, const std::string& path, const std::vector<std::string>& more) {
    std::vector<std::string> c = {"frame", "connect", "login ko", "tool ID_DataTransferWizard",
                                  "click frmDataXferWiz optSource[" + std::to_string(source) + "]", "click frmDataXferWiz cmdNext"};
    if (source == 0) {
      c.push_back("type frmDataXferWiz txtLoc " + root.Path("old"));
      c.push_back("click frmDataXferWiz cmdNext");
    }
    c.push_back("type frmDataXferWiz txtLoc " + path);
    c.push_back("click frmDataXferWiz cmdNext");
    for (const std::string& m : more) c.push_back(m);
    c.push_back("controls frmDataXferWiz");
    return c;
  }
};

TEST_F(DataXferWizardWindows, ListsDumpedAppendedAndRunBack) {
  const std::string r = root.Root();
  root.Write("T/.keep", "");
  std::string out = RunDriver(r, Wizard(1, root.Path("T/x.sql"),
                                        {"controls frmDataXferWiz", "click frmDataXferWiz cmdClearAll", "click frmDataXferWiz cmdFinish",
                                         "check frmDataXferWiz lstWhich 14 1", "click frmDataXferWiz cmdFinish"}));
  EXPECT_TRUE(Has(out, "labOutDel Label \"(new)\"")) << out;
  EXPECT_TRUE(Has(out, "click cmdFinish: disabled")) << out;
  EXPECT_TRUE(Has(out, "Box: Proceed with transfer?")) << out;
  EXPECT_TRUE(Has(out, "labPrompt Label \"Transfer Database to script complete\"")) << out;
  EXPECT_TRUE(Has(out, "cmdFinish Button \"Close\"")) << out;
  const std::string first = root.Read("T/x.sql");
  EXPECT_EQ(first.rfind("-->SRC: Quil8 DataTransferWizard ", 0), 0u) << first.substr(0, 80);
  EXPECT_EQ(Tables("T/x.sql"), "ScreenModes ListHdrs ListItems");
  // Append keeps the first dump in front.
  out = RunDriver(r, Wizard(1, root.Path("T/x.sql"),
                            {"click frmDataXferWiz cmdBack", "click frmDataXferWiz optOutDel[1]", "click frmDataXferWiz cmdNext",
                             "click frmDataXferWiz cmdClearAll", "check frmDataXferWiz lstWhich 20 1", "click frmDataXferWiz cmdFinish"}));
  EXPECT_EQ(root.Read("T/x.sql").rfind(first, 0), 0u) << out;
  EXPECT_EQ(Tables("T/x.sql"), "ScreenModes ListHdrs ListItems OfferGroups OfferGroupEntries");
  // The script source runs the dump back; a failing one names its line.
  out = RunDriver(r, Wizard(2, root.Path("T/x.sql"), {"click frmDataXferWiz cmdFinish"}));
  EXPECT_TRUE(Has(out, "labSrc Label \"" + root.Path("T/x.sql") + "\"")) << out;
  EXPECT_TRUE(Has(out, "labDst Label \"Server Local:Live Database\"")) << out;
  EXPECT_TRUE(Has(out, "labPrompt Label \"Operation complete\"")) << out;
  root.Write("T/bad.sql", "-->TABLE: Depts\r\nDELETE FROM Depts\r\n--->GO\r\nINSERT INTO Nowhere VALUES (1)\r\n--->GO\r\n");
  out = RunDriver(r, Wizard(2, root.Path("T/bad.sql"), {"click frmDataXferWiz cmdFinish", "sql SELECT COUNT(*) FROM Depts"}));
  EXPECT_NE(out.find("labPrompt Label \"Script failed at line 5\\n--->GO\""), std::string::npos) << out;
  EXPECT_EQ(out.find("\n0\n"), std::string::npos) << out;   // the departments rolled back
  // A script that cannot be read keeps page 3.
  out = RunDriver(r, Wizard(2, root.Path("T/none.sql"), {}));
  EXPECT_TRUE(Has(out, "Box: This file cannot be opened for reading")) << out;
}

// The old system's servers, groups, departments and products (written by oldfix.py) with its texts
// through the wizard, and that script run on a fresh system: the old rows in Quil8's grids.
TEST_F(DataXferWizardWindows, OldSystemRecordsAndTextsRunOnAFreshSystem) {
  const std::string r = root.Root();
  root.Write("T/.keep", "");
  root.Write("old/DATA/OrvoldSYS.TXT", "<REASON_VOIDS>\r\n3,$FREE$\r\n4,$free$\r\n");
  const std::string fix = std::string("python3 ") + BRENLO_SOURCE_DIR + "/oldload/tools/oldfix.py ";
  const std::string old = root.Path("old");
  for (const std::string& words : {"srvr " + old + " 7:Annette 3:Bobby", "grp " + old + " 1:Drink", "dept " + old + " 15:1:Fishcakes",
                                   "prod " + old + " 1000:Cola:150"})
    ASSERT_EQ(std::system((fix + words).c_str()), 0) << words;
  std::string out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_DataTransferWizard", "click frmDataXferWiz cmdNext",
                                  "type frmDataXferWiz txtLoc " + root.Path("nowhere"), "click frmDataXferWiz cmdNext"});
  EXPECT_TRUE(Has(out, "Box: This folder does not contain a DATA directory")) << out;
  out = RunDriver(r, Wizard(0, root.Path("T/old.sql"),
                            {"click frmDataXferWiz cmdClearAll", "check frmDataXferWiz lstWhich 18 1", "check frmDataXferWiz lstWhich 2 1",
                             "check frmDataXferWiz lstWhich 7 1", "check frmDataXferWiz lstWhich 0 1", "click frmDataXferWiz cmdFinish"}));
  EXPECT_TRUE(Has(out, "labPrompt Label \"Transfer to script complete\"")) << out;
  const std::string script = root.Read("T/old.sql");
  EXPECT_EQ(Tables("T/old.sql"), "Products Presets Servers Groups Depts SysValues") << out;
  EXPECT_NE(script.find("'REASON.VOIDS'"), std::string::npos);
  EXPECT_NE(script.find("'$FREE$'"), std::string::npos);
  // A fresh system runs the script: its grids show the old servers and departments.
  brenlo::paths::TempRoot fresh;
  fresh.Write("T/old.sql", script);
  out = RunDriver(fresh.Root(), {"frame", "connect", "login ko", "tool ID_DataTransferWizard", "click frmDataXferWiz optSource[2]",
                                 "click frmDataXferWiz cmdNext", "type frmDataXferWiz txtLoc " + fresh.Path("T/old.sql"),
                                 "click frmDataXferWiz cmdNext", "click frmDataXferWiz cmdFinish", "controls frmDataXferWiz",
                                 "tool ID_Servers", "grid", "tool ID_Departments", "grid"});
  EXPECT_TRUE(Has(out, "labPrompt Label \"Operation complete\"")) << out;
  for (const char* name : {"Annette", "Bobby", "Fishcakes"}) EXPECT_NE(out.find(name), std::string::npos) << name << out;
  // The biometric source: DevFingerVF beside the programs (on their search path, before the site's
  // Exe/BinnBioVF6) writes the table's script through its BioFPScriptAll.
  out = RunDriver(r, Wizard(3, root.Path("T/bio.sql"), {"click frmDataXferWiz cmdFinish"}));
  EXPECT_TRUE(Has(out, "labPrompt Label \"Transfer Biometric Database to script complete\"")) << out;
  EXPECT_EQ(root.Read("T/bio.sql").rfind("DELETE FROM BioMetrics", 0), 0u) << root.Read("T/bio.sql");
}

TEST(DataXferWizardModes, OutputModeOfTheSummary) {
  brenlo::paths::TempRoot root;
  root.Write("x.sql", "old");
  const struct {
    int source;
    const char* file;
    bool append;
    const char* text;
  } cases[] = {{1, "none.sql", false, "(new)"},      {1, "x.sql", false, "(Overwrite)"}, {0, "x.sql", true, "(Append)"},
               {3, "none.sql", true, "(new)"},       {2, "x.sql", false, ""}};
  for (const auto& c : cases) EXPECT_EQ(OutputModeText(c.source, root.Path(c.file), c.append), c.text) << c.file;
}

}  // namespace
}  // namespace brenlo::manager::test
