// Batch files of "EXE" and user programs: exit codes, a missing script told apart from an exit code 0,
// names that are not plain file names, and command texts that never pass through a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/paths/TempRoot.h"
#include "till/base/Log.h"
#include "till/payments/BatchFile.h"

namespace {

class OutsideProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogClose();
    LogOpen();
    root_.Write("EXE/EXIT3.sh", "echo \"$1\" > \"$BRENLO_ROOT/arg.txt\"\nexit 3\n");
    root_.Write("EXE/OK.sh", "exit 0\n");
    root_.Write("EXE/prog", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$BRENLO_ROOT/args.part\"\n"
                            "mv \"$BRENLO_ROOT/args.part\" \"$BRENLO_ROOT/args.txt\"\n");
    std::filesystem::permissions(root_.Path("EXE/prog"), std::filesystem::perms::owner_all);
    root_.Write("x", "keep");
  }
  void TearDown() override { LogClose(); }
  std::string Log() const { return root_.Read("DATA/LOG/CURRENT.TXT"); }

  brenlo::paths::TempRoot root_;
};

TEST_F(OutsideProgramsTest, BatchFilesGiveTheirExitCodeAndMissingOnesAreLogged) {
  EXPECT_EQ(3, RunBatchFile("EXIT3.BAT", "one two"));
  EXPECT_EQ("one two\n", root_.Read("arg.txt"));   // one argument, blanks and all
  EXPECT_EQ(0, ExecBatch("EXIT3.BAT"));
  EXPECT_EQ(1, ExecBatch("OK.BAT"));
  EXPECT_EQ(0, RunBatchFile("MISSING.BAT", nullptr));
  EXPECT_EQ(0, ExecBatch("MISSING.BAT"));
  EXPECT_NE(std::string::npos, Log().find("Script MISSING.sh not found"));
  EXPECT_NE(std::string::npos, Log().find("Script OK.sh ended with 0"));
  EXPECT_EQ(std::string::npos, Log().find(".BAT")) << "the log names the scripts, not batch files";
}

// A script that another till could have put (the files it sends are writable by the site's group) or
// that is not this user's is not run, and the refusal is logged.
TEST_F(OutsideProgramsTest, AScriptTheInstallationDidNotPutThereIsRefused) {
  root_.Write("EXE/POST.sh", "echo ran > \"$BRENLO_ROOT/ran.txt\"\n");
  std::filesystem::permissions(root_.Path("EXE/POST.sh"), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::group_write);
  EXPECT_EQ(0, RunBatchFile("POST.BAT", nullptr));
  EXPECT_EQ(-1, ExecBatchOutcome("POST.BAT"));
  EXPECT_FALSE(std::filesystem::exists(root_.Path("ran.txt")));
  EXPECT_NE(std::string::npos, Log().find("Script POST.sh refused: script " + root_.Path("EXE/POST.sh") +
                                          " refused: writable by its group or by others (mode 0660)"));
  std::filesystem::permissions(root_.Path("EXE/POST.sh"), std::filesystem::perms::group_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(0, RunBatchFile("POST.BAT", nullptr));
  EXPECT_EQ("ran\n", root_.Read("ran.txt"));
}

TEST_F(OutsideProgramsTest, BatchNamesAreFileNamesOfTheProgramFolderOnly) {
  for (const char* name : {"../EXE/OK.BAT", "EXE\\OK.BAT", "/bin/true", "..", "", "C:OK.BAT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(0, ExecBatch(name));
  }
  EXPECT_NE(std::string::npos, Log().find("refused: not a plain file name"));
}

TEST_F(OutsideProgramsTest, ProgramStartPassesWordsAsArgumentsWithoutAShell) {
  ASSERT_NE(0, ProgramStart("EXE\\prog a;rm x"));
  for (int waited = 0; waited < 5000 && !std::filesystem::exists(root_.Path("args.txt")); waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ("a;rm\nx\n", root_.Read("args.txt"));
  EXPECT_EQ("keep", root_.Read("x"));
  EXPECT_EQ(0, ProgramStart("EXE\\nothing-here"));
  EXPECT_EQ(0, ProgramStart(""));
}

}  // namespace
