// What the tables' Install gives the areas below it, seen from their side.
#include <gtest/gtest.h>

#include "platform/text/Text.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/Customer.h"
#include "till/base/ShellHooks.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RegistryHooks.h"
#include "till/tables/Install.h"
#include "till/tables/tests/TablesTestSupport.h"
#include "till/transaction/TransactionHooks.h"

namespace {

using brenlo::text::Format;

// Install changes hook tables that the whole process shares. The fixture saves the six it touches
// on and puts them back, so tests that run later in the same program do not meet hooks into a
// stopped store.
class TablesInstallTest : public tablestest::TablesSite {
 protected:
  void SetUp() override {
    TablesSite::SetUp();
    if (HasFatalFailure()) return;
    // The copies have to be taken before Install runs, or TearDown would restore the installed
    // hooks.
    savedReg_ = brenlo::registry::RegHooks();
    savedTran_ = brenlo::transaction::TranHooks();
    savedShell_ = Hooks();
    savedPay_ = PaymentHooksGet();
    savedExch_ = brenlo::exchange::ExchHooks();
    savedAccounts_ = brenlo::accounts::AccountsHooksGet();
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    // Leaves only the customers a test adds, so the counts below are exact.
    ASSERT_EQ(DBExec("DELETE FROM Customers"), 1);
    TableStatesStart();
    ASSERT_TRUE(TableStatesInstance());
    brenlo::tables::Install();
  }
  void TearDown() override {
    brenlo::registry::RegHooks() = savedReg_;
    brenlo::transaction::TranHooks() = savedTran_;
    Hooks() = savedShell_;
    PaymentHooksGet() = savedPay_;
    brenlo::exchange::ExchHooks() = savedExch_;
    brenlo::accounts::AccountsHooksGet() = savedAccounts_;
    TablesSite::TearDown();
  }
  // Finds the new customer as the row with the highest ID, which holds as long as IDs rise. The
  // name goes into the SQL unescaped, so it must not contain a quote.
  static int AddOneOff(const char* name) {
    EXPECT_EQ(DBExec(Format("INSERT INTO Customers (LastName, FirstName, Temporary, Active) VALUES ('%s', '', 1, 1)",
                            name)
                         .c_str()),
              1);
    CCustomer1 c;
    c.MoveLast("SELECT * FROM Customers ORDER BY ID");
    return c.m_Rec.ID;
  }
  static int Count(const std::string& where) {
    CCustomer1 c;
    return static_cast<int>(c.Count(("SELECT * FROM Customers WHERE " + where).c_str()));
  }

  brenlo::registry::RegistryHooks savedReg_;
  brenlo::transaction::TransactionHooks savedTran_;
  ShellHooks savedShell_;
  PaymentHooks savedPay_;
  brenlo::exchange::ExchangeHooks savedExch_;
  brenlo::accounts::AccountsHooks savedAccounts_;
};

// A one-off customer stays while a table in use holds it, and goes once that table is cleared.
TEST_F(TablesInstallTest, ThePurgeOfOneOffCustomersKeepsThoseAtOpenTables) {
  const int seated = AddOneOff("Seated");
  const int left = AddOneOff("Left");
  const int cleared = AddOneOff("Cleared");
  // The level comes before the customer, because a table at level 0 does not take one unless
  // information is retained.
  TableStatesSetLevel(3, 0, 1);
  TableStatesSetCustomer(3, 0, seated);
  TableStatesSetLevel(5, 0, 2);
  TableStatesSetCustomer(5, 0, cleared);
  TableStatesSetLevel(5, 0, 0);   // paid and cleared: its customer is no longer at a table

  ASSERT_NE(brenlo::accounts::AccountsHooksGet().fetchStates, nullptr);
  // The 1 is not a count of customers: this purge removes two, the one never seated and the one
  // whose table was cleared.
  EXPECT_EQ(PurgeTemporaryCustomers(), 1);
  EXPECT_EQ(Count(Format("ID=%d", seated)), 1);
  EXPECT_EQ(Count(Format("ID=%d OR ID=%d", left, cleared)), 0);

  // Level 0 takes the customer off table 3, so nothing holds the last one-off customer any longer.
  TableStatesSetLevel(3, 0, 0);
  EXPECT_EQ(PurgeTemporaryCustomers(), 1);
  EXPECT_EQ(Count("Temporary<>0"), 0);
}

}  // namespace
