// The payment methods, analysis categories and about box in their windows, driven through quil8drive
// (offscreen): the number limit, the card flags of Update, the analysis types in the grid and a refused
// new row, the about box's texts.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Runs the editor windows through RunDriver with a list of text commands and checks the transcript
// it returns. In each test the commands form one run, so order matters: connect and login come
// before a tool opens its window, and an sql command sees what the clicks before it have stored.
// The transcript lands in out, which Has and Count search. Tests that save also write a file into
// UPDSQL/NOW first, and some read the resulting script there.
class ReferenceWindows : public ManagerTest {
 protected:
  std::string out;
  // Anchored at the line's end but not at its start: "Beers|5" would match a printed line "x
  // Beers|5", but not "Beers|5|2.5".
  bool Has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
  // Counts places in the whole transcript, not lines, and steps on by one character, so
  // overlapping matches count too.
  size_t Count(const std::string& text) const {
    size_t n = 0;
    for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }
};

// The user menu in its window in the work area: a button set and saved, the window closed with Close.
TEST_F(ReferenceWindows, UserMenuButtonSavedInItsWindow) {
  // Puts a file into the folder from which the saved script is read at the end of the test.
  root.Write("UPDSQL/NOW/.keep", "");
  out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_POSUser", "forms", "type frmPOSUserMenu txtCaption[0] Beers",
      "type frmPOSUserMenu txtCommand[0] /opt/pos/beers.sh", "type frmPOSUserMenu cmbTills[0] Master only",
      "click frmPOSUserMenu cmdCommands[1]",
      "sql SELECT sValue, iValue, fValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=0",
      "sql SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU'", "click frmPOSUserMenu cmdClose", "forms"});
  EXPECT_TRUE(Has("form frmPOSUserMenu \"POS User Menu\"")) << out;
  // Caption and command share one sValue with nothing between them: "Beers" and
  // "/opt/pos/beers.sh" are read back joined.
  EXPECT_TRUE(Has("Beers/opt/pos/beers.sh|5|2.5")) << out;
  EXPECT_TRUE(Has("14")) << out;
  // The forms command runs twice, before and after cmdClose. Exactly one match means the window
  // was listed while open and gone once closed.
  EXPECT_EQ(Count("form frmPOSUserMenu"), 1u) << out;
  // The script writes the float with six decimals, 2.500000, where the query above prints 2.5.
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilSysValues.SQL").find(" VALUES ('USERMENU', 0, 5, 2.500000, 'Beers/opt/pos/beers.sh')"),
            std::string::npos);
}

// Miscellaneous in its window: a refused format, a stored one and a void reason; the grid panel comes
// back when it closes.
TEST_F(ReferenceWindows, BarcodeFormatAndReasonInTheirWindow) {
  root.Write("UPDSQL/NOW/.keep", "");
  // The refused 2X1 is typed first and replaced in the same box, so the run also shows that a
  // refusal leaves the entry open for another try.
  out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_More", "forms", "click frmMiscellaneous1 cmdCommands[0]",
      "type frmMiscellaneous1 txtNewEAN 2X1", "click frmMiscellaneous1 cmdCommands[1]",
      "type frmMiscellaneous1 txtNewEAN 21PPPPPCCCCC", "click frmMiscellaneous1 cmdCommands[1]",
      "tab frmMiscellaneous1 Reasons", "click frmMiscellaneous1 cmdCommands[0]", "type frmMiscellaneous1 txtReasonNo 3",
      "type frmMiscellaneous1 txtReason Dropped", "click frmMiscellaneous1 cmdCommands[1]", "controls frmMiscellaneous1",
      "sql SELECT FieldName, FieldIndex, sValue FROM SysValues WHERE FieldName IN ('EAN', 'REASON.VOIDS')",
      "click frmMiscellaneous1 cmdClose", "forms"});
  EXPECT_TRUE(Has("form frmMiscellaneous1 \"Miscellaneous\"")) << out;
  EXPECT_TRUE(Has("Box: Invalid format")) << out;
  // The row's FieldIndex equals the two leading digits of the format: 21PPPPPCCCCC is stored under
  // 21.
  EXPECT_TRUE(Has("EAN|21|21PPPPPCCCCC")) << out;
  EXPECT_TRUE(Has("REASON.VOIDS|3|Dropped")) << out;
  EXPECT_NE(out.find("lstReasons ListView 1 entries 3 [ ] \"3 Dropped\""), std::string::npos) << out;
  EXPECT_EQ(Count("form frmMiscellaneous1"), 1u) << out;
}

TEST_F(ReferenceWindows, PaymentMethodNumberAndCardFlags) {
  root.Write("UPDSQL/NOW/.keep", "");
  // 51 is entered first to meet the limit, then 4 makes the row. Cashback is ticked before the
  // payment type is chosen, so the run shows what the type does to a flag already set.
  out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_PayMeths", "select 1", "enter 51", "click frmPayMethod cmdCommands[0]",
      "enter 4", "click frmPayMethod cmdCommands[0]", "check frmPayMethod chkCashback 1",
      "type frmPayMethod dcPaymentType EFT Shared (lodging)", "click frmPayMethod cmdCommands[1]",
      "sql SELECT Eft, Cashback FROM PayMeths WHERE PymNo=4", "script QuilPayMeths.SQL"});
  EXPECT_TRUE(Has("Box: MAximum Payment Method is 50")) << out;
  // Eft is 1 for the shared type, and Cashback is stored as 0 although the box was ticked.
  EXPECT_TRUE(Has("1|0")) << out;
  // The driver prints the script's line ends as the visible characters \r\n, hence the doubled
  // backslashes; the real line feed is added by Has.
  EXPECT_TRUE(Has(" INSERT PayMeths\\r\\n")) << out;
}

TEST_F(ReferenceWindows, AnalysisTypesAsGroupTextsAndNoNewRow) {
  root.Write("UPDSQL/NOW/.keep", "");
  // Category 1 gets its iValue before the grid opens, so the first row has a known type to show.
  // The queries follow their setcell directly, which proves the cell is stored without a separate
  // save.
  out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql UPDATE SysValues SET iValue=1 WHERE FieldName='Category' AND FieldIndex=1",
      "tool ID_Analysis", "grid", "setcell 2 iValue drink", "sql SELECT iValue FROM SysValues WHERE FieldName='Category' AND FieldIndex=2",
      "setcell 3 iValue DRINK", "sql SELECT iValue FROM SysValues WHERE FieldName='Category' AND FieldIndex=3",
      "addrow FieldIndex=100 sValue=More", "sql SELECT COUNT(*) FROM SysValues WHERE FieldName='Category'"});
  EXPECT_TRUE(Has("band 0 columns Number|Description|Type")) << out;
  EXPECT_TRUE(Has("band 0 row 1||FOOD *")) << out;
  EXPECT_TRUE(Has("band 0 row 2||OTHER")) << out;
  // Typed text is matched with its case: "drink" is no known type and falls back to OTHER, stored
  // as 3, while "DRINK" below is stored as 2.
  EXPECT_NE(out.find("setcell iValue \"OTHER\"\n3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("setcell iValue \"DRINK\"\n2\n"), std::string::npos) << out;
  EXPECT_EQ(Count("Box: Analysis categories cannot be added\n"), 1u) << out;
  EXPECT_TRUE(Has("addrow refused")) << out;
  // Counted after the refused addrow, so a row for FieldIndex 100 that slipped in would change the
  // number.
  EXPECT_TRUE(Has("101")) << out;
}

TEST_F(ReferenceWindows, TheAboutBox) {
  out = RunDriver(root.Root(), {"frame", "connect", "login ko", "tool ID_HelpAbout", "controls frmAbout"});
  EXPECT_TRUE(Has("lab1 Label \"Pexon POS Quil\"")) << out;
  EXPECT_NE(out.find("lab2 Label \"Version "), std::string::npos) << out;
  // The version itself is not fixed here; the test just rejects one that starts with 0.
  EXPECT_EQ(out.find("lab2 Label \"Version 0"), std::string::npos) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
