// A fresh installation root with its configuration database created, for tests of the shell's
// database users.
#pragma once
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"
#include "till/base/ConfigCache.h"

class ShellDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BrenloSQL", "", "", "BRENLODB81"), 1);
    ASSERT_EQ(DBSetupDB(), 1);
    ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
    ConfigSlotsForget();   // rows an earlier test's database left in the slots
  }
  void TearDown() override { DBClose(); }
  brenlo::paths::TempRoot root_;
};
