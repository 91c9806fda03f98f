// What the deposit tests share: a stored deposit read back, failing the test when it cannot be.
#pragma once
#include <gtest/gtest.h>

#include "till/accounts/Deposits.h"

inline deposit_def DepositReadBack(int32_t id) {
  deposit_def d = DepositEmpty();
  d.ID = id;
  EXPECT_EQ(CDepositControl::Query(d), 1) << "deposit " << id;
  return d;
}
