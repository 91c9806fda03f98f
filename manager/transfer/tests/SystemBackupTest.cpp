// The system backup and restore: the destination check, the archive's entries by either archiver, the
// remote route's command file and progress lines, the script runner with its roll-back, the transaction
// counter, the groups and their order, and archives refused before anything changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/SystemBackup.h"
#include "manager/transfer/SystemRestore.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/zip/Zip.h"

namespace brenlo::manager::test {
namespace {

// Runs backups and restores against seeded databases and a temporary root, and judges them by the
// archive's entries, the files on disk, the table contents and the message lines. A backup scripts
// the databases into DB1.SQL and DB2.SQL and packs them with the site's folders; a restore unpacks
// into Work, runs the scripts and then copies the folders of the ticked groups. The remote route
// leaves a command file for a till and polls for its answer by ticks. Messages collect in a
// BackupMessages object, whose last line tells the outcome.
class SystemBackupTest : public SessionTest {
 protected:
  // An empty sevenZip selects the built-in zip library; otherwise it names the archiver program to
  // start.
  BackupSource Source(const std::string& sevenZip = {}) {
    BackupSource s = SessionBackupSource();
    s.sevenZip = sevenZip;
    return s;
  }
  std::vector<std::string> Names(const std::string& relative) {
    std::vector<std::string> names;
    long long files = 0;
    // A result of 1 means that the archive could be read; the names are filled in by the same
    // call.
    EXPECT_EQ(brenlo::zip::KWZipCheck(root.Path(relative), &files, &names), 1) << relative;
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    // Letter case is ignored because the tests ask for TranHist while the folder on disk is
    // written as TRANHIST.
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return brenlo::text::EqualNoCase(n, name); });
  }
  static bool HasPrefix(const std::vector<std::string>& names, const std::string& prefix) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
      return n.size() >= prefix.size() && brenlo::text::EqualNoCase(n.substr(0, prefix.size()), prefix);
    });
  }
  // One value of a query on the configuration database ("(none)" without a row).
  std::string Q(const std::string& sql) {
    const brenlo::sql::Variant v = Module1().SharedConnection->Sql().QueryValue(sql);
    // A missing row, a NULL and a value give three different texts, so a test can tell a deleted
    // row from an empty field.
    return v.IsEmpty() ? "(none)" : v.IsNull() ? "NULL" : v.AsText();
  }
  // Like Q, but on the operational database, over a connection opened for this one query.
  std::string Op(const std::string& sql) {
    ado::Connection c;
    c.Open(Module1().OperationalConnectionString);
    const brenlo::sql::Variant v = c.Sql().QueryValue(sql);
    return v.IsEmpty() ? "(none)" : v.IsNull() ? "NULL" : v.AsText();
  }
  void OpExec(const std::string& sql) {
    ado::Connection c;
    c.Open(Module1().OperationalConnectionString);
    c.Execute(sql);
  }
  // A system with a file in each kind of folder the archive takes.
  void SiteFolders() {
    root.Write("DATA/Images/Starters/soup.png", "png");
    root.Write("INRejects/rej1.xml", "x");
    root.Write("TRANHIST/01000001.TRN", "t");
    root.Write("DATA/Till001/Orvant.ini", "[a]");
    root.Write("DATA/KPProfile1.txt", "k");
    root.Write("DATA/QLocal/q.bin", "q");
    root.Write("DATA/Log/old.txt", "l");
    root.Write("Netmap.txt", "1 127.0.0.1");
  }
  std::string Backup(const std::string& dest, bool withHistory, const std::string& sevenZip = {}) {
    BackupMessages m;
    // A failed backup is recorded here and the caller goes on, so tests compare the returned last
    // line with "Done" too.
    EXPECT_TRUE(SystemBackup(Source(sevenZip), m).LocalBackup(root.Path(dest), withHistory)) << prompter.boxes.size();
    return m.Lines().empty() ? std::string() : m.Lines().back();
  }
  std::string ZipScript(const std::string& dest, const std::string& entry) {
    // The script as the archive holds it: unpacked into a folder of its own.
    const std::string folder = root.Path("unpacked");
    brenlo::paths::MakeDirs(folder);
    // Later calls unpack over the same folder, so ask only for entries that the archive is known
    // to hold; an older file of that name would otherwise be read.
    EXPECT_EQ(brenlo::zip::KWUnzip(root.Path(dest), folder), 1);
    return root.Read("unpacked/" + entry);
  }
};

TEST_F(SystemBackupTest, DestinationNames) {
  root.Write("T/.keep", "");
  root.Write("T/My.Backups/.keep", "");
  const std::string t = root.Path("T");
  // A path without any dot gets .ZIP added; a typed extension keeps its letter case. In
  // My.Backups/Monday the folder's dot already counts, so nothing is added and the name is
  // refused. A missing folder and an empty name fail as destinations that cannot be opened.
  const struct {
    std::string typed, checked;
    const char* box;
  } cases[] = {
      {t + "/b", t + "/b.ZIP", nullptr},
      {t + "/b.zip", t + "/b.zip", nullptr},
      {t + "/b.ZiP", t + "/b.ZiP", nullptr},
      {t + "/b.zip.old", "", "Destination filename must have 'zip' extension"},
      {t + "/My.Backups/Monday", "", "Destination filename must have 'zip' extension"},
      {t + "/none/b.zip", "", "Could not open destination"},
      {"", "", "Could not open destination"},
  };
  for (const auto& c : cases) {
    // The recorder is shared by the whole test, so it is emptied before each case to count only
    // that case's box.
    prompter.boxes.clear();
    prompter.titles.clear();
    EXPECT_EQ(CheckDestination(c.typed), c.checked) << c.typed;
    if (c.box) {
      ASSERT_EQ(prompter.boxes.size(), 1u) << c.typed;
      EXPECT_EQ(prompter.boxes[0], c.box);
      EXPECT_EQ(prompter.titles[0], "Quil Backup");
    } else {
      EXPECT_TRUE(prompter.boxes.empty()) << c.typed;
    }
  }
  // The check leaves an old archive whole and nothing beside it.
  root.Write("T/old.zip", "old archive");
  EXPECT_EQ(CheckDestination(t + "/old.zip"), t + "/old.zip");
  EXPECT_EQ(root.Read("T/old.zip"), "old archive");
  // No trial file of the check may stay beside the archive.
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("T/old.zip.chk")));
}

TEST_F(SystemBackupTest, BothArchiversStoreTheScriptsAndFoldersUnderTheirPaths) {
  SiteFolders();
  root.Write("T/.keep", "");
  std::vector<std::string> routes = {""};
  // The second route is tried only where the archiver program is installed; the zip library is
  // tested everywhere.
  if (!SevenZipProgram().empty()) routes.push_back(SevenZipProgram());
  for (const std::string& route : routes) {
    SCOPED_TRACE(route.empty() ? "zip library" : route);
    // Both routes start without the mark, so the row found in the script must have been added by
    // this backup.
    OpExec("DELETE FROM TillVars WHERE FieldName='Reloaded'");
    EXPECT_EQ(Backup("T/b.zip", false, route), "Done");
    const std::vector<std::string> names = Names("T/b.zip");
    for (const char* n : {"DBBackup/DB1.SQL", "DBBackup/DB2.SQL", "INRejects/rej1.xml", "DATA/Images/Starters/soup.png",
                          "DATA/Till001/Orvant.ini", "DATA/KPProfile1.txt", "DATA/QLocal/q.bin", "Netmap.txt"})
      EXPECT_TRUE(Has(names, n)) << n;
    // Without history both parts have to be absent: the transaction files here and the TranHistory
    // table in the second script.
    EXPECT_FALSE(HasPrefix(names, "TranHist/"));
    const std::string db2 = ZipScript("T/b.zip", "DBBackup/DB2.SQL");
    EXPECT_EQ(db2.find("TranHistory"), std::string::npos);
    EXPECT_NE(db2.find("-->TABLE: WastageSales"), std::string::npos);
    EXPECT_NE(ZipScript("T/b.zip", "DBBackup/DB1.SQL").find("-->TABLE: CLCKeys"), std::string::npos);
    // The mark: 1 in the script (the row added), 0 in the live database.
    EXPECT_NE(db2.find("VALUES ('Reloaded', 0, 1"), std::string::npos);
    EXPECT_EQ(Op("SELECT Value FROM TillVars WHERE FieldName='Reloaded' AND FieldIndex=0"), "0");
    // No temporary archive stays.
    EXPECT_FALSE(brenlo::paths::FileExists(root.Path("T/YBUTMP.ZIP")));
    EXPECT_FALSE(brenlo::paths::FileExists(root.Path("T/YBUNTMP.ZIP")));

    EXPECT_EQ(Backup("T/h.zip", true, route), "Done");
    // The same flag brings both parts back, the files and the table.
    EXPECT_TRUE(Has(Names("T/h.zip"), "TranHist/01000001.TRN"));
    EXPECT_NE(ZipScript("T/h.zip", "DBBackup/DB2.SQL").find("-->TABLE: TranHistory"), std::string::npos);
  }
}

TEST_F(SystemBackupTest, AFailedArchiveLeavesTheOldDestinationWhole) {
  SiteFolders();
  root.Write("T/b.zip", "the archive of yesterday");
  // An archiver that fails, and one that is not there.
  for (const char* program : {"false", "no-such-archiver"}) {
    BackupMessages m;
    EXPECT_FALSE(SystemBackup(Source(program), m).LocalBackup(root.Path("T/b.zip"), false)) << program;
    ASSERT_FALSE(m.Lines().empty());
    EXPECT_EQ(m.Lines().back(), "Backup failed");
    // The old text proves that the destination is not touched until the archiver has succeeded.
    EXPECT_EQ(root.Read("T/b.zip"), "the archive of yesterday");
    EXPECT_FALSE(brenlo::paths::FileExists(root.Path("T/YBUNTMP.ZIP")));
  }
}

TEST(BackupMessagesTest, TheFiveHundredAndFirstLineTrimsToTheNewest490) {
  BackupMessages m;
  int changes = 0;
  m.changed = [&] { ++changes; };
  for (int i = 1; i <= 500; ++i) m.Add("line " + std::to_string(i));
  // Exactly 500 lines are still kept whole; the trim starts with the next one.
  EXPECT_EQ(m.Lines().size(), 500u);
  m.Add("line 501");
  ASSERT_EQ(m.Lines().size(), 490u);
  EXPECT_EQ(m.Lines().front(), "line 12");
  EXPECT_EQ(m.Lines().back(), "line 501");
  // One call for each Add; the trim does not report a change of its own.
  EXPECT_EQ(changes, 501);
}

TEST_F(SystemBackupTest, RemoteCommandWaitsForTheMasterAndEndsWithoutAResponse) {
  root.Write("T/.keep", "");
  // Lines of an earlier run; Start has to delete them or they would be shown as the answer to this
  // command.
  root.Write("PublicMsg.TXT", "old lines\r\n");
  Exec("DELETE FROM CfgSys WHERE Numb=1");
  // Master 3 decides the number in the name of the command file, YQBackup003.TXT.
  Exec("INSERT INTO CfgSys (Numb, Vatr, Master) VALUES (1, '', 3)");
  ASSERT_EQ(Q("SELECT Master FROM CfgSys WHERE Numb=1"), "3");
  BackupMessages m;
  RemoteBackup remote(Source(), m);
  ASSERT_TRUE(remote.Start(root.Path("T/site"), false));
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("PublicMsg.TXT")));
  // DOBACKUPQ asks for a backup without history, DOBACKUP for one with it. The path is the checked
  // one, with .ZIP already added.
  EXPECT_EQ(root.Read("DATA/REMIN/YQBackup003.TXT"), "DOBACKUPQ " + root.Path("T/site.ZIP") + "\r\n");
  // Nine ticks keep waiting while the command file lies untouched; the tenth gives up.
  for (int tick = 1; tick < 10; ++tick) EXPECT_FALSE(remote.Tick()) << tick;
  EXPECT_TRUE(remote.Tick());
  EXPECT_EQ(remote.ReplyState(), -1);
  EXPECT_EQ(m.Lines().back(), "Pexon POS no Response.");
  // The command is withdrawn, so a till that wakes up later does not start a backup nobody waits
  // for.
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN/YQBackup003.TXT")));
  // A destination refused sends nothing.
  EXPECT_FALSE(remote.Start(root.Path("T/site.txt"), true));
  EXPECT_EQ(m.Lines().back(), "Pexon POS Backup Invalid path, stopped");
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN/YQBackup003.TXT")));
}

TEST_F(SystemBackupTest, TheTillsLinesAreShownTrimmedUntilDone) {
  root.Write("T/.keep", "");
  BackupMessages m;
  RemoteBackup remote(Source(), m);
  ASSERT_TRUE(remote.Start(root.Path("T/site.zip"), true));
  // No master is set in this test, and the command goes to till 001.
  EXPECT_EQ(root.Read("DATA/REMIN/YQBackup001.TXT"), "DOBACKUP " + root.Path("T/site.zip") + "\r\n");
  // The till takes the command.
  brenlo::file::FileRemove(root.Path("DATA/REMIN/YQBackup001.TXT"));
  // The vanished command file is the sign that a till has taken it; the backup itself is still
  // running.
  EXPECT_FALSE(remote.Tick());
  EXPECT_EQ(m.Lines().back(), "Pexon POS response received...");
  EXPECT_FALSE(remote.Tick());   // no lines yet
  // Neither "done" in small letters nor "DONE now" ends the wait; the line must be DONE alone once
  // the blanks around it are cut.
  root.Write("PublicMsg.TXT", "  Creating DB1.SQL...  \r\ndone\r\nDONE now\r\n");
  EXPECT_FALSE(remote.Tick());
  EXPECT_EQ(m.Lines().back(), "DONE now");
  // Three lines were added by the last tick, so the first of them is third from the end.
  EXPECT_EQ(m.Lines()[m.Lines().size() - 3], "Creating DB1.SQL...");
  root.Write("PublicMsg.TXT", "Compressing data...\r\n DONE \r\nBackup completed\r\n");
  EXPECT_TRUE(remote.Tick());
  // The line after DONE, in the same file, is still shown before the run ends.
  EXPECT_EQ(m.Lines().back(), "Backup completed");
  // State 0 stands for a finished answer, against the -1 of a till that did not respond.
  EXPECT_EQ(remote.ReplyState(), 0);
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("PublicMsg.TXT")));
}

TEST_F(SystemBackupTest, ScriptLinesAndTheirRollBack) {
  // A batch is gathered line by line and run at --->GO. The INSERT split over two lines must be
  // joined, the blank line and the remark must not be run, and the last INSERT has no --->GO after
  // it.
  const std::string script =
      "-->TABLE: Depts\r\n"
      "DELETE FROM Depts\r\n"
      "--->GO\r\n"
      "\r\n"
      "INSERT INTO Depts (DptNo, Name) \r\n"
      "VALUES (71, 'Joined')\r\n"
      "-- a remark INSERT INTO Depts (DptNo, Name) VALUES (72, 'Remark')\r\n"
      "--->GO\r\n"
      "INSERT INTO Depts (DptNo, Name) VALUES (73, 'After the last GO')\r\n";
  root.Write("s1.sql", script);
  BackupMessages m;
  SystemRestore restore(Source(), m);
  ASSERT_TRUE(restore.RunScriptFile(Module1().MainConnectionString, root.Path("s1.sql")));
  // Only 71 is left: the DELETE emptied the table, 72 stood in a remark and 73 was not closed by a
  // --->GO.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "1");
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=71"), "Joined");
  ASSERT_EQ(m.Lines().size(), 1u);
  // The message comes from the -->TABLE: line, which is not run as SQL.
  EXPECT_EQ(m.Lines()[0], "Loading Depts...");

  // A batch that fails at the 12th line: the whole file rolled back, the line shown.
  const std::string failing = script.substr(0, script.rfind("INSERT")) + "INSERT INTO Depts (DptNo, Name) VALUES (74, 'x')\r\n--->GO\r\n" +
                              "INSERT INTO NoSuchTable VALUES (1)\r\n--->GO\r\n";
  root.Write("s2.sql", failing);
  EXPECT_FALSE(restore.RunScriptFile(Module1().MainConnectionString, root.Path("s2.sql")));
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes.back(), "Error at line 12 " + root.Path("s2.sql") + " ..rolled back\r--->GO");
  // Both the DELETE and department 74 were undone, although their batches had succeeded; the row
  // is the one from the first run.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "1");
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=71"), "Joined");
  // A file that is not there.
  EXPECT_FALSE(restore.RunScriptFile(Module1().MainConnectionString, root.Path("none.sql")));
  EXPECT_EQ(prompter.boxes.back().rfind("Error at line 0 ", 0), 0u) << prompter.boxes.back();
}

TEST_F(SystemBackupTest, TheCounterEndsAThousandAboveTheLarger) {
  // The larger of the two readings plus 1000: 5000 and 4200 give 6000, in either order. Without a
  // counter row none is created.
  const struct {
    const char* before;
    const char* restored;
    const char* after;
  } cases[] = {{"5000", "4200", "6000"}, {"4200", "5000", "6000"}, {nullptr, nullptr, "(none)"}};
  for (const auto& c : cases) {
    OpExec("DELETE FROM TillVars WHERE FieldName='TrnnoNext'");
    BackupMessages m;
    SystemRestore restore(Source(), m);
    if (c.before) OpExec(std::string("INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('TrnnoNext', 1, ") + c.before + ")");
    // Has to be read before the scripts run, since they replace the row; the UPDATE below stands
    // in for them.
    const long before = restore.TrnnoNextRead();
    if (c.restored) OpExec(std::string("UPDATE TillVars SET Value=") + c.restored + " WHERE FieldName='TrnnoNext'");
    restore.TrnnoNextRaise(before, restore.TrnnoNextRead());
    EXPECT_EQ(Op("SELECT Value FROM TillVars WHERE FieldName='TrnnoNext' AND FieldIndex=1"), c.after);
  }
}

// The restore of an archive: every row back, the groups in their order, only the folders of the
// groups ticked, the counter raised.
class SystemRestoreTest : public SystemBackupTest {
 protected:
  std::string DB1Dump() {
    // The tables are scripted one after another into the same file, so an earlier dump must be
    // gone before the first.
    brenlo::file::FileRemove(root.Path("dump.sql"));
    for (const auto& [table, identity] : DB1Tables())
      ScriptAll("BrenloDB81", Module1().MainConnectionString.c_str(), table, root.Path("dump.sql").c_str(), identity);
    return root.Read("dump.sql");
  }
  std::vector<std::string> Restore(const std::string& archive, RestoreGroups groups, bool expect = true) {
    BackupMessages m;
    EXPECT_EQ(SystemRestore(Source(), m).RestoreArchive(root.Path(archive), groups), expect);
    // The lines are copied out because the messages object ends with this call.
    return {m.Lines().begin(), m.Lines().end()};
  }
  // A file below the root by its system path, found without regard to case.
  std::string Mapped(const std::string& path) {
    const std::string disk = brenlo::paths::Map(path);
    // The disk path is cut behind the root and its slash, as Read wants a path below the root.
    // "(none)" keeps a missing file apart from an empty one.
    return brenlo::paths::FileExists(disk) ? root.Read(disk.substr(root.Root().size() + 1)) : std::string("(none)");
  }
  // An archive of a folder below the root, its whole tree under the names below it.
  void ZipFolder(const std::string& folder, const std::string& archive) {
    brenlo::zip::ZipArchive* zip = brenlo::zip::KWCreateZip(root.Path(archive));
    ASSERT_EQ(brenlo::zip::KWZip(root.Path(folder), "", "*", zip, "R"), 1) << folder;
    ASSERT_EQ(brenlo::zip::KWCloseZip(zip), 1) << archive;
  }
  static long At(const std::vector<std::string>& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    // A line that is not there gives -1, which lets the order checks fail instead of passing by
    // chance.
    return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
  }
};

TEST_F(SystemRestoreTest, ARestoreBringsBackEveryRowInGroupOrder) {
  SiteFolders();
  root.Write("T/.keep", "");
  OpExec("DELETE FROM TillVars WHERE FieldName='TrnnoNext'");
  // The counter stands at 4200 in the archive and is moved to 5000 after the backup, so the
  // restore must end at 5000 + 1000.
  OpExec("INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('TrnnoNext', 1, 4200)");
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (90, 'Kept by the backup')");
  // The whole text of the DB1 tables is kept, so the comparison after the restore covers tables
  // the test does not name.
  const std::string before = DB1Dump();
  ASSERT_EQ(Backup("T/b.zip", true), "Done");
  // The system moves on after its backup.
  Exec("DELETE FROM Depts");
  Exec("DELETE FROM Products");
  OpExec("UPDATE TillVars SET Value=5000 WHERE FieldName='TrnnoNext'");
  root.Write("DATA/Till001/Orvant.ini", "[changed]");
  // A deleted file must come back, while the changed Orvant.ini above must be overwritten.
  brenlo::file::FileRemove(root.Path("DATA/Images/Starters/soup.png"));
  brenlo::file::FileRemove(root.Path("INRejects/rej1.xml"));

  const std::vector<std::string> lines = Restore("T/b.zip", {true, true, true, true});
  EXPECT_EQ(lines.back(), "Done");
  EXPECT_EQ(DB1Dump(), before);
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=90"), "Kept by the backup");
  EXPECT_EQ(Op("SELECT Value FROM TillVars WHERE FieldName='TrnnoNext' AND FieldIndex=1"), "6000");
  EXPECT_EQ(root.Read("DATA/Images/Starters/soup.png"), "png");
  EXPECT_EQ(root.Read("DATA/Till001/Orvant.ini"), "[a]");
  EXPECT_EQ(root.Read("INRejects/rej1.xml"), "");   // archived, never copied back
  const long db1 = At(lines, "Loading database DB1..."), db2 = At(lines, "Loading database DB2...");
  const long tills = At(lines, "Restoring Config Orvant.ini's..."), logs = At(lines, "Restoring Log Files...");
  // The first test excludes a missing line, and as the others must each be larger, all four lines
  // have to be present.
  EXPECT_TRUE(db1 > 0 && db1 < db2 && db2 < tills && tills < logs) << db1 << " " << db2 << " " << tills << " " << logs;

  // No group ticked: the work folder filled again, nothing else.
  Exec("DELETE FROM Depts");
  const std::vector<std::string> none = Restore("T/b.zip", {false, false, false, false});
  // The exact list shows that unpacking runs even with no group ticked and that no loading or
  // copying follows.
  EXPECT_EQ(none, (std::vector<std::string>{"Cleaning work area...", "Starting unzip...", "Unzip complete", "Done"}));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "0");
  // The fixed data alone: the archive noted as the data's source (the sales group's TillVars would
  // replace the note).
  EXPECT_EQ(Restore("T/b.zip", {true, false, false, false}).back(), "Done");
  // The table was emptied for the run before, so this row can only come from the archive's first
  // script.
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=90"), "Kept by the backup");
  EXPECT_EQ(Op("SELECT SValue FROM TillVars WHERE FieldName='DBLoadSource'"), "Quil Restore");
  EXPECT_EQ(Op("SELECT SValue FROM TillVars WHERE FieldName='DBLoadPath'"), root.Path("T/b.zip"));
}

TEST_F(SystemRestoreTest, OnlyTheTillFoldersAreCopiedAndFilesOfThatNamePassedOver) {
  // The two scripts may be empty, but they have to be there: an archive without them is refused as
  // no system backup.
  root.Write("src/DBBackup/DB1.SQL", "");
  root.Write("src/DBBackup/DB2.SQL", "");
  root.Write("src/Data/Till001/Orvant.ini", "one");
  root.Write("src/Data/Till002/deep/x.txt", "two");
  // A plain file whose name fits the till folders; it must not arrive in Data.
  root.Write("src/Data/Till003", "a file");
  root.Write("T/.keep", "");
  ZipFolder("src", "T/tills.zip");
  const std::vector<std::string> lines = Restore("T/tills.zip", {false, false, true, false});
  EXPECT_EQ(Mapped("Data\\Till001\\Orvant.ini"), "one");
  EXPECT_EQ(Mapped("Data\\Till002\\deep\\x.txt"), "two");
  EXPECT_FALSE(brenlo::paths::FileExists(brenlo::paths::Map("Data\\Till003")));
  // A line for each folder a file lands in.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Copying ", 0) == 0; }), 2);
}

TEST_F(SystemRestoreTest, ABrokenForeignOrClimbingArchiveIsRefusedWithNothingChanged) {
  root.Write("T/broken.zip", "PK not an archive at all");
  root.Write("foreign/readme.txt", "a zip of something else");
  root.Write("Work/kept.txt", "the work folder of the last restore");
  ZipFolder("foreign", "T/foreign.zip");
  // An entry "../x": made as "zz/x" and renamed in the archive's bytes.
  root.Write("climb/DBBackup/DB1.SQL", "DELETE FROM Depts\r\n--->GO\r\n");
  root.Write("climb/DBBackup/DB2.SQL", "");
  root.Write("climb/zz/x", "out");
  ZipFolder("climb", "T/climb.zip");
  std::string bytes = root.Read("T/climb.zip");
  // Both names have four characters, so the sizes and offsets in the archive stay right. A zip
  // holds an entry's name in its local header and again in its directory, so the loop replaces
  // every occurrence; it ends because the new text no longer matches.
  for (size_t at = bytes.find("zz/x"); at != std::string::npos; at = bytes.find("zz/x")) bytes.replace(at, 4, "../x");
  root.Write("T/climb.zip", bytes);
  const std::string depts = Q("SELECT COUNT(*) FROM Depts");
  // The reason is added to a common sentence; the broken archive gets none.
  const struct {
    const char* archive;
    const char* why;
  } cases[] = {{"T/broken.zip", ""}, {"T/foreign.zip", ": it is no system backup"},
               {"T/climb.zip", ": an entry leaves the archive's folder"}};
  for (const auto& c : cases) {
    prompter.boxes.clear();
    const std::vector<std::string> lines = Restore(c.archive, {true, true, true, true}, false);
    const std::string refused = "Decompress file " + root.Path(c.archive) + " failed" + c.why;
    // A single line means that the refusal came before "Cleaning work area...", which is why the
    // file in Work is still there afterwards.
    EXPECT_EQ(lines, std::vector<std::string>{refused});
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0], refused);
    EXPECT_EQ(root.Read("Work/kept.txt"), "the work folder of the last restore");
    EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), depts);
  }
  // Unpacked from Work, "../x" would have landed here, directly below the root.
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("x")));
}

TEST_F(SystemRestoreTest, AFailedScriptStopsTheRestoreWithTheTablesAsTheyWere) {
  // The first batch works and empties the table; the second fails. Only a roll-back of the whole
  // file can bring the rows back.
  root.Write("src/DBBackup/DB1.SQL", "-->TABLE: Depts\r\nDELETE FROM Depts\r\n--->GO\r\nINSERT INTO Nowhere VALUES (1)\r\n--->GO\r\n");
  root.Write("src/DBBackup/DB2.SQL", "");
  root.Write("src/Data/Till001/Orvant.ini", "one");
  root.Write("T/.keep", "");
  ZipFolder("src", "T/bad.zip");
  const std::string depts = Q("SELECT COUNT(*) FROM Depts");
  // With an empty table the comparison below would prove nothing, so the seed has to hold
  // departments.
  ASSERT_NE(depts, "0");
  const std::vector<std::string> lines = Restore("T/bad.zip", {true, true, true, true}, false);
  EXPECT_EQ(lines.back(), "Restore stopped");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), depts);
  // The till folders come after the scripts, so a stopped restore does not reach them although
  // their group was ticked.
  EXPECT_FALSE(brenlo::paths::FileExists(brenlo::paths::Map("Data\\Till001\\Orvant.ini")));
}

TEST_F(SystemRestoreTest, TheScriptSourceRunsAgainstTheOperationalDatabaseOnly) {
  OpExec("DELETE FROM TillVars WHERE FieldName='TrnnoNext'");
  OpExec("INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('TrnnoNext', 1, 300)");
  root.Write("DB2.SQL", "-->TABLE: TillVars\r\nUPDATE TillVars SET Value=77 WHERE FieldName='TrnnoNext'\r\n--->GO\r\n");
  BackupMessages m;
  EXPECT_TRUE(SystemRestore(Source(), m).RestoreFromScript(root.Path("DB2.SQL")));
  // A plain script goes straight to the runner: there are no lines about the work area or
  // unzipping.
  EXPECT_EQ(std::vector<std::string>(m.Lines().begin(), m.Lines().end()),
            (std::vector<std::string>{"Processing input file...", "Loading TillVars...", "Done"}));
  // The script's value stands as written. Raising the counter as for an archive would have given
  // 300 + 1000 = 1300.
  EXPECT_EQ(Op("SELECT Value FROM TillVars WHERE FieldName='TrnnoNext' AND FieldIndex=1"), "77");
}

}  // namespace
}  // namespace brenlo::manager::test
