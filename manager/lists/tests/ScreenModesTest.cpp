// The screen modes and text schemes over a session: mode 1 made and scripted, the list sources by
// style, new numbers, delete and restore; a scheme's own texts added, changed and given up, scheme 0
// read-only, a text the database refuses and the description.
#include "manager/lists/ScreenModes.h"
#include "manager/lists/TextSchemes.h"
#include "manager/lists/tests/ListEditorFixture.h"

namespace brenlo::manager::test {
namespace {

// The tests work each form as a user would, by clicks, picks and typed text, and then read back
// the rows in the database, the script written for them and the boxes shown. Each of the five
// lists inserted here has a Location of its own, so the one entry after "None" tells where a combo
// takes its lists from: 10 from L, 20 from L2, 30 from F, 40 from F2, 50 from F3. A second list in
// one of these locations would change the expected texts.
class ScreenModesTest : public ListEditorTest {
 protected:
  void SetUp() override {
    ListEditorTest::SetUp();
    Exec("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (10, 'Menu', 5, 6, 1, 'L'), "
         "(20, 'Large', 5, 6, 1, 'L2'), (30, 'Funcs', 5, 3, 1, 'F'), (40, 'Big funcs', 5, 6, 1, 'F2'), (50, 'Bar', 1, 8, 1, 'F3')");
  }
  // A combo without a list gives an empty vector, because the loop tests the pointer before it
  // asks for the count.
  static std::vector<std::string> Texts(const BoundControl& combo) {
    std::vector<std::string> t;
    for (int i = 0; combo.list && i < combo.list->Count(); ++i) t.push_back(combo.list->Text(i));
    return t;
  }
};

TEST_F(ScreenModesTest, ModeOneIsMadeAndScriptedAndTheGridTips) {
  clsSCreenMode& a = Open<clsSCreenMode>("ID_ScreenModes", "");
  // The columns are joined so that one comparison checks all five; a NULL in one of them would
  // make the whole result NULL and fail it.
  EXPECT_EQ(Q("SELECT ListTop || '|' || FListLoggedOff || '|' || FListTrading || '|' || FListPayment || '|' || ScreenStyle "
              "FROM ScreenModes WHERE ScrnNo=1"),
            "2000|2001|2002|2003|1");
  const std::string script = Script("QuilScreenMode.SQL");
  EXPECT_NE(script.find("IF EXISTS"), std::string::npos) << "mode 1 reaches the tills as update-or-insert\n" << script;
  EXPECT_NE(script.find("ScrnNo"), std::string::npos);
  const struct {
    const char* key;
    int value;
    bool tip;
    const char* text;
  } cells[] = {{"Top-Level List", 10, true, "Menu"}, {"F Trading", 0, true, "???"}, {"F Payment", 77, true, "???"},
               {"Payment", 10, false, "???"}, {"Description", 0, false, "???"}};
  for (const auto& c : cells) {
    GridCell cell{0, 1, c.key, brenlo::sql::Variant::FromI4(c.value)};
    std::string text;
    EXPECT_EQ(a.ListShowXtra(&cell, text), c.tip) << c.key;
    EXPECT_EQ(text, c.text) << c.key;
  }
  EXPECT_EQ(a.PermitCategory(), "Screen Modes");
}

TEST_F(ScreenModesTest, SourcesFollowTheStylesAndPicksAreStored) {
  Exec("INSERT INTO ScreenModes (ScrnNo, Description, ListTop, ScreenStyle, ScreenStyleLoggedOff) VALUES (2, 'Bar', 10, 0, 2)");
  frmScreenMode2009Form& f = Open<clsSCreenMode>("ID_ScreenModes", "2").Mode();
  EXPECT_EQ(f.Control("optTradingStyle", 1)->value, 1) << "style 0 shown as 1";
  // The form shows style 0 as 1 but opening it writes nothing back, so the stored 0 stays until an
  // Update.
  EXPECT_EQ(Q("SELECT ScreenStyle FROM ScreenModes WHERE ScrnNo=2"), "0");
  // Style 1 offers the lists of L and the function lists of F.
  EXPECT_EQ(Texts(*f.Control("dcListTopTrading")), (std::vector<std::string>{"None", "10   Menu"}));
  EXPECT_EQ(Texts(*f.Control("dcFListTrading")), (std::vector<std::string>{"None", "30   Funcs"}));
  EXPECT_EQ(f.Control("dcListTopTrading")->text, "10   Menu");
  // The logged-off style shows one of two combos: style 2 the large list from L2, style 1 the
  // function list. The click further down swaps them.
  EXPECT_TRUE(f.Control("dcListLoggedOff")->visible);
  EXPECT_FALSE(f.Control("dcFListLoggedOff")->visible);
  EXPECT_EQ(Texts(*f.Control("dcListLoggedOff")), (std::vector<std::string>{"None", "20   Large"}));
  // Style 3 refills both trading combos at once, the top list from L2 and the functions from F3,
  // while the payment combos keep L and F.
  f.Control("optTradingStyle", 3)->UserClick(1);
  EXPECT_EQ(Texts(*f.Control("dcListTopTrading")), (std::vector<std::string>{"None", "20   Large"}));
  EXPECT_EQ(Texts(*f.Control("dcFListTrading")), (std::vector<std::string>{"None", "50   Bar"}));
  EXPECT_EQ(Texts(*f.Control("dcListTopPayment")), (std::vector<std::string>{"None", "10   Menu"})) << "payment: always L";
  EXPECT_EQ(Texts(*f.Control("dcFListPayment")), (std::vector<std::string>{"None", "30   Funcs"}));
  f.Control("optTradingStyle", 2)->UserClick(1);
  EXPECT_EQ(Texts(*f.Control("dcFListTrading")), (std::vector<std::string>{"None", "40   Big funcs"}));
  // Entry 0 is "None", so entry 1 is list 40. The style has to be clicked first: under style 3 the
  // same index would have picked list 50.
  f.Control("dcFListTrading")->UserPick(1);
  f.Control("dcListTopTrading")->UserPick(0);   // None
  f.Control("optLoggedOffStyle", 1)->UserClick(1);
  EXPECT_TRUE(f.Control("dcFListLoggedOff")->visible);
  EXPECT_FALSE(f.Control("dcListLoggedOff")->visible);
  f.CommandClick(1);
  // "None" is stored as 0 and the picked list by its number, so the row reads 0 and 40, with
  // trading style 2 and logged-off style 1.
  EXPECT_EQ(Q("SELECT ListTop || '|' || FListTrading || '|' || ScreenStyle || '|' || ScreenStyleLoggedOff FROM ScreenModes "
              "WHERE ScrnNo=2"),
            "0|40|2|1");
  EXPECT_NE(Script("QuilScreenMode.SQL").find("WHERE ScrnNo=2"), std::string::npos);
}

TEST_F(ScreenModesTest, NewNumbersDeleteAndRestore) {
  Exec("INSERT INTO ScreenModes (ScrnNo, Description) VALUES (1, 'Main'), (2, 'Bar')");
  frmScreenMode2009Form& f = Open<clsSCreenMode>("ID_ScreenModes", "2").Mode();
  // The prompter hands out queued answers, so the number must be set before New is pressed. A
  // taken number ends in a box that carries the existing mode's description.
  prompter.numbers = {2};
  // The command indexes used here are 0 for New, 1 for Update, 2 for Delete, 3 for Restore and 4
  // for Cancel.
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Screen Mode 2 already exists\rBar"});
  EXPECT_EQ(prompter.numberCaptions.back(), "Enter Screen Mode number (2)") << "two digits";
  prompter.numbers = {7};
  f.CommandClick(0);
  EXPECT_TRUE(f.Control("txtScrnNo")->enabled);
  EXPECT_TRUE(f.cmdCommands[4]->enabled) << "Cancel while new";
  EXPECT_FALSE(f.cmdCommands[2]->enabled) << "no Delete while new";
  // The number typed over with a taken one is refused at Update.
  f.Control("txtScrnNo")->UserText("1");
  // The box from the refused New is still recorded; without the clear the exact comparison below
  // would see two messages.
  prompter.boxes.clear();
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Screen 1 already exists"});
  // The refused Update leaves the form in its new state, so correcting the number and pressing
  // Update again is enough to store it.
  f.Control("txtScrnNo")->UserText("7");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Description || '|' || ListTop || '|' || FListPayment || '|' || ScreenStyle FROM ScreenModes WHERE ScrnNo=7"),
            "New mode|0|0|1");
  EXPECT_NE(Script("QuilScreenMode.SQL").find("VALUES (7"), std::string::npos);
  // Deleted, then restored: added again and scripted as added.
  prompter.answers = {IDYES};
  // Delete asks first and takes the queued Yes.
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ScreenModes WHERE ScrnNo=7"), "0");
  // The whole script so far is kept because its length marks where the restore's part begins.
  const std::string deleted = Script("QuilScreenMode.SQL");
  EXPECT_NE(deleted.find("DELETE FROM ScreenModes WHERE ScrnNo=7"), std::string::npos) << deleted;
  f.CommandClick(3);
  EXPECT_EQ(Q("SELECT Description FROM ScreenModes WHERE ScrnNo=7"), "New mode");
  EXPECT_EQ(Q("SELECT group_concat(ScrnNo || '=' || Description, ',') FROM ScreenModes"), "1=Main,2=Bar,7=New mode")
      << "the other modes as they were";
  // This relies on the script only growing at its end; were it shorter than before, substr would
  // throw.
  const std::string restored = Script("QuilScreenMode.SQL").substr(deleted.size());
  EXPECT_NE(restored.find("INSERT"), std::string::npos) << restored;
}

class TextSchemesTest : public ListEditorTest {
 protected:
  // The text tables are emptied first, so the grid rows are known: 0 is A_Bill, 1 is B_Server and
  // 2 is C_Total. Only B_Server has a text of its own in scheme 1.
  void SetUp() override {
    ListEditorTest::SetUp();
    Exec("DELETE FROM FlexTextLines");
    Exec("DELETE FROM FlexTextHdrs");
    Exec("INSERT INTO FlexTextHdrs (TextName, Description, [Default]) VALUES ('A_Bill', 'Bill heading', 'CUSTOMER BILL'), "
         "('B_Server', 'Server word', 'SERVER'), ('C_Total', 'Total word', 'TOTAL')");
    Exec("INSERT INTO FlexTextLines (SchemeNo, TextName, Text) VALUES (1, 'B_Server', 'STAFF')");
  }
  frmTextSchemeForm& OpenScheme(int n) {
    clsTextSchemes& a = Open<clsTextSchemes>("ID_TextSchemes", std::to_string(n));
    return a.Form();
  }
  std::string FlexScript() { return Script("QuilFlexTextLines.SQL"); }
};

TEST_F(TextSchemesTest, OwnTextsAddedChangedAndGivenUp) {
  frmTextSchemeForm& f = OpenScheme(1);
  BoundControl& ug1 = *f.Control("ug1");
  // An assertion that stops the test, because the lines below index the entries directly.
  ASSERT_EQ(ug1.entries.size(), 3u);
  // Column 0 holds the name and column 1 the text in force. A tick means the default is used, so
  // B_Server, with a stored line, is unticked.
  EXPECT_EQ(ug1.entries[1].columns[1], "STAFF");
  EXPECT_FALSE(ug1.entries[1].ticked);
  EXPECT_TRUE(ug1.entries[0].ticked);
  // A text that uses its default cannot be typed into.
  EXPECT_FALSE(ug1.UserCellBegin(0, 1));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Clear Default box before editing!"});
  ug1.UserTick(0, false);   // A_Bill: its own text from now on
  ASSERT_TRUE(ug1.UserCellBegin(0, 1));
  // An empty result means the typed text was accepted; anything else is the refusal.
  EXPECT_EQ(ug1.UserCellText(0, 1, "YOUR BILL"), "");
  EXPECT_NE(ug1.UserCellText(0, 0, "Renamed"), "") << "the name stays";
  ug1.UserTick(1, true);    // B_Server: back to its default
  // No text is typed here, yet a row is stored: clearing the box alone turns the default "TOTAL"
  // into the scheme's own text.
  ug1.UserTick(2, false);   // C_Total: its default kept as its own text
  f.CommandClick(1);
  // Two rows match and the query helper gives the first, so the ORDER BY is what makes A_Bill the
  // one compared. The count below covers C_Total.
  EXPECT_EQ(Q("SELECT TextName || '=' || Text FROM FlexTextLines WHERE SchemeNo=1 ORDER BY TextName"), "A_Bill=YOUR BILL");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM FlexTextLines WHERE SchemeNo=1"), "2");
  const std::string script = FlexScript();
  // The statements are expected in grid order: insert, delete, insert. All three must be found
  // before the positions are compared, since npos is the largest size_t and a missing last
  // statement would otherwise pass as "later".
  const size_t a = script.find("VALUES (1, 'A_Bill', 'YOUR BILL')"), b = script.find("DELETE FROM FlexTextLines WHERE "),
               c = script.find("VALUES (1, 'C_Total', 'TOTAL')");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos) << script;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(script.find("[SchemeNo]=1 AND [TextName]='B_Server'\r\n--->GO"), std::string::npos) << script;
  EXPECT_EQ(ug1.entries[1].columns[1], "SERVER") << "shown as stored after the save";
  // A change of an own text, and nothing changed: no script opened.
  ug1.UserCellText(0, 1, "THE BILL");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Text FROM FlexTextLines WHERE SchemeNo=1 AND TextName='A_Bill'"), "THE BILL");
  const std::string before = FlexScript();
  EXPECT_NE(before.find("SET [Text]='THE BILL'"), std::string::npos) << before;
  // With nothing changed since the last save, Update must leave the script exactly as it was.
  f.CommandClick(1);
  EXPECT_EQ(FlexScript(), before);
}

TEST_F(TextSchemesTest, ARefusedTextIsReportedAndTheNextSaved) {
  frmTextSchemeForm& f = OpenScheme(1);
  BoundControl& ug1 = *f.Control("ug1");
  ug1.UserTick(0, false);
  // The database refuses this text of 41 characters. Row 1 already has its own text, so it can be
  // typed into without clearing its box.
  ug1.UserCellText(0, 1, std::string(41, 'x'));
  ug1.UserCellText(1, 1, "CREW");
  f.Control("txtSchemeDescription")->UserText("Pub");
  prompter.boxes.clear();
  f.CommandClick(1);
  ASSERT_EQ(prompter.boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(prompter.boxes[0].rfind("frmTextScheme.SaveAll 10:", 0), 0u) << prompter.boxes[0];
  EXPECT_EQ(Q("SELECT Text FROM FlexTextLines WHERE SchemeNo=1 AND TextName='B_Server'"), "CREW");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM FlexTextLines WHERE TextName='A_Bill'"), "0");
  // The description is no flex text: it is kept in SysValues with the scheme number as FieldIndex.
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='TextScheme' AND FieldIndex=1"), "Pub");
  const std::string script = FlexScript();
  EXPECT_NE(script.find("WHERE FieldName='TextScheme' AND FieldIndex=1\r\n--->GO"), std::string::npos) << script;
  // If CREW were absent from the script, its position would be npos and no position is greater, so
  // the check would fail then too.
  EXPECT_GT(script.find("FieldName='TextScheme'"), script.find("CREW")) << "the description last";
}

TEST_F(TextSchemesTest, SchemeZeroIsReadOnlyAndTheListEditsNothing) {
  frmTextSchemeForm& f = OpenScheme(0);
  EXPECT_FALSE(f.Control("ug1")->enabled);
  EXPECT_FALSE(f.Control("txtSchemeDescription")->enabled);
  f.Control("ug1")->UserTick(0, false);
  // The tick is ignored on the disabled grid, and the typed text below is refused as well.
  EXPECT_TRUE(f.Control("ug1")->entries[0].ticked);
  EXPECT_NE(f.Control("ug1")->UserCellText(1, 1, "x"), "");
  f.CommandClick(1);
  EXPECT_EQ(FlexScript(), "");
  // The cast is unchecked; it holds because OpenScheme has just made this adapter the current one.
  clsTextSchemes& a = static_cast<clsTextSchemes&>(*frame->Current());
  for (int op = 2; op <= 4; ++op) EXPECT_FALSE(a.GridAllowed(op)) << op;
  EXPECT_EQ(a.PermitCategory(), "Printers");
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
  // The hint of a row clicked.
  f.Control("ug1")->enabled = true;
  // Row 2 is C_Total; selecting it fills the header from its name and default and the line below
  // from its description.
  f.Control("ug1")->UserSelect(2);
  EXPECT_EQ(f.Control("labDescHeader")->text, "C_Total: default is 'TOTAL'");
  EXPECT_EQ(f.Control("labDescription")->text, "Total word");
  EXPECT_TRUE(f.Control("labDescription")->visible);
}

}  // namespace
}  // namespace brenlo::manager::test
