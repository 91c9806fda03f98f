// Connections per thread and till, the connection string for another till, statements, transactions
// and the error log lines.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgServerMap.h"
#include "platform/sql/SqlError.h"
#include "platform/testkit/PgTestServer.h"
#include "till/base/ShellHooks.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;
using tilldb::CDBConn;

struct RewriteCase {
  const char* connect;
  const char* expected;
};

TEST(OpdbConnectString, AnotherTillsComputerGoesIntoTheServerPart) {
  const RewriteCase cases[] = {
      {"provider=SQLOLEDB;User Id=sa;Server=\\BrenloSQL", "provider=SQLOLEDB;User Id=sa;Server=N\\BrenloSQL"},
      {"Provider=X;Server=OLDPC\\INST;Database=D", "Provider=X;Server=N\\INST;Database=D"},
      {"Server=\\I", "Server=N\\I"},
      // no "Server=": the name goes in front
      {"Provider=X;Database=D", "Server=N;Provider=X;Database=D"},
      // the key is looked for with its letter case
      {"Provider=X;server=\\I", "Server=N;Provider=X;server=\\I"},
      // "Server=" without an instance part
      {"Server=OLDPC;Provider=X", "Server=N;Server=OLDPC;Provider=X"},
      {"", "Server=N;"},
  };
  for (const RewriteCase& c : cases)
    EXPECT_EQ(tilldb::ConnectStringForComputer(c.connect, "N"), c.expected) << c.connect;
}

TEST_F(OpdbTest, TillZeroAndThisTillsNumberGiveTheSameConnection) {
  CDBConn* a = CDBConn::GetConnection(1, 0);
  CDBConn* b = CDBConn::GetConnection(1, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->m_Till, 1);
  EXPECT_EQ(a->OpenedForTill(), 0);
  EXPECT_EQ(a->Connection().CurrentDatabase(), "BRENLODB82");
}

TEST_F(OpdbTest, EachThreadHasItsOwnConnection) {
  CDBConn* mine = CDBConn::GetConnection(1, 0);
  CDBConn* other = nullptr;
  std::thread t([&] {
    other = CDBConn::GetConnection(1, 0);
    EXPECT_EQ(CDBConn::GetConnection(0, 0), other);
    DBConnClose(0);
  });
  t.join();
  ASSERT_NE(other, nullptr);
  EXPECT_NE(mine, other);
  EXPECT_EQ(CDBConn::GetConnection(0, 0), mine);
}

TEST_F(OpdbTest, TheShellOpensAndClosesThroughItsHooks) {
  DBConnMapClear();
  OpdbInstallShellHooks();
  ASSERT_NE(Hooks().opdbOpenPool, nullptr);
  Hooks().opdbOpenPool(opdbtest::kConnect);
  EXPECT_NE(CDBConn::GetConnection(0, 0), nullptr);
  Hooks().opdbCloseAll();
  EXPECT_EQ(CDBConn::GetConnection(0, 0), nullptr);
  Hooks().opdbOpenPool = nullptr;
  Hooks().opdbCloseAll = nullptr;
}

TEST_F(OpdbTest, WithoutTheCreateFlagNoConnectionIsMade) {
  EXPECT_EQ(CDBConn::GetConnection(0, 2), nullptr);
  EXPECT_EQ(DBConnClose(2), 0);
}

TEST_F(OpdbTest, AnotherTillIsReachedThroughItsComputersShare) {
  opdbtest::OtherTillRoot till2("TILL2");
  CDBConn* conn = CDBConn::GetConnection(1, 2);
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(conn->OpenedForTill(), 2);
  EXPECT_EQ(DBExecTill("INSERT TillVars VALUES ('OnTill2', 0, 7, '')", 2), 1);
  EXPECT_EQ(TillDBExec("INSERT TillVars VALUES ('OnTill1', 0, 8, '')"), 0);

  brenlo::sql::Connection direct;
  direct.Open("Provider=SQLOLEDB;Server=TILL2\\BRENLOSQL;Database=BRENLODB82");
  EXPECT_EQ(direct.QueryValue("SELECT Value FROM TillVars WHERE FieldName='OnTill2'").AsI4(), 7);
  EXPECT_TRUE(direct.QueryValue("SELECT Value FROM TillVars WHERE FieldName='OnTill1'").IsEmpty());

  EXPECT_EQ(DBConnClose(2), 1);
  EXPECT_EQ(CDBConn::GetConnection(0, 2), nullptr);
  EXPECT_NE(CDBConn::GetConnection(0, 0), nullptr);   // only that till's connection went
}

// Till 2's computer mapped to a PostgreSQL server: the till reaches its operational database there; a
// mapped computer whose server does not answer gives no connection (the till goes on with its own).
TEST_F(OpdbTest, AnotherTillWhoseServerIsMappedIsReachedOnItsServer) {
  if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
  const std::string prefix = brenlo::testkit::MapTestPgServer("TILL2");
  ASSERT_FALSE(prefix.empty());
  // Till 2's own set-up, made as till 2 makes it on its computer.
  brenlo::paths::SetComputerName("TILL2");
  opdbtest::CreateOpDb();
  brenlo::paths::SetComputerName("TILL1");
  CDBConn* conn = CDBConn::GetConnection(1, 2);
  ASSERT_NE(conn, nullptr);
  EXPECT_NE(conn->Connection().Impl().Pg(), nullptr);
  EXPECT_EQ(DBExecTill("INSERT TillVars VALUES ('OnTill2', 0, 7, '')", 2), 1);
  brenlo::sql::Connection direct;
  direct.Open("Provider=SQLOLEDB;Server=TILL2\\BRENLOSQL;Database=BRENLODB82");
  EXPECT_EQ(direct.QueryValue("SELECT Value FROM TillVars WHERE FieldName='OnTill2'").AsI4(), 7);
  EXPECT_EQ(TillDBExec("INSERT TillVars VALUES ('OnTill1', 0, 8, '')"), 0);   // this till's own database
  EXPECT_TRUE(direct.QueryValue("SELECT Value FROM TillVars WHERE FieldName='OnTill1'").IsEmpty());
  ASSERT_TRUE(brenlo::sql::MapPgServer("TILL3", "Host=127.0.0.1;Port=1;User=brenlo"));
  EXPECT_EQ(CDBConn::GetConnection(1, 3), nullptr);
  EXPECT_NE(CDBConn::GetConnection(0, 0), nullptr);
  direct.Close();
  EXPECT_EQ(DBConnClose(2), 1);
  brenlo::testkit::DropTestPgDatabases(prefix);
}

TEST_F(OpdbTest, ATillWithoutAComputerNameGetsNoConnection) {
  EXPECT_EQ(CDBConn::GetConnection(1, 9), nullptr);
  EXPECT_EQ(DBExecTill("DELETE FROM TillVars", 9), 0);
  EXPECT_EQ(LogCount("CDBConn::Open couldn't get name for Till 9"), 2);
  EXPECT_EQ(LogCount("Connect fail"), 2);
}

TEST_F(OpdbTest, AComputerNameThatWouldAddKeysIsRefused) {
  tilldb::SetTillNameSource([](int, char* buffer, int length) {
    std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", "X;Database=master");
    return 0;
  });
  EXPECT_EQ(CDBConn::GetConnection(1, 2), nullptr);
  EXPECT_EQ(LogCount("CDBConn::Open couldn't get name for Till 2"), 1);
}

TEST_F(OpdbTest, AComputerNotInTheShareMapGetsNoConnection) {
  EXPECT_EQ(CDBConn::GetConnection(1, 3), nullptr);   // TILL3 has no root
  EXPECT_EQ(LogCount("Connect fail"), 1);
}

TEST_F(OpdbTest, StatementResultsAndTheirOppositeSenses) {
  EXPECT_EQ(TillDBExec("INSERT TillVars VALUES ('A', 0, 1, '')"), 0);
  EXPECT_EQ(TillDBExec("INSERT INTO NoSuchTable VALUES (1)"), 1);
  EXPECT_EQ(LogCount("DBExec err 520"), 1);
  EXPECT_EQ(LogCount("..INSERT INTO NoSuchTable VALUES (1)"), 1);
  EXPECT_EQ(LogCount("..Invalid object name"), 1);
  EXPECT_EQ(DBExecTill("INSERT TillVars VALUES ('B', 0, 1, '')", 0), 1);
  EXPECT_EQ(DBExecTill("INSERT TillVars VALUES ('B', 0, 1, '')", 1), 0);   // duplicate key
  // the connection stays cached and usable after a failed statement
  EXPECT_EQ(TillDBExec("DELETE FROM TillVars WHERE FieldName='A'"), 0);
}

TEST_F(OpdbTest, NoConnectionGivesMinusOneAndTheNextCallTriesAgain) {
  DBConnMapClear();
  EXPECT_EQ(DBConnInit("Provider=SQLOLEDB;Server=NOWHERE\\BRENLOSQL"), 0);
  EXPECT_EQ(TillDBExec("DELETE FROM TillVars"), -1);
  EXPECT_EQ(DBExecTill("DELETE FROM TillVars", 0), 0);
  EXPECT_GE(LogCount("Connect fail"), 3);
  EXPECT_NE(DBConnInit(opdbtest::kConnect), 0);
  EXPECT_EQ(TillDBExec("DELETE FROM TillVars"), 0);
}

TEST_F(OpdbTest, CloseRemovesOnlyTheCallingThreadsConnection) {
  std::atomic<int> phase{0};
  CDBConn* theirs = nullptr;
  std::thread t([&] {
    theirs = CDBConn::GetConnection(1, 0);
    phase = 1;
    while (phase != 2) std::this_thread::yield();
    EXPECT_EQ(CDBConn::GetConnection(0, 0), theirs);
    DBConnClose(0);
  });
  while (phase != 1) std::this_thread::yield();
  EXPECT_EQ(DBConnClose(4), 0);
  EXPECT_EQ(DBConnClose(0), 1);
  EXPECT_EQ(DBConnClose(0), 0);
  phase = 2;
  t.join();
}

// A thread asks for its connection again and again: after a close (its own, or of every connection by
// another thread) it gets none, or a new one, never the one closed; each till keeps its own.
TEST_F(OpdbTest, AConnectionAskedForAgainIsTheCachedOneUntilItIsClosed) {
  opdbtest::OtherTillRoot till2("TILL2");
  CDBConn* own = CDBConn::GetConnection(1, 0);
  CDBConn* second = CDBConn::GetConnection(1, 2);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(own, second);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(CDBConn::GetConnection(0, 0), own);
    EXPECT_EQ(CDBConn::GetConnection(0, 1), own);
    EXPECT_EQ(CDBConn::GetConnection(0, 2), second);
  }
  EXPECT_EQ(DBConnClose(2), 1);
  EXPECT_EQ(CDBConn::GetConnection(0, 2), nullptr);
  EXPECT_EQ(CDBConn::GetConnection(0, 0), own);
  EXPECT_EQ(DBConnClose(0), 1);
  EXPECT_EQ(CDBConn::GetConnection(0, 0), nullptr);

  CDBConn* again = CDBConn::GetConnection(1, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Connection().QueryValue("SELECT COUNT(*) FROM TillVars").AsI4(), 0);
  EXPECT_EQ(CDBConn::GetConnection(0, 0), again);
  std::thread other([] { DBConnMapClear(); });
  other.join();
  EXPECT_EQ(CDBConn::GetConnection(0, 0), nullptr);
  EXPECT_EQ(TillDBExec("DELETE FROM TillVars"), 0);   // opened again
  EXPECT_NE(CDBConn::GetConnection(0, 0), nullptr);
}

TEST_F(OpdbTest, TransactionsCommitAndRollBack) {
  TillDBBeginTrans(0);
  EXPECT_EQ(TillDBExec("INSERT TillVars VALUES ('Gone', 0, 1, '')"), 0);
  TillDBRollbackTrans();
  TillDBBeginTrans(0);
  EXPECT_EQ(TillDBExec("INSERT TillVars VALUES ('Kept', 0, 1, '')"), 0);
  TillDBCommitTrans();
  brenlo::sql::Connection& c = CDBConn::GetConnection(0, 0)->Connection();
  EXPECT_TRUE(c.QueryValue("SELECT Value FROM TillVars WHERE FieldName='Gone'").IsEmpty());
  EXPECT_EQ(c.QueryValue("SELECT Value FROM TillVars WHERE FieldName='Kept'").AsI4(), 1);
  EXPECT_THROW(TillDBCommitTrans(), brenlo::sql::SqlError);   // nothing begun
}

TEST_F(OpdbTest, AWriterWaitsForAnotherThreadsTransaction) {
  std::atomic<int> phase{0};
  std::thread t([&] {
    TillDBBeginTrans(0);
    TillDBExec("INSERT TillVars VALUES ('First', 0, 1, '')");
    phase = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    TillDBCommitTrans();
    DBConnClose(0);
  });
  while (phase != 1) std::this_thread::yield();
  // Inside a transaction of its own: the begin waits for the other writer, and the read and
  // write after it cannot fail on the other's commit.
  TillDBBeginTrans(0);
  brenlo::sql::Connection& c = CDBConn::GetConnection(0, 0)->Connection();
  EXPECT_EQ(c.QueryValue("SELECT Value FROM TillVars WHERE FieldName='First'").AsI4(), 1);
  EXPECT_EQ(TillDBExec("UPDATE TillVars SET Value=2 WHERE FieldName='First'"), 0);
  TillDBCommitTrans();
  t.join();
  EXPECT_EQ(c.QueryValue("SELECT Value FROM TillVars WHERE FieldName='First'").AsI4(), 2);
}

TEST_F(OpdbTest, ErrorLinesNameTheTillThreadCodeAndProviderErrors) {
  brenlo::sql::Connection& c = CDBConn::GetConnection(1, 0)->Connection();
  try {
    c.Execute("SELECT * FROM Missing");
    FAIL() << "no error";
  } catch (const brenlo::sql::SqlError& e) {
    DBLogComError(e, 77, 1);
  }
  EXPECT_EQ(LogCount("[1] 2 Thread "), 1);
  EXPECT_EQ(LogCount(" Error 80004005 Invalid object name 'Missing'"), 1);
  EXPECT_EQ(LogCount("[1] Error at 77 000000d0 Invalid object name 'Missing'"), 1);
  EXPECT_TRUE(c.Errors().empty());
  try {
    c.Execute("SELECT * FROM Missing");
  } catch (const brenlo::sql::SqlError& e) {
    DBLogTableError("TillVars", e, 19, 1);
  }
  EXPECT_EQ(LogCount("Table [TillVars] error 80004005 Invalid object name"), 1);
  EXPECT_EQ(LogCount("[1] Error at 19 000000d0"), 1);
}

// The till's start finds its operational database emptied by damage: the file is kept aside under
// another name and the set-up says so in the log as it makes the database anew; a whole database is
// kept as it is (one that is no database stops the start: the shell's tests).
TEST_F(OpdbTest, ADamagedDatabaseIsKeptAsideAndLoggedWhenItIsMadeAnew) {
  struct Case {
    const char* name;
    std::string bytes;   // written over the database file when damaged
    bool damaged;
  };
  const Case cases[] = {{"whole", "", false}, {"zero bytes", std::string(), true}, {"zero bytes again", std::string(), true}};
  const std::string file = root_->Path("SQLDATA/BRENLODB82.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, TillDBExec("INSERT INTO TillVars (FieldName, FieldIndex, Value) VALUES ('Kept', 0, 7)"));
    DBConnMapClear();
    DBClose();
    if (c.damaged) {
      FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
      std::fclose(f);
      std::remove((file + "-wal").c_str());
      std::remove((file + "-shm").c_str());
      ASSERT_TRUE(brenlo::file::FileSetTimes(file, 1700000000u));   // not one being made this moment
    }
    const int logged = LogCount("Database BRENLODB82 is damaged: kept as ");
    DBSetLog(&LogPrintf);
    opdbtest::CreateOpDb();
    DBSetLog(nullptr);
    ASSERT_NE(DBConnInit(opdbtest::kConnect), 0) << DBConnLastError();
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(root_->Path("SQLDATA")))
      if (entry.path().filename().string().rfind("BRENLODB82.db.damaged-", 0) == 0 &&
          entry.path().filename().string().find("-wal") == std::string::npos &&
          entry.path().filename().string().find("-shm") == std::string::npos)
        kept.push_back(entry.path().string());
    EXPECT_EQ(c.damaged ? 1u : 0u, kept.size());
    if (!c.damaged) {
      EXPECT_EQ(logged, LogCount("Database BRENLODB82 is damaged: kept as "));
    }
    if (c.damaged && kept.size() == 1) {
      EXPECT_EQ(c.bytes, root_->Read(kept[0].substr(root_->Path("").size())));
      EXPECT_EQ(logged + 1, LogCount("Database BRENLODB82 is damaged: kept as "));
      EXPECT_LE(1, LogCount("Database BRENLODB82 is damaged: kept as " + kept[0] + ", made anew"));
      std::filesystem::remove(kept[0]);
    }
    // The database works; the row is there only when it was kept whole.
    EXPECT_EQ(c.damaged ? 0 : 1, CTillVars().Value("Kept", 0) == 7 ? 1 : 0);
    ASSERT_EQ(0, TillDBExec("DELETE FROM TillVars WHERE FieldName='Kept'"));
  }
}

}  // namespace
