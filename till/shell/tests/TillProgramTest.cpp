// BrenloTill as a program: started on a new installation root, it sets itself up, runs its threads
// and stops in order on the stop file or a signal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/tests/ShellTestFiles.h"

namespace {

class ShellTillProgramTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the till on the test root (or rootPath), answering its questions with answer ("" none),
  // its standard error to errPath when given.
  pid_t Start(const std::vector<std::string>& args, const char* answer = "yes", const std::string& rootPath = "",
              const std::string& errPath = "") {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("BRENLO_ROOT", rootPath.empty() ? root_.Root().c_str() : rootPath.c_str(), 1);
      setenv("BRENLO_HEADLESS", "1", 1);
      setenv("BRENLO_NETPORT", "0", 1);   // tests side by side never share the inter-till port
      if (*answer) setenv("BRENLO_ANSWER", answer, 1);
      else unsetenv("BRENLO_ANSWER");
      if (!errPath.empty() && !std::freopen(errPath.c_str(), "w", stderr)) _exit(126);
      std::vector<char*> argv{const_cast<char*>(BRENLO_TILL_EXE)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(BRENLO_TILL_EXE, argv.data());
      _exit(127);
    }
    if (pid < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
    return pid;
  }

  // A signal to a till this test started, never to pid 0 or -1: a failed fork's -1 would signal
  // every process of the user, the test runner's siblings with them.
  static int SignalTill(pid_t pid, int sig) {
    if (pid <= 0) {
      ADD_FAILURE() << "no till was started";
      return -1;
    }
    return kill(pid, sig);
  }

  static std::string Read(const char* systemPath) { return ReadSystemFile(systemPath); }
  static bool Exists(const char* systemPath) { return SystemFileExists(systemPath); }
  std::string Log() const { return Read("DATA\\LOG\\CURRENT.TXT"); }
  // A path below the root as the root's Write and Deliver take it.
  std::string Relative(const std::string& disk) const { return disk.substr(root_.Root().size() + 1); }

  // Waits (bounded) until the log holds text; false when it never came.
  bool WaitForLog(const std::string& text) const {
    for (int i = 0; i < 1200; ++i) {
      if (Log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits (bounded) for the program to end; its exit status, or -1 when it did not end.
  static int WaitExit(pid_t& pid) {
    for (int i = 0; i < 1200; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  brenlo::paths::TempRoot root_;
  pid_t pid_ = -1;
};

TEST_F(ShellTillProgramTest, NewRootStartsAndStopsOnTheStopFile) {
  // A save of an earlier run killed before its rename: its temporary file goes at start.
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::string stale = "DATA/TRN8/00000001.TRN." + std::to_string(ended) + ".0.tmp";
  ASSERT_TRUE(root_.Write(stale, "half a bill"));
  pid_ = Start({"localhost=7", "-u"});
  ASSERT_TRUE(WaitForLog("starting...")) << Log();
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  EXPECT_EQ(Read("DATA\\TILLNO.TXT"), "A7: I am till 7\r\n");
  EXPECT_EQ(Read("SSParameters.TXT"), "SSVersion=2000,SSInstance=0\r\n");
  EXPECT_TRUE(Exists("Data\\Till007\\Orvant.INI"));
  EXPECT_FALSE(Read("DATA\\COLOURS.TXT").empty());
  std::string log = Log();
  EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)007 [0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] System 4\\.2\\.686 ")))
      << log;
  EXPECT_EQ(log.find("Password"), std::string::npos);   // the login never reaches the log
  EXPECT_FALSE(std::filesystem::exists(root_.Path(stale)));
  EXPECT_NE(log.find("1 unfinished saves of an earlier run removed"), std::string::npos) << log;

  // Moved in whole: the till's tick must never take the file before its word is written.
  ASSERT_TRUE(root_.Deliver(Relative(brenlo::paths::Map("DATA\\STOP.TXT")), "STOPNOW\r\n"));
  EXPECT_EQ(WaitExit(pid_), 0) << Log();
  log = Log();
  EXPECT_NE(log.find("Stop request STOPNOW"), std::string::npos) << log;
  EXPECT_NE(log.find("Shutdown complete"), std::string::npos) << log;
  EXPECT_FALSE(Exists("DATA\\STOP.TXT"));
  EXPECT_FALSE(Exists("BrenloTill.lock"));
}

// A stop file left from before the start (a stop asked of a till that was not running) is removed and
// logged, never obeyed; one written while the till runs stops it.
TEST_F(ShellTillProgramTest, StaleStopFileIsRemovedAtStartAndAFreshOneObeyed) {
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  SignalTill(pid_, SIGTERM);
  ASSERT_EQ(WaitExit(pid_), 0) << Log();
  const std::string stop = brenlo::paths::Map("DATA\\STOP.TXT");
  std::ofstream(stop, std::ios::binary) << "OLD\r\n";
  ASSERT_TRUE(brenlo::file::FileSetTimes(stop, static_cast<uint32_t>(std::time(nullptr) - 3600)));
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("left from before this start removed, not obeyed")) << Log();
  EXPECT_FALSE(std::filesystem::exists(stop));
  ASSERT_TRUE(WaitForLog("Thread ThreadConsol")) << Log();
  EXPECT_EQ(SignalTill(pid_, 0), 0) << "the till runs on";
  EXPECT_EQ(Log().find("Stop request OLD"), std::string::npos);
  ASSERT_TRUE(root_.Deliver(Relative(stop), "NEW\r\n"));
  EXPECT_EQ(WaitExit(pid_), 0) << Log();
  EXPECT_NE(Log().find("Stop request NEW"), std::string::npos) << Log();
}

// A headless start with a start delay logs its countdown; the billboard of the settings is started
// through its owner, which says once that its window is not available.
// --help lists the options and the environment and ends at once, touching no root.
TEST_F(ShellTillProgramTest, HelpListsTheOptionsAndTheEnvironment) {
  const std::string out = root_.Path("help.txt");
  const std::string missing = root_.Path("not-made");
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen(out.c_str(), "w", stdout)) _exit(126);
    setenv("BRENLO_ROOT", missing.c_str(), 1);
    execl(BRENLO_TILL_EXE, BRENLO_TILL_EXE, "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_EQ(WaitExit(pid), 0);
  const std::string text = root_.Read("help.txt");
  for (const char* word : {"Usage: BrenloTill", "-localhost=N", "-b DIR", "BRENLO_ROOT", "BRENLO_COMPUTERNAME",
                           "BRENLO_NETPORT", "BRENLO_HEADLESS", "BRENLO_ANSWER", "STOP.TXT"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ShellTillProgramTest, StartDelayIsLoggedAndTheBillboardAskedFor) {
  ASSERT_TRUE(root_.Write("Data/Till007/Orvant.INI", "[KWNET]\r\nBILLBOARD=3\r\nBILLBOARD_IMAGE=Pics\\Board.png\r\n"));
  pid_ = Start({"localhost=7", "-u", "-d2"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  ASSERT_TRUE(WaitForLog("billboard window not available")) << Log();
  const std::string log = Log();
  const size_t one = log.find("delaying 1...");
  ASSERT_NE(one, std::string::npos) << log;
  EXPECT_LT(one, log.find("delaying 0...")) << log;
  EXPECT_NE(log.find("CBillBoard: billboard window not available (image \"Pics\\Board.png\")"), std::string::npos) << log;
  SignalTill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(pid_), 0) << Log();
}

TEST_F(ShellTillProgramTest, SecondInstanceIsRefusedAndSignalStopsTheFirst) {
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  pid_t second = Start({"localhost=3", "-u"});
  EXPECT_EQ(WaitExit(second), 3);
  SignalTill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(pid_), 0) << Log();
  EXPECT_NE(Log().find("Stop requested by signal"), std::string::npos);
  EXPECT_NE(Log().find("Shutdown complete"), std::string::npos);
}

// A root that cannot hold the lock file is told apart from a second instance: the path and the reason.
TEST_F(ShellTillProgramTest, UnwritableRootSaysWhichPathAndWhy) {
  const std::string notAFolder = root_.Path("plainfile");
  root_.Write("plainfile", "x");
  const std::string err = root_.Path("stderr.txt");
  pid_ = Start({"localhost=3", "-u"}, "yes", notAFolder, err);
  EXPECT_EQ(WaitExit(pid_), 3);
  const std::string text = root_.Read("stderr.txt");
  EXPECT_EQ(text.find("already running"), std::string::npos) << text;
  EXPECT_NE(text.find("Cannot create the lock file " + notAFolder + "/BrenloTill.lock: Not a directory"),
            std::string::npos)
      << text;
}

// Without a display and without BRENLO_ANSWER a question takes the answer that changes nothing: a new
// root is not filled with demo data, and the till stops saying why.
TEST_F(ShellTillProgramTest, HeadlessQuestionWithoutAnAnswerStops) {
  const std::string err = root_.Path("stderr.txt");
  pid_ = Start({"localhost=5", "-u"}, "", "", err);
  EXPECT_NE(WaitExit(pid_), 0) << Log();
  const std::string text = root_.Read("stderr.txt");
  EXPECT_NE(text.find("Load the Demo Data?"), std::string::npos) << text;
  EXPECT_NE(text.find("-> No"), std::string::npos) << text;
  EXPECT_NE(text.find("set BRENLO_ANSWER=yes"), std::string::npos) << text;
  EXPECT_NE(Log().find("answered No"), std::string::npos) << Log();
  EXPECT_FALSE(Exists("DATA\\COLOURS.TXT")) << "the start went no further";
  EXPECT_FALSE(Exists("BrenloTill.lock"));
}

// An operational database that is no database stops the start with the engine's reason; the file is
// left as it was for whoever mends it.
TEST_F(ShellTillProgramTest, UnreadableOperationalDatabaseStopsTheStartWithItsReason) {
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  SignalTill(pid_, SIGTERM);
  ASSERT_EQ(WaitExit(pid_), 0) << Log();
  std::string noise(20000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  for (const char* extra : {"-wal", "-shm"}) std::filesystem::remove(root_.Path(std::string("SQLDATA/BRENLODB82.db") + extra));
  ASSERT_TRUE(root_.Write("SQLDATA/BRENLODB82.db", noise));
  const std::string err = root_.Path("stderr.txt");
  pid_ = Start({"localhost=3", "-u"}, "yes", "", err);
  EXPECT_NE(WaitExit(pid_), 0) << Log();
  const std::string text = root_.Read("stderr.txt");
  EXPECT_NE(text.find("The operational database BRENLODB82 cannot be opened: file is not a database"), std::string::npos)
      << text;
  EXPECT_NE(Log().find("Connect fail: file is not a database"), std::string::npos) << Log();
  EXPECT_EQ(root_.Read("SQLDATA/BRENLODB82.db"), noise);
  EXPECT_FALSE(Exists("BrenloTill.lock"));
}

// A configuration database that refuses writes: the start-up's updates of CfgTills are not dropped
// without a word, each failure is logged with the engine's reason.
TEST_F(ShellTillProgramTest, RefusedStartUpWritesAreLoggedWithTheirReason) {
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  SignalTill(pid_, SIGTERM);
  ASSERT_EQ(WaitExit(pid_), 0) << Log();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(root_.Path("SQLDATA/BRENLODB81.db").c_str(), &db), SQLITE_OK);
  // A row the start-up mends, and a database that refuses to write it as a read-only file does.
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE CfgTills SET PrcDflt=0;"
                         "CREATE TRIGGER refuse_tills BEFORE UPDATE ON CfgTills BEGIN "
                         "SELECT RAISE(ABORT, 'attempt to write a readonly database'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  std::filesystem::remove(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"));
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  EXPECT_NE(Log().find("attempt to write a readonly database"), std::string::npos) << Log();
  SignalTill(pid_, SIGTERM);
  EXPECT_EQ(WaitExit(pid_), 0) << Log();
}

TEST_F(ShellTillProgramTest, FatalErrorAtTheStartOfTheTillSystemEndsTheProgram) {
  pid_ = Start({"localhost=3", "-u"});
  ASSERT_TRUE(WaitForLog("Thread COrvantApp")) << Log();
  SignalTill(pid_, SIGTERM);
  ASSERT_EQ(WaitExit(pid_), 0) << Log();
  // another till is the master now: till 3 given on the command line may not run
  ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BrenloSQL", "", "", "BRENLODB81"), 1);
  EXPECT_EQ(DBExec("UPDATE CfgSys SET [Master]=2"), 1);
  DBClose();
  pid_ = Start({"localhost=3", "-u"});
  EXPECT_EQ(WaitExit(pid_), 10) << Log();
  std::string log = Log();
  EXPECT_NE(log.find("LocalHost 3 not configured as master(2)"), std::string::npos) << log;
  EXPECT_NE(log.find("Fatal error -10"), std::string::npos) << log;
  EXPECT_FALSE(Exists("BrenloTill.lock"));
}

}  // namespace
