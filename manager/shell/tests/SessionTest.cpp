// The session: connecting, databases, destinations, the script reader, login, permissions and the
// upgrade of the users database.
#include "db/KWDB8.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

long Count(const std::string& sql) { return Module1().SharedConnection->Sql().QueryValue(sql).AsI4(); }

TEST_F(ManagerTest, ConnectingToAnUnknownServerKeepsTheOldOne) {
  clsDB db;
  SetSession(&db);
  EXPECT_FALSE(db.ServerConnect("POS01"));
  EXPECT_EQ(db.Server(), "");
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes.back(), "Database open failed");
  // No box and no log line shows the SQL password.
  for (const std::string& b : prompter.boxes) EXPECT_EQ(b.find("Zirgo"), std::string::npos) << b;
  EXPECT_EQ(root.Read("DATA/LOG/QUIL8.TXT").find("Zirgo"), std::string::npos);
  SetSession(nullptr);
}

TEST_F(ManagerTest, ConnectingLocallyByNameRaisesServerSetLocal) {
  clsDB db;
  SetSession(&db);
  RecordingEvents events;
  db.AddListener(&events);
  db.SetEventsEnable(true);
  ASSERT_TRUE(db.ServerConnect(brenlo::paths::ComputerName()));
  EXPECT_EQ(db.Server(), "");
  EXPECT_NE(std::find(events.events.begin(), events.events.end(), "ServerSet Local"), events.events.end());
  EXPECT_NE(std::find(events.events.begin(), events.events.end(), "ProgressMsg Activating BRENLODB81"), events.events.end());
  // The users database holds the administrator's 28 categories at version 3.
  db.SetName("BRENLOQUIL");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName='Administrator'"), 28);
  EXPECT_EQ(Count("SELECT iValue FROM Various WHERE FieldName='DBVersion'"), 3);
  db.RemoveListener(&events);
  SetSession(nullptr);
}

TEST_F(SessionTest, LiveAndWorkDatabasesAndTheirEvents) {
  db->WorkUse();
  EXPECT_EQ(db->Name(), "BRENLODBWRK");
  EXPECT_FALSE(db->Live());
  db->LiveUse();
  EXPECT_TRUE(db->Live());
  EXPECT_EQ(events.events, (std::vector<std::string>{"OutWhen Live output script", "DBSet Work Database",
                                                     "OutWhen Live output script", "DBSet Live Database"}));
}

TEST_F(SessionTest, ScriptDestinations) {
  struct Case { int dest; ScriptDay day; std::string target, outWhen; } cases[] = {
      {0, {}, "", "OutWhen No output script"},
      {1, {}, "C:\\Tpro\\UPDSQL\\NOW", "OutWhen Live output script"},
      {2, {}, "C:\\Tpro\\UPDSQL\\Pending", "OutWhen Pending output script"},
      {3, {2026, 12, 24}, "C:\\Tpro\\UPDSQL\\20261224", "OutWhen Output script 24/12/2026"},
  };
  for (auto& c : cases) {
    events.events.clear();
    db->ScriptDestSet(c.dest, c.day);
    EXPECT_EQ(db->SQLTarget(), c.target) << c.dest;
    ASSERT_EQ(events.events.size(), 1u) << c.dest;
    EXPECT_EQ(events.events[0], c.outWhen);
  }
  EXPECT_TRUE(brenlo::paths::FileExists(root.Path("UPDSQL/20261224")));
  events.events.clear();
  db->ScriptDestSet(7);
  EXPECT_EQ(db->ScriptDest(), 7);
  EXPECT_EQ(db->SQLTarget(), "C:\\Tpro\\UPDSQL\\20261224");
  EXPECT_TRUE(events.events.empty());
}

TEST_F(SessionTest, ExecFileReadsItsOwnWay) {
  db->SetEventsEnable(true);
  root.Write("Temp/x.SQL",
             "-- a comment\r\n"
             "INSERT INTO Depts (DptNo, Name)\r\n"
             ")\r\n"                                  // two characters or fewer: dropped
             " VALUES (61, 'Sixty one')\r\n"
             "--->GO\r\n"
             "-->TABLE: Depts\r\n"
             "INSERT INTO Depts (DptNo, Name) VALUES (62, 'Not run')\r\n");  // no closing GO
  EXPECT_FALSE(db->ExecFile("C:\\Tpro\\Temp\\x.SQL"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Depts WHERE DptNo=61"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Depts WHERE DptNo=62"), 0);
  EXPECT_NE(std::find(events.events.begin(), events.events.end(), "ProgressMsg Loading table Depts"), events.events.end());
  // A failing batch and a missing file go to the caller; the folder routine answers false.
  root.Write("Temp/bad/a.SQL", "INSERT INTO NoSuchTable VALUES (1)\r\n--->GO\r\n");
  EXPECT_THROW(db->ExecFile("C:\\Tpro\\Temp\\bad\\a.SQL"), std::exception);
  EXPECT_THROW(db->ExecFile("C:\\Tpro\\Temp\\none.SQL"), std::exception);
  EXPECT_FALSE(db->ExecSQLFolder("C:\\Tpro\\Temp\\bad"));
  EXPECT_TRUE(db->ExecSQLFolder("C:\\Tpro\\Temp\\empty"));
}

TEST_F(SessionTest, LoginChecksNameAndPassword) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('anna', 'Secret', 'Clerk')");
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('o''neil', '', 'Clerk')");
  struct Case { std::string user, password; bool ok; } cases[] = {
      {"anna", "Secret", true}, {"anna", "secret", false}, {"anna", "", false},
      {"nobody", "", false},    {"o'neil", "", true},       {"x' OR ''='", "", false},
      {"ko", "", true},
  };
  for (auto& c : cases) {
    prompter.boxes.clear();
    EXPECT_EQ(db->LoginDo0(c.user, c.password), c.ok) << c.user;
    EXPECT_EQ(db->IsLoggedOn(), c.ok);
    EXPECT_EQ(db->Name(), "BRENLODB81") << "the session returns to its database";
    if (!c.ok) { EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Name or Password incorrect.\r\nPlease try again."}); }
  }
  EXPECT_EQ(GetSetting("Settings", "UserName"), "ko");
  EXPECT_TRUE(db->StaySuper());
  db->Logout();
  EXPECT_EQ(db->UserName(), "");
  EXPECT_EQ(events.events.back(), "LogOnOff 0");
}

TEST_F(SessionTest, PermissionsByCategoryAndOperation) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit6, Permit12, IParam1) "
       "VALUES ('Clerk', 'Products', 1, 1, 1, 1, 4)");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1) VALUES ('Clerk', 'Depts''x', 1)");
  ASSERT_TRUE(db->LoginDo0("clerk", ""));
  struct Case { std::string category; int op; bool ok; } cases[] = {
      {"Products", 1, true}, {"Products", 2, true},  {"Products", 3, false}, {"Products", 4, false},
      {"Products", 5, false}, {"Products", 6, true}, {"Products", 12, true}, {"  Products ", 1, true},
      {"Products", 13, false}, {"Products", 0, false}, {"Tills", 1, false},  {"Depts'x", 1, true},
      {"", 1, false},
  };
  for (auto& c : cases) {
    prompter.boxes.clear();
    EXPECT_EQ(db->IsAllowed(c.category, c.op), c.ok) << c.category << " " << c.op;
    EXPECT_EQ(prompter.boxes.size(), c.ok ? 0u : 1u);
    if (!c.ok) { EXPECT_EQ(prompter.boxes[0], "You are not authorized\rfor this operation"); }
  }
  EXPECT_EQ(db->GetPermissionIParam("Products", 1), 4);
  EXPECT_EQ(db->GetPermissionIParam("Tills", 1), 0);
  db->Logout();
  prompter.boxes.clear();
  EXPECT_FALSE(db->IsAllowed0("Products", 1));
  EXPECT_EQ(db->GetPermissionIParam("Products", 1), 0);
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(SessionTest, UsersDatabaseUpgradeFromEachVersion) {
  struct Case { int version; int added; } cases[] = {{0, 4}, {1, 4}, {2, 1}, {3, 0}};
  for (auto& c : cases) {
    Exec("USE BRENLOQUIL DELETE FROM UserProfiles WHERE ProfileName='Clerk' OR Category IN "
         "('PaidInOut','Miscellaneous','POSUser','Deferred')");
    Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Editable) VALUES ('Clerk', 'Products', 1)");
    Exec("USE BRENLOQUIL UPDATE Various SET iValue=" + std::to_string(c.version) + " WHERE FieldName='DBVersion'");
    db->BrenloQuilUpdate();
    EXPECT_EQ(db->Name(), "BRENLODB81");
    db->SetName("BRENLOQUIL");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName='Clerk'"), 1 + c.added) << c.version;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName='Administrator'"), 24 + c.added) << c.version;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName='Clerk' AND Permit1<>0"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName='Administrator' AND Permit12=0"), 0);
    EXPECT_EQ(Count("SELECT iValue FROM Various WHERE FieldName='DBVersion'"), 3);
    db->SetName("BRENLODB81");
  }
}

}  // namespace
}  // namespace brenlo::manager::test
