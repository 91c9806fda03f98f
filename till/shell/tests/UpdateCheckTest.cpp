/*
 * Runs the shell's update check in a temporary installation root, where a small shell script takes
 * the updater's place and records its arguments. The tests lay out an UPDATES folder with or
 * without its list, call CheckForUpdates, and compare its result with what is left on disk:
 * Restart.txt and the script's trace.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/paths/TempRoot.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/shell/App.h"

namespace {

class ShellUpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TillNo = 2;
    CachedCfgSys = cfgsys_def{};   // no master: the till's own update folder
    // the updater writes its arguments where the test can see them
    root_.Write("Exe/BrenloUpdate", "#!/bin/sh\necho \"$@\" > \"$BRENLO_ROOT/updater-args\"\n");
    // Without the execute permission the script could not be started and no trace would appear.
    std::filesystem::permissions(root_.Path("Exe/BrenloUpdate"), std::filesystem::perms::owner_all);
  }
  void TearDown() override { g_TillNo = 0; }
  // Waits (bounded) for the updater's trace.
  std::string UpdaterArgs() {
    // At most 200 rounds of 25 ms, so about 5 seconds; a trace that never comes gives an empty
    // string, on which the callers' expectations fail.
    for (int i = 0; i < 200 && root_.Read("updater-args").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return root_.Read("updater-args");
  }
  brenlo::paths::TempRoot root_;
  COrvantApp app_;
};

TEST_F(ShellUpdateCheckTest, NewerFilesStartTheUpdaterWithTheRestartFile) {
  root_.Write("UPDATES/UpdatesList.txt", "Exe\\Tool.bin\r\n");
  root_.Write("UPDATES/Tool.bin", "new");
  ASSERT_EQ(app_.CheckForUpdates(0), 1);
  std::string restart = root_.Read("Restart.txt");
  EXPECT_NE(restart.find(" /u\r\n#GetStatus fail\r\n" + root_.Path("UPDATES/Tool.bin") + "\r\n" +
                         root_.Path("Exe/Tool.bin") + "\r\n"),
            std::string::npos)
      << restart;
  EXPECT_NE(UpdaterArgs().find(root_.Path("Restart.txt")), std::string::npos);
}

TEST_F(ShellUpdateCheckTest, CurrentFilesStartNothingAndRemoveAnOldRestartFile) {
  root_.Write("Restart.txt", "left from before");
  root_.Write("UPDATES/UpdatesList.txt", "# nothing\r\nExe\\Same.bin\r\n");
  root_.Write("UPDATES/Same.bin", "same");
  root_.Write("Exe/Same.bin", "same");
  // Set an hour older than the installed file, so that the outcome does not hang on which file was
  // written first.
  std::filesystem::last_write_time(root_.Path("UPDATES/Same.bin"),
                                   std::filesystem::last_write_time(root_.Path("Exe/Same.bin")) - std::chrono::hours(1));
  EXPECT_EQ(app_.CheckForUpdates(0), 0);
  EXPECT_FALSE(std::filesystem::exists(root_.Path("Restart.txt")));
}

TEST_F(ShellUpdateCheckTest, NoUpdateListNoUpdate) {
  EXPECT_EQ(app_.CheckForUpdates(0), 0);
  EXPECT_EQ(app_.CheckForUpdates(1), 1);   // forced: always hands over to the updater
  EXPECT_FALSE(UpdaterArgs().empty());
}

}  // namespace
