// A set-up pass over databases that exist: the creation steps whose objects are there are not sent,
// their failures are logged as the server gives them, and an object that is missing comes back.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/setup/SetupSteps.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/sql/Catalogue.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace {

using brenlo::setup::ConversionId;
using brenlo::setup::TableDef;
using recordstest::Sql;

brenlo::sql::Catalogue& PassOverCatalogue() {
  return KWDBApp().GetConnection(1)->Connection().Impl().Current().Cat();
}

// Sends what the runner sends through the library and keeps the statements it sends and the ones it
// passes over with their failures. The conversions and retyping look-ups find nothing to do.
class RecordingSink : public brenlo::setup::StatementSink {
 public:
  bool Exec(const std::string& sql) override {
    const bool ok = DBExec(sql.c_str()) != 0;
    sent.emplace_back(sql, ok);
    return ok;
  }
  int ColumnKind(const std::string&, const std::string&) override { return -1; }
  bool DefaultConstraint(const std::string&, const std::string&, std::string&) override { return false; }
  void Convert(ConversionId, const std::string&) override {}
  const brenlo::sql::TableInfo* Describe(const std::string& table) override {
    return PassOverCatalogue().Table(table);
  }
  void Refused(const std::string& sql, const brenlo::sql::ServerError& error) override {
    refused.emplace_back(sql, error);
  }
  std::vector<std::pair<std::string, bool>> sent;   // and whether it succeeded
  std::vector<std::pair<std::string, brenlo::sql::ServerError>> refused;
};

// A creation: a table, an index, a key, or columns added (ALTER TABLE [T] ADD [column] ...).
bool IsCreation(const std::string& sql) {
  const std::string upper = brenlo::text::ToUpper(sql);
  return upper.rfind("CREATE ", 0) == 0 || upper.find(" PRIMARY KEY") != std::string::npos ||
         (upper.rfind("ALTER TABLE ", 0) == 0 && upper.find("] ADD [") != std::string::npos);
}

struct PassOverDatabase {
  const char* name;
  std::span<const TableDef> (*tables)();
};

const PassOverDatabase kDatabases[] = {
    {"BRENLODB81", brenlo::setup::ConfigTables},
    {"BRENLODB82", brenlo::setup::OperationalTables},
    {"BRENLOQUIL", brenlo::setup::UsersTables},
};

using SetupPassOver = kwdbtest::CoreDbTest;

// No creation step of the three databases is sent only to fail (the one key that a step drops on every
// pass is made again), and each one passed over, sent to the server after all, fails with the number
// and text that were logged for it.
TEST_F(SetupPassOver, ExistingDatabasesSendNoCreationAndLogWhatTheServerSays) {
  ASSERT_EQ(DBSetupDB(), 1);
  ASSERT_EQ(DBSetupDB3(), 1);
  for (const PassOverDatabase& db : kDatabases) {
    SCOPED_TRACE(db.name);
    ASSERT_EQ(DBSetDefaultDB(db.name), 1);
    RecordingSink sink;
    brenlo::setup::RunTableSteps(db.tables(), sink);
    for (const auto& [sql, ok] : sink.sent) EXPECT_TRUE(ok || !IsCreation(sql)) << sql;
    EXPECT_GE(sink.refused.size(), db.tables().size());
    for (const auto& [sql, error] : sink.refused) {
      EXPECT_TRUE(IsCreation(sql)) << sql;
      kwdbtest::ClearLog();
      EXPECT_EQ(DBExec(sql.c_str()), 0) << sql;
      EXPECT_EQ(kwdbtest::CountLogLines(brenlo::text::Format("Error at 21 %08x %s", error.Native(), error.what())), 1)
          << sql;
    }
  }
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  // The library's own pass logs the failures of what it passes over.
  kwdbtest::ClearLog();
  ASSERT_EQ(DBSetupDB(), 1);
  const auto errors = setuptest::LoggedErrorNumbers();
  EXPECT_GT(errors.count(2714), 50u);
  EXPECT_GT(errors.count(2705), 50u);
  EXPECT_GT(errors.count(1913), 0u);
}

// The columns (name, type, null, default, identity) and the keys and indexes of every table of the
// current database; a default's name is left out (a default made again gets a new one).
std::string PassOverLayout(std::span<const TableDef> tables) {
  std::string text;
  for (const TableDef& t : tables) {
    const brenlo::sql::TableInfo* info = PassOverCatalogue().Table(t.name);
    text += std::string("TABLE ") + t.name + (info ? "\n" : " missing\n");
    if (!info) continue;
    for (const brenlo::sql::ColumnInfo& c : info->columns)
      text += brenlo::text::Format("  %s %s %d %s %d\n", c.name.c_str(), c.type.ToSql().c_str(), c.notNull,
                                   c.defaultSql.c_str(), c.identity);
    std::set<std::string> objects;   // in name order: a key made again comes after the indexes
    for (const brenlo::sql::ObjectInfo& o : info->objects) {
      if (o.kind == "DF") continue;
      std::string line = "  " + o.kind + " " + o.name + " " + (o.unique ? "unique" : "") + " (";
      for (const std::string& column : o.columns) line += column + ",";
      objects.insert(line + ")\n");
    }
    for (const std::string& line : objects) text += line;
  }
  return text;
}

// A table, a key, an index, a column and an index made by a statement step, each dropped: the next
// set-up makes each again as a new database has it, and leaves the rest as it was.
TEST_F(SetupPassOver, MissingObjectsComeBack) {
  ASSERT_EQ(DBSetupDB(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  const std::string operational = PassOverLayout(brenlo::setup::OperationalTables());
  ASSERT_NE(operational.find("IX TranHistoryIX2"), std::string::npos);
  ASSERT_TRUE(Sql("DROP INDEX TranHistory.TranHistoryIX2"));
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  const std::string config = PassOverLayout(brenlo::setup::ConfigTables());
  ASSERT_TRUE(Sql("INSERT Barcodes ([Barcode], [PLU]) VALUES ('5000', 1)"));
  for (const char* drop : {"DROP TABLE Allergies", "DROP INDEX Products.ProductsIX1",
                           "ALTER TABLE Barcodes DROP CONSTRAINT BarcodesPrimary",
                           "ALTER TABLE Products DROP COLUMN ImageFilename"})
    ASSERT_TRUE(Sql(drop)) << drop;
  const std::string dropped = PassOverLayout(brenlo::setup::ConfigTables());
  EXPECT_NE(dropped.find("TABLE Allergies missing"), std::string::npos);
  EXPECT_EQ(dropped.find("ProductsIX1"), std::string::npos);
  EXPECT_EQ(dropped.find("BarcodesPrimary"), std::string::npos);
  EXPECT_EQ(setuptest::ColumnNames("Products").back(), "AllergyCode6");

  ASSERT_EQ(DBSetupDB(), 1);
  EXPECT_EQ(PassOverLayout(brenlo::setup::ConfigTables()), config);
  EXPECT_EQ(recordstest::Value("SELECT * FROM Barcodes", "Barcode"), "5000");
  ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  EXPECT_EQ(PassOverLayout(brenlo::setup::OperationalTables()), operational);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
}

}  // namespace
