// VAT shift at the trading screen driven by tillscript on a new demo root: the whole order moved by the
// "VATSHIFT" amount and back, the limits of the rates, the permanent mode kept in the till variable
// "VATShiftMode", the one-shot ended at the next logon, the start of day's reset and the receipt's VAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/trading/tests/TillScriptRun.h"

namespace {

using tillscripttest::ExpectLines;
using tillscripttest::RunTill;

// Server 7 and two products, a bitter at rate A and a stout at rate D.
const char* const kSite =
    "sql INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 9)\n"
    "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
    "VALUES (1234, 'Bitter', 3, 1, 'A', 0, 1, 2)\n"
    "sql INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType]) "
    "VALUES (1235, 'Stout', 3, 1, 'D', 0, 1, 2)\n";

// The key on an entry, its question answered Yes.
std::string Key(const std::string& entry) { return "entry " + entry + "\nanswer Yes\npost 395\nrates\n"; }

TEST(VatShiftScriptTest, TheWholeOrderMovesByTheShiftAmountAndBack) {
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> lines;
  } cases[] = {
      {"by one letter", "setting VATSHIFT 1\nlogon 7\nproduct 1234\nproduct 1235\n" + Key(".") + Key("."),
       {"write MSGBOX.MSG[0] Turn on whole Order VAT Shift?", "rates mode 3 kept 0 header 1 1:B* 2:E*",
        "write MSGBOX.MSG[0] Turn off whole Order VAT Shift?", "rates mode 0 kept 0 header 0 1:A 2:D"}},
      // With the default amount 3 a rate D line is not shifted (3 is not below 6 - 3); a new line is.
      {"by the default three", "logon 7\nproduct 1234\nproduct 1235\n" + Key("0.00") + "product 1234\nrates\n",
       {"rates mode 3 kept 0 header 1 1:D* 2:D", "rates mode 3 kept 0 header 1 1:D* 2:D 3:D*"}},
      {"another text", "logon 7\nanswer OK\nentry x\npost 395\nrates\n",
       {"write MSGBOX.MSG[0] Invalid VAT Shift combination [x]", "rates mode 0 kept 0"}},
  };
  for (const Case& c : cases) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string("startofday\n") + kSite + c.script);
    SCOPED_TRACE(c.what);
    ExpectLines(text, c.lines);
  }
}

// "*" is permanent (the lines sold stay as they are): it survives a log-off and is kept in the till
// variable; "-" turns it off and keeps 0. A one-shot shift moves the next line only, and ends unused at
// the next logon. "*+" does not touch the sale.
TEST(VatShiftScriptTest, PermanentOneShotAndTheirEnds) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(
      root, std::string("startofday\n") + kSite + "logon 7\nproduct 1234\n" + Key("*") + "logon 0\nrates\n" +
                "logon 7\n" + Key("-") + "entry \npost 395\nrates\nproduct 1234\nproduct 1234\nrates\n" +
                "post 395\nrates\nlogon 7\nrates\nproduct 1235\n" + Key("*+"));
  ExpectLines(text, {"write MSGBOX.MSG[0] Turn on VAT Shift?", "rates mode 4 kept 4 header 1 1:A\n",
                     "logon 0 state 0\nrates mode 4 kept 4", "write MSGBOX.MSG[0] Turn off VAT Shift?",
                     "rates mode 0 kept 0 header 0 1:A\n", "rates mode 1 kept 0 header 0 1:A\n",
                     "rates mode 0 kept 0 header 0 1:A 2:D* 3:A\n", "logon 7 state 2\nrates mode 0 kept 0",
                     "rates mode 4 kept 4 header 0 1:A 2:D* 3:A 4:D\n"});
  EXPECT_NE(root.Read("DATA/LOG/CURRENT.TXT").find("VATShift mode changed from 0 to 4"), std::string::npos);
}

// The start of day ends a permanent shift unless "VATSHIFTSTAYON_SODRESET" is 0.
TEST(VatShiftScriptTest, TheStartOfDayResetsItUnlessTold) {
  for (const bool stays : {false, true}) {
    brenlo::paths::TempRoot root;
    const std::string text = RunTill(root, std::string(kSite) + (stays ? "setting VATSHIFTSTAYON_SODRESET 0\n" : "") +
                                               "logon 7\n" + Key("*") + "startofday\nrates\n");
    ExpectLines(text, {"startofday 0", stays ? "startofday 0\nrates mode 4 kept 4" : "startofday 0\nrates mode 0 kept 0"});
  }
}

// The receipt's VAT line is the shifted rate's.
TEST(VatShiftScriptTest, TheReceiptReadsTheShiftedRate) {
  brenlo::paths::TempRoot root;
  const std::string text = RunTill(root, std::string("startofday\n") + kSite +
                                             "setting VATSHIFT 1\nprinting\nlogon 7\nproduct 1234\n" + Key(".") +
                                             "subtotal\ntender 1\njobs RECEIPT\n");
  ExpectLines(text, {"|VAT B           5.00% on "});
  EXPECT_EQ(text.find("|VAT A "), std::string::npos) << text;
}

}  // namespace
