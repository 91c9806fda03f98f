// One connection per thread: threads writing the same database wait for each other's transactions
// instead of failing.
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlThreads : public SqlTest {};
class SqlThreadsEngines : public OnBothEngines<SqlThreads> {};
BRENLO_ON_BOTH_ENGINES(SqlThreadsEngines);

TEST_P(SqlThreadsEngines, ConnectionsOfSeveralThreadsWriteTheSameDatabase) {
  conn.Execute("CREATE TABLE Events (ID INT IDENTITY(1,1) NOT NULL, Worker INT NOT NULL, N INT NOT NULL, "
               "CONSTRAINT EventsPrimary PRIMARY KEY (ID))");
  const int kWorkers = 4, kRows = 150;
  std::vector<std::thread> workers;
  std::vector<int> failures(kWorkers, 0);
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([w, &failures] {
      Connection own;
      own.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
      for (int n = 0; n < kRows; ++n) {
        try {
          own.ExecuteBound("INSERT Events (Worker, N) VALUES (?, ?)", {Variant::FromI4(w), Variant::FromI4(n)});
        } catch (const SqlError&) {
          ++failures[static_cast<size_t>(w)];
        }
      }
    });
  }
  for (auto& t : workers) t.join();
  for (int f : failures) EXPECT_EQ(f, 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Events").AsI4(), kWorkers * kRows);
  // Every row got its own identity value.
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT ID) FROM Events").AsI4(), kWorkers * kRows);
  EXPECT_EQ(Value("SELECT MAX(ID) FROM Events").AsI4(), kWorkers * kRows);
}

// A transaction that read before another connection wrote still writes: it holds the write lock from
// its start and the other connection waits for its commit. (Started deferred, its first write met the
// other's newer commit and failed at once with "Lock request time out" instead of waiting.)
TEST_P(SqlThreadsEngines, ATransactionThatReadFirstWritesWhileAnotherConnectionWrites) {
  conn.Execute("CREATE TABLE Vars (Name VARCHAR(20) NOT NULL, Value INT NOT NULL)");
  conn.Execute("INSERT Vars VALUES ('A', 0)");
  conn.Execute("INSERT Vars VALUES ('B', 0)");
  conn.BeginTrans();
  EXPECT_EQ(Value("SELECT Value FROM Vars WHERE Name='A'").AsI4(), 0);
  std::atomic<bool> otherDone{false}, otherFailed{false};
  std::thread other([&] {
    Connection own;
    own.Open("Server=\\BRENLOSQL;Database=BRENLODB81");
    try {
      own.Execute("UPDATE Vars SET Value=1 WHERE Name='B'");
    } catch (const SqlError&) {
      otherFailed = true;
    }
    otherDone = true;
  });
  // The other connection gets its chance to write first (it waits, as it should, while this one
  // holds the transaction: then the cap ends the wait).
  for (int i = 0; i < 200 && !otherDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NO_THROW(conn.Execute("UPDATE Vars SET Value=2 WHERE Name='A'"));
  conn.CommitTrans();
  other.join();
  EXPECT_FALSE(otherFailed);
  EXPECT_EQ(Value("SELECT Value FROM Vars WHERE Name='A'").AsI4(), 2);
  EXPECT_EQ(Value("SELECT Value FROM Vars WHERE Name='B'").AsI4(), 1);
}

}  // namespace
}  // namespace brenlo::sql::testing
