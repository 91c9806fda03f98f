#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

// Runs the driver with the root's "script.txt" on a new demo root; its output.
std::string RunScript(brenlo::paths::TempRoot& root) {
  int exitCode = -1;
  EXPECT_TRUE(brenlo::process::Run("/bin/sh", {"-c", std::string(TILLSCRIPT) + " --root " + root.Root() + " --new " +
                                                         root.Path("script.txt") + " > " + root.Path("out.txt")},
                                   exitCode));
  EXPECT_EQ(exitCode, 0);
  return root.Read("out.txt");
}

// The trading day, server 7 and a bitter at 2.50: the start of the bar-sale scripts.
constexpr const char* kBarSite =
    "startofday\n"
    "sql INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 1)\n"
    "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
    "[PriceType]) VALUES (1234, 'Bitter', 2.5, 1, 'A', 0, 1, 2)\n";

// The driver on a new demo root: the "00" key, the trading day, trading entered and left.
TEST(TillScriptTest, DrivesTradingOnANewDemoRoot) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         "touch NUMERIC.NUM 10\npoll\nstartofday\ntouch LIST5X6#V.PAGE 1\n"
                         "touch FUNCBOT.EXIT 0\nkeys 1\\r1234\\r\ntrading\ntext FUNC5X3#V.K 1 2\n"));
  const std::string out = root.Path("out.txt");
  int exitCode = -1;
  ASSERT_TRUE(brenlo::process::Run("/bin/sh", {"-c", std::string(TILLSCRIPT) + " --root " + root.Root() +
                                                         " --new " + root.Path("script.txt") + " > " + out},
                                   exitCode));
  EXPECT_EQ(exitCode, 0);
  std::string text = root.Read("out.txt");
  EXPECT_NE(text.find("event 48 value 0 data 0 extra 0\nevent 48"), std::string::npos) << text;
  EXPECT_NE(text.find("startofday 0"), std::string::npos) << text;
  EXPECT_NE(text.find("trading 1 state 4"), std::string::npos) << text;
  EXPECT_NE(text.find("write FUNC5X3#V.K[1] Anna"), std::string::npos) << text;
  EXPECT_NE(text.find("text FUNC5X3#V.K[1] Anna"), std::string::npos) << text;
}

// Logon by a server key, a pint sold into her bar transaction (registered as table 0, kept by the
// registry after she logs off), and her log-off.
TEST(TillScriptTest, ServerKeyLogonRegistersTheBarTransaction) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         "startofday\ntouch FUNC5X3#V.K 1\ntouch LIST5X6#V.K 0\ntouch FUNCBOT.EXIT 0\n"
                         "trading\nregistry\nserver\n"));
  int exitCode = -1;
  ASSERT_TRUE(brenlo::process::Run("/bin/sh", {"-c", std::string(TILLSCRIPT) + " --root " + root.Root() +
                                                         " --new " + root.Path("script.txt") + " > " +
                                                         root.Path("out.txt")},
                                   exitCode));
  EXPECT_EQ(exitCode, 0);
  const std::string text = root.Read("out.txt");
  EXPECT_NE(text.find("write TDTopBar[1] 2: Anna"), std::string::npos) << text;
  // The server's bar transaction stays registered, no longer in use at this till once he left.
  EXPECT_NE(text.find("entry 0.0 server 2 trn 001000001 till 0"), std::string::npos) << text;
  EXPECT_NE(text.find("server 0  table 0"), std::string::npos) << text;
  const std::string log = root.Read("DATA/LOG/CURRENT.TXT");
  EXPECT_NE(log.find("Server 2 Anna logged off"), std::string::npos) << log;
}

TEST(TillScriptTest, BarSaleThroughTheSaleCommands) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) + "logon 7\nentry 2\nproduct 1234\ntran\nitems\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("logon 7 state 2"), std::string::npos) << text;
  EXPECT_NE(text.find("product 1234 items 1"), std::string::npos) << text;
  EXPECT_NE(text.find("item 0 PLU 1234 Qty 2.0 OrderQty 2.0 Price 250 Value 500 PriceBand 0 SplitParts 1 SplitPart 1"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ITEMLIST1[1] |   |Bitter| 2 |   5.00|"), std::string::npos) << text;
}

// A cash tender opens drawer 1 of the simulator, which reads open until the script closes it; drawer 2
// is left alone and a drawer the till does not have is refused.
TEST(TillScriptTest, CashTenderOpensTheSimulatedDrawer) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) + "logon 7\nproduct 1234\nentry 10.00\ntender 1\ndrawers\ndrawer close 1\ndrawers\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("drawer 1 opened 1 open 1\ndrawer 2 opened 0 open 0\n"
                      "drawer 1 close\n"
                      "drawer 1 opened 1 open 0\ndrawer 2 opened 0 open 0\n"),
            std::string::npos)
      << text;

  // A failed line ends the run with status 1 and says why: on the output in its place, and with the
  // line on standard error, so that a caller that keeps only the output's lines it looks for sees it.
  brenlo::paths::TempRoot bad;
  ASSERT_TRUE(bad.Write("script.txt", "drawer open 3\ndrawers\nbill\n"));
  int exitCode = 0;
  ASSERT_TRUE(brenlo::process::Run("/bin/sh", {"-c", std::string(TILLSCRIPT) + " --root " + bad.Root() + " --new " +
                                                         bad.Path("script.txt") + " > " + bad.Path("out.txt") +
                                                         " 2> " + bad.Path("err.txt")},
                                   exitCode));
  EXPECT_EQ(exitCode, 1);
  const std::string out = bad.Read("out.txt");
  EXPECT_LT(out.find("drawer takes open or close and a drawer 1 or 2\n"), out.find("drawer 1 opened")) << out;
  const std::string err = bad.Read("err.txt");
  EXPECT_NE(err.find("tillscript: the script line \"drawer open 3\" failed: drawer takes open or close and a drawer 1 "
                     "or 2\ntillscript: the script line \"bill\" failed: bill needs an open sale\n"),
            std::string::npos)
      << err;
}

// Codes from a keyboard-wedge scanner while trading: a bottle's code from the barcode table sells
// it at its own price, a weighed item's label (price template of codes beginning 21) at the label's
// price; an unknown code is refused, and so is a code with a decimal point. The "scan" line does the same outside trading.
TEST(TillScriptTest, ScannedCodesAreSold) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         "startofday\n"
                         "sql UPDATE [CfgTills] SET [ScanPort]=-1 WHERE [TillNo]=1\n"
                         "sql INSERT [SysValues] ([FieldName],[FieldIndex],[iValue],[fValue],[sValue]) "
                         "VALUES ('EAN', 21, 0, 0, 'xxPPPPPCCCCCx')\n"
                         "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                         "[PriceType]) VALUES (12345, 'Cheese', 0, 1, 'A', 0, 1, 0)\n"
                         "touch FUNC5X3#V.K 1\n"
                         "keys *5012345000114\\r\n"
                         "keys *2112345004993\\r\n"
                         "keys *9999999999994\\r\ntouch MSGBOX.BUTS 1\n"
                         "keys *12.5\\r\ntouch MSGBOX.BUTS 1\n"
                         "touch FUNCBOT.EXIT 0\ntouch FUNCBOT.EXIT 0\nkeys 1\\r1234\\r\n"
                         "trading\nitems\n"
                         "logon 2\nscan 5012345000121\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("ITEMLIST1[1] |   |Bottled Lager| 1 |   4.50|"), std::string::npos) << text;
  EXPECT_NE(text.find("ITEMLIST1[2] |   |Cheese| 1 |   4.99|"), std::string::npos) << text;
  EXPECT_NE(text.find("ITEMLIST1[0] |TOTAL|   9.49||"), std::string::npos) << text;
  EXPECT_EQ(text.find("ITEMLIST1[3]"), std::string::npos) << text;
  EXPECT_NE(text.find("write MSGBOX.MSG[0] Barcode not on file"), std::string::npos) << text;
  EXPECT_NE(text.find("write MSGBOX.MSG[0] Decimal point not allowed here!"), std::string::npos) << text;
  EXPECT_NE(text.find("scan 5012345000121 items 3"), std::string::npos) << text;
}

// The demo sale by touch: server key 2, two "Pint of Lager", "Subtotal", 20.00 and "Cash"; the
// sale is paid and closed and the till is back at the logon screen, which the manager leaves.
TEST(TillScriptTest, DemoSaleByTouchIsPaidWithChange) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         "startofday\n"
                         "touch FUNC5X3#V.K 1\n"
                         "touch LIST5X6#V.K 0\ntouch LIST5X6#V.K 0\n"
                         "touch FUNC5X3#V.K 2\n"
                         "keys 20.00\ntouch FUNC5X3#V.K 0\n"
                         "touch FUNCBOT.EXIT 0\nkeys 1\\r1234\\r\n"
                         "trading\nitems\npaypan\ntran\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("ITEMLIST1[0] |TOTAL|  10.40||"), std::string::npos) << text;
  EXPECT_NE(text.find("ITEMLIST1[1] |   |Pint of Lager| 1 |   5.20|"), std::string::npos) << text;
  EXPECT_NE(text.find("ITEMLIST1[2] |   |Pint of Lager| 1 |   5.20|"), std::string::npos) << text;
  EXPECT_NE(text.find("PAYPAN[9] ||CHANGE |9.60||"), std::string::npos) << text;
  EXPECT_NE(text.find(" closed total 10.40"), std::string::npos) << text;
  EXPECT_NE(text.find("trading 1 state 4"), std::string::npos) << text;
}

// A touched line re-priced by a product key: "Pint of Lager" brings its mixers list, "Lime" is taken
// from it; a touch of the Lime line opens the mixers again and "Blackcurrant" takes the line's place
// and price. Without the touch the same keys sell a third line.
TEST(TillScriptTest, TouchedMixerLineIsRepricedFromItsList) {
  const std::string setUp =
      "startofday\n"
      "sql INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[SelMax],[ScrNo],[Location]) "
      "VALUES (30, 'Mixers', 5, 6, 1, 1, 1, 'L')\n"
      "sql INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],"
      "[Size]) VALUES (30, 1, 1, 21, 1951, 'Lime', 0, 4, 1)\n"
      "sql INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],"
      "[Size]) VALUES (30, 1, 2, 21, 1952, 'Blackcurrant', 0, 4, 1)\n"
      "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
      "VALUES (1951, 'Lime', 0.2, 1, 'A', 0, 1, 2)\n"
      "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
      "VALUES (1952, 'Blackcurrant', 0.3, 1, 'A', 0, 1, 2)\n"
      "sql UPDATE [Products] SET [ListMenu]=30 WHERE [PLU]=1001\n"
      "touch FUNC5X3#V.K 1\n"
      "touch LIST5X6#V.K 0\ntouch LIST5X6#V.K 0\n";
  const std::string leave = "touch LIST5X6#V.K 1\ntouch FUNCBOT.EXIT 0\ntouch FUNCBOT.EXIT 0\nkeys 1\\r1234\\r\ntrading\nitems\n";
  struct Case {
    const char* touch;
    const char* lines[3];
    const char* total;
  } cases[] = {
      {"touch ITEMLIST1 2\n",
       {"ITEMLIST1[1] |   |Pint of Lager| 1 |   5.20|", "ITEMLIST1[2] |   |Blackcurrant| 1 |   0.30|", nullptr},
       "ITEMLIST1[0] |TOTAL|   5.50||"},
      {"",
       {"ITEMLIST1[1] |   |Pint of Lager| 1 |   5.20|", "ITEMLIST1[2] |   |Lime| 1 |   0.20|",
        "ITEMLIST1[3] |   |Pint of Bitter| 1 |   4.80|"},
       "ITEMLIST1[0] |TOTAL|  10.20||"},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    ASSERT_TRUE(root.Write("script.txt", setUp + c.touch + leave));
    const std::string text = RunScript(root);
    for (const char* line : c.lines)
      if (line) { EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text; }
    EXPECT_NE(text.find(c.total), std::string::npos) << text;
    EXPECT_EQ(text.find("ITEMLIST1[3]") != std::string::npos, c.lines[2] != nullptr) << text;
  }
}

// The trading keys on the demo screen: "Pint of Lager" and "Pint of Bitter", "Correct" takes the Bitter
// back, and with "Sell Again" (on the key of No Sale) a touch of the Lager line sells one more;
// "Void All", answered Yes, voids the sale and leaves the item list empty.
TEST(TillScriptTest, CorrectSellAgainAndVoidOnTheDemoScreen) {
  const std::string logon = "startofday\ntouch FUNC5X3#V.K 1\ntouch LIST5X6#V.K 0\ntouch LIST5X6#V.K 1\n";
  const std::string leave = "touch FUNCBOT.EXIT 0\ntouch FUNCBOT.EXIT 0\nkeys 1\\r1234\\r\ntrading\nitems\n";
  {
    brenlo::paths::TempRoot root;
    ASSERT_TRUE(root.Write("script.txt",
                           "sql UPDATE [ListItems] SET [FuncValue]=87, [ItemText]='Sell Again' WHERE [ListNo]=11 AND "
                           "[ItemNo]=9\n" +
                               logon + "touch FUNC5X3#V.K 4\ntouch FUNC5X3#V.K 8\ntouch ITEMLIST1 1\n" + leave));
    const std::string text = RunScript(root);
    EXPECT_NE(text.find("ITEMLIST1[0] |TOTAL|  10.40||"), std::string::npos) << text;
    EXPECT_NE(text.find("ITEMLIST1[2] |   |Pint of Lager| 1 |   5.20|"), std::string::npos) << text;
    EXPECT_EQ(text.find("Pint of Bitter|"), std::string::npos) << text;
    EXPECT_NE(text.find(" Touch item to sell"), std::string::npos) << text;
  }
  {
    brenlo::paths::TempRoot root;
    ASSERT_TRUE(root.Write("script.txt", logon + "touch FUNC5X3#V.K 5\ntouch MSGBOX.BUTS 0\n" + leave));
    const std::string text = RunScript(root);
    EXPECT_NE(text.find("write MSGBOX.MSG[0] Void Transaction ?"), std::string::npos) << text;
    EXPECT_EQ(text.find("ITEMLIST1[1] |"), std::string::npos) << text;
    EXPECT_NE(root.Read("DATA/LOG/CURRENT.TXT").find("Tran 001000001 voided"), std::string::npos);
  }
}

// The line commands on a demo root: void mode on a touched line with its sales-log line and audit, the
// wastage void refused on an unprinted line, the normal void refused on a wastage-voided line, and a
// printed line of 3 decreased by 1 (voided, reduced by 1, a new line of 2).
TEST(TillScriptTest, VoidsOfChosenLines) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) +
                             "sql UPDATE [Servers] SET [Auth]=9 WHERE [SrvNo]=7\n"
                             "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                             "[PriceType]) VALUES (5002, 'Crisps', 1.2, 1, 'A', 0, 1, 2)\n"
                             "sql UPDATE [CfgTills] SET [StayDownVoid]=0, [LogitFnc]=1 WHERE [TillNo]=1\n"
                             "sql UPDATE [Functions] SET [Log]=1 WHERE [FuncNo]=11\n"
                             "setting PLSAL1 SALES\n"
                             "logon 7\nproduct 1234\nproduct 5002\nentry 3\nproduct 1234\nentry 3\nproduct 5002\n"
                             "post 267\nline 2\n"
                             "post 401\nline 1\n"
                             "sent 3\npost 401\nline 3\npost 267\nline 3\n"
                             "sent 4\npost 380\nline 4\n"
                             "lines\nsaleslog\nlog VOID\n"));
  const std::string text = RunScript(root);
  const struct {
    const char* shown;
  } shown[] = {{"write MSGBOX.MSG[0] Wastage void only allowed for\\nprinted items"},
               {"write MSGBOX.MSG[0] Normal Void \\ncannot unvoid a wastage void"}};
  for (const auto& s : shown) EXPECT_NE(text.find(s.shown), std::string::npos) << s.shown << "\n" << text;
  EXPECT_NE(text.find("line 1 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\n"
                      "line 2 PLU 5002 Qty 1.0 Value 120 void RemovedQty 0\n"
                      "line 3 PLU 1234 Qty 3.0 Value 750 void wastage sent RemovedQty 0\n"
                      "line 4 PLU 5002 Qty 3.0 Value 360 void sent RemovedQty 1\n"
                      "line 5 PLU 5002 Qty 2.0 Value 240 RemovedQty 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("saleslog $PLS,7,00005002,NVX,1,120\n"), std::string::npos) << text;
  EXPECT_NE(text.find("saleslog $PLS,7,00001234,NVX,3,250\n"), std::string::npos) << text;
  EXPECT_NE(text.find("log Tbl 000 Srv 7 VOID"), std::string::npos) << text;
}

// With "PrintVoidBefore" and the till's printing, the line a void mode voided is printed on a void slip
// on the receipt printer.
TEST(TillScriptTest, TheVoidsOfAVoidModeArePrintedOnASlip) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) +
                             "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],"
                             "[PriceType]) VALUES (5002, 'Crisps', 1.2, 1, 'A', 0, 1, 2)\n"
                             "sql UPDATE [CfgTills] SET [StayDownVoid]=0, [PrintVoidBefore]=1 WHERE [TillNo]=1\n"
                             "printing\nlogon 7\nproduct 1234\nproduct 5002\n"
                             "post 267\nline 2\nlines\njobs RECEIPT\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("line 1 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\nline 2 PLU 5002 Qty 1.0 Value 120 void RemovedQty 0\n"),
            std::string::npos)
      << text;
  const size_t slip = text.find("job RECEIPT ");
  ASSERT_NE(slip, std::string::npos) << text;
  const std::string job = text.substr(slip, text.find('\n', slip) - slip);
  EXPECT_NE(job.find("|  -- voided items --|ESC!notbold|  1 Crisps                         1.20|"), std::string::npos) << job;
  EXPECT_EQ(job.find("Bitter"), std::string::npos) << job;
  EXPECT_EQ(text.find("job RECEIPT ", slip + 1), std::string::npos) << "one slip\n" << text;
}

// Expanding a line of 2 and refusing one of 1.5; moving the last line before the first.
TEST(TillScriptTest, ExpandAndMoveLines) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) +
                             "sql UPDATE [Depts] SET [QtyDP]=1 WHERE [DptNo]=1\n"
                             "logon 7\nentry 2\nproduct 1234\npost 404\nline 1\nlines\n"
                             "entry 1.5\nproduct 1234\npost 404\nline 3\n"
                             "post 406\nline 3\nline 1\nlines\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("line 1 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\nline 2 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("write MSGBOX.MSG[0] The line quantity must be at least 2"), std::string::npos) << text;
  EXPECT_NE(text.find("line 1 PLU 1234 Qty 1.5 Value 375 RemovedQty 0\nline 2 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\n"
                      "line 3 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\n"),
            std::string::npos)
      << text;
}

// Price bands, receipt mode and shift from the entry.
TEST(TillScriptTest, PriceBandsReceiptModeAndShift) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) +
                             "sql UPDATE [Products] SET [Price3]=3.0 WHERE [PLU]=1234\n"
                             "sql UPDATE [CfgSys] SET [PriceBandAtTranStart]=1\n"
                             "setting SHIFTMAX 0\n"
                             "logon 7\nentry 2\nproduct 1234\n"
                             "touch MSGBOX.BUTS 1\nentry 3\npost 347\ntran\n"
                             "entry .3\npost 347\ntran\n"
                             "touch MSGBOX.BUTS 1\nentry 7\npost 363\n"
                             "touch MSGBOX.BUTS 1\nentry 4\npost 342\n"
                             "touch MSGBOX.BUTS 0\nentry 3\npost 342\n"));
  const std::string text = RunScript(root);
  const struct {
    const char* expected;
  } cases[] = {
      {"write MSGBOX.MSG[0] Price band must be set at start of transaction"},
      {"item 0 PLU 1234 Qty 2.0 OrderQty 2.0 Price 250 Value 500 PriceBand 0"},
      {"item 0 PLU 1234 Qty 2.0 OrderQty 2.0 Price 300 Value 600 PriceBand 2"},
      {"write MSGBOX.MSG[0] Invalid Receipt Mode 7"},
      {"write MSGBOX.MSG[0] Invalid shift entered"},
      {"write MSGBOX.MSG[0] Set shift 3?"},
  };
  for (const auto& c : cases) EXPECT_NE(text.find(c.expected), std::string::npos) << c.expected << "\n" << text;
}

// The drawers: a cash tender, a no-sale and a banking each open drawer 1 of the simulator; with a
// sensor and this till's times (the demo site's are 0: no wait) the prompt " Close the drawer" stays
// until the script closes it; "DRAWER2FOR1" drives drawer 2
// for 1; with "DRAWER" the printer it names kicks it.
TEST(TillScriptTest, DrawersOfTheTenderNoSaleAndBanking) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) +
                             "sql UPDATE [CfgTills] SET [Drawers]=1, [DrawerWarnTime]=10, [DrawerWaitCloseTime]=20 "
                             "WHERE [TillNo]=1\n"
                             "logon 7\nproduct 1234\nentry 10.00\nwrites\ntender 1\ndrawer close 1\nwrites\ndrawers\n"
                             "logon 7\npost 270\ndrawer close 1\ndrawers\n"
                             "keys 50.00\\r\ntouch MSGBOX.BUTS 0\npost 328\ndrawer close 1\ndrawers\n"
                             "setting DRAWER2FOR1 1\npost 270\ndrawers\nsetting DRAWER2FOR1 -\n"
                             "setting DRAWER RECEIPT,60\npost 270\njobs RECEIPT\nlog Drawer\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("drawer 1 close\ntender 1 state 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("write SPROMPT[0]  Close the drawer\n"), std::string::npos) << text;
  EXPECT_NE(text.find("drawer 1 opened 1 open 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("drawer 1 close\n"), std::string::npos) << text;
  EXPECT_NE(text.find("drawer 1 opened 2 open 0\n"), std::string::npos) << text;
  // Banking opens the drawer without waiting for it.
  EXPECT_NE(text.find("post 328 state 2\ndrawer 1 opened 3 open 1\ndrawer 2 opened 0 open 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("drawer 1 opened 3 open 1\ndrawer 2 opened 1 open 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("job RECEIPT ESC!discardable|ESC!hex 1B 70 00 1E 64|"), std::string::npos) << text;
  size_t opened = 0;
  for (size_t at = text.find("log Drawer 1 opened"); at != std::string::npos; at = text.find("log Drawer 1 opened", at + 1)) ++opened;
  EXPECT_EQ(3u, opened) << text;
}

// With the bill lock on, a void of a line on the printed bill asks for the override; cancelled, the line stays.
TEST(TillScriptTest, TheBillLockAsksBeforeAVoid) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt",
                         std::string(kBarSite) +
                             "sql UPDATE [CfgSys] SET [BillLock]=1\n"
                             "logon 7\nproduct 1234\nbill\npost 267\nline 1\nanswer Cancel\nlines\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("write MSGBOX.MSG[0] Operation cannot be performed after bill has been printed\\nAuthorized server may override"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("line 1 PLU 1234 Qty 1.0 Value 250 RemovedQty 0\n"), std::string::npos) << text;
}

// The logon screen of the demo site after a cash sale of 7.50 paid with 10.00: the last paid order's
// four rows, without a cashback row.
TEST(TillScriptTest, LogonScreenAfterACashSaleShowsTheLastPaidOrder) {
  brenlo::paths::TempRoot root;
  const std::string text = tillscripttest::RunTill(
      root, "startofday\nlogon 2\nproduct 1005\nproduct 1002\nentry 10.00\ntender 1\nwrites\ntrading\n");
  tillscripttest::ExpectLines(text, {"tender 1 state 0\n",
                                     "write LOGGEDOFFRCT.TITLE[0] Last paid order\n"
                                     "write LOGGEDOFFRCT.COL1[0] Sales Total\nwrite LOGGEDOFFRCT.COL2[0] 7.50\n"
                                     "write LOGGEDOFFRCT.COL1[1] Cash\nwrite LOGGEDOFFRCT.COL2[1] 10.00\n"
                                     "write LOGGEDOFFRCT.COL1[2] \nwrite LOGGEDOFFRCT.COL2[2] \n"
                                     "write LOGGEDOFFRCT.COL1[3] Change\nwrite LOGGEDOFFRCT.COL2[3] 2.50\n"});
}

// The server switch (369) with a server in its value posts SRVNO, which trading takes next: the manager
// hands the till to Tom, who is logged on; nobody is logged off on the way to the logon screen.
TEST(TillScriptTest, ServerSwitchLogsTheNamedServerOn) {
  brenlo::paths::TempRoot root;
  const std::string text = tillscripttest::RunTill(root, "startofday\nlogon 1\npost 369 3\nserver\nlog logged\n");
  tillscripttest::ExpectLines(text, {"post 369 state 2\nserver 3 Tom table 0\n", "log Server 3 Tom logged on\n"});
  EXPECT_EQ(text.find("logged off"), std::string::npos) << text;
}

// Remote commands while a server is logged on go through the dispatcher's gates: a refusal and the
// history command leave their statuses in the till status table, never "being carried out"; the master
// keeps its table states from its start.
TEST(TillScriptTest, RemoteCommandsWhileLoggedOnAndTheMastersTableStates) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("script.txt", std::string(kBarSite) + tillscripttest::kNoCovers +
                                           "logon 7\nremotenow EOD\ncmdstatus\nremotenow HISTORY\ncmdstatus\n"
                                           "table 3\nproduct 1234\ntablestate 3\ntablestate 4\n"));
  const std::string text = RunScript(root);
  EXPECT_NE(text.find("remotenow EOD status -50 state 2"), std::string::npos) << text;
  EXPECT_NE(text.find("cmdstatus -50 Command <EOD> rejected when logged on"), std::string::npos) << text;
  EXPECT_NE(text.find("remotenow HISTORY status -1 state 2"), std::string::npos) << text;   // no export here
  EXPECT_NE(text.find("cmdstatus -1 History export not available"), std::string::npos) << text;
  EXPECT_NE(text.find("tablestate 3.0 level 1 server 7"), std::string::npos) << text;
  EXPECT_NE(text.find("tablestate 4.0 level 0 server 0"), std::string::npos) << text;   // free
}

}  // namespace

namespace {

// The demo's "Tables" key shows list 14: each table's key with its server, level and balance; a key
// touched switches to its table (Table switch, 370), the bill left on the way handed back with its total.
TEST(TillScriptTest, TheActiveTablesListShowsAndSwitchesTables) {
  brenlo::paths::TempRoot root;
  const std::string text = tillscripttest::RunTill(
      root, std::string(tillscripttest::kNoCovers) +
                "startofday\nlogon 1\ntable 3\nproduct 1001\nproduct 1001\npost 370 5\nserver\nactivetables 14\n");
  tillscripttest::ExpectLines(text, {"server 1 Manager table 5\n", "activetables 14 page 1\n",
                                     "  0: 1 | - | Unused | - | split 0 key 370\n",
                                     "  2: 3 | Manager | Seated | \xa3" "10.40 | split 0 key 370\n",
                                     "  4: 5 | Manager | Unused | - | split 0 key 370\n"});
}

}  // namespace

namespace {

// The table key's "table.split" entry: the typed split is opened under its number only with
// SPLITOPENMODE 1; with the default the registry numbers the new split. The word shows the split
// opened, before the bill's first line. Each case is a till start of its own (the setting is read once).
TEST(TillScriptTest, TheTableKeyOpensTheTypedSplitWithSplitOpenMode) {
  struct Case {
    const char* mode;
    const char* entry;
    const char* shown;
  };
  const Case cases[] = {
      {"0", "6.2", "table 6.2 table 6 split 0 "},
      {"1", "7.2", "table 7.2 table 7 split 2 "},
      {"1", "8", "table 8 table 8 split 0 "},
      {"1", "9.0", "table 9.0 table 9 split 0 "},
      {"1", "10.3", "table 10.3 table 10 split 3 "},
  };
  brenlo::paths::TempRoot root;
  bool fresh = true;
  for (const Case& c : cases) {
    const std::string text = tillscripttest::RunTill(
        root, std::string(tillscripttest::kNoCovers) + "setting SPLITOPENMODE " + c.mode + "\nlogon 1\ntable " + c.entry + "\n",
        "", fresh);
    fresh = false;
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.mode << " " << c.entry << "\n" << text;
  }
}

// The floor view's merge of table 4's bill into table 6, whose place shows split 2 (the only split
// in use): the bill goes into 6.2 with its lines, and table 4 is free.
TEST(TillScriptTest, TheFloorViewMergesIntoTheSplitItsPlaceShows) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Floors/Floor1.yqp",
                         "[GENERAL]\r\nFloorName=Bar\r\n[1]\r\nTblNo=4\r\nLeft=0\r\nTop=20\r\n"
                         "[2]\r\nTblNo=6\r\nLeft=80\r\nTop=20\r\n"));
  const std::string text = tillscripttest::RunTill(
      root, std::string(tillscripttest::kNoCovers) + "setting SPLITOPENMODE 1\nstartofday\nlogon 1\ntable 6.2\nproduct 1001\npost 370 4\nproduct 1001\n"
            "product 1001\nkeys 2\\r\npost 314\nfloormerge 4 6\ntablestate 6 2\ntablestate 6 0\ntablestate 4\n");
  tillscripttest::ExpectLines(text, {"write PROMPTLITE.TITLE[0] Table 4 merge\n", "floormerge 4 into 6.2 state 2\n",
                                     "tablestate 6.2 level 1 server 1 covers 0 customer 0 total 1560\n",
                                     "tablestate 6.0 level 0 server 0 ", "tablestate 4.0 level 0 server 0 "});
}

}  // namespace
