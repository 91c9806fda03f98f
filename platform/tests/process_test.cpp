/*
 * Starts real scripts and programs through Run, Start and StartTracked and judges them by their
 * exit codes and by the files they leave below a TempRoot. CommandLine shows what would be run
 * without running it. Program names go through the same path look-up as files, and a .BAT name
 * stands for the .sh script beside it. The scripts find the root through BRENLO_ROOT in their
 * environment, which is how their output gets to where the case reads it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"

namespace proc = brenlo::process;

TEST(ProcessRun, ReturnsTheExitCode) {
  brenlo::paths::TempRoot root;
  struct Case {
    const char* script;
    int exitCode;
  };
  // In the last script the shell kills itself. An end by a signal is given as 128 plus its number,
  // here 137, as shells do.
  const Case cases[] = {{"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -9 $$", 128 + 9}};
  for (const Case& c : cases) {
    int exitCode = -1;
    std::string error;
    ASSERT_TRUE(proc::Run("/bin/sh", {"-c", c.script}, exitCode, &error)) << error;
    EXPECT_EQ(exitCode, c.exitCode) << c.script;
  }
  int exitCode = -1;
  ASSERT_TRUE(proc::Run("true", {}, exitCode));   // a bare name is found in PATH
  EXPECT_EQ(exitCode, 0);
}

TEST(ProcessRun, PassesArgumentsAsTheyAreWithoutAShell) {
  brenlo::paths::TempRoot root;
  // Each argument is printed between < and >, so that its limits show and the empty one is not
  // lost.
  ASSERT_TRUE(root.Write("EXE/args.sh", "for a in \"$@\"; do printf '<%s>' \"$a\"; done > \"$BRENLO_ROOT/out.txt\"\n"));
  // Each of these would be split, run, expanded or dropped if a shell read them as part of a
  // command line.
  const std::vector<std::string> args = {"two words", "; touch hacked", "$(touch hacked)", "`x`", "", "*"};
  int exitCode = -1;
  std::string error;
  ASSERT_TRUE(proc::Run("EXE\\ARGS.BAT", args, exitCode, &error)) << error;
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(root.Read("out.txt"), "<two words><; touch hacked><$(touch hacked)><`x`><><*>");
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("hacked")));
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("EXE/hacked")));
}

TEST(ProcessRun, BatchFileRunsTheShellScriptBesideIt) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Exe/post.sh", "printf '%s\\n' \"$1\" > \"$BRENLO_ROOT/Exe/ran.txt\"\nexit 3\n"));
  const char* names[] = {"C:\\Tpro\\EXE\\POST.BAT", "EXE\\Post.bat", "\\\\localhost-self\\Tpro\\exe\\POST.BAT"};
  // The third name is a share path, which resolves only while this computer bears that name.
  brenlo::paths::SetComputerName("localhost-self");
  for (const char* name : names) {
    std::vector<std::string> argv;
    ASSERT_TRUE(proc::CommandLine(name, {"a"}, argv)) << name;
    EXPECT_EQ(argv, (std::vector<std::string>{"/bin/sh", root.Path("Exe/post.sh"), "a"})) << name;
    int exitCode = -1;
    std::string error;
    // The name itself is the argument, so each round writes a different text and the file left by
    // the round before cannot pass for this one's.
    ASSERT_TRUE(proc::Run(name, {name}, exitCode, &error)) << error;
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(root.Read("Exe/ran.txt"), std::string(name) + "\n");
  }
  brenlo::paths::SetComputerName("");
  // The script needs no execute permission: the shell reads it.
  EXPECT_EQ(::chmod(root.Path("Exe/post.sh").c_str(), 0600), 0);
  int exitCode = -1;
  ASSERT_TRUE(proc::Run("EXE\\POST.BAT", {}, exitCode));
  EXPECT_EQ(exitCode, 3);
}

// A script runs only when the installation put it there: this user's own regular file that neither
// the group (which files from other tills are shared with) nor others may change.
TEST(ProcessRun, ScriptsThatAreNotTheInstallationsOwnAreRefused) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("EXE/own.sh", "echo ran > \"$BRENLO_ROOT/ran.txt\"\n"));
  ASSERT_EQ(::chmod(root.Path("EXE/own.sh").c_str(), 0644), 0);
  // 0664 and 0660 carry the group's write bit (020), 0602 that of others (002). One such bit is
  // enough for a refusal.
  struct Case {
    const char* name;
    unsigned mode;
    const char* why;
  } cases[] = {
      {"GROUP", 0664, "writable by its group or by others (mode 0664)"},
      {"SHARED", 0660, "writable by its group or by others (mode 0660)"},
      {"OTHERS", 0602, "writable by its group or by others (mode 0602)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = std::string("EXE/") + c.name + ".sh";
    ASSERT_TRUE(root.Write(script, "echo ran > \"$BRENLO_ROOT/ran.txt\"\n"));
    // Set explicitly because the mode of a new file depends on the umask.
    ASSERT_EQ(::chmod(root.Path(script).c_str(), c.mode), 0);
    std::vector<std::string> argv;
    std::string error;
    bool refused = false;
    // The refused flag tells a script that is there but not accepted from one that is missing;
    // both return false.
    EXPECT_FALSE(proc::CommandLine(std::string("EXE\\") + c.name + ".BAT", {}, argv, &error, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(error, "script " + root.Path(script) + " refused: " + c.why);
    int exitCode = -1;
    EXPECT_FALSE(proc::Run(std::string("EXE\\") + c.name + ".BAT", {}, exitCode));
  }
  // A link is no script of the installation's, even to one that is.
  ASSERT_EQ(::symlink(root.Path("EXE/own.sh").c_str(), root.Path("EXE/LINK.sh").c_str()), 0);
  std::vector<std::string> argv;
  std::string error;
  bool refused = false;
  EXPECT_FALSE(proc::CommandLine("EXE\\LINK.BAT", {}, argv, &error, &refused));
  EXPECT_TRUE(refused);
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  if (::geteuid() == 0) {   // only root can give a file to another user
    ASSERT_TRUE(root.Write("EXE/THEIRS.sh", "echo ran > \"$BRENLO_ROOT/ran.txt\"\n"));
    ASSERT_EQ(::chmod(root.Path("EXE/THEIRS.sh").c_str(), 0644), 0);
    ASSERT_EQ(::chown(root.Path("EXE/THEIRS.sh").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(proc::CommandLine("EXE\\THEIRS.BAT", {}, argv, &error, &refused));
    EXPECT_EQ(error, "script " + root.Path("EXE/THEIRS.sh") + " refused: owned by uid 65534, not by this program's user");
  }
  // Every script here would write ran.txt, so its absence shows that none of the refused ones ran.
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("ran.txt")));
  // A missing script is not a refusal; the installation's own script runs.
  EXPECT_FALSE(proc::CommandLine("EXE\\NONE.BAT", {}, argv, &error, &refused));
  // The flag was still true from the refusals above, so CommandLine has to set it to false itself.
  EXPECT_FALSE(refused);
  int exitCode = -1;
  ASSERT_TRUE(proc::Run("EXE\\OWN.BAT", {}, exitCode, &error)) << error;
  EXPECT_EQ(root.Read("ran.txt"), "ran\n");
}

TEST(ProcessRun, WindowsProgramNamesRunTheProgramWithoutTheSuffix) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Exe/BrenloUpdate", "#!/bin/sh\nexit 4\n"));
  // Unlike a script beside a batch name, which /bin/sh reads, this file is executed itself and
  // needs the permission.
  ASSERT_EQ(::chmod(root.Path("Exe/BrenloUpdate").c_str(), 0755), 0);
  int exitCode = -1;
  std::string error;
  ASSERT_TRUE(proc::Run("C:\\Tpro\\EXE\\BRENLOUPDATE.EXE", {}, exitCode, &error)) << error;
  EXPECT_EQ(exitCode, 4);
  ASSERT_TRUE(proc::Run("Exe\\BrenloUpdate", {}, exitCode, &error)) << error;
  EXPECT_EQ(exitCode, 4);
  std::vector<std::string> argv;
  ASSERT_TRUE(proc::CommandLine("true.EXE", {"x"}, argv));
  // A bare name loses its suffix too but gets no folder, so it is left to the search in PATH.
  EXPECT_EQ(argv, (std::vector<std::string>{"true", "x"}));
  ASSERT_TRUE(proc::Run("true.exe", {}, exitCode, &error)) << error;
  EXPECT_EQ(exitCode, 0);
}

TEST(ProcessRun, MissingProgramIsAFailureNotACrash) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("EXE/Other.sh", "exit 0\n"));
  ASSERT_TRUE(brenlo::paths::MakeDirs(root.Path("EXE/Folder")));
  const char* missing[] = {
      "EXE\\NOPE.BAT",                 // no script beside it
      "EXE\\NOPE.EXE",                 // no file, with or without the suffix
      "EXE\\Folder",                   // a folder is no program
      "no-such-program-brenlo",        // not in PATH
      "\\\\NOCOMPUTER\\Tpro\\X.BAT",   // unknown computer
      "..\\outside.BAT",               // above the root
      "",
  };
  for (const char* name : missing) {
    // No exit code can be 12345, so finding it unchanged proves that a failed Run does not write
    // to it.
    int exitCode = 12345;
    std::string error;
    EXPECT_FALSE(proc::Run(name, {}, exitCode, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_EQ(exitCode, 12345) << name;
    // Emptied so that Start has to give a reason of its own.
    error.clear();
    EXPECT_FALSE(proc::Start(name, {}, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST(ProcessRun, StartsInTheFolderAskedFor) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(brenlo::paths::MakeDirs(root.Path("work")));
  int exitCode = -1;
  proc::ProcessOptions options;
  options.workDir = root.Path("work");
  ASSERT_TRUE(proc::Run("/bin/sh", {"-c", "pwd > here.txt"}, exitCode, nullptr, options));
  // The relative here.txt lands in the work folder, and its content is what the shell took for its
  // current folder.
  EXPECT_EQ(root.Read("work/here.txt"), root.Path("work") + "\n");
}

TEST(ProcessRun, StandardOutputGoesToTheFileAskedFor) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("out.txt", "an older and longer text\n"));
  int exitCode = -1;
  proc::ProcessOptions options;
  options.stdoutFile = root.Path("out.txt");
  ASSERT_TRUE(proc::Run("/bin/sh", {"-c", "echo printed; echo aside >&2"}, exitCode, nullptr, options));
  EXPECT_EQ(root.Read("out.txt"), "printed\n");   // emptied first; the error stream stays the caller's
}

TEST(ProcessStart, ReturnsAtOnceAndTheProgramRunsOn) {
  brenlo::paths::TempRoot root;
  // The script waits for a go file, so the caller provably returned before it finished.
  ASSERT_TRUE(root.Write("EXE/bg.sh",
                         "while [ ! -f \"$BRENLO_ROOT/go\" ]; do sleep 0.01; done\n"
                         "echo done > \"$BRENLO_ROOT/done.tmp\" && mv \"$BRENLO_ROOT/done.tmp\" \"$BRENLO_ROOT/done\"\n"));
  std::string error;
  ASSERT_TRUE(proc::Start("EXE\\BG.BAT", {}, &error)) << error;
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("done")));
  ASSERT_TRUE(root.Write("go", ""));
  // Waits up to about 10 seconds. The script writes done.tmp and renames it, so once "done" exists
  // its text is complete.
  for (int i = 0; i < 1000 && !brenlo::paths::FileExists(root.Path("done")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(root.Read("done"), "done\n");
}

TEST(ProcessStart, ATrackedProgramGivesItsExitCodeOnceItHasEnded) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("EXE/exit3.sh", "while [ ! -f \"$BRENLO_ROOT/go\" ]; do sleep 0.01; done\nexit 3\n"));
  // -7 is no exit code, so it shows whether TrackedExit wrote to code while the program was still
  // running.
  int pid = 0, code = -7;
  std::string error;
  ASSERT_TRUE(proc::StartTracked("EXE\\EXIT3.BAT", {}, &pid, &error)) << error;
  EXPECT_FALSE(proc::TrackedExit(pid, code));   // waiting for its go file
  EXPECT_EQ(code, -7);
  ASSERT_TRUE(root.Write("go", ""));
  bool ended = false;
  // Asking does not block, so the case polls, for about 30 seconds at most.
  for (int i = 0; i < 3000 && !ended; ++i) {
    ended = proc::TrackedExit(pid, code);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(code, 3);
  EXPECT_FALSE(proc::TrackedExit(pid, code));   // given once, then forgotten
  EXPECT_FALSE(proc::StillRunning(pid));
}

TEST(ProcessHandles, CountFollowsTheFilesThisProcessHoldsOpen) {
  const int before = brenlo::process::OpenHandleCount();
  ASSERT_GT(before, 0);   // at least the standard streams
  std::vector<std::FILE*> files;
  for (int i = 0; i < 5; ++i) files.push_back(std::fopen("/dev/null", "r"));
  // Checked before the count, and before fclose, which must not be given a null pointer.
  for (std::FILE* f : files) ASSERT_NE(f, nullptr);
  EXPECT_EQ(brenlo::process::OpenHandleCount(), before + 5);
  for (std::FILE* f : files) std::fclose(f);
  // Closing has to bring the count back to the start, so it follows the present state and not the
  // number of files ever opened.
  EXPECT_EQ(brenlo::process::OpenHandleCount(), before);
}
