/*
 * Checks the steps by which a starting till settles its number, its settings file, the platform
 * values, the update list and the opening picture. The tests lay out files or registry values
 * below a temporary root, run the startup functions and compare results, globals and written
 * files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/Settings.h"
#include "till/shell/Startup.h"
#include "till/shell/TouchScreen.h"
#include "till/shell/UpdateCheck.h"

namespace {

class ShellStartupTest : public ::testing::Test {
 protected:
  // The platform test writes no Edition and expects 2005, so a value left by another test would
  // make it fail.
  void TearDown() override {
    g_TillNo = 0;
    g_TillNoCmdLine = 0;
    g_Platform = -1;
    g_Edition = 2005;
    g_SSVersion = 2000;
    g_SSInstance = 0;
    SetTillSettingsPath("");
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(ShellStartupTest, TillNumberFromTheMapWritesTillNoFile) {
  // an entry "127.0.0.1" matches any computer whose name can be looked up
  brenlo::paths::SetComputerName("localhost");
  root_.Write("NetMap.TXT", "3 192.0.2.77\n4 127.0.0.1\n");
  EXPECT_EQ(DetermineTillNo(), 4);
  EXPECT_EQ(g_TillNo, 4);
  EXPECT_EQ(root_.Read("Data/TILLNO.TXT"), "A4: I am till 4\r\n");
}

TEST_F(ShellStartupTest, TillNumberFromTheCommandLineReadsNoMap) {
  g_TillNoCmdLine = 7;
  // The number given beforehand wins, and till 7 is entered in the net map as this computer though
  // no map file exists.
  EXPECT_EQ(DetermineTillNo(), 7);
  EXPECT_STREQ(NetMapEntry(7), "127.0.0.1");
  EXPECT_EQ(root_.Read("Data/TILLNO.TXT"), "A7: I am till 7\r\n");
}

TEST_F(ShellStartupTest, NoMapNoTillNumber) {
  EXPECT_EQ(DetermineTillNo(), 0);
  // The letter A in TILLNO.TXT goes with a number that was found, B with a failure.
  EXPECT_EQ(root_.Read("Data/TILLNO.TXT"), "B: Could not determine till number\r\n");
}

TEST_F(ShellStartupTest, SettingsFileOfANewTillIsCopiedFromTillOne) {
  root_.Write("Data/Till001/Orvant.INI", "[KWNET]\r\nTIMEOUT=4\r\n");
  EXPECT_EQ(OpenTillSettingsFile(7), 1);
  EXPECT_EQ(root_.Read("Data/Till007/Orvant.INI"), "[KWNET]\r\nTIMEOUT=4\r\n");
  // The two files now differ, so reading 9 rather than 5 shows that the till's own file was kept
  // and is the one opened.
  root_.Write("Data/Till007/Orvant.INI", "[KWNET]\r\nTIMEOUT=9\r\n");
  root_.Write("Data/Till001/Orvant.INI", "[KWNET]\r\nTIMEOUT=5\r\n");
  EXPECT_EQ(OpenTillSettingsFile(7), 1);   // never overwritten
  int v = 0;
  EXPECT_EQ(IniGetInt(nullptr, "TIMEOUT", &v), 0);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(OpenTillSettingsFile(0), 0);   // till 0 gets no copy
}

TEST_F(ShellStartupTest, PlatformValuesFromTheRegistryFile) {
  using brenlo::registry::kPlatformKey;
  // Type is stored as text and still arrives in g_Platform as the number 7.
  ASSERT_TRUE(brenlo::registry::WriteString(kPlatformKey, "Type", "7"));
  ASSERT_TRUE(brenlo::registry::WriteInt(kPlatformKey, "SSVersion", 2014));
  ASSERT_TRUE(brenlo::registry::WriteInt(kPlatformKey, "SSInstance", 2));
  EXPECT_EQ(ReadPlatformValues(), 1);
  EXPECT_EQ(g_Platform, 7);
  EXPECT_EQ(g_SSVersion, 2014);
  EXPECT_EQ(g_SSInstance, 2);
  EXPECT_EQ(g_Edition, 2005);
}

struct UpdateLineCase {
  const char* line;
  bool ok;
  const char* target;
};

TEST_F(ShellStartupTest, UpdateLinesNeverFormatOrLeaveTheRoot) {
  // Till number 12 replaces %03d as 012 and %d as 12, and %% becomes one percent sign; %s and %n,
  // a ".." step, a leading slash and a drive letter make the line fail.
  const UpdateLineCase cases[] = {
      {"Exe\\BrenloTill", true, "Exe\\BrenloTill"},
      {"Data\\Till%03d\\X.INI", true, "Data\\Till012\\X.INI"},
      {"Data\\T%d.txt", true, "Data\\T12.txt"},
      {"100%%\\a", true, "100%\\a"},
      {"Data\\%s%s%n", false, ""},
      {"..\\etc\\passwd", false, ""},
      {"Exe\\..\\..\\x", false, ""},
      {"\\abs\\x", false, ""},
      {"/etc/passwd", false, ""},
      {"C:\\Windows\\x", false, ""},
  };
  for (const UpdateLineCase& c : cases) {
    std::string target;
    EXPECT_EQ(UpdateLineTarget(c.line, 12, target), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(target, c.target) << c.line;
    }
  }
}

TEST_F(ShellStartupTest, UpdateListTakesNewerFilesOnly) {
  // Sources are looked up in the update folder by file name alone, so the line for F.txt in the
  // till's data folder is fed by UPDATES/F.txt. The file outside.bin exists there too, so it is
  // missing from the result because of its path.
  root_.Write("UPDATES/UpdatesList.txt", "# comment\r\n\r\n*skipped\r\nExe\\Tool.bin\r\nExe\\Same.bin\r\nData\\Till%03d\\F.txt\r\n"
                                        "..\\outside.bin\r\n");
  root_.Write("UPDATES/Tool.bin", "new");
  root_.Write("UPDATES/Same.bin", "same");
  root_.Write("UPDATES/F.txt", "per till");
  root_.Write("UPDATES/outside.bin", "x");
  root_.Write("Exe/Same.bin", "same");
  // the till's copy is newer than the update folder's
  std::filesystem::last_write_time(root_.Path("UPDATES/Same.bin"),
                                   std::filesystem::last_write_time(root_.Path("Exe/Same.bin")) - std::chrono::hours(1));
  std::vector<UpdateCopy> copies = UpdateListCopies(root_.Path("UPDATES"), 3);
  // Tool.bin and F.txt remain, in list order, as neither target exists yet.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].source, root_.Path("UPDATES/Tool.bin"));
  EXPECT_EQ(copies[0].target, root_.Path("Exe/Tool.bin"));
  EXPECT_TRUE(copies[0].targetMissing);
  EXPECT_EQ(copies[1].target, root_.Path("Data/Till003/F.txt"));
}

}  // namespace

namespace {

TEST_F(ShellStartupTest, RegistryReadersOfThePlatformKey) {
  using brenlo::registry::kPlatformKey;
  ASSERT_TRUE(brenlo::registry::WriteString(kPlatformKey, "Type", "Avocet12"));
  ASSERT_TRUE(brenlo::registry::WriteInt(kPlatformKey, "Edition", 2019));
  char buf[5] = "x";
  EXPECT_TRUE(RegReadMachineString(kPlatformKey, "Type", buf, sizeof buf));
  // Five bytes hold four characters and the end mark, so "Avocet12" is cut to "Avoc".
  EXPECT_STREQ(buf, "Avoc");
  uint32_t v = 0;
  EXPECT_TRUE(RegReadMachineDword(kPlatformKey, "Edition", &v));
  EXPECT_EQ(v, 2019u);
  std::strcpy(buf, "x");
  EXPECT_FALSE(RegReadMachineString(kPlatformKey, "Missing", buf, sizeof buf));
  EXPECT_STREQ(buf, "x");
  EXPECT_FALSE(RegReadMachineDword("Software\\Other", "Edition", &v));
}

// The opening picture: a logo is drawn centred at its own size, a splash stretched over the window.
TEST_F(ShellStartupTest, LogoFileIsCentredAndSplashFileStretched) {
  struct Case {
    const char* settings;
    const char* picture;
    int logo;
  };
  // LOGOFILE wins over SPLASHFILE when both are given, and an empty LOGOFILE counts as none.
  const Case cases[] = {
      {"[KWNET]\r\nLOGOFILE=C:\\Tpro\\Pics\\Logo.png\r\nSPLASHFILE=C:\\Tpro\\Pics\\Splash.png\r\n",
       "C:\\Tpro\\Pics\\Logo.png", 1},
      {"[KWNET]\r\nSPLASHFILE=C:\\Tpro\\Pics\\Splash.png\r\n", "C:\\Tpro\\Pics\\Splash.png", 0},
      {"[KWNET]\r\nLOGOFILE=\r\nSPLASHFILE=C:\\Tpro\\Pics\\Splash.png\r\n", "C:\\Tpro\\Pics\\Splash.png", 0},
      {"[KWNET]\r\nTIMEOUT=4\r\n", "", 0},
  };
  for (const Case& c : cases) {
    root_.Write("Data/Till003/Orvant.INI", c.settings);
    ASSERT_EQ(OpenTillSettingsFile(3), 1);
    // Filled beforehand so that the last case shows the text is emptied when neither file is set.
    std::string picture = "left over";
    EXPECT_EQ(TouchOpenPicture(picture), c.logo) << c.settings;
    EXPECT_EQ(picture, c.picture) << c.settings;
  }
}

}  // namespace
