// Shared helpers of the record-class tests: a fixture with a fresh configuration database holding every
// table, and plain readers of stored column values that do not go through the classes under test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/KWTable.h"
#include "platform/paths/TempRoot.h"

namespace recordstest {

// Fresh installation root, connected, every configuration table created.
class RecordsDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

// The library's log lines since the fixture started or since the last ClearLog.
std::vector<std::string> LogLines();
void ClearLog();

// Runs a statement; false (and a test failure) when it fails.
bool Sql(const std::string& sql);
// The stored value of one column of the first row of a SELECT, as text; "<no row>" without one.
std::string Value(const std::string& select, const char* column);
int IntValue(const std::string& select, const char* column);
// A money or decimal column in hundredths.
int AmtValue(const std::string& select, const char* column);
// Number of rows of a SELECT; -1 when it cannot be opened.
long Rows(const std::string& select);

// A record table over any SELECT, for reading columns by name in tests.
class RowProbe : public CKWTable {
 public:
  int StructureTo() override { return 1; }
  int StructureFrom() override { return 1; }
};

}  // namespace recordstest
