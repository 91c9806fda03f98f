#include "db/tests/records_Support.h"

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"

namespace recordstest {

void RecordsDbTest::SetUp() {
  root_ = std::make_unique<brenlo::paths::TempRoot>();
  ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81"), 1);
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
}

void RecordsDbTest::TearDown() {
  DBClose();
  root_.reset();
}

bool Sql(const std::string& sql) {
  const bool ok = DBExec(sql.c_str()) == 1;
  EXPECT_TRUE(ok) << sql;
  return ok;
}

std::string Value(const std::string& select, const char* column) {
  RowProbe probe;
  if (!probe.OpenGet(select.c_str())) return "<no row>";
  std::string text;
  if (!probe.GetField(column, text)) return "<no column>";
  return text;
}

int IntValue(const std::string& select, const char* column) {
  RowProbe probe;
  int value = -12345;
  if (probe.OpenGet(select.c_str())) probe.GetField(column, value);
  return value;
}

int AmtValue(const std::string& select, const char* column) {
  RowProbe probe;
  int value = -12345;
  if (probe.OpenGet(select.c_str())) probe.GetFieldAmt(column, value);
  return value;
}

long Rows(const std::string& select) {
  RowProbe probe;
  return probe.Count(select.c_str());
}

}  // namespace recordstest
