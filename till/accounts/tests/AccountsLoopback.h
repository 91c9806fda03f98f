// Two tills of this process on loopback for the account tests: till 1 the accounts master answering
// command 104, till 2 reaching it. g_TillNo is 2 between Start and Stop, 3 (the sale tests' till) after.
#pragma once
#include <gtest/gtest.h>

#include "till/accounts/AccountEvents.h"
#include "till/base/Globals.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"

namespace accountstest {

class AccountsLoopback {
 public:
  // `setMaster` names till 1 the data master in the system row (a sale test's SysSetting).
  template <class SetMaster>
  void Start(SetMaster setMaster) {
    setMaster();
    g_TillNo = 1;
    AccountEventsReset();
    AccountEventsInit();
    port_ = nettest::FreePort();
    ASSERT_EQ(master_.Start(nettest::LoopOptions(1, port_)), 1);
    master_.RegisterHandler(kAccountsCommand, &AccountsNetHandler);
    ASSERT_EQ(till2_.Start(nettest::LoopOptions(2, port_)), 1);
    AccountEventsBindNet(&till2_);
    g_TillNo = 2;
  }
  void Stop() {
    AccountEventsBindNet(nullptr);
    master_.Stop();
    till2_.Stop();
    g_TillNo = 3;
  }

  brenlo::network::CYQNet& Master() { return master_; }
  brenlo::network::CYQNet& Till2() { return till2_; }

 private:
  uint16_t port_ = 0;
  brenlo::network::CYQNet master_, till2_;
};

}  // namespace accountstest
