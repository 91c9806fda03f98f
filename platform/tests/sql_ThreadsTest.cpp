// One connection per thread: threads writing the same database wait for each other's transactions
// instead of failing.
#include <thread>

#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

class SqlThreads : public SqlTest {};

TEST_F(SqlThreads, ConnectionsOfSeveralThreadsWriteTheSameDatabase) {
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

}  // namespace
}  // namespace brenlo::sql::testing
