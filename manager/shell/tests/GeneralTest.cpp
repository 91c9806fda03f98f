// General routines, the command line, platform values and the connection strings.
#include <sys/stat.h>

#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

namespace brenlo::manager::test {
namespace {

using GeneralTest = ManagerTest;

TEST(NextCsvItem, CutsTheFirstItem) {
  struct Case { std::string list, item, rest; } cases[] = {
      {" a , b,c", "a", " b,c"},
      {"abc  ", "abc  ", ""},
      {",x", "", "x"},
      {"", "", ""},
  };
  for (auto& c : cases) {
    std::string list = c.list;
    EXPECT_EQ(General::NextCsvItem(list), c.item) << c.list;
    EXPECT_EQ(list, c.rest) << c.list;
  }
}

TEST_F(GeneralTest, AppendFileSafeKeepsTheNameAndLeavesNoTemporaryFile) {
  root.Write("src.txt", "one\r\ntwo\r\n");
  root.Write("Temp/X.SQL", "a\r\nb\r\nc\r\n");
  EXPECT_TRUE(General::AppendFileSafe(root.Path("src.txt"), root.Path("Temp/X.SQL")));
  EXPECT_EQ(root.Read("Temp/X.SQL"), "a\r\nb\r\nc\r\none\r\ntwo\r\n");
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("Temp/X.tmp")));
  // A missing target gives False and nothing is written.
  EXPECT_FALSE(General::AppendFileSafe(root.Path("src.txt"), root.Path("Temp/None.SQL")));
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("Temp/None.SQL")));
}

TEST_F(GeneralTest, CopyTextFileOverwritesOrAppends) {
  root.Write("a.txt", "x\ny\n");
  root.Write("b.txt", "old\r\n");
  EXPECT_TRUE(General::CopyTextFile(root.Path("a.txt"), root.Path("b.txt"), false));
  EXPECT_EQ(root.Read("b.txt"), "old\r\nx\r\ny\r\n");
  EXPECT_TRUE(General::CopyTextFile(root.Path("a.txt"), root.Path("b.txt"), true));
  EXPECT_EQ(root.Read("b.txt"), "x\r\ny\r\n");
  EXPECT_FALSE(General::CopyTextFile(root.Path("missing.txt"), root.Path("b.txt"), true));
  // Every line of the copy ends in CR LF, whatever ended it in the source.
  const struct {
    const char* source;
    const char* copy;
  } cases[] = {{"x\r\ny\r\n", "x\r\ny\r\n"}, {"x\ny", "x\r\ny\r\n"}, {"x\r\ny\r", "x\r\ny\r\n"},
               {"a\rb\n", "a\rb\r\n"},        {"\n\n", "\r\n\r\n"},     {"", ""}};
  for (const auto& c : cases) {
    root.Write("c.txt", c.source);
    EXPECT_TRUE(General::CopyTextFile(root.Path("c.txt"), root.Path("d.txt"), true)) << c.source;
    EXPECT_EQ(root.Read("d.txt"), c.copy) << c.source;
  }
}

TEST_F(GeneralTest, DeleteFolderTreeEmptiesTheFolderAndEnds) {
  root.Write("T/ro.txt", "x");
  chmod(root.Path("T/ro.txt").c_str(), 0444);
  root.Write("T/A/B/deep.txt", "x");
  root.Write("T/C/file.txt", "x");
  // A subfolder nobody may enter is made accessible and emptied like the others.
  chmod(root.Path("T/C").c_str(), 0);
  General::DeleteFolderTree(root.Path("T"));
  EXPECT_TRUE(brenlo::paths::FileExists(root.Path("T")));
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Path("T"), "ro.txt"), "");
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Path("T"), "A"), "");
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Path("T"), "C"), "");
}

TEST_F(GeneralTest, IniReadFindsKeysWithoutRegardToCase) {
  root.Write("Data/X.INI", "[Main]\r\nName=Bar\r\nEmpty=\r\n[Other]\r\nName=No\r\n");
  EXPECT_EQ(General::IniRead("name", "MAIN", "Data\\X.INI"), "Bar");
  EXPECT_EQ(General::IniRead("Empty", "Main", "Data\\X.INI"), "");
  EXPECT_EQ(General::IniRead("Missing", "Main", "Data\\X.INI"), "");
  EXPECT_EQ(General::IniRead("Name", "Main", "Data\\None.INI"), "");
}

TEST_F(GeneralTest, CommandSwitches) {
  struct Case { std::string line; bool s; std::string server; bool nq; } cases[] = {
      {"-S", true, "", false},                 // last token: no value
      {"/S POS01", true, "POS01", false},
      {"-s POS01", false, "", false},          // the letter case counts
      {"-S -NQ", true, "-NQ", true},           // the value is the next token, whatever it is
      {"x -NQ  /S   B", true, "B", true},
  };
  for (auto& c : cases) {
    ParseCommandLine(c.line);
    std::string value, ignored;
    EXPECT_EQ(GetCommandSwitch("S", value), c.s) << c.line;
    EXPECT_EQ(value, c.server) << c.line;
    EXPECT_EQ(GetCommandSwitch("NQ", ignored), c.nq) << c.line;
  }
  std::string many;
  for (int i = 0; i < 150; ++i) many += "t" + std::to_string(i) + " ";
  ParseCommandLine(many);
  EXPECT_EQ(Module1().CommandTokenCount, 101);
  EXPECT_EQ(Module1().CommandTokens.back(), "t100");
}

TEST_F(GeneralTest, PlatformValuesAreReadAsLeadingNumbers) {
  ReadPlatformValues();
  EXPECT_EQ(Module1().SSVersion, 2000);
  EXPECT_EQ(Module1().SSInstance, 0);
  // "SSInstance" alone is not read.
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "SSInstance", "1"));
  ReadPlatformValues();
  EXPECT_EQ(Module1().SSInstance, 0);
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "SSVersion", " 2008 R2"));
  ReadPlatformValues();
  EXPECT_EQ(Module1().SSVersion, 2008);
  EXPECT_EQ(Module1().SSInstance, 1);
  EXPECT_EQ(LeadingNumber("abc"), 0);
}

TEST_F(GeneralTest, UserSettingsRoundTrip) {
  EXPECT_EQ(GetSetting("Settings", "Server", "dflt"), "dflt");
  EXPECT_TRUE(SaveSetting("Settings", "Server", "POS01"));
  EXPECT_TRUE(SaveSetting("ColWidths", "Depts", "5,16"));
  EXPECT_TRUE(SaveSetting("Settings", "UserName", "ko"));
  EXPECT_EQ(GetSetting("Settings", "Server"), "POS01");
  EXPECT_EQ(GetSetting("Settings", "UserName"), "ko");
  EXPECT_EQ(GetSetting("ColWidths", "Depts"), "5,16");
  EXPECT_FALSE(SaveSetting("Settings", "Bad", "two\nlines"));
  // A value saved as it stands leaves the file as it was; another value replaces it.
  brenlo::file::FileStamp before, after;
  ASSERT_TRUE(brenlo::file::StampOf(UserSettingsFile(), before));
  EXPECT_TRUE(SaveSetting("ColWidths", "Depts", "5,16"));
  ASSERT_TRUE(brenlo::file::StampOf(UserSettingsFile(), after));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(SaveSetting("ColWidths", "Depts", "5,17"));
  ASSERT_TRUE(brenlo::file::StampOf(UserSettingsFile(), after));
  EXPECT_NE(after, before);
  EXPECT_EQ(GetSetting("ColWidths", "Depts"), "5,17");
  EXPECT_EQ(GetSetting("Settings", "Server"), "POS01");
}

TEST(ConnectionStrings, VersionsInstancesAndServers) {
  struct Case { int version, instance; std::string server, main, library; } cases[] = {
      {0, 3, "", "Initial Catalog=DB;provider=SQLOLEDB;User Id=u;Password=p;Server=\\BrenloSQL;",
       "provider=SQLOLEDB;Server=\\BRENLOSQL;"},
      {2000, 0, "POS01", "Initial Catalog=DB;provider=SQLOLEDB;User Id=u;Password=p;Server=POS01\\BrenloSQL;",
       "provider=SQLOLEDB;Server=POS01\\BRENLOSQL;"},
      {2008, 0, "", "Initial Catalog=DB;provider=SQLNCLI10;DataTypeCompatibility=80;User Id=u;Password=p;Server=\\PPOSSQL;",
       "provider=SQLNCLI10;DataTypeCompatibility=80;Server=\\PPOSSQL;"},
      {2008, 3, "POS01",
       "Initial Catalog=DB;provider=SQLNCLI10;DataTypeCompatibility=80;User Id=u;Password=p;Server=POS01\\PPOSSQL_3;",
       "provider=SQLNCLI10;DataTypeCompatibility=80;Server=POS01\\PPOSSQL_3;"},
      {2014, 3, "", "Initial Catalog=DB;provider=SQLNCLI11;DataTypeCompatibility=80;User Id=u;Password=p;Server=\\PPOSSQL_3;",
       "provider=SQLNCLI11;DataTypeCompatibility=80;Server=\\PPOSSQL_3;"},
  };
  for (auto& c : cases) {
    ConnectionStrings s;
    ASSERT_TRUE(BuildConnectionStrings(c.version, c.instance, "DB", "u", "p", c.server, s));
    EXPECT_EQ(s.Main, c.main) << c.version << "/" << c.instance;
    EXPECT_EQ(s.Library, c.library);
    EXPECT_EQ(s.Operational.find("DataTypeCompatibility"), std::string::npos);
    EXPECT_EQ(s.Operational.rfind("Initial Catalog=BrenloDB82;", 0), 0u);
    EXPECT_NE(s.Shape.find("provider=MSDataShape;data provider="), std::string::npos);
  }
  ConnectionStrings kept;
  kept.Main = "old";
  EXPECT_FALSE(BuildConnectionStrings(2005, 0, "DB", "u", "p", "", kept));
  EXPECT_EQ(kept.Main, "old");
}

}  // namespace
}  // namespace brenlo::manager::test
