// A fresh installation root with one open connection on a new database, for the SQL layer's tests.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/sql/Connection.h"

namespace brenlo::sql::testing {

class SqlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a batch and expects it to fail with the native error number; returns the error text.
  std::string ExpectFailure(const std::string& tsql, int native);
  Variant Value(const std::string& select) { return conn.QueryValue(select); }

  std::string root;
  Connection conn;
};

}  // namespace brenlo::sql::testing
