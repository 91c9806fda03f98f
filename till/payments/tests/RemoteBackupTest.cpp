// The backup that the back office asks for with "YQBACKUP%03d.TXT": the archive copied to an allowed
// destination with its time stamp, the progress in "PublicMsg.TXT", and every refused line or
// destination ending in "Backup failed" with nothing written.
#include <unistd.h>

#include <filesystem>

#include "platform/paths/Paths.h"
#include "till/opdb/SessionEvents.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/payments/tests/PaymentTestSupport.h"

using namespace paytest;

namespace {

class RemoteBackupTest : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    g_TillNo = 1;
    g_IsMaster = 1;
    brenlo::opdb::SessionEventClockSet([] { return 1704465000LL; });   // 2024-01-05 14:30:00 UTC
    brenlo::paths::MakeDirs(root_->Path("DATA/REMIN"));
    brenlo::paths::MakeDirs(root_->Path("DBBackup"));
  }
  void TearDown() override {
    brenlo::opdb::SessionEventClockSet(nullptr);
    PaymentTest::TearDown();
  }
  bool Exists(const std::string& relative) const { return brenlo::paths::FileExists(root_->Path(relative)); }
  // The lines of "PublicMsg.TXT".
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    brenlo::text::ReadLines(root_->Path("PublicMsg.TXT"), lines);
    return lines;
  }
  std::string LastMessage() const {
    const std::vector<std::string> lines = Messages();
    return lines.empty() ? std::string() : lines.back();
  }
};

TEST_F(RemoteBackupTest, ArchiveGoesToTheStampedDestinationAndTheTemporaryOneIsRemoved) {
  root_->Write("DATA/Images/Starters/soup.png", "png");
  root_->Write("INRejects/old.xml", "x");
  root_->Write("TRANHIST/01000001.TRN", "t");
  root_->Write("DATA/REMIN/YQBACKUP001.TXT", "DOBACKUPQ " + root_->Path("DBBackup") + "/b%s.zip\r\n");
  YQRemCmdBackup();
  EXPECT_FALSE(Exists("DATA/REMIN/YQBACKUP001.TXT"));   // the back office's answer
  ASSERT_TRUE(Exists("DBBackup/b202401051430.zip")) << LogText();
  const std::string zip = root_->Read("DBBackup/b202401051430.zip");
  EXPECT_EQ(0, zip.compare(0, 4, "PK\x03\x04"));
  // The names stand in the archive's directory as they are: sub-folders and both lists' folders, no
  // history for "DOBACKUPQ".
  EXPECT_NE(std::string::npos, zip.find("DATA/Images/Starters/soup.png"));
  EXPECT_NE(std::string::npos, zip.find("INRejects/old.xml"));
  EXPECT_EQ(std::string::npos, zip.find("TRANHIST/01000001.TRN"));
  const std::vector<std::string> lines = Messages();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("DONE", lines[lines.size() - 2]);
  EXPECT_EQ("Backup completed", lines.back());
  EXPECT_FALSE(Exists("DATA/YQBackup.ZIP"));
  EXPECT_NE(std::string::npos, LogText().find("YQRemCmdBackup: " + root_->Path("DATA/REMIN/YQBACKUP001.TXT") + " from "));
}

TEST_F(RemoteBackupTest, RefusedLinesAndDestinationsWriteNothing) {
  const std::string allowed = root_->Path("DBBackup");
  struct Case {
    std::string line;
    const char* logged;
  } cases[] = {
      {"BACKUP x", "YQRemCmdBackup: Invalid line BACKUP x"},
      {"DOBACKUPX " + allowed + "/b.zip", "Invalid line DOBACKUPX"},
      {"DOBACKUP", "YQRemCmdBackup: missing filename"},
      {"DOBACKUP \t", "YQRemCmdBackup: missing filename"},
      {"DOBACKUP /etc/b.zip", "outside the backup folders"},
      {"DOBACKUP b.zip", "not an absolute path"},
      {"DOBACKUP " + allowed + "/../b.zip", "\"..\" in the path"},
      {"DOBACKUP " + allowed + "/b.txt", "not a .zip file"},
      {"DOBACKUP \\\\NOWHERE\\Tpro\\DBBackup\\b.zip", "unknown computer"},
      {"DOBACKUP " + allowed + ".zip", "outside the backup folders"},   // beside the folder, not in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    root_->Write("DATA/REMIN/YQBACKUP001.TXT", c.line + "\r\n");
    YQRemCmdBackup();
    EXPECT_FALSE(Exists("DATA/REMIN/YQBACKUP001.TXT"));
    EXPECT_NE(std::string::npos, LogText().find(c.logged));
    EXPECT_EQ("Backup failed", LastMessage());
    EXPECT_FALSE(Exists("DATA/YQBackup.ZIP"));
  }
  EXPECT_FALSE(brenlo::paths::FileExists("/etc/b.zip"));
  EXPECT_FALSE(Exists("b.zip"));
  EXPECT_FALSE(Exists("DBBackup/b.txt"));
}

// A symbolic link in the backup folder, or the backup folder itself a link, leads the archive nowhere.
TEST_F(RemoteBackupTest, ALinkOnTheWayToTheDestinationWritesNothing) {
  const std::string outside = root_->Path("../") + "outside-" + std::to_string(::getpid());
  ASSERT_TRUE(brenlo::paths::MakeDirs(outside));
  ASSERT_EQ(::symlink(outside.c_str(), root_->Path("DBBackup/out").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/file.zip").c_str(), root_->Path("DBBackup/file.zip").c_str()), 0);
  for (const char* target : {"/out/b.zip", "/file.zip"}) {
    SCOPED_TRACE(target);
    root_->Write("DATA/REMIN/YQBACKUP001.TXT", "DOBACKUP " + root_->Path("DBBackup") + target + "\r\n");
    YQRemCmdBackup();
    EXPECT_EQ("Backup failed", LastMessage());
  }
  EXPECT_NE(std::string::npos, LogText().find("(symbolic link on the way: " + root_->Path("DBBackup/out/b.zip") + ")"));
  ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("Linked")));
  ASSERT_EQ(::symlink(outside.c_str(), root_->Path("Linked/Backups").c_str()), 0);
  WriteSettings("REMOTEBACKUPROOTS=Linked\\Backups\r\n");
  root_->Write("DATA/REMIN/YQBACKUP001.TXT", "DOBACKUP " + root_->Path("Linked/Backups") + "/c.zip\r\n");
  YQRemCmdBackup();
  EXPECT_EQ("Backup failed", LastMessage());
  EXPECT_FALSE(brenlo::paths::FileExists(outside + "/b.zip"));
  EXPECT_FALSE(brenlo::paths::FileExists(outside + "/file.zip"));
  EXPECT_FALSE(brenlo::paths::FileExists(outside + "/c.zip"));
  std::error_code ec;
  std::filesystem::remove_all(outside, ec);
}

TEST_F(RemoteBackupTest, ManagersLetterCaseAndTheAnyTillFileAreFound) {
  const std::string allowed = root_->Path("DBBackup");
  root_->Write("DATA/REMIN/YQBackup001.TXT", "dobackupq " + allowed + "/own.zip\r\n");
  YQRemCmdBackup();
  EXPECT_TRUE(Exists("DBBackup/own.zip"));
  EXPECT_FALSE(Exists("DATA/REMIN/YQBackup001.TXT"));

  root_->Write("DATA/REMIN/YQBACKUP000.TXT", "DOBACKUP " + allowed + "/any-${DATETIME}.zip\r\n");
  YQRemCmdBackup();
  EXPECT_TRUE(Exists("DBBackup/any-202401051430.zip"));
  EXPECT_FALSE(Exists("DATA/REMIN/YQBACKUP000.TXT"));
}

TEST_F(RemoteBackupTest, StampIsPlainTextAndFurtherFoldersComeFromTheSetting) {
  brenlo::paths::MakeDirs(root_->Path("Elsewhere"));
  WriteSettings("REMOTEBACKUPROOTS=" + root_->Path("Elsewhere") + ";" + root_->Path("DBBackup") + "\r\n");
  root_->Write("DATA/REMIN/YQBACKUP001.TXT", "DOBACKUPQ " + root_->Path("Elsewhere") + "/b%n%d%s.zip\r\n");
  YQRemCmdBackup();
  EXPECT_TRUE(Exists("Elsewhere/b%n%d202401051430.zip")) << LogText();
  EXPECT_EQ("Backup completed", LastMessage());
}

}  // namespace
