// Money received on a customer's account rung up at the till: the refusals before anything is asked, the
// account held by another till, the amount chosen by amount or from the statement, the new sale's line,
// and the special products it sells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/Customer.h"
#include "till/base/NetSettings.h"
#include "till/consolidation/ConsolLines.h"
#include "till/dialogs/AccountReceived.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

std::unique_ptr<CTransaction> g_sale;
bool g_saleOpen = false;

class AccountReceivedTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetting("DataMasterTill", 3);
    AccountEventsReset();
    AccountReservationsClear();
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    Sql("INSERT INTO Customers (LastName, FirstName, Active, Temporary) VALUES ('Lee', 'Ann', 1, 0)");
    Sql("INSERT INTO Customers (LastName, FirstName, Active, Temporary) VALUES ('Day', 'Bo', 1, 1)");
    CCustomer1 c;
    ann_ = c.MoveFirst("SELECT * FROM Customers WHERE [LastName]='Lee'") ? c.m_Rec.ID : 0;
    bo_ = c.MoveFirst("SELECT * FROM Customers WHERE [LastName]='Day'") ? c.m_Rec.ID : 0;
    g_sale.reset();
    g_saleOpen = false;
    DialogHooks& h = DialogHooksGet();
    h.tranIsOpen = [] { return g_saleOpen; };
    h.currentTran = [] { return g_sale.get(); };
    h.createTran = [] {
      g_sale = Begun();
      return g_sale->IsAssigned();
    };
    Fake().TakeWrites();
  }
  void TearDown() override {
    g_CurrencyChars = CurrencyChars{};
    g_sale.reset();
    AccountReservationsClear();
    AccountEventsReset();
    SiteTest::TearDown();
  }
  static std::vector<std::string> Said() {
    std::vector<std::string> out;
    for (const std::string& w : Fake().TakeWrites())
      if (w.rfind("MSGBOX.MSG[0] ", 0) == 0) out.push_back(w.substr(14));
    return out;
  }
  int32_t ann_ = 0, bo_ = 0;
};

TEST_F(AccountReceivedTest, TheRefusalsComeBeforeTheAccountIsHeld) {
  int holder = 0;
  ASSERT_TRUE(CAccountEvents::Reserve(kAccountCustomer, ann_, 9, &holder));
  struct Case {
    int32_t customer;
    bool saleOpen;
    std::string said;
  } cases[] = {
      {0, false, "No customer entered"},
      {4242, false, "Customer 4242 not found"},
      {bo_, false, Format("Customer %d is temporary\nAccount not available", bo_)},
      {ann_, true, "Operation only permitted on new transaction"},
      {ann_, false, "Customer is already active at till 9"},
  };
  for (const Case& c : cases) {
    g_saleOpen = c.saleOpen;
    Fake().Answer("OK");
    EXPECT_FALSE(CustomerReceiveOnAccount(c.customer)) << c.said;
    EXPECT_EQ(Said(), std::vector<std::string>{c.said});
    EXPECT_EQ(g_sale, nullptr) << c.said;
  }
  // The open sale was refused before the account was asked for: till 9 still holds it.
  EXPECT_FALSE(CAccountEvents::Reserve(kAccountCustomer, ann_, 3, &holder));
  EXPECT_EQ(holder, 9);
}

TEST_F(AccountReceivedTest, AnAmountReceivedIsANewSaleOfTheAccountLineAndTheAccountIsFreedAfter) {
  ASSERT_TRUE(CustomerPostCharge(ann_, 2000, 0));
  g_CurrencyChars.printer1 = 0x9C;   // the printers' pound (code page 437): the box shows the screen's
  Fake().Answer("by Amount");
  Fake().Keys("12.50\r");
  ASSERT_TRUE(CustomerReceiveOnAccount(ann_));
  ASSERT_NE(g_sale, nullptr);
  EXPECT_EQ(g_sale->head.CustomerID, static_cast<uint32_t>(ann_));
  EXPECT_EQ(g_sale->head.AccountTran, 4);
  ASSERT_EQ(g_sale->ItemCount(), 1);
  const item5_def& line = *g_sale->GetItem(0);
  EXPECT_EQ(line.PluID, kReceivedOnAccountPlu);
  EXPECT_EQ(line.Amount, 1250);
  EXPECT_EQ(line.Price, 1250);
  EXPECT_EQ(line.Quantity, 1.0f);
  EXPECT_EQ(line.VATBand, 255);
  EXPECT_EQ(line.ProdType, 90);
  EXPECT_NE(line.PluFlags & brenlo::consolidation::kReceivedOnAccount, 0);
  int offset = -1;
  EXPECT_TRUE(TranHasAccountItem(*g_sale, &offset));
  EXPECT_EQ(offset, 0);
  const std::vector<std::string> said = Said();
  ASSERT_FALSE(said.empty());
  // The balance as money is formatted, its sign's place kept before the symbol.
  EXPECT_EQ(said.front(), "Ann Lee\nBalance is  \xa3" "20.00\nPlease choose method:");
  int holder = 0;
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountCustomer, ann_, 9, &holder));   // freed at the end

  // The special products it sells were made sure of.
  for (uint64_t plu : {kReceivedOnAccountPlu, kReceivedOnRoomPlu, kChargedToAccountPlu}) {
    CProduct p;
    ASSERT_TRUE(p.Equ(plu)) << plu;
    EXPECT_EQ(p.m_Rec.ProdType, 90) << plu;
  }
  CProduct charged;
  ASSERT_TRUE(charged.Equ(kChargedToAccountPlu));
  EXPECT_EQ(brenlo::text::TrimRight(charged.GetDescription()), "Charged to account");
}

TEST_F(AccountReceivedTest, CancelledAtTheQuestionOrTheAmountNoSaleIsMade) {
  Fake().Answer("Cancel");
  EXPECT_FALSE(CustomerReceiveOnAccount(ann_));
  Fake().Answer("by Amount");
  Fake().Answer("Cancel");
  EXPECT_FALSE(CustomerReceiveOnAccount(ann_));
  EXPECT_EQ(g_sale, nullptr);

  std::unique_ptr<CTransaction> voided = Begun();
  item5_def line{};
  line.PluFlags = brenlo::consolidation::kReceivedOnAccount;
  line.LineFlags = itemflags::kVoid;
  ASSERT_TRUE(voided->AddItem(line));
  EXPECT_FALSE(TranHasAccountItem(*voided, nullptr));   // a voided line does not count
}

}  // namespace
