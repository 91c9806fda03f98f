// The key dispatcher's commands driven by tillscript on a new demo root: a server logged on by
// "logon", each "post" carried out at once, the boxes and modes printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

const char* const kSeven = "sql INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 9)\n";

// A started day, server 7 and a product row (number, name, price, AutoQuantity).
std::string DayWithProduct(int plu, const char* name, const char* price, int perCover = 0) {
  return std::string("startofday\n") + kSeven +
         "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],"
         "[AutoQuantity]) VALUES (" + std::to_string(plu) + ", '" + name + "', " + price + ", 1, 'A', 0, 1, 2, " +
         std::to_string(perCover) + ")\n";
}

using tillscripttest::ExpectLines;
using tillscripttest::kNoCovers;
using tillscripttest::RunTill;
using tillscripttest::RunTillStatus;

// Refund on and off; covers 2 then 4 with a per-cover item of 2.50 following them; a banking of
// 50.00 from drawer 1 queued for the session; the report picker; the PLU shift in the open sale's
// header (bit 11).
TEST(DispatcherScriptTest, CommandsOfTheServicesAreReachedFromTheirCodes) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, DayWithProduct(1500, "Cover charge", "2.5", 1) +
                    "sql UPDATE [CfgTills] SET [Drawers]=1 WHERE [TillNo]=1\n"
                    "logon 7\npost 295\nmodes\npost 295\nmodes\n"
                    "keys 2\\r\npost 314\npost 5376 1500\nkeys 4\\r\npost 314\nitems\n"
                    "keys 50.00\\r\ntouch MSGBOX.BUTS 0\npost 328\n"
                    "touch PICKER.X 0\npost 333\n"
                    "post 332\nmodes\n");
  ExpectLines(text, {"logon 7 state 2", "modes refund 1 ", "write PROMPTBOX.MSG[0] Enter no. of covers",
                     "ITEMLIST1[1] |   |Cover charge| 4 |  10.00|", "write MSGBOX.MSG[0] Bank 50.00?",
                     "write PICKER.SEL[0] Live Report", "write PICKER.TITLE[0] Pexon POS Reports", "post 333 state 2"});
  EXPECT_NE(text.find("modes refund 1 "), text.rfind("modes refund 0 ")) << text;
  EXPECT_LT(text.find("modes refund 1 "), text.find("modes refund 0 ")) << text;
  EXPECT_NE(text.find(" covers 4 headerflags2 2048"), std::string::npos) << text;
  std::string events;
  brenlo::file::FileList(root.Path("DATA/QLocal"), "*.TEV",
                         [&](const std::string& name, uint32_t) { events += root.Read("DATA/QLocal/" + name); });
  EXPECT_NE(events.find("BANK 7 5000 1\r\n"), std::string::npos) << events;
}

// Sold-out mode is the master's: another till refuses it.
TEST(DispatcherScriptTest, SoldOutOnlyOnTheMaster) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(root, std::string(kSeven) + "logon 7\nanswer OK\npost 331\nmodes\n", "--till 2");
  ExpectLines(text, {"logon 7 state 2", "write MSGBOX.MSG[0] Only permitted on Master till!",
                     "modes refund 0 shift 0 soldout 0"});
}

// On the master the next product key asks to mark its product sold out, sells nothing and ends the
// mode; the product then refuses to sell.
TEST(DispatcherScriptTest, SoldOutModeMarksTheNextProduct) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, DayWithProduct(1234, "Bitter", "2.5") +
                    "logon 7\npost 331\nmodes\ntouch MSGBOX.BUTS 0\npost 5376 1234\nmodes\ntouch MSGBOX.BUTS 1\n"
                    "post 5376 1234\nitems\n");
  ExpectLines(text, {"modes refund 0 shift 0 soldout 1", "write MSGBOX.MSG[0] Mark product as sold out?",
                     "modes refund 0 shift 0 soldout 0", "write MSGBOX.MSG[0] Bitter is sold out!"});
  EXPECT_EQ(text.find("|Bitter|"), std::string::npos) << text;
}

// QUANTITY: with "AUTOQTYCLEAR" 0 the entry stays on show until the next product, which sells 3, and
// is cleared after it; the next sells 1. With the default the entry is cleared at once and the first
// product still sells 3.
TEST(DispatcherScriptTest, QuantityEntryKeptUntilTheNextProduct) {
  for (const bool keep : {true, false}) {
    brenlo::paths::TempRoot root;
    if (keep) {
      ASSERT_TRUE(root.Write("Data/Till001/Orvant.INI", "[KWNET]\r\nAUTOQTYCLEAR=0\r\n"));
    }
    const std::string text =
        RunTill(root, DayWithProduct(1234, "Bitter", "2.5") +
                      "logon 7\nentry 3\npost 260\nmodes\npost 5376 1234\nmodes\npost 5376 1234\nitems\n");
    SCOPED_TRACE(keep ? "kept" : "cleared");
    ExpectLines(text, {keep ? "quantity 3.0 entry '3' kept" : "quantity 3.0 entry ''", "quantity 1.0 entry ''",
                       "ITEMLIST1[1] |   |Bitter| 3 |   7.50|", "ITEMLIST1[2] |   |Bitter| 1 |   2.50|"});
  }
}

// A table paid in part by a tender outside the payment screen stays in trading; the next command ends on
// the payment screen.
TEST(DispatcherScriptTest, APartPaidTableGoesToPaymentAfterTheNextCommand) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(root, DayWithProduct(1234, "Bitter", "2.5") + kNoCovers +
                                             "logon 7\nentry 4\npost 258\npost 5376 1234\nentry 1.00\ntender 1\n"
                                             "post 341\n");
  ExpectLines(text, {"tender 1 state 2", "post 341 state 3"});
}

// A notice queued in reverse mode waits and shows once the mode is off; the information line shows the
// receipt mode and a pending analysis shift that comes back for the next sale; a grouped table's
// subtotal asks first; a deposit prepayment whose deposit the store does not hold goes, with a box.
TEST(DispatcherScriptTest, InformationLineUserMessagesGroupsAndPrepayments) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, DayWithProduct(1234, "Bitter", "2.5") + kNoCovers +
                    "logon 7\npost 337\nmessage Printer no paper\nusermessages\npost 337\nanswer OK\nusermessages\n"
                    "entry 4\npost 258\nentry 4.\npost 379\nentry 3\npost 363\npost 5376 1234\ninfoline\n"
                    "post 5376 1234\ninfoline\nitems\ngroup 4 3\nanswer No\nsubtotal\ntext MSGBOX.MSG 0\n"
                    "group 4 0\nprepay 55 300\nanswer OK\ntradingpay\nsubtotal\n");
  ExpectLines(text, {"usermessages held 1 shown '' queued 1", "usermessages held 0 shown 'Printer no paper' queued 0",
                     "infoline band 0 receipt 3 limit 0 shift 4 indicators 12:B1 14:A3 15:R3",
                     "ITEMLIST1[2] |   A|Bitter| 1 |   2.50|", "group table 4 lead 3",
                     "text MSGBOX.MSG[0] Table 4 is in a group", "subtotal state 2", "group table 4 lead 0",
                     "tradingpay 1 prepayments 0", "subtotal state 3"});
}

// A box or picker that no queued input answers ends the run at once with its title and text, and the
// script's next line is never run: the server the site lacks, a PLU or product it does not know, the
// sold-out question and a sold-out product, the grouped table's subtotal, the report picker, the covers a
// table asks for on the number pad.
TEST(DispatcherScriptTest, AnUnansweredQuestionEndsTheScriptWithItsText) {
  const struct {
    const char* lines;
    const char* shown;
  } cases[] = {
      {"logon 99\n", "the box \"Pexon POS Server Logon\": Server 99 not found"},
      {"logon 7\nplu 999999\n", "the box \"PLU selection\": PLU 999999 not found"},
      {"logon 7\nproduct 999999\n", "the box \"PLU selection\": PLU 999999 not found"},
      {"logon 7\npost 331\npost 5376 1234\n", "the box \"Sold Out Check\": Mark product as sold out?"},
      {"logon 7\npost 331\ntouch MSGBOX.BUTS 0\npost 5376 1234\npost 5376 1234\n",
       "the box \"Pexon POS Trading\": Bitter is sold out!"},
      {"sql UPDATE [CfgTills] SET [UseCovers]=0 WHERE [TillNo]=1\nlogon 7\nentry 4\npost 258\npost 5376 1234\ngroup 4 3\n"
       "subtotal\n",
       "the box \"Subtotal\": Table 4 is in a group (lead table 3) Do you want to proceed"},
      {"logon 7\ntouch PICKER.SEL 99\npost 333\n", "the picker \"Pexon POS Reports\": Live Report | Daily Net Report"},
      {"sql UPDATE [CfgTills] SET [UseCovers]=1 WHERE [TillNo]=1\nlogon 7\ntable 7\n",
       "the number pad \"Table Management\": Enter no. of covers\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    brenlo::paths::TempRoot root;
    int status = 0;
    const std::string text = RunTillStatus(root, DayWithProduct(1234, "Bitter", "2.5") + c.lines + "modes\n", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(text.find(std::string("tillscript: no answer queued for ") + c.shown), std::string::npos) << text;
    EXPECT_EQ(text.find("modes refund"), std::string::npos) << "the next line ran\n" << text;
  }
}

// On the real touch engine (offscreen, the demo site's screen file) a key the script carries out at once
// plays no touches: a box it opens ends the run at once with its title and text, and so does a number pad
// it opens (the covers of a table). Each run has a
// generous limit of its own, so that a wait that never ends fails the test instead of hanging it.
TEST(DispatcherScriptTest, OnTheTouchEngineAnUnansweredQuestionEndsTheScript) {
  const std::string screen = std::string(BRENLO_SOURCE_DIR) + "/scripts/demo-site/KWGUI2005.KWF";
  auto run = [&](brenlo::paths::TempRoot& root, const std::string& script, int& status) {
    EXPECT_TRUE(root.Write("script.txt", script));
    status = -1;
    EXPECT_TRUE(brenlo::process::Run("/bin/sh", {"-c", "timeout 300 " + std::string(TILLSCRIPT) + " --root " + root.Root() +
                                                           " --new --screen " + screen + " " + root.Path("script.txt") +
                                                           " > " + root.Path("out.txt") + " 2>&1"},
                                     status));
    return root.Read("out.txt");
  };
  brenlo::paths::TempRoot boxRoot;
  int status = 0;
  std::string text = run(boxRoot, "startofday\nlogon 99\nmodes\n", status);
  if (text.find("cannot open the touch engine") != std::string::npos) GTEST_SKIP() << text;
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find("tillscript: no answer queued for the box \"Pexon POS Server Logon\": Server 99 not found"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("modes refund"), std::string::npos) << "the next line ran\n" << text;

  brenlo::paths::TempRoot padRoot;
  text = run(padRoot,
             "startofday\nsql UPDATE [CfgTills] SET [UseCovers]=1 WHERE [TillNo]=1\nlogon 2\ntable 7\nmodes\n",
             status);
  EXPECT_EQ(status, 1) << text;
  EXPECT_NE(text.find("tillscript: no answer queued for the number pad \"Table Management\": Enter no. of covers\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("modes refund"), std::string::npos) << "the next line ran\n" << text;
}

}  // namespace

namespace {

// A day with the product Cola and package 7, "Party", which sells a Cola.
std::string PackageSite() {
  return DayWithProduct(1500, "Cola", "2.8") +
         "sql INSERT [PromoPackages] ([PackageNo],[Description],[Type1],[TypeID1]) VALUES (7, 'Party', 3, 1500)\n";
}

// Function 142 applies the package its key names to the sale: its product behind its package line,
// once per sale.
TEST(DispatcherScriptTest, APromotionPackageKeyAppliesItsDealsOnce) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, PackageSite() +
                        "logon 7\npost 398 7\nitems\ntouch MSGBOX.BUTS 0\npost 398 7\n");
  ExpectLines(text, {"ITEMLIST1[2] |   |Cola| 1 |   2.80|",
                     "write MSGBOX.MSG[0] Promo Package 7 is already used\\nin this transaction"});
}

// In void mode a line the package added is refused, and a touch of the package line takes the package
// away with every line it added.
TEST(DispatcherScriptTest, APromotionPackageIsVoidedAsAWhole) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, PackageSite() +
                        "logon 7\npost 5376 1500\npost 398 7\nlines\npost 267\nline 3\npost 267\nline 2\nlines\n");
  ExpectLines(text, {"line 3 PLU 1500 Qty 1.0 Value 280 RemovedQty 0",
                     "write MSGBOX.MSG[0] Item is part of a promo package. Void not permitted"});
  const size_t after = text.rfind("line 1 PLU");
  ASSERT_NE(after, std::string::npos) << text;
  EXPECT_EQ(text.find("line 2 PLU", after), std::string::npos) << "the package's lines are gone\n" << text;
  EXPECT_NE(text.find("line 1 PLU 1500 Qty 1.0 Value 280 RemovedQty 0", after), std::string::npos) << text;
}

}  // namespace

namespace {

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The bill key on a slip-bill till prints the table's bill on the slip; the receipt key with a sale
// open only marks it, and after the sale's close reprints the till's last closed sale.
TEST(DispatcherScriptTest, TheBillAndReceiptKeysPrint) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, std::string("startofday\n") + kSeven +
                        "sql UPDATE [CfgTills] SET [BillProg]=1, [PrSlp]='00SLIP', [UseCovers]=0 WHERE [TillNo]=1\n"
                        "printing\nlogon 7\ntable 6\nplu 1001\nplu 1001\npost 263\njobs SLIP\n"
                        "entry 1\npost 262\njobs RECEIPT\n"
                        "entry 20\ntender 1\nlogon 7\njobs RECEIPT\nentry 3\npost 262\njobs RECEIPT\n");
  ExpectLines(text, {"post 263 state 2", "CUSTOMER BILL", "SERVER Seven|TABLE 6", "  1  Pint of Lager       5.20|",
                     "BALANCE", "jobs RECEIPT none", "tender 1 state 0"});
  const size_t paid = text.find("tender 1 state 0");
  ASSERT_NE(paid, std::string::npos) << text;
  const std::string after = text.substr(paid);
  const size_t reprint = after.find("post 262");
  ASSERT_NE(reprint, std::string::npos) << text;
  EXPECT_EQ(1u, CountOf(after.substr(0, reprint), "job RECEIPT ")) << text;
  EXPECT_EQ(2u, CountOf(after.substr(reprint), "job RECEIPT ")) << text;
}


// A first bill longer than the slip's page is carried forward onto the next sheet.
TEST(DispatcherScriptTest, ALongSlipBillIsCarriedForward) {
  brenlo::paths::TempRoot root;
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "plu 1001\n";
  const std::string text =
      RunTill(root, std::string("startofday\n") + kSeven +
                        "sql UPDATE [CfgTills] SET [BillProg]=1, [PrSlp]='00SLIP', [UseCovers]=0 WHERE [TillNo]=1\n"
                        "printing\nlogon 7\ntable 6\n" + lines + "post 263\njobs SLIP\n");
  ExpectLines(text, {"CUSTOMER BILL", "--------|       CARRY FORWARD ", "PAGE 2||     CARRIED FORWARD "});
  EXPECT_EQ(40u, CountOf(text, "  1  Pint of Lager       5.20|")) << text;
}

}  // namespace

namespace {

// A payment method's "RECEIPT%d" sends its receipts to KITCHEN2 of till 3, a till whose printers this
// till drives; a reprint on the print till chosen on the panel goes to till 12's receipt printer.
TEST(DispatcherScriptTest, ReceiptsGoToThePrinterTheSettingOrTheChoiceNames) {
  brenlo::paths::TempRoot root;
  const std::string text =
      RunTill(root, std::string("startofday\n") + kSeven +
                        "sql INSERT [CfgTills] ([TillNo],[Name],[ProxyTill],[ClusterID]) VALUES (3, 'Till 3', 1, 1)\n"
                        "sql INSERT [Printers] ([TillNo],[Name],[Active],[Port],[Type],[Link]) VALUES (3, 'KITCHEN2', 1, '127.0.0.4', 'TM-T88', 5)\n"
                        "sql INSERT [CfgTills] ([TillNo],[Name]) VALUES (12, 'Bar two')\n"
                        "setting RECEIPT1 3,KITCHEN2\nprinting\nlogon 7\nplu 1001\nentry 20\ntender 1\n"
                        "jobs RECEIPT\nprinterjobs 03KITCHEN2\n"
                        "setting RECEIPT1 -\nsetting PRINTERCHOOSE 12\nlogon 7\n"
                        "touch PRINTERCHOOSE.LIST 0\ntouch PRINTERCHOOSE.BUT 1\nentry 3\npost 262\n"
                        "log PRINTERCHOOSE\nlog inaccessible\n");
  ExpectLines(text, {"tender 1 state 0", "jobs RECEIPT none", "write PRINTERCHOOSE.TITLE[0] Select print till and Press OK",
                     "write PRINTERCHOOSE.LIST[1]  Bar two", "log PRINTERCHOOSE: till 12 chosen, printer 0CRECEIPT",
                     "log spoolw_close till 12 inaccessible"});
  EXPECT_EQ(1u, CountOf(text, "job 03KITCHEN2 ")) << text;
  EXPECT_NE(text.find("Pint of Lager"), std::string::npos) << text;
}

}  // namespace

namespace {

// With "TICKETSPRINTALWAYS" a paid sale's admission tickets print when it ends although no receipt was
// wanted; a reprint of its receipt prints no ticket again.
TEST(DispatcherScriptTest, TicketsPrintAlwaysPrintsTheTicketsOfASaleWithoutReceipt) {
  brenlo::paths::TempRoot root;
  const std::string sale = "logon 7\nplu 4001\nentry 20\ntender 1\njobs RECEIPT\n";
  const std::string text = RunTill(
      root, std::string("startofday\n") + kSeven +
                "sql INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],"
                "[TicketsMode]) VALUES (20, 1, 'Entry', 1, 0, 0, 0, 0, 1)\n"
                "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],"
                "[AutoQuantity]) VALUES (4001, 'Gig entry', 5, 20, 'A', 0, 1, 2, 0)\n"
                "sql UPDATE [CfgTills] SET [AutoRect]=0 WHERE [TillNo]=1\nsetting BARAUTORECEIPTOFF 1\nprinting\n" +
                sale + "setting TICKETSPRINTALWAYS 1\n" + sale + "logon 7\nentry 3\npost 262\njobs RECEIPT\n");
  const size_t on = text.find("setting TICKETSPRINTALWAYS 1");
  const size_t reprint = text.find("post 262 state");
  ASSERT_NE(on, std::string::npos) << text;
  ASSERT_NE(reprint, std::string::npos) << text;
  EXPECT_NE(text.substr(0, on).find("jobs RECEIPT none"), std::string::npos) << "no ticket without the setting\n" << text;
  const std::string paid = text.substr(on, reprint - on);
  EXPECT_EQ(1u, CountOf(paid, "job RECEIPT ")) << text;
  EXPECT_EQ(1u, CountOf(paid, "Gig entry         ")) << "one ticket\n" << text;
  const std::string after = text.substr(reprint);
  EXPECT_EQ(2u, CountOf(after, "job RECEIPT ")) << "the ticket and the reprinted receipt\n" << text;
  EXPECT_EQ(1u, CountOf(after, "ESC!cutpart")) << "the reprint prints no ticket\n" << text;
  EXPECT_NE(after.find("TOTAL DUE"), std::string::npos) << text;
}

}  // namespace
