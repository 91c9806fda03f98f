/*
 * Feeds argument lists to CMyCmdLine and compares the parsed fields. ParseArgs builds an argv as
 * main would get it; the table test checks numeric fields row by row, the other two the
 * installation root and the flags. Values out of range and unknown options leave the defaults in
 * place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "till/shell/CmdLine.h"

namespace {

// The argv entries point into args, which lives until the return, so Parse has valid text
// throughout; entry 0 is the program name.
CMyCmdLine ParseArgs(std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("BrenloTill")};
  for (std::string& a : args) argv.push_back(a.data());
  CMyCmdLine cmd;
  cmd.Parse(static_cast<int>(argv.size()), argv.data());
  return cmd;
}

struct CmdCase {
  std::vector<std::string> args;
  int tillNo, startDelay, platform, screenMode, screenModeGiven, listLimit, updateCheck;
};

TEST(ShellCmdLineTest, NumberedOptions) {
  // A row shows the option's effect among the defaults 0, 0, -1, 2, 0, 4000, 1: till 300, delay
  // 600 and limit 16001 are out of range and change nothing, while "-s3" sets both the screen mode
  // and its given mark.
  const CmdCase cases[] = {
      {{"localhost=7"}, 7, 0, -1, 2, 0, 4000, 1},
      {{"-localhost=0"}, 0, 0, -1, 2, 0, 4000, 1},
      {{"localhost=300"}, 0, 0, -1, 2, 0, 4000, 1},
      {{"-d5"}, 0, 5, -1, 2, 0, 4000, 1},
      {{"-d600"}, 0, 0, -1, 2, 0, 4000, 1},
      {{"-ZPC@XN"}, 0, 0, 2, 2, 0, 4000, 1},
      {{"-ZPC@NCR"}, 0, 0, 3, 2, 0, 4000, 1},
      {{"-ZPC@TOSH"}, 0, 0, 4, 2, 0, 4000, 1},
      {{"-ZPC@Other"}, 0, 0, -1, 2, 0, 4000, 1},
      {{"-s3"}, 0, 0, -1, 3, 1, 4000, 1},
      {{"-MX=8000"}, 0, 0, -1, 2, 0, 8000, 1},
      {{"-mx=16001"}, 0, 0, -1, 2, 0, 4000, 1},
      {{"/u"}, 0, 0, -1, 2, 0, 4000, 0},
      {{"unknown", "-q"}, 0, 0, -1, 2, 0, 4000, 1},
  };
  for (const CmdCase& c : cases) {
    CMyCmdLine cmd = ParseArgs(c.args);
    std::string name = c.args[0];
    EXPECT_EQ(cmd.tillNo, c.tillNo) << name;
    EXPECT_EQ(cmd.startDelay, c.startDelay) << name;
    EXPECT_EQ(cmd.platform, c.platform) << name;
    EXPECT_EQ(cmd.screenMode, c.screenMode) << name;
    EXPECT_EQ(cmd.screenModeGiven, c.screenModeGiven) << name;
    EXPECT_EQ(cmd.listObjectLimit, c.listLimit) << name;
    EXPECT_EQ(cmd.updateCheck, c.updateCheck) << name;
  }
}

TEST(ShellCmdLineTest, InstallationRoot) {
  EXPECT_EQ(ParseArgs({"-b", "/srv/tpro"}).root, "/srv/tpro");   // whole, though it begins with "/"
  EXPECT_EQ(ParseArgs({"-b/srv/x"}).root, "/srv/x");
  EXPECT_EQ(ParseArgs({"b/srv/x"}).root, "");   // not a flag
  CMyCmdLine cmd = ParseArgs({"-b", "localhost=5"});
  EXPECT_EQ(cmd.tillNo, 5);   // "localhost=" is tested before the pending root
  // The "-b" is still waiting for its folder, since the next argument was taken as the till
  // number.
  EXPECT_EQ(cmd.pending, 'b');
}

TEST(ShellCmdLineTest, Flags) {
  CMyCmdLine cmd = ParseArgs({"-ZPC@Pexon", "-sql2000", "-PC", "-G", "-nobos", "-xph12", "-x100", "-y20", "-c",
                              "-rC:\\x.ini", "-?"});
  EXPECT_EQ(cmd.platform, 0);
  EXPECT_EQ(cmd.platformForced, 1);
  EXPECT_EQ(cmd.sql2000, 1);
  EXPECT_EQ(cmd.drawersAbsent, 1);
  EXPECT_EQ(cmd.started, 1);
  EXPECT_EQ(cmd.noBos, 1);
  EXPECT_EQ(cmd.handHeldPort, 12);
  EXPECT_EQ(cmd.x, 100);
  EXPECT_EQ(cmd.y, 20);
  EXPECT_EQ(cmd.hideCursor, 1);
  EXPECT_EQ(cmd.settingsPath, "C:\\x.ini");
  EXPECT_EQ(cmd.versionAsked, 1);
}

}  // namespace
