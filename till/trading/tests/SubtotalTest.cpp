/*
 * Runs the covers key and the user-program launcher against scripted input and a test database.
 * Both tests set up rows with SQL and queue keys or touches before calling the command that
 * consumes them. Results are read from the open bill or the last message.
 */
#include <gtest/gtest.h>

#include <string>

#include "till/base/Globals.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/screen/InputEvent.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

using SubtotalTest = SaleTest;

TEST_F(SubtotalTest, CoversSetThePerCoverItems) {
  Product(6001, 250);
  Exec("UPDATE [Products] SET [AutoQuantity]=1 WHERE [PLU]=6001");
  fake().Keys("2\r");
  ASSERT_EQ(CoversCommand(), 1);
  InputEvent key{EventCode(kClassProduct, 0), 6001, 0, 0};
  ASSERT_TRUE(SaleKeyCommand(key));   // the key list gives a per-cover product the covers
  ASSERT_EQ(Sell(1234), 0);
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 2.0f);
  EXPECT_NE(Tran().GetItem(0)->PromoFlags & salebits::kOptionAutoQuantity, 0);
  fake().Keys("4\r");
  ASSERT_EQ(CoversCommand(), 1);
  EXPECT_EQ(Tran().head.ncovers, 4);
  // The new covers reach a line already sold: 4 x 250 = 1000, and the other line's 250 makes the
  // total 1250.
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 4.0f);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 1000);
  EXPECT_EQ(Tran().GetItem(1)->Quantity, 1.0f);   // not a per-cover item
  EXPECT_EQ(Tran().head.TotValue, 1250);
}

TEST_F(SubtotalTest, UserProgramsByWhereTheyMayRun) {
  // The command starts at character 6 of the text; it is started without a shell.
  Exec("INSERT [SysValues] VALUES ('USERMENU', 0, 6, 1, 'MENU: true')");
  // Program n uses row n - 1. Fourth value 1 refuses a master till, 2 a slave, and 0 is refused on
  // a slave too. Row 3 is absent, so program 4 is not configured.
  Exec("INSERT [SysValues] VALUES ('USERMENU', 1, 0, 2, 'true')");
  Exec("INSERT [SysValues] VALUES ('USERMENU', 2, 0, 0, 'true')");
  Exec("INSERT [SysValues] VALUES ('USERMENU', 4, 4, 1, 'Odd no-such-program-here \"two words\"')");
  struct Case {
    int number;
    int master;
    int started;
    const char* message;
  };
  const Case cases[] = {
      {1, 0, 1, nullptr},
      {0, 0, 1, nullptr},   // 0 counts as 1
      {1, 1, 0, "Program not configured\nfor Master till"},
      {2, 1, 1, nullptr},
      {2, 0, 0, "Program not configured\nfor Slave till"},
      {3, 0, 0, "Program not configured\nfor Slave till"},
      {4, 0, 0, "User program 4 not configured"},
      {5, 0, 0, "Program start failed"},
  };
  // The loop checks with EXPECT, so a failed case still reaches the restore of this global.
  const int wasMaster = g_IsMaster;
  for (const Case& c : cases) {
    g_IsMaster = c.master;
    // Queued only when a box is expected, or the touch would be left over for a later case.
    if (c.message) fake().Touch("MSGBOX.BUTS", 1);
    EXPECT_EQ(RunUserProgram(c.number), c.started) << c.number << " " << c.master;
    if (c.message) { EXPECT_EQ(Message(), c.message) << c.number << " " << c.master; }
  }
  g_IsMaster = wasMaster;
}

}  // namespace
