// The operational database of the opdb tests with the configuration database beside it, set up and the
// default: what the registry's services read of the site (the proxy tills, the system's tables).
#pragma once
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "till/opdb/tests/opdb_Support.h"

namespace registrytest {

class RegistryDbTest : public opdbtest::OpdbTest {
 protected:
  void SetUp() override {
    OpdbTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DBConnect(opdbtest::kConnect, "", "", "BRENLODB81"), 1);
    ASSERT_EQ(DBSetupDB(), 1);
    ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  }
};

}  // namespace registrytest
