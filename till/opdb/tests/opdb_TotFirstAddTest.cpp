// A key's first addition is one kept INSERT; the rows it stores are the ones a recordset's AddNew and
// Update stored, on both engines: the till's totals here are another till's, reached through its share
// (SQLite) or on the mapped server (PostgreSQL).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/SqlError.h"
#include "platform/testkit/PgTestServer.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/opdb/tests/opdb_Support.h"

using brenlo::testkit::Engine;
using tilldb::CDBConn;

namespace {

// Till totals on till 2's database; without the bound key every addition goes through the recordset.
class CTill2Data : public CTillData {
 public:
  explicit CTill2Data(bool bound) : bound_(bound) { m_Till = 2; }
  void SetDefaultTill() override { m_Till = 2; }
  const std::string* BindKey(KeyValues& key) override { return bound_ ? CTillData::BindKey(key) : nullptr; }

 private:
  bool bound_;
};

class TotFirstAddFixture : public opdbtest::OpdbTest {
 protected:
  virtual Engine TestEngine() const = 0;
  void SetUp() override {
    OpdbTest::SetUp();
    if (TestEngine() == Engine::Sqlite) {
      till2_ = std::make_unique<opdbtest::OtherTillRoot>("TILL2");
      return;
    }
    if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
    prefix_ = brenlo::testkit::MapTestPgServer("TILL2");
    ASSERT_FALSE(prefix_.empty());
    brenlo::paths::SetComputerName("TILL2");
    opdbtest::CreateOpDb();
    brenlo::paths::SetComputerName("TILL1");
  }
  void TearDown() override {
    DBConnClose(2);
    till2_.reset();
    if (!prefix_.empty()) brenlo::testkit::DropTestPgDatabases(prefix_);
    OpdbTest::TearDown();
  }
  // TotValue and TotQty of the row as the server gives them, or "no row".
  static std::string Row(const char* fieldName, int index) {
    CDBConn* conn = CDBConn::GetConnection(1, 2);
    if (!conn) return "no connection";
    const std::string where = std::string(" FROM TillTotals WHERE TotType=1 AND TillNo=2 AND Drawer=3 AND FieldName='") +
                              fieldName + "' AND FieldIndex=" + std::to_string(index);
    if (conn->Connection().QueryValue("SELECT COUNT(*)" + where).AsI4() == 0) return "no row";
    return conn->Connection().QueryValue("SELECT TotValue" + where).AsText() + " / " +
           conn->Connection().QueryValue("SELECT TotQty" + where).AsText();
  }

  std::unique_ptr<opdbtest::OtherTillRoot> till2_;
  std::string prefix_;
};

class TotFirstAddTest : public brenlo::testkit::OnBothEngines<TotFirstAddFixture> {};

// Each case adds twice to a new row through both paths; cents, or an amount with more decimals than
// MONEY keeps, and quantities beyond DECIMAL(10,3)'s scale, rounded by the column as the recordset's.
TEST_P(TotFirstAddTest, TheKeptInsertStoresWhatTheRecordsetStored) {
  const struct {
    bool cents;
    int32_t firstCents, laterCents;
    double firstAmount, laterAmount, firstQty, laterQty;
  } cases[] = {
      {true, 1250, -50, 0, 0, 1.5, 1.0},
      {true, -1, 7, 0, 0, 0.0005, -0.0015},
      {true, 0, 3, 0, 0, 2.3333, 0.6667},
      {false, 0, 0, 0.12345, 0.00005, 1.0, 1.0},
      {false, 0, 0, -2.67895, 1.11115, -0.0005, 2.0},
      {false, 0, 0, 1e-5, 0.3, 1234567.8915, 0.001},
  };
  for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE("case " + std::to_string(k));
    // The same addition to the key through each path.
    const auto addBoth = [k](bool cents, int32_t addCents, double amount, double qty) {
      for (const char* name : {"Recordset", "Kept"}) {
        CTill2Data t(std::string(name) == "Kept");
        const int rc = cents ? t.TillTotAdd(1, 2, 3, name, k, addCents, qty) : t.TillTotAdd(1, 2, 3, name, k, amount, qty);
        EXPECT_EQ(rc, 0) << name;
      }
    };
    addBoth(c.cents, c.firstCents, c.firstAmount, c.firstQty);
    const std::string first = Row("Recordset", k);
    ASSERT_NE(first, "no row");
    EXPECT_EQ(Row("Kept", k), first);
    addBoth(c.cents, c.laterCents, c.laterAmount, c.laterQty);
    EXPECT_NE(Row("Recordset", k), first);
    EXPECT_EQ(Row("Kept", k), Row("Recordset", k));
  }
}

// A quantity the column cannot hold fails on both paths, after the log says what was being done, and
// no row is left.
TEST_P(TotFirstAddTest, AFirstAdditionTheColumnsCannotHoldFailsAsBefore) {
  for (const char* name : {"Recordset", "Kept"}) {
    CTill2Data t(std::string(name) == "Kept");
    EXPECT_THROW(t.TillTotAdd(1, 2, 3, name, 1, 100, 1e12), brenlo::sql::SqlError) << name;
    EXPECT_EQ(Row(name, 1), "no row") << name;
  }
  EXPECT_EQ(LogCount("CKWTotTable::TotAdd 1 was ADD"), 2);
}

// Threads, each on its own connection and some inside a database transaction, add to the same new rows:
// a row another thread inserted in between is added to, no addition is lost and none fails.
TEST_P(TotFirstAddTest, ConcurrentFirstAdditionsSumExactly) {
  constexpr int kThreads = 4, kRows = 5, kAdds = 100;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int n = 0; n < kThreads; ++n) {
    threads.emplace_back([n, &failures] {
      CTill2Data t(true);
      for (int i = 0; i < kAdds; ++i) {
        const bool inTransaction = n % 2 == 1 && i % 10 == 0;
        try {
          CDBConn* conn = CDBConn::GetConnection(1, 2);
          if (!conn) {
            ++failures[n];
            continue;
          }
          if (inTransaction) conn->Connection().Execute("BEGIN TRANSACTION");
          if (t.TillTotAdd(1, 2, 3, "Shared", i % kRows, n + 1, 1.0) != 0) ++failures[n];
          if (inTransaction) conn->Connection().CommitTrans();
        } catch (const brenlo::sql::SqlError&) {
          ++failures[n];
        }
      }
      DBConnClose(2);
    });
  }
  for (std::thread& t : threads) t.join();
  for (int n = 0; n < kThreads; ++n) EXPECT_EQ(failures[n], 0) << "thread " << n;
  // Each row gets kAdds / kRows = 20 additions of (n + 1) cents from every thread: 20 * 10 cents.
  for (int row = 0; row < kRows; ++row) EXPECT_EQ(Row("Shared", row), "2 / 80") << row;
}

BRENLO_ON_BOTH_ENGINES(TotFirstAddTest);

}  // namespace
