// The backup and restore windows opened from the File menu and driven through quil8drive: a backup of a
// stopped system restored into it, the answers that must come first, and the script source's boxes.
#include <string>

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"
#include "platform/zip/Zip.h"

namespace brenlo::manager::test {
namespace {

class BackupDriveWindows : public ManagerTest {
 protected:
  bool Has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }
};

TEST_F(BackupDriveWindows, ABackupFromTheFileMenuRestoresTheDepartmentsItHeld) {
  const std::string r = root.Root();
  root.Write("T/.keep", "");
  root.Write("DATA/Till002/Orvant.ini", "[till 2]");
  std::string out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_FileBackup", "forms", "controls frmBackup",
                                  "click frmBackup cmdGo", "click frmBackup optBrenloRuns[1]",
                                  "check frmBackup chkWithTH 0", "type frmBackup txtDst " + root.Path("T/site"),
                                  "click frmBackup cmdGo", "sql SELECT COUNT(*) FROM Depts"});
  EXPECT_TRUE(Has(out, "form frmBackup \"Pexon POS Backup\"")) << out;
  EXPECT_TRUE(Has(out, "optBrenloRuns[0] OptionButton 0")) << out;
  EXPECT_TRUE(Has(out, "chkWithTH CheckBox 1")) << out;
  EXPECT_TRUE(Has(out, "cmdGo Button \"Go\" disabled")) << out;
  EXPECT_TRUE(Has(out, "click cmdGo: disabled")) << out;
  EXPECT_TRUE(Has(out, "cmdCancel Button \"Close\"")) << out;
  long long files = 0;
  ASSERT_EQ(brenlo::zip::KWZipCheck(root.Path("T/site.ZIP"), &files), 1) << out;
  const std::string log = brenlo::paths::Map("Data\\Quilbackup.log");
  std::string text;
  ASSERT_TRUE(brenlo::paths::FileExists(log)) << out;
  text = root.Read(log.substr(r.size() + 1));
  EXPECT_NE(text.find("Backup DB1 Database complete\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Done\r\n"), std::string::npos) << text;
  // The departments the backup held: the count printed after the run.
  const size_t at = out.rfind("click cmdGo done\n");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string depts = out.substr(at + 17, out.find('\n', at + 17) - at - 17);
  ASSERT_NE(depts, "0") << out;

  // The question answered No changes nothing; Yes restores the departments deleted after the backup.
  out = RunDriver(r, {"frame", "connect", "login ko", "sql DELETE FROM Depts", "tool ID_FileRestore",
                      "type frmRestore txtSrc " + root.Path("T/nothing.zip"), "click frmRestore cmdGo",
                      "type frmRestore txtSrc " + root.Path("T/site.ZIP"), "check frmRestore chkGrp[0] 1",
                      "answer No", "click frmRestore cmdGo", "sql SELECT COUNT(*) FROM Depts", "click frmRestore cmdSetAll",
                      "click frmRestore cmdGo", "sql SELECT COUNT(*) FROM Depts", "controls frmRestore"});
  EXPECT_TRUE(Has(out, "Box: File cannot be opened")) << out;
  EXPECT_TRUE(Has(out, "Box: Pexon POS must not be running\\r\\non the Target System. Proceed?")) << out;
  EXPECT_NE(out.find("click cmdGo done\n0\nclick cmdSetAll done\n"), std::string::npos) << out;   // after the No
  EXPECT_NE(out.find("click cmdGo done\n" + depts + "\nchkGrp[0]"), std::string::npos) << out;   // restored
  EXPECT_TRUE(Has(out, "labSourcePath Label \"Path of source zip file\"")) << out;
  EXPECT_EQ(root.Read(brenlo::paths::Map("Data\\Till002\\Orvant.ini").substr(r.size() + 1)), "[till 2]");
  const std::string restoreLog = brenlo::paths::Map("Data\\Quilrestore.log");
  ASSERT_TRUE(brenlo::paths::FileExists(restoreLog)) << out;
  EXPECT_NE(root.Read(restoreLog.substr(r.size() + 1)).find("Restoring Config Orvant.ini's...\r\n"), std::string::npos);

  // The script source leaves the groups out.
  out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_FileRestore", "click frmRestore optSrcType[1]",
                      "controls frmRestore"});
  EXPECT_TRUE(Has(out, "chkGrp[0] CheckBox 1 disabled") || Has(out, "chkGrp[0] CheckBox 0 disabled")) << out;
  EXPECT_TRUE(Has(out, "cmdSetAll SSCommand \"Set All\" disabled")) << out;
  EXPECT_TRUE(Has(out, "labSourcePath Label \"Path of source sql file\"")) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
