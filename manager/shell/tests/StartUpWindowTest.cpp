// Start-up of Quil8, offscreen: the connection message, a failed connection, and the single instance.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/StartUp.h"
#include "platform/registry/Registry.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgServerMap.h"
#include "platform/testkit/PgTestServer.h"

namespace brenlo::manager::test {
namespace {


class StartUpTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // A user of its own, so that no other test's copy answers the single-instance look-up.
    const char* user = std::getenv("USER");
    savedUser_ = user ? user : "";
    setenv("USER", ("quil8test" + std::to_string(getpid())).c_str(), 1);
    TestApplication();
    prompter.loginUser = "ko";
    prompter.loginOk = true;
  }
  void TearDown() override {
    ShutdownForTests();
    // What start-up installed for the whole program goes, so that later tests start as alone.
    SetUiPump(nullptr);
    ParseCommandLine("");
    if (savedUser_.empty()) unsetenv("USER");
    else setenv("USER", savedUser_.c_str(), 1);
    ManagerTest::TearDown();
  }
  std::string savedUser_;
  int Run(const std::vector<std::string>& args) {
    StartOptions o;
    o.arguments = args;
    o.prompter = &prompter;
    o.runEventLoop = false;
    return Module1Main(o);
  }
};

TEST_F(StartUpTest, LocalServerMessageUnlessNQ) {
  struct Case { std::vector<std::string> args; bool box; } cases[] = {{{}, true}, {{"-NQ"}, false}, {{"-S"}, true}};
  for (auto& c : cases) {
    prompter.boxes.clear();
    EXPECT_EQ(Run(c.args), 0);
    if (c.box) {
      ASSERT_FALSE(prompter.boxes.empty());
      EXPECT_EQ(prompter.boxes[0], "Connecting to local Server");
    } else {
      EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0];
    }
    ASSERT_NE(MainWindow(), nullptr);
    EXPECT_EQ(MainWindow()->objectName(), "frmMain");
    EXPECT_EQ(MainWindow()->windowTitle(), "Pexon POS V4 Manager");
    EXPECT_TRUE(MainSession()->IsLoggedOn());
    EXPECT_EQ(MainSession()->ScriptDest(), 1);
    EXPECT_TRUE(MainSession()->Live());
    ShutdownForTests();
  }
}

TEST_F(StartUpTest, UnknownServerIsReportedAndTheWindowStillOpens) {
  EXPECT_EQ(Run({"/S", "POS01"}), 0);
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes[0], "Connecting to Server POS01");
  EXPECT_EQ(prompter.boxes.back(), "Could not connect to database server POS01");
  EXPECT_EQ(prompter.styles.back() & 0xF0u, static_cast<unsigned>(MB_ICONCRITICAL));
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_TRUE(MainWindow()->isVisible());
  EXPECT_FALSE(MainSession()->IsLoggedOn());
}

// The settings file holds the SQL login: found readable by others at the start, it is narrowed to its
// owner and logged, as the till does; a private one is left as it is.
TEST_F(StartUpTest, ASettingsFileReadableByOthersIsNarrowedAtTheStart) {
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "SSUser", "brenlo"));
  const std::string path = brenlo::registry::RegistryFile();
  const std::string line = path + " was readable by others: narrowed to its owner";
  struct Case {
    unsigned mode, after;
    bool logged;
  } cases[] = {{0644, 0600, true}, {0640, 0600, true}, {0604, 0600, true}, {0600, 0600, false}, {0400, 0400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::remove(root.Path("DATA/LOG/QUIL8.TXT").c_str());
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(Run({"-NQ"}), 0);
    ShutdownForTests();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, c.after);
    EXPECT_EQ(root.Read("DATA/LOG/QUIL8.TXT").find(line) != std::string::npos, c.logged);
  }
}

// The system PC's name mapped to a PostgreSQL server: the session opens its databases there.
TEST_F(StartUpTest, AMappedServerNameOpensOnPostgres) {
  if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
  const std::string prefix = brenlo::testkit::MapTestPgServer("SYSPC");
  ASSERT_FALSE(prefix.empty());
  EXPECT_EQ(Run({"/S", "SYSPC"}), 0);
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes[0], "Connecting to Server SYSPC");
  EXPECT_NE(prompter.boxes.back(), "Could not connect to database server SYSPC");
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_TRUE(MainWindow()->isVisible());
  EXPECT_TRUE(MainSession()->IsLoggedOn());
  ASSERT_TRUE(Module1().SharedConnection);
  EXPECT_NE(Module1().SharedConnection->Sql().Impl().Pg(), nullptr);
  EXPECT_GT(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM Functions").AsI4(), 0);
  ShutdownForTests();
  Module1().SharedConnection.reset();
  CloseDatabaseLibrary();
  brenlo::testkit::DropTestPgDatabases(prefix);
}

// A mapped server that does not answer: the message after a bounded wait, and the window still opens.
TEST_F(StartUpTest, AMappedServerThatDoesNotAnswerIsReported) {
  ASSERT_TRUE(brenlo::sql::MapPgServer("DEADPC", "Host=127.0.0.1;Port=1;User=brenlo"));
  EXPECT_EQ(Run({"/S", "DEADPC"}), 0);
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes.back(), "Could not connect to database server DEADPC");
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_TRUE(MainWindow()->isVisible());
  EXPECT_FALSE(MainSession()->IsLoggedOn());
}

TEST_F(StartUpTest, SecondStartRaisesTheFirstAndEnds) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("BRENLO_ROOT", QString::fromStdString(root.Root()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(root.Path("config")));
  const std::string user = "quil8second" + std::to_string(getpid());
  env.insert("USER", QString::fromStdString(user));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root.Path("run"))));
  ASSERT_EQ(::chmod(root.Path("run").c_str(), 0700), 0);
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root.Path("run")));
  // A socket file left by a copy that did not end cleanly does not stop the first copy listening.
  const QString socket = QString::fromStdString(root.Path("run")) + "/Quil8-Pexon_POS_V4_Manager-" + QString::fromStdString(user);
  {
    QFile stale(socket);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  const QString program = QString(QUIL8_BIN_DIR) + "/Quil8";
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {"-NQ"});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The first copy listens from its main window's load on; it then connects and waits at the login.
  bool connecting = false;
  for (int i = 0; i < 300 && !connecting; ++i) {
    connecting = root.Read("DATA/LOG/QUIL8.TXT").find("Connecting to local Server") != std::string::npos;
    if (!connecting) QThread::msleep(100);
  }
  ASSERT_TRUE(connecting);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {"-NQ"});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  bool raised = false;   // the first copy's answer, up to a minute on a loaded machine
  for (int i = 0; i < 600 && !raised; ++i) {
    raised = root.Read("DATA/LOG/QUIL8.TXT").find("Raised by a second start") != std::string::npos;
    if (!raised) QThread::msleep(100);
  }
  EXPECT_TRUE(raised);
  // Ended by a signal, the first copy takes its socket away.
  EXPECT_TRUE(QFile::exists(socket));
  first.terminate();
  if (!first.waitForFinished(5000)) {
    first.kill();
    first.waitForFinished(5000);
  }
  EXPECT_NE(root.Read("DATA/LOG/QUIL8.TXT").find("Stopped by signal 15"), std::string::npos);
  EXPECT_FALSE(QFile::exists(socket));
  QFile::remove(socket);
}

// Someone listening first on the name in a folder others can write to (the shared temporary folder, a
// runtime folder open to all) is not a running copy: Quil8 starts all the same, in a folder of its own.
TEST_F(StartUpTest, ASocketOthersCouldHaveMadeIsNoRunningCopy) {
  const std::string user = "quil8squat" + std::to_string(getpid());
  const QString name = "/Quil8-Pexon_POS_V4_Manager-" + QString::fromStdString(user);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root.Path("open"))));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root.Path("tmp"))));
  ASSERT_EQ(::chmod(root.Path("open").c_str(), 0777), 0);
  QLocalServer shared, open;
  ASSERT_TRUE(shared.listen(QString::fromStdString(root.Path("tmp")) + name));   // the program's temporary folder
  ASSERT_TRUE(open.listen(QString::fromStdString(root.Path("open")) + name));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("BRENLO_ROOT", QString::fromStdString(root.Root()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(root.Path("config")));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root.Path("open")));
  env.insert("TMPDIR", QString::fromStdString(root.Path("tmp")));
  env.insert("USER", QString::fromStdString(user));
  QProcess quil8;
  quil8.setProcessEnvironment(env);
  quil8.start(QString(QUIL8_BIN_DIR) + "/Quil8", {"-NQ"});
  ASSERT_TRUE(quil8.waitForStarted(10000));
  bool connecting = false;
  for (int i = 0; i < 300 && !connecting && quil8.state() == QProcess::Running; ++i) {
    connecting = root.Read("DATA/LOG/QUIL8.TXT").find("Connecting to local Server") != std::string::npos;
    if (!connecting) QThread::msleep(100);
  }
  EXPECT_TRUE(connecting) << "ended with " << quil8.exitCode();
  const QString own = QString::fromStdString(root.Path("tmp")) + "/brenlo-" + QString::number(::geteuid()) + name;
  EXPECT_TRUE(QFile::exists(own));
  quil8.terminate();
  if (!quil8.waitForFinished(5000)) {
    quil8.kill();
    quil8.waitForFinished(5000);
  }
  shared.close();
  open.close();
}

}  // namespace
}  // namespace brenlo::manager::test
