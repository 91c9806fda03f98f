// The split screen driven by tillscript on a new demo root: table 7's bill (three pints on one line, two
// fish and chips) split by touches of both item lists and of the split control, function 38's checks,
// the refusals shown on the screen, CANCEL and covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

// Server 2 (Anna) at table 7 with 3 Pints of Lager on one line and two lines of Fish and Chips.
const char* const kBill =
    "startofday\nlogon 2\npost 258 7\nentry 3\npost 260\npost 5376 1001\npost 5376 2011\npost 5376 2011\n";

using tillscripttest::ExpectLines;
using tillscripttest::kNoCovers;
using tillscripttest::RunTill;

// The text after the last "splitscreen" line: the bill the till goes on with, then what follows.
std::string AfterRun(const std::string& text) {
  const size_t at = text.rfind("splitscreen ");
  return at == std::string::npos ? std::string() : text.substr(at);
}

// Quantity mode moves two of the three pints unit by unit; New makes a second split, into which line
// mode moves a fish and chips line whole. DONE leaves the bill one pint and one fish and chips, opens
// both splits in the registry, prints the three bills (on the till's bill printer) and goes on with the
// split shown last.
TEST(SplitScreenTest, UnitsAndWholeLinesMoveIntoTwoSplits) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(
      root, std::string(kNoCovers) +
                "sql INSERT INTO [Printers] ([TillNo], [Name], [Active], [Port], [Type], [Link]) "
            "VALUES (1, 'BILL', 1, '127.0.0.23', 'TM-T88', 5)\n"
            "sql UPDATE [CfgTills] SET [PrBil]='00BILL' WHERE [TillNo]=1\n" +
                std::string(kBill) +
                "touch SPLITCONTROL.SPLMODE 1\nlisttouch 1 1\nlisttouch 1 1\n"
                "touch SPLITCONTROL.SPLBUTS 1\ntouch SPLITCONTROL.SPLMODE 0\nlisttouch 1 2\n"
                "touch SPLITCONTROL.CTRLBUTS 1\nanswer Yes\nsplitscreen\nregistry\nitems\ndialog spool\n");
  for (const char* bill : {"line [TABLE 7     ]", "line [TABLE 7.1   ]", "line [TABLE 7.2   ]"})
    EXPECT_NE(text.find(bill), std::string::npos) << bill << "\n" << text;
  ExpectLines(text, {"write SPLITHDR.SPLIT[0] id: 1    1/1", "write SPLITCONTROL.SPLBUTS[1] New",
                     "write SPLITCONTROL.SPLBUTS[0] 10.40", "write SPLITHDR.SPLIT[0] id: 2    2/2",
                     "write SPLITCONTROL.SPLBUTS[1] 15.50", "write MSGBOX.MSG[0] Print all bills?"});
  const std::string after = AfterRun(text);
  ExpectLines(after, {"splitscreen done", "tran 001000003 table 7 server 2 open total 15.50",
                      "item 0 PLU 2011 Qty 1.0 OrderQty 1.0 Price 1550 Value 1550",
                      "entry 7.0 server 2 trn 001000001", "entry 7.1 server 2 trn 001000002",
                      "entry 7.2 server 2 trn 001000003 till 1",
                      "ITEMLIST1[1] |   |Fish and Chips| 1 |  15.50|"});
}

// After "Print all bills?" the till whose bill printer prints them is chosen once: each bill goes to
// that till's "BILL" (till 2 does not run beside the script: the spooler finds it out of reach), none
// to this till's; "Use default" keeps this till's bill printer.
TEST(SplitScreenTest, TheBillsGoToTheBillPrinterOfTheChosenTill) {
  struct Case {
    const char* name;
    const char* choice;
    bool here;   // the bills printed on this till's bill printer
  } cases[] = {
      {"till 2", "touch PRINTERCHOOSE.LIST 0\ntouch PRINTERCHOOSE.BUT 1\n", false},
      {"use default", "touch PRINTERCHOOSE.BUTS 0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(
        root, std::string(kNoCovers) +
                  "sql UPDATE [CfgTills] SET [PrBil]='00BILL' WHERE [TillNo]=1\nsetting PRINTERCHOOSE 2\n" +
                  std::string(kBill) +
                  "touch SPLITCONTROL.SPLBUTS 1\nlisttouch 1 2\ntouch SPLITCONTROL.CTRLBUTS 1\nanswer Yes\n" +
                  c.choice + "splitscreen\nprinterjobs 00BILL\nlog inaccessible\n");
    ExpectLines(text, {"write PRINTERCHOOSE.BUTS[0] Use default", "splitscreen done"});
    EXPECT_EQ(text.find("jobs 00BILL none") == std::string::npos, c.here) << text;
    EXPECT_EQ(text.find("log spoolw_close till 2 inaccessible") != std::string::npos, !c.here) << text;
  }
}

// A line split by quantity cannot then be moved whole; the New button does nothing while the last
// split is empty; CANCEL releases the split and the bill is as it was.
TEST(SplitScreenTest, RefusalsAndCancelLeaveTheBill) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(
      root, std::string(kNoCovers) + kBill +
                "touch SPLITCONTROL.SPLBUTS 1\n"
                "touch SPLITCONTROL.SPLMODE 1\nlisttouch 1 1\ntouch SPLITCONTROL.SPLMODE 0\nlisttouch 1 1\n"
                "answer OK\ntouch SPLITCONTROL.CTRLBUTS 0\nsplitscreen\nregistry\nitems\n");
  ExpectLines(text, {"write MSGBOX.MSG[0] Cannot move a line that has\\nalready been split by quantity"});
  EXPECT_EQ(text.find("id: 2    2/2"), std::string::npos) << text;
  const std::string after = AfterRun(text);
  ExpectLines(after, {"splitscreen cancelled", "tran 001000001 table 7 server 2 open total 46.60",
                      "item 0 PLU 1001 Qty 3.0", "ITEMLIST1[1] |   |Pint of Lager| 3 |  15.60|"});
  EXPECT_EQ(after.find("entry 7.1"), std::string::npos) << after;
}

// Covers of a split from the number pad show on its button; function 38 opens the screen on a table
// (whose covers were asked when it opened) and refuses at the bar; a number of ways asks first.
TEST(SplitScreenTest, CoversAndFunction38) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(
      root, std::string("sql UPDATE [CfgTills] SET [UseCovers]=1 WHERE [TillNo]=1\nkeys 2\\r\n") + kBill +
                "answer NO\nentry 3\npost 294\n"
                "listtouch 1 2\ntouch SPLITCONTROL.COVERS 0\nkeys 2\\r\n"
                "touch SPLITCONTROL.CTRLBUTS 1\nanswer No\npost 294\nregistry\n");
  ExpectLines(text, {"write PROMPTBOX.MSG[0] Enter no. of covers", "write MSGBOX.MSG[0] Split 3 ways?",
                     "write PROMPTBOX.MSG[0] Enter covers for split",
                     "write SPLITCONTROL.SPLBUTS[0] 2", "entry 7.1 server 2 trn 001000002 till 0"});
  brenlo::paths::TempRoot bar;
  ExpectLines(RunTill(bar, "startofday\nlogon 2\npost 5376 1001\nanswer OK\nentry 0\npost 294\n"),
              {"write MSGBOX.MSG[0] Splits not allowed at"});
}

// On the real touch engine (offscreen, the demo site's screen file): the split control's touches reach
// their tags and row touches of the bill move units, on a bill an earlier run left; the table's covers,
// asked as it opens, take the first keys queued (the run ended only at its limit when the opening asked
// before the engine played the steps).
TEST(SplitScreenTest, OnTheTouchEngine) {
  brenlo::paths::TempRoot root;
  ExpectLines(RunTill(root, "sql UPDATE [CfgTills] SET [UseCovers]=1 WHERE [TillNo]=1\nkeys 2\\r\n" + std::string(kBill) +
                                "registry\n"),
              {"entry 7.0 server 2 trn 001000001"});
  const std::string text =
      RunTill(root,
              "logon 2\nkeys 2\\r\ntouch SPLITCONTROL.SPLMODE 1\nlisttouch 1 1\nlisttouch 1 1\n"
              "text SPLITHDR.SPLIT 0\ntouch SPLITCONTROL.CTRLBUTS 1\nanswer No\nsplitscreen 001000001\n",
              std::string("--screen ") + BRENLO_SOURCE_DIR + "/scripts/demo-site/KWGUI2005.KWF", false);
  if (text.find("cannot open the touch engine") != std::string::npos) GTEST_SKIP() << text;
  ExpectLines(text, {"text SPLITHDR.SPLIT[0] id: 1    1/1", "splitscreen done",
                     "tran 001000002 table 7 server 2 open total 10.40", "item 0 PLU 1001 Qty 2.0"});
}

}  // namespace
