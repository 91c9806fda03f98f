// Remote command files: names, words, folders and the write with its rename.
#include <gtest/gtest.h>

#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/RemoteCommand.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Covers the route of a remote command: a target gives the file name, an operation gives the word,
// a system name gives the folder, and WriteRemoteCommand puts the three together. It writes a
// temporary file and renames it, so the final name appears only with its whole content. Disk tests
// read the result back below a temporary root or a mapped share.
TEST(RemoteCommandNames, TillFileNamesAndTargets) {
  // The last three digits count, so 1005 becomes 005; blanks are dropped and an empty entry gives
  // 000.
  const struct {
    const char* typed;
    const char* name;
  } tills[] = {{"7", "TILL007.TXT"}, {"12", "TILL012.TXT"}, {"1005", "TILL005.TXT"}, {"", "TILL000.TXT"},
               {"  3 ", "TILL003.TXT"}, {"999", "TILL999.TXT"}};
  for (const auto& t : tills) EXPECT_EQ(TillCommandFileName(t.typed), t.name) << '"' << t.typed << '"';
  EXPECT_EQ(RemoteCommandFileName(kTargetAllTills, "7", 4), "TILL.TXT");
  EXPECT_EQ(RemoteCommandFileName(kTargetSingleTill, "7", 4), "TILL007.TXT");
  // The master target takes the number from the last argument and ignores the typed 7.
  EXPECT_EQ(RemoteCommandFileName(kTargetMaster, "7", 4), "TILL004.TXT");
  EXPECT_EQ(RemoteCommandFileName(kTargetMaster, "", 0), "TILL000.TXT");
  const char* words[] = {"OPEN", "CLOSE", "SOD", "EOD"};
  const char* texts[] = {"Open session", "Close session", "Start of Day", "End of Day"};
  for (int op = 0; op < 4; ++op) {
    EXPECT_EQ(RemoteCommandWord(op), words[op]);
    EXPECT_EQ(RemoteOperationText(op), texts[op]);
  }
  // An operation past the last one has no word.
  EXPECT_EQ(RemoteCommandWord(4), "");
  EXPECT_EQ(RemoteCommandFolder(""), "\\Tpro\\DATA\\REMIN");
  EXPECT_EQ(RemoteCommandFolder("SYS2"), "\\\\SYS2\\Tpro\\DATA\\REMIN");
}

using RemoteCommandTest = ManagerTest;

TEST_F(RemoteCommandTest, TheCommandIsRenamedOverAnOldOneAndNoTemporaryStays) {
  std::string error;
  ASSERT_TRUE(WriteRemoteCommand(RemoteCommandFolder(""), kOpOpenSession, "TILL007.TXT", &error)) << error;
  EXPECT_EQ(root.Read("DATA/REMIN/TILL007.TXT"), "OPEN\r\n");
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN/RCEX1.TMP")));
  // An old command of another letter case is replaced, not left beside the new one.
  brenlo::paths::ClearShareMap();
  ASSERT_TRUE(root.Write("DATA/REMIN/till.txt", "EOD\r\n"));
  ASSERT_TRUE(WriteRemoteCommand("\\Tpro\\DATA\\REMIN", kOpCloseSession, "TILL.TXT", &error)) << error;
  EXPECT_EQ(root.Read("DATA/REMIN/TILL.TXT"), "CLOSE\r\n");
  // Reading a missing file gives an empty text, so this shows that the old name is gone.
  EXPECT_EQ(root.Read("DATA/REMIN/till.txt"), "");
  // Now the old command has the very same name, which the rename must also replace.
  ASSERT_TRUE(WriteRemoteCommand("\\Tpro\\DATA\\REMIN", kOpStartOfDay, "TILL.TXT", &error)) << error;
  EXPECT_EQ(root.Read("DATA/REMIN/TILL.TXT"), "SOD\r\n");
}

TEST_F(RemoteCommandTest, AnotherSystemIsReachedThroughItsShareAndAnUnknownOneFails) {
  brenlo::paths::TempRoot other;
  brenlo::paths::SetInstallRoot(root.Root());
  brenlo::paths::SetShareRoot("SYS2", other.Root());
  std::string error;
  ASSERT_TRUE(WriteRemoteCommand(RemoteCommandFolder("SYS2"), kOpEndOfDay, "TILL001.TXT", &error)) << error;
  EXPECT_EQ(other.Read("DATA/REMIN/TILL001.TXT"), "EOD\r\n");
  // The command went to the share alone; the local system did not even get the folder.
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN")));
  EXPECT_FALSE(WriteRemoteCommand(RemoteCommandFolder("NOPC"), kOpEndOfDay, "TILL001.TXT", &error));
  EXPECT_NE(error.find("NOPC"), std::string::npos) << error;
  // The share map is not part of the fixture, so the test clears what it mapped.
  brenlo::paths::ClearShareMap();
}

TEST_F(RemoteCommandTest, ATemporaryFileThatCannotBeWrittenLeavesNoFinalName) {
  // A folder where the temporary file should be: it cannot be written.
  ASSERT_TRUE(root.Write("DATA/REMIN/RCEX1.TMP/.keep", ""));
  std::string error;
  EXPECT_FALSE(WriteRemoteCommand(RemoteCommandFolder(""), kOpOpenSession, "TILL.TXT", &error));
  EXPECT_FALSE(error.empty());
  // The failure comes before the rename, so no till can find an incomplete command.
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN/TILL.TXT")));
}

using MasterTillTest = SessionTest;

TEST_F(MasterTillTest, TheMasterComesFromTheSystemSettingsRow) {
  EXPECT_EQ(ReadMasterTill(), 0);
  // A master in row 2 is ignored; only the row with Numb 1 is read.
  Exec("INSERT INTO CfgSys (Numb, Vatr, Master) VALUES (2, '', 5)");
  EXPECT_EQ(ReadMasterTill(), 0);
  Exec("INSERT INTO CfgSys (Numb, Vatr, Master) VALUES (1, '', 3)");
  EXPECT_EQ(ReadMasterTill(), 3);
}

}  // namespace
}  // namespace brenlo::manager::test
