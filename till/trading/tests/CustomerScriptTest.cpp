// The sale's customer at the trading screen driven by tillscript on a new demo root (customers 8 Ann
// Lee, limit 100.00, and 9 Cy Fox; room 21; payment method 7 "On Account"; customer cards "C%4"): the
// "CUSTSHOW" panel, the customer keys, a card, the charge to the account and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

using tillscripttest::ExpectLines;
using tillscripttest::RunTill;

// A started day, server 7 and two products: a bitter at 30.00 and a crisp at 1.00.
const char* const kDay =
    "startofday\n"
    "sql INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 9)\n"
    "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
    "VALUES (1234, 'Bitter', 30, 1, 'A', 0, 1, 2)\n"
    "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
    "VALUES (1235, 'Crisps', 1, 1, 'A', 0, 1, 2)\n"
    "logon 7\n";

// Ann Lee named by key 387 and a bitter charged to her account at the payment screen.
const char* const kAnnChargedThirty = "entry 8\npost 387\nproduct 1234\nsubtotal\ntender 7\n";

// The account events of the site (type, account, amount open in pence, balance after, transaction number).
std::string AccountEvents(brenlo::paths::TempRoot& root) {
  int exitCode = -1;
  EXPECT_TRUE(brenlo::process::Run(
      "/bin/sh", {"-c", std::string(BRENLOQUERY) + " --root " + root.Root() +
                            " \"SELECT EventType, AccountID, AmountOpen, BalanceAfter, TrnNo FROM AccountEvents ORDER BY ID\" > " +
                            root.Path("events.txt")},
      exitCode));
  EXPECT_EQ(exitCode, 0);
  return root.Read("events.txt");
}

// A table opened with no split open asks for its customer (the customer screen in its pick mode) while
// "CUSTNAMES" leaves the question on; above 10 (the demo site's 12) it does not; a customer named before
// the table is kept without asking. The sale's customer is then what extended function 12 shows.
TEST(CustomerScriptTest, ATableOpeningAsksForItsCustomer) {
  const std::string pickAnn = "keys 2\\r\ntouch CUSTDET.IDNO 0\nkeys 8\ntouch CUSTDET.BUTS 3\ntouch CUSTDET.BUTS 3\n";
  struct Case {
    const char* what;
    std::string script;
    bool asked;
    const char* customer;
  } cases[] = {
      {"question on, Ann picked", "setting CUSTNAMES 2\n" + pickAnn + "table 5\n", true, "Current customer is\\nMs Ann Lee"},
      {"question off", "setting CUSTNAMES 12\nkeys 2\\r\ntable 5\n", false, "No current customer"},
      {"Ann named first", "setting CUSTNAMES 2\nentry 8\npost 387\nkeys 2\\r\ntable 5\n", false,
       "Current customer is\\nMs Ann Lee"},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string(kDay) + c.script + "product 1235\nentry 12\nanswer OK\npost 340\n");
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text.find("(Edit, select or new)") != std::string::npos, c.asked) << text;
    ExpectLines(text, {std::string("write MSGBOX.MSG[0] ") + c.customer});
  }
}

// What "CUSTSHOW" shows for each way of naming the sale's customer and room.
TEST(CustomerScriptTest, TheCustomerPanelShowsNameRoomAndCreditLeft) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> lines;
  } cases[] = {
      {"her number, nothing owed", "entry 8\npost 387\n",
       {"write CUSTSHOW.NAME[0] Ms Ann Lee", "write CUSTSHOW.LIMIT[0] 100.00/100.00"}},
      {"30.00 owed of 100.00", std::string(kAnnChargedThirty) + "logon 7\nentry 8\npost 387\n",
       {"write CUSTSHOW.LIMIT[0] 70.00/100.00"}},
      {"her card", "swipe C0008\n", {"write CUSTSHOW.NAME[0] Ms Ann Lee", "post 2400 state 2"}},
      {"a room alone", "entry 21\npost 390\n", {"write CUSTSHOW.NAME[0]  ROOM 21", "write CUSTSHOW.LIMIT[0] \n"}},
      // The sale's customer is gone from the customer table: "????" with the room.
      {"a missing customer with a room",
       "sql INSERT [Rooms] ([RoomNo],[Description]) VALUES (12, 'Room 12')\nproduct 1235\nentry 9\npost 387\n"
       "sql DELETE FROM [Customers] WHERE [ID]=9\nentry 12\npost 390\n",
       {"write CUSTSHOW.NAME[0] ????[12]"}},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, kDay + c.script);
    SCOPED_TRACE(c.what);
    ExpectLines(text, c.lines);
  }
}

// A customer not on file is refused; a second customer for a sale that has one is asked about first.
TEST(CustomerScriptTest, AssigningAskWhenTheSaleHasACustomer) {
  struct Case {
    const char* answer;
    const char* shown;
  } cases[] = {{"No", "Ms Ann Lee"}, {"Yes", "Cy Fox"}};
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string(kDay) + "answer OK\nentry 123\npost 387\n"
                                               "entry 8\npost 387\nproduct 1235\nanswer " + c.answer +
                                               "\nentry 9\npost 387\ntext CUSTSHOW.NAME 0\n");
    SCOPED_TRACE(c.answer);
    ExpectLines(text, {"write MSGBOX.MSG[0] Customer no. 123 not found!",
                       "write MSGBOX.MSG[0] Already assigned to\\nMs Ann Lee\\nReplace?",
                       std::string("text CUSTSHOW.NAME[0] ") + c.shown});
  }
}

// 388 without a customer and 389 without one are refused; with Ann Lee 388 rings up the amount typed as
// a "Received on Account" line and 389 opens her statement.
TEST(CustomerScriptTest, ReceivedOnAccountAndTheStatementKeys) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, std::string(kDay) + "answer OK\npost 388\nanswer OK\npost 389\nentry 8\npost 387\n"
                                         "answer by Amount\nkeys 25.00\\r\npost 388\nitems\nanswer Close\npost 389\n");
  ExpectLines(text, {"write MSGBOX.MSG[0] No customer entered", "write MSGBOX.MSG[0] Customer not entered",
                     "write PROMPTBOX.MSG[0] Enter amount received", "ITEMLIST1[1] |   |Received on Account| 1 |  25.00|"});
  EXPECT_LT(text.find("No customer entered"), text.find("Customer not entered")) << text;
}

// A sale tendered "On Account" posts one charge (type 3) of its amount under its number; a charge over
// the limit shows the box and takes no payment; a sale holding money received on account is refused.
TEST(CustomerScriptTest, ChargeToTheCustomerAccount) {
  {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string(kDay) + kAnnChargedThirty + "tran\n");
    ExpectLines(text, {"tender 7 state 0", "closed total 30.00", "payment 0 method 7 tender 30.00"});
    EXPECT_EQ(AccountEvents(root), "3|8|3000|30.0000|16777217\n");
  }
  {
    brenlo::paths::TempRoot root;
    const std::string text =
        RunTill(root, std::string(kDay) + "entry 8\npost 387\nentry 4\nproduct 1234\nsubtotal\nanswer OK\ntender 7\n"
                                          "tran\nlog doPayment0\n");
    ExpectLines(text, {"tender 7 state 3", "log doPayment0: customer 8 credit limit reached"});
    EXPECT_EQ(text.find("payment 0 method 7"), std::string::npos) << text;
    EXPECT_EQ(AccountEvents(root), "");
  }
  {
    brenlo::paths::TempRoot root;
    const std::string text =
        RunTill(root, std::string(kDay) + "entry 8\npost 387\nanswer by Amount\nkeys 5.00\\r\npost 388\nsubtotal\n"
                                          "answer OK\ntender 7\nlog doPayment0\n");
    ExpectLines(text, {"tender 7 state 3", "log doPayment0: You cannot charge 'Received on Account' to the Account"});
  }
}

}  // namespace
