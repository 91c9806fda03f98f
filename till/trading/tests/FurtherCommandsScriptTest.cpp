// The further trading commands and the cheque tender driven by tillscript on a new demo root: the
// extended functions, the age check on the trading clock, the gates, and a cheque printed on the till's
// cheque printer with its amount in words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

using tillscripttest::ExpectLines;
using tillscripttest::RunTill;

const char* const kDay =
    "startofday\n"
    "sql INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 9)\n"
    "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
    "VALUES (1234, 'Wine case', 123.45, 1, 'A', 0, 1, 2)\n"
    "logon 7\n";

// Each key on its entry with its box answered; the box's text.
TEST(FurtherCommandsScriptTest, ExtendedFunctionsAndTheAgeCheck) {
  struct Case {
    const char* script;
    const char* shown;
  } cases[] = {
      {"entry 33\npost 340\n", "write MSGBOX.MSG[0] Invalid extended function"},
      {"entry 50\npost 340\n", "write MSGBOX.MSG[0] Function not available"},
      // Pre-ordering, with the demo till's two floors: the mode on shows "PO"; a third floor is none.
      {"entry 1.2\npost 340\n", "write INFOLINE.STATE[5] PO"},
      {"entry 1.3\npost 340\n", "write MSGBOX.MSG[0] PreOrder: Invalid floor number"},
      {"post 295\nentry 1\npost 340\n", "write MSGBOX.MSG[0] No pre-ordering for refunds!"},
      {"entry 1\npost 340\npost 295\n", "write MSGBOX.MSG[0] No refunds when pre-ordering"},
      {"entry 18\npost 385\n", "write MSGBOX.MSG[0] Latest birth date\\n28/02/2006"},
      {"entry 40\npost 385\n", "write MSGBOX.MSG[0] Latest birth date\\n28/02/1984"},
      {"entry 100\npost 385\n", "write MSGBOX.MSG[0] Invalid age request (100)"},
      {"entry 0\npost 385\n", "write MSGBOX.MSG[0] Transaction not active"},
      {"product 1234\nentry 0\npost 385\n", "write MSGBOX.MSG[0] Age has not been verified"},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string(kDay) + "answer OK\n" + c.script, "--now 2024-02-29T12:00:00");
    SCOPED_TRACE(c.script);
    ExpectLines(text, {c.shown});
  }
}

// A gate operated on the open sale's gates (the till's stay as they are), gate 201 is no gate; without
// a sale the till's gates take it for the next sale. Gates 1 to 100 start open and close when operated.
TEST(FurtherCommandsScriptTest, GatesOfTheSaleAndOfTheTill) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(root, std::string(kDay) +
                                             "gate 6\nentry 6\npost 396\ngate 6\nproduct 1234\ngate 5\nentry 5\npost 396\n"
                                             "gate 5\nentry 201\npost 396\ngate 201\nentry 5\npost 396\ngate 5\n");
  ExpectLines(text, {"gate 6 sale - till 1\n", "post 396 state 2\ngate 6 sale - till 0\n", "gate 5 sale 1 till 1\n",
                     "post 396 state 2\ngate 5 sale 0 till 1\n", "post 396 state 2\ngate 201 sale 0 till 0\n"});
  // Operated once it stays operated.
  EXPECT_EQ(text.rfind("gate 5 sale 0 till 1\n") + 21, text.size()) << text;
}

// Wastage: refused once a sale or a table is begun; on, it takes the function bar's cell 5 ("Wastage
// End") and holds the keys that lead to payment; ended by its key (Accept, Continue, Cancel) or by the
// "Wastage End" cell, or cancelled by the cancel key. A sale ended or cancelled logs the server off.
TEST(FurtherCommandsScriptTest, WastageIsBegunEndedAndCancelled) {
  struct Case {
    const char* script;
    std::vector<std::string> shown;
    const char* absent;
  } cases[] = {
      {"product 1234\nanswer OK\npost 354\n", {"write MSGBOX.MSG[0] Select wastage before any items"}, "Wastage mode on"},
      {"keys 2\\r\ntable 5\nanswer OK\npost 354\n", {"write MSGBOX.MSG[0] Select wastage BEFORE choosing a table"}, "Wastage mode on"},
      {"post 354\ntext FUNCBOT.K 5\nanswer OK\npost 261\nproduct 1234\nanswer Accept\npost 354\ntext FUNCBOT.K 5\n"
       "jobs RECEIPT\nlog Wastage\n",
       {"text FUNCBOT.K[5] Wastage End\n", "write MSGBOX.MSG[0] Not allowed in Wastage mode",
        "write MSGBOX.MSG[0] End Wastage Operation", "post 354 state 0\ntext FUNCBOT.K[5] \n",
        "|WASTAGE RECEIPT|===============|  1 Wine case", "log Wastage mode off"},
       nullptr},
      {"post 354\nproduct 1234\nanswer Continue\npost 354\nlines\n",
       {"post 354 state 2\nline 1 PLU 1234"}, "Wastage mode off"},
      {"post 354\nproduct 1234\nanswer Yes\npost 1546\nlog wastage\n",
       {"write MSGBOX.MSG[0] Confirm cancel Wastage Operation", "post 1546 state 0", "wastage cancelled"},
       "WASTAGE RECEIPT"},
      {"post 354\nproduct 1234\nanswer Cancel\nanswer Yes\npost 354\nlog wastage\n",
       {"write MSGBOX.MSG[0] Confirm cancel Wastage Operation", "post 354 state 0", "wastage cancelled"}, nullptr},
      {"post 354\nproduct 1234\nanswer Accept\npost 1581\nlog wastage\n", {"post 1581 state 0", "wastage ended"},
       nullptr},
      {"post 354\nanswer Yes\npost 1546\npost 354\nlog Wastage\n",
       {"post 1546 state 2", "log Wastage mode off\nlog Wastage mode on\n"}, nullptr},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string(kDay) + "printing\n" + c.script);
    SCOPED_TRACE(c.script);
    ExpectLines(text, c.shown);
    if (c.absent) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
}

// A cheque tender on a till whose PrChq names a printer: the cheque's lines in their order (date, payee,
// the words and the figures, the second line of words); a No to the signature takes no payment.
TEST(FurtherCommandsScriptTest, AChequeIsPrintedAndItsSignatureChecked) {
  const std::string site =
      std::string(kDay) +
      "sql INSERT [PayMeths] ([PymNo],[Name],[Tender],[OverTender],[Change],[Drawer],[Eft],[NonBank],[PayText],"
      "[FuncNo],[InDrawer],[WithCashLimitDrawer],[PaymentType]) VALUES (4, 'Cheque', 1, 0, 0, 1, 0, 0, 'Cheque', 0, 1, 0, 1)\n"
      "sql UPDATE [CfgTills] SET [PrChq]='00RECEIPT' WHERE [TillNo]=1\n"
      "printing\nproduct 1234\nproduct 1234\nproduct 1234\nproduct 1234\nproduct 1234\nproduct 1234\nproduct 1234\n"
      "product 1234\nproduct 1234\nproduct 1234\nsubtotal\n";
  for (const bool signed_ : {true, false}) {
    brenlo::paths::TempRoot root;
    ASSERT_TRUE(root.Write("DATA/CHQNAME.TXT", "Brenlo %s Wines Ltd\r\nsecond line\r\n"));
    const std::string text = RunTill(root, site + "answer Yes\nanswer OK\nanswer " + (signed_ ? "Yes" : "No") +
                                               "\ntender 4\njobs RECEIPT\ntran\n",
                                     "--now 2024-02-29T12:00:00");
    SCOPED_TRACE(signed_);
    const std::string job = "|" + std::string(65, ' ') + "29-Feb-2024|ESC!font9x9|||Brenlo %s Wines Ltd||" +
                            "*ONE THOUSAND TWO HUNDRED & THIRTY FOUR*" + std::string(53 - 40, ' ') +
                            "*1234.50*||*POUNDS 50*|ESC!font7x9|ESC!eject|";
    ExpectLines(text, {job});
    if (signed_) {
      ExpectLines(text, {"tender 4 state 0", "payment 0 method 4 tender 1234.50"});
    } else {
      ExpectLines(text, {"tender 4 state 3"});
      EXPECT_EQ(text.find("payment 0 method 4"), std::string::npos) << text;
    }
  }
}

}  // namespace
