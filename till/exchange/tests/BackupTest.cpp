// The system backup in both forms: the database scripts (the operational one with "Reloaded" 1 in its
// till variables, the live value 0), the reject folder, the history only when asked, 7-Zip run with an
// argument vector and its failure reported, the full script for another till without server presets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "till/exchange/DataMon.h"
#include "till/exchange/YQUtil.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

// Each test starts with one sample for each rule of the backup: a rejected script and an image
// that belong in it, a history file that goes in on request, and a server preset that a script for
// another till may leave out.
class BackupTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    saletest::SaleTest::SetUp();
    root_->Write("INRejects/old.SQL", "x");
    root_->Write("TRANHIST/01000001.TRN", "h");
    root_->Write("DATA/Images/logo.png", "png");
    Sql("INSERT INTO PresetSrvrs (TillNo, Preset, SrvNo) VALUES (3, 1, 5)");
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(root_->Path(relative)); }
  // The names in a zip archive.
  std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    // An archive that cannot be opened gives an empty list. A check that a name is absent would
    // then pass, so it needs checks for present names beside it.
    if (!zip) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names.push_back(zip_get_name(zip, i, 0));
    // The names are copied into strings before this, because libzip's own texts go with the
    // archive. Discarding closes it without writing.
    zip_discard(zip);
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
      if (n == name) return true;
    return false;
  }
  // A stand-in 7-Zip program that records its arguments and list files and ends with `status`.
  void FakeSevenZip(int status) {
    // The script writes one "arg" line for each argument, so a path with a blank still shows as
    // one. It copies the list files named after @ while it runs, and it creates the .part file
    // before it exits, also with a failing status, so that a failed run leaves something to clear
    // away.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do echo \"arg $a\"; done >> \"$BRENLO_ROOT/7za.args\"\n"
                               "for a in \"$@\"; do case \"$a\" in @*) cat \"${a#@}\" >> \"$BRENLO_ROOT/7za.lists\";; esac; done\n"
                               "for a in \"$@\"; do case \"$a\" in *.part) echo zip > \"$a\";; esac; done\nexit " +
                               std::to_string(status) + "\n";
    // The presence of this program is what turns BackupAll from the zip form to the 7-Zip form;
    // the execute bit below is needed to start it.
    root_->Write("Exe/7za", script);
    ::chmod(root_->Path("Exe/7za").c_str(), 0755);
  }
};

TEST_F(BackupTest, ZipFormHoldsBothScriptsAndTheRejects) {
  const std::string archive = root_->Path("b.zip");
  // No Exe/7za has been made in this test, so the archive is written through the zip library.
  ASSERT_EQ(CYQUtil::BackupAll(archive.c_str(), 0), 1) << LogText();
  const std::vector<std::string> names = Entries(archive);
  EXPECT_TRUE(Has(names, "DBBackup/DB1.SQL"));
  EXPECT_TRUE(Has(names, "DBBackup/DB2.SQL"));
  EXPECT_TRUE(Has(names, "INRejects/old.SQL"));
  EXPECT_TRUE(Has(names, "DATA/Images/logo.png"));
  EXPECT_FALSE(Has(names, "TRANHIST/01000001.TRN"));
  EXPECT_FALSE(Exists("DBBackup/DB1.SQL"));   // archived, then removed
  EXPECT_EQ(CYQUtil::GetPublicMsg(), "DONE");
  // The second run writes to the same archive name and now asks for the history.
  ASSERT_EQ(CYQUtil::BackupAll(archive.c_str(), 1), 1);
  EXPECT_TRUE(Has(Entries(archive), "TRANHIST/01000001.TRN"));
}

TEST_F(BackupTest, ScriptsOfBothDatabases) {
  CTillVars vars;
  // The live value is 0, so a 1 in the script can come from the backup alone; the value is read
  // again below to show that the database was not changed for it.
  vars.SetValue("Reloaded", 0, 0);
  ASSERT_EQ(CYQUtil::BackupDB2(root_->Path("DB2.SQL"), 1, 0), 1);
  const std::string db2 = root_->Read("DB2.SQL");
  EXPECT_EQ(db2.rfind("-->SRC: PexonPos BrenloTill ", 0), 0u);
  EXPECT_NE(db2.find("BackupDB2\r\n"), std::string::npos);
  const size_t block = db2.find("-->TABLE: TillVars");
  ASSERT_NE(block, std::string::npos);
  const size_t reloaded = db2.find("'Reloaded'", block);
  ASSERT_NE(reloaded, std::string::npos);
  // Keeps the match inside the TillVars block. If no table follows, find gives npos, the largest
  // value, and the comparison still holds.
  EXPECT_LT(reloaded, db2.find("-->TABLE:", block + 1));
  EXPECT_NE(db2.substr(reloaded, 80).find(", 1"), std::string::npos) << db2.substr(reloaded, 80);
  EXPECT_EQ(vars.Value("Reloaded", 0), 0);
  EXPECT_EQ(db2.find("-->TABLE: TranHistory"), std::string::npos);

  ASSERT_EQ(CYQUtil::BackupDB1(root_->Path("DB1.SQL"), 1, 0), 1);
  const std::string db1 = root_->Read("DB1.SQL");
  for (const char* table : {"-->TABLE: CfgSys", "-->TABLE: CLCKeys", "-->TABLE: Allergies", "-->TABLE: Products"})
    EXPECT_NE(db1.find(table), std::string::npos) << table;
  // The last argument is 0 here, which leaves the presets out although the table has a row; the
  // call with 1 at the end brings them in.
  EXPECT_EQ(db1.find("-->TABLE: PresetSrvrs"), std::string::npos);
  // The script runs whole, as a till that asked for it runs it.
  CDataMon* mon = brenlo::exchange::DataMonMake();
  EXPECT_EQ(mon->ExecSQL(root_->Path("DB1.SQL")), 1) << LogText();
  brenlo::exchange::DataMonRelease();
  ASSERT_EQ(CYQUtil::BackupDB1(root_->Path("DB1.SQL"), 1, 1), 1);
  EXPECT_NE(root_->Read("DB1.SQL").find("-->TABLE: PresetSrvrs"), std::string::npos);
}

TEST_F(BackupTest, SevenZipFormRunsTheProgramWithAnArgumentVector) {
  FakeSevenZip(0);
  const std::string archive = root_->Path("seven.zip");
  ASSERT_EQ(CYQUtil::BackupAll(archive.c_str(), 0), 1) << LogText();
  EXPECT_EQ(root_->Read("seven.zip"), "zip\n");
  const std::string args = root_->Read("7za.args");
  // The command, the archive and the list file arrive as three neighbouring arguments, which a
  // command line split or quoted wrongly would not give.
  EXPECT_NE(args.find("arg a\narg " + archive + ".part\narg @"), std::string::npos) << args;
  const std::string lists = root_->Read("7za.lists");
  // The list holds paths with backslashes, unlike the entry names of the zip form.
  EXPECT_NE(lists.find("DBBackup\\DB1.SQL"), std::string::npos);
  EXPECT_NE(lists.find("INRejects\\"), std::string::npos);
  EXPECT_EQ(lists.find("TranHist\\"), std::string::npos);
  EXPECT_TRUE(Exists("DBBackup/DB1.SQL"));   // this form leaves the scripts
}

TEST_F(BackupTest, SevenZipFailureFailsTheBackupAndLeavesNoArchive) {
  // Any status other than 0 would do; this one has to turn up in the log line below.
  FakeSevenZip(2);
  const std::string archive = root_->Path("seven.zip");
  EXPECT_EQ(CYQUtil::BackupAll(archive.c_str(), 0), 0);
  EXPECT_FALSE(Exists("seven.zip"));
  EXPECT_FALSE(Exists("seven.zip.part"));
  EXPECT_EQ(LogCount("CYQUtil::BackupAll 7-Zip ended with status (2)"), 1) << LogText();
  EXPECT_NE(CYQUtil::GetPublicMsg(), "DONE");
}

}  // namespace
