// The per-thread connection pool, scoped connections to other servers, errors and the last error.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/tests/core_Support.h"
#include "platform/paths/Paths.h"

namespace {

using kwdbtest::CountLogLines;
using kwdbtest::LogLines;

class CorePool : public kwdbtest::CoreDbTest {};
class CorePoolEngines : public brenlo::testkit::OnBothEngines<CorePool> {};
BRENLO_ON_BOTH_ENGINES(CorePoolEngines);

TEST_P(CorePoolEngines, OneConnectionPerThread) {
  CDBConn* mine = KWDBApp().GetConnection(1);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(KWDBApp().GetConnection(1), mine);
  EXPECT_EQ(KWDBApp().GetConnection(0), mine);

  CDBConn* other[2] = {nullptr, nullptr};
  std::latch opened(2), done(1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      EXPECT_EQ(KWDBApp().GetConnection(0), nullptr);   // nothing before its first use
      EXPECT_EQ(DBExec("SELECT 1"), 1);
      other[i] = KWDBApp().GetConnection(0);
      opened.count_down();
      done.wait();
      EXPECT_EQ(DBRemoveMyConnection(), 1);
      EXPECT_EQ(DBRemoveMyConnection(), 0);
    });
  opened.wait();
  EXPECT_NE(other[0], nullptr);
  EXPECT_NE(other[1], nullptr);
  EXPECT_NE(other[0], other[1]);
  EXPECT_NE(other[0], mine);
  EXPECT_EQ(KWDBApp().PoolCount(), 3);
  done.count_down();
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(KWDBApp().PoolCount(), 1);
}

// The thread's connection as the pool has it after each change, asked for again and again as a
// script's statements ask for it (found once, then without the pool's lock).
TEST_P(CorePoolEngines, TheThreadsConnectionFollowsEveryChangeOfThePool) {
  ASSERT_NE(KWDBApp().GetConnection(1), nullptr);
  const struct {
    const char* what;
    std::function<void()> change;
    bool connected;
  } steps[] = {
      {"removed", [] { DBRemoveMyConnection(); }, false},
      {"opened by a statement", [] { EXPECT_EQ(DBExec("SELECT 1"), 1); }, true},
      {"all closed", [] { DBClose(); }, false},
      {"connected", [] { EXPECT_EQ(DBConnect(kwdbtest::kBase, "", "", "BRENLODB81"), 1); }, true},
      {"another thread's removed", [] { std::thread([] { KWDBApp().GetConnection(1); DBRemoveMyConnection(); }).join(); }, true},
  };
  for (const auto& s : steps) {
    s.change();
    CDBConn* found = KWDBApp().GetConnection(0);
    EXPECT_EQ(found != nullptr, s.connected) << s.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(KWDBApp().GetConnection(0), found) << s.what;
    if (!found) continue;
    // One pushed over it and popped again: the pushed one while it stands, then the thread's own.
    CDBConn* pushed = KWDBApp().PushConnection(nullptr);
    ASSERT_NE(pushed, nullptr) << s.what;
    EXPECT_EQ(KWDBApp().GetConnection(0), pushed) << s.what;
    EXPECT_EQ(pushed->m_Previous, found) << s.what;
    KWDBApp().PopConnection();
    EXPECT_EQ(KWDBApp().GetConnection(0), found) << s.what;
    EXPECT_EQ(DBExec("SELECT 1"), 1) << s.what;
  }
}

TEST_P(CorePoolEngines, NewMaximumAboveFourIsLoggedOnce) {
  // This thread holds one connection; five more threads make six.
  std::latch opened(5), done(1);
  std::vector<std::thread> threads;
  for (int i = 0; i < 5; ++i)
    threads.emplace_back([&] {
      KWDBApp().GetConnection(1);
      opened.count_down();
      done.wait();
      DBRemoveMyConnection();
    });
  opened.wait();
  done.count_down();
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(CountLogLines("DBConn count 5"), 1);
  EXPECT_EQ(CountLogLines("DBConn count 6"), 1);
  EXPECT_EQ(CountLogLines("DBConn count"), 2);

  // Below the mark again: new connections are not logged.
  std::thread([] {
    KWDBApp().GetConnection(1);
    DBRemoveMyConnection();
  }).join();
  EXPECT_EQ(CountLogLines("DBConn count"), 2);
}

TEST_P(CorePoolEngines, ScopedConnectionPushesAndRestores) {
  CDBConn* mine = KWDBApp().GetConnection(0);
  ASSERT_NE(mine, nullptr);
  {
    CUseConnection local("");   // the current connection is local: nothing pushed
    EXPECT_EQ(local.IsConnOK(), 1);
    EXPECT_EQ(KWDBApp().GetConnection(0), mine);
  }
  EXPECT_EQ(KWDBApp().GetConnection(0), mine);
  {
    CUseConnection own(brenlo::paths::ComputerName().c_str());   // a second local connection
    EXPECT_EQ(own.IsConnOK(), 1);
    CDBConn* pushed = KWDBApp().GetConnection(0);
    EXPECT_NE(pushed, mine);
    EXPECT_EQ(pushed->m_Server, "");
    EXPECT_EQ(pushed->m_Previous, mine);
  }
  EXPECT_EQ(KWDBApp().GetConnection(0), mine);

  brenlo::paths::TempRoot till2;   // selects itself as the root: put ours back
  brenlo::paths::SetInstallRoot(root_->Root());
  brenlo::paths::SetShareRoot("TILL2", till2.Root());
  {
    CUseConnection remote("till2");
    EXPECT_EQ(remote.IsConnOK(), 1);
    CDBConn* pushed = KWDBApp().GetConnection(0);
    EXPECT_EQ(pushed->m_Server, "till2");
    EXPECT_EQ(DBExec("CREATE DATABASE BRENLODB81"), 1);   // made below the other server's root
    remote.Pop();
    EXPECT_EQ(KWDBApp().GetConnection(0), mine);
  }
  EXPECT_EQ(KWDBApp().GetConnection(0), mine);
  brenlo::paths::ClearShareMap();
}

TEST_P(CorePoolEngines, ScopedConnectionToUnknownServerKeepsTheThreadsOwn) {
  ASSERT_EQ(DBClose(), 1);
  ASSERT_EQ(DBConnect(kwdbtest::kBase, "sa", "Secret#1", "BRENLODB81"), 1);
  CDBConn* mine = KWDBApp().GetConnection(0);
  kwdbtest::ClearLog();
  {
    CUseConnection nowhere("NOSUCHPC");
    EXPECT_EQ(nowhere.IsConnOK(), 0);
    EXPECT_EQ(KWDBApp().GetConnection(0), mine);
  }
  EXPECT_EQ(CountLogLines("CKWDB5App::PushConnection connect fail"), 1);
  for (const std::string& line : LogLines()) EXPECT_EQ(line.find("Secret#1"), std::string::npos) << line;
}

// A failed connect shows its box (the log without a host box): no part of a password holding ";"
// or quotes may appear, whether it came through DBConnect or stood quoted in the base string.
TEST_P(CorePoolEngines, FailedConnectBoxShowsNothingOfThePassword) {
  ASSERT_EQ(DBClose(), 1);
  const struct {
    const char* base;
    const char* password;
  } cases[] = {
      {"Provider=SQLOLEDB;Server=NOSUCHPC\\BRENLOSQL", "Zi;rgo"},
      {"Provider=SQLOLEDB;Server=NOSUCHPC\\BRENLOSQL", "Zirgo;Secret123"},
      {"Provider=SQLOLEDB;Server=NOSUCHPC\\BRENLOSQL;Password='Zi;rgo'", ""},
      {"Provider=SQLOLEDB;Server=NOSUCHPC\\BRENLOSQL;Password=\"it\"\"s;rgo\"", ""},
  };
  for (const auto& c : cases) {
    kwdbtest::ClearLog();
    EXPECT_EQ(DBConnect(c.base, "sa", c.password, "BRENLODB81"), 0) << c.base;
    EXPECT_GE(CountLogLines("Password=****"), 1) << c.base;
    for (const std::string& line : LogLines()) {
      EXPECT_EQ(line.find("rgo"), std::string::npos) << line;
      EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
    }
  }
  ASSERT_EQ(DBConnect(kwdbtest::kBase, "sa", "Zi;rgo", "BRENLODB81"), 1) << "a quoted password connects";
}

TEST_P(CorePoolEngines, ServerNameCannotAddConnectionKeys) {
  CDBConn* mine = KWDBApp().GetConnection(0);
  CUseConnection bad("X;Database=../../etc");
  EXPECT_EQ(bad.IsConnOK(), 0);
  EXPECT_EQ(KWDBApp().GetConnection(0), mine);
}

TEST_P(CorePoolEngines, ScopeOnThreadWithoutConnectionLeavesNone) {
  std::thread([] {
    {
      CUseConnection scope("");
      EXPECT_EQ(scope.IsConnOK(), 1);
      EXPECT_NE(KWDBApp().GetConnection(0), nullptr);
    }
    EXPECT_EQ(KWDBApp().GetConnection(0), nullptr);
  }).join();
}

TEST_P(CorePoolEngines, ConnectKeepsTheThreadsOpenConnection) {
  CDBConn* mine = KWDBApp().GetConnection(0);
  EXPECT_EQ(DBConnect("Provider=Other;Server=\\ELSEWHERE", "", "", ""), 1);
  EXPECT_EQ(KWDBApp().GetConnection(0), mine);
  EXPECT_GE(KWDBApp().m_ServerVersion, 10);
}

TEST_P(CorePoolEngines, FailedStatementIsReportedAndRemembered) {
  EXPECT_EQ(DBExec("SELECT * FROM NoSuchTable"), 0);
  int32_t code = 0;
  std::string text;
  DBGetError(code, text);
  EXPECT_NE(code, 0);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(CountLogLines("Error 80004005 Unspecified error"), 1);
  EXPECT_GE(CountLogLines("Error at 21 "), 1);

  // The end of a scoped connection clears the code and keeps the text.
  { CUseConnection scope(""); }
  int32_t after = -1;
  std::string afterText;
  DBGetError(after, afterText);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(afterText, text);

  // Without a sink nothing is logged, but the error is still remembered.
  DBSetLog(nullptr);
  kwdbtest::ClearLog();
  EXPECT_EQ(DBExec("SELECT * FROM StillMissing"), 0);
  DBGetError(code, text);
  EXPECT_NE(code, 0);
  EXPECT_TRUE(LogLines().empty());
}

TEST_P(CorePoolEngines, TransactionsBelongToTheThreadsConnection) {
  ASSERT_EQ(DBExec("CREATE TABLE T (ID INT NOT NULL)"), 1);
  ASSERT_EQ(DBBeginTrans(), 1);
  ASSERT_EQ(DBExec("INSERT INTO T (ID) VALUES (1)"), 1);
  ASSERT_EQ(DBRollbackTrans(), 1);
  ASSERT_EQ(DBBeginTrans(), 1);
  ASSERT_EQ(DBExec("INSERT INTO T (ID) VALUES (2)"), 1);
  ASSERT_EQ(DBCommitTrans(), 1);
  CDBConn* conn = KWDBApp().GetConnection(0);
  EXPECT_EQ(conn->Connection().QueryValue("SELECT COUNT(*) FROM T").AsI4(), 1);
  EXPECT_EQ(conn->Connection().QueryValue("SELECT MAX(ID) FROM T").AsI4(), 2);
  kwdbtest::ClearLog();
  EXPECT_EQ(DBCommitTrans(), 0);   // none open: reported
  EXPECT_EQ(CountLogLines("Thread "), 1);
}

TEST_P(CorePoolEngines, CloseEndsEveryConnectionAndNextUseReopens) {
  std::latch opened(1), done(1);
  std::thread t([&] {
    KWDBApp().GetConnection(1);
    opened.count_down();
    done.wait();
  });
  opened.wait();
  EXPECT_EQ(KWDBApp().PoolCount(), 2);
  EXPECT_EQ(DBClose(), 1);
  EXPECT_EQ(KWDBApp().PoolCount(), 0);
  done.count_down();
  t.join();
  EXPECT_EQ(DBExec("SELECT 1"), 1);   // a new connection from the library string
  EXPECT_EQ(KWDBApp().PoolCount(), 1);
}

TEST_P(CorePoolEngines, TableOutlivesItsConnection) {
  ASSERT_EQ(DBExec(kwdbtest::kCreateItems), 1);
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name) VALUES (1, 'a')"), 1);
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name) VALUES (2, 'b')"), 1);
  kwdbtest::CItem t;
  ASSERT_EQ(t.MoveFirst(), 1);
  ASSERT_EQ(DBRemoveMyConnection(), 1);   // closes the table's recordset with it
  EXPECT_EQ(t.IsOpen(), 0);
  EXPECT_EQ(t.MoveNext(), 0);
  EXPECT_EQ(t.EndOfFile(), 1);
  ASSERT_EQ(t.MoveFirst(), 1);   // reopens on a new connection of the thread
  EXPECT_EQ(t.m_Rec.id, 1);
}

// A whole-table copy reads another database on a connection of its own, outside the pool.
class CItemOn : public kwdbtest::CItem {
 public:
  using CKWTable::OpenRSOn;
};

TEST_P(CorePoolEngines, TableOnAConnectionOutsideThePool) {
  ASSERT_EQ(DBExec("CREATE DATABASE BRENLODB82"), 1);
  ASSERT_EQ(DBExec("USE BRENLODB82"), 1);
  ASSERT_EQ(DBExec(kwdbtest::kCreateItems), 1);
  ASSERT_EQ(DBExec("INSERT INTO Items (ID, Name) VALUES (8, 'op')"), 1);
  ASSERT_EQ(DBExec("USE BRENLODB81"), 1);
  auto own = std::make_unique<CDBConn>();
  own->m_DefaultDB = "BRENLODB82";
  ASSERT_EQ(own->Connect(kwdbtest::kBase, nullptr), 1);
  EXPECT_EQ(KWDBApp().PoolCount(), 1);
  CItemOn t;
  EXPECT_EQ(t.OpenRSOn(nullptr, "SELECT * FROM Items"), 0);
  ASSERT_EQ(t.OpenRSOn(own.get(), "SELECT * FROM Items"), 1);
  ASSERT_EQ(t.MoveFirst(nullptr), 1);
  EXPECT_EQ(t.m_Rec.id, 8);
  own.reset();   // the table goes closed with its connection
  EXPECT_EQ(t.IsOpen(), 0);
  EXPECT_EQ(t.MoveNext(), 0);
}

TEST_P(CorePoolEngines, SetupMakesBothDatabases) {
  EXPECT_EQ(DBSetupDB(), 1);
  brenlo::sql::Connection& c = KWDBApp().GetConnection(0)->Connection();
  EXPECT_TRUE(c.DatabaseExists("BRENLODB81"));
  EXPECT_TRUE(c.DatabaseExists("BRENLODB82"));
}

}  // namespace
