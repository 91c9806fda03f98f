// The new-list wizard over a session: its steps and their checks, the areas, the layouts of the chosen
// location, the pages and colours, and the rows and script Finish writes (or, refused, does not).
#include "manager/lists/frmListWizard.h"
#include "manager/lists/tests/ListEditorFixture.h"

namespace brenlo::manager::test {
namespace {

// Walks the new-list wizard through its controls as a user would and checks what Finish leaves in
// ListHdrs, ListItems and the list script. Step 0 takes the number, step 1 the area, step 2 the
// layout, description and pages, and step 3 the colours. Each step builds on the one before: the
// area sets the location, the location decides which layouts are offered, and layout times pages
// gives the number of buttons. Refused saves are checked for leaving no header row behind.
class ListWizardTest : public ListEditorTest {
 protected:
  // The wizard walked to its colours: number n, the area, the layout entry and the page box.
  void WalkTo3(frmListWizardForm& w, const std::string& n, int area, const std::string& format, const std::string& pages) {
    w.Control("txtListNo")->UserText(n);
    w.Control("cmdNext")->UserPress();
    w.Control("btnStyle", area)->UserPress();
    w.Control("cmdNext")->UserPress();
    // An empty format keeps the layout the step itself has put in the box.
    if (!format.empty()) w.Control("cmbFormat")->UserText(format);
    w.Control("txtDescription")->UserText("Wizard " + n);
    w.Control("txtNPages")->UserText(pages);
    w.Control("cmdNext")->UserPress();
  }
};

TEST_F(ListWizardTest, TheNumberStepsChecks) {
  frmListWizardForm w;
  EXPECT_FALSE(w.Control("cmdNext")->enabled) << "no number yet";
  w.Control("cmdNext")->UserPress();
  // 9999 is the highest number accepted. 0 is refused as taken, because the list standing for no
  // list occupies it.
  const struct {
    const char* typed;
    int step;
    const char* box;
  } cases[] = {
      {"10000", 0, "Maximum list number is 9999"},
      {"0", 0, "List No. 0 already exists\r(-- No List --)"},
      {"9999", 1, ""},
  };
  for (const auto& c : cases) {
    prompter.boxes.clear();
    // A case that passes moves the wizard on, so the step is put back by hand before the next
    // number is typed.
    w.Step = 0;
    w.Control("txtListNo")->UserText(c.typed);
    w.Control("cmdNext")->UserPress();
    EXPECT_EQ(w.Step, c.step) << c.typed;
    EXPECT_EQ(prompter.boxes, c.box[0] ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.typed;
  }
  w.Control("txtListNo")->UserText("12a");
  EXPECT_EQ(w.Control("txtListNo")->text, "12a") << "the box's own filter takes the keys; the check refuses the rest";
}

TEST_F(ListWizardTest, AreasLayoutsAndGoingBack) {
  frmListWizardForm w;
  w.Control("txtListNo")->UserText("41");
  w.Control("cmdNext")->UserPress();
  ASSERT_EQ(w.Step, 1);
  EXPECT_FALSE(w.Control("cmdNext")->enabled) << "no area chosen";
  w.Control("btnStyle", 1)->UserPress();
  EXPECT_TRUE(w.Location.empty()) << "an area without a location";
  // Several areas can share a location: 9 and 2 both give L. Areas with a numbered location, such
  // as 16 with L2, get their own panels.
  const struct {
    int area;
    const char* location;
  } areas[] = {{9, "L"}, {10, "F"}, {2, "L"}, {3, "F2"}, {16, "L2"}, {20, "F3"}};
  for (const auto& a : areas) {
    w.Control("btnStyle", a.area)->UserPress();
    EXPECT_EQ(w.Location, a.location) << a.area;
    EXPECT_EQ(w.Control("btnStyle", a.area)->text, "X");
    EXPECT_EQ(w.Control("btnStyle", a.area)->backColor, 0x0000FF);
  }
  EXPECT_EQ(w.Control("btnStyle", 9)->text, "list area") << "the area chosen before is shown as it was";
  EXPECT_EQ(w.Control("btnStyle", 9)->backColor, 0x00FFFFC0);
  // The loop ended on area 20 with location F3, so 9 is chosen again to get the three layouts of
  // L.
  w.Control("btnStyle", 9)->UserPress();
  w.Control("cmdNext")->UserPress();
  ASSERT_EQ(w.Step, 2);
  ASSERT_TRUE(w.Control("cmbFormat")->list);
  EXPECT_EQ(w.Control("cmbFormat")->list->Count(), 3) << "the panels of L in the file";
  EXPECT_EQ(w.Control("cmbFormat")->text, "5X6");
  w.Control("cmbFormat")->UserText("5X4");
  w.Control("cmdNext")->UserPress();
  // Rows and columns in one number: 5X4 gives 54.
  EXPECT_EQ(w.Rows * 10 + w.Cols, 54);
  EXPECT_TRUE(w.Control("cmdFinish")->enabled);
  EXPECT_FALSE(w.Control("cmdNext")->enabled);
  // Going back must restore both the choice and the set of visible controls, so the number box of
  // step 0 stays hidden.
  w.Control("cmdBack")->UserPress();
  EXPECT_EQ(w.Control("cmbFormat")->text, "5X4") << "the layout chosen before";
  EXPECT_TRUE(w.Control("cmbFormat")->visible);
  EXPECT_FALSE(w.Control("txtListNo")->visible);
  // The pages' up-down between 1 and 10.
  w.Control("txtNPages")->UserText("10");
  w.Control("UpDown1")->UserArrow(1);
  EXPECT_EQ(w.Control("txtNPages")->text, "10");
  w.Control("txtNPages")->UserText("1");
  w.Control("UpDown1")->UserArrow(-1);
  EXPECT_EQ(w.Control("txtNPages")->text, "1");
  w.Control("UpDown1")->UserArrow(1);
  EXPECT_EQ(w.Control("txtNPages")->text, "2");
}

TEST_F(ListWizardTest, FinishWritesTheListAndItsScript) {
  Exec("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (41, 'Old', 1, 1, 1, 'L')");
  Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType) VALUES (41, 1, 1, 21)");
  frmListWizardForm w;
  w.Control("txtListNo")->UserText("42");
  w.Control("cmdNext")->UserPress();
  w.Control("btnStyle", 9)->UserPress();
  w.Control("cmdNext")->UserPress();
  // The apostrophe has to survive the SQL that stores the description.
  w.Control("txtDescription")->UserText("Bar's own");
  w.Control("txtNPages")->UserText("2");
  w.Control("cmdNext")->UserPress();
  // Stored colours are one less than the swatch number dropped: 5 becomes background 4, and 2
  // becomes foreground 1. The later drop of 99 leaves that 1 in place.
  w.Control("labColourBack")->UserDrop("5");
  w.Control("labColourFore")->UserDrop("2");
  w.Control("labColourFore")->UserDrop("99");   // not a swatch
  w.Control("cmdFinish")->UserPress();
  EXPECT_TRUE(w.Saved);
  EXPECT_EQ(Q("SELECT ListNo || '|' || Rows || '|' || Cols || '|' || NPages || '|' || Description || '|' || Location || '|' || "
              "SelMin || '|' || SelMax FROM ListHdrs WHERE ListNo=42"),
            "42|5|6|2|Bar's own|L|0|1");
  // Two pages of 5 by 6 make 60 rows, numbered 1 to 30 on each page. Taking the least background
  // and the greatest foreground catches rows that differ from the chosen 4 and 1 on one side.
  EXPECT_EQ(Q("SELECT COUNT(*) || '|' || MIN(ItemNo) || '|' || MAX(ItemNo) || '|' || MAX(PageNo) || '|' || MAX(mx) || '|' || "
              "MAX(my) || '|' || MIN(Background) || '|' || MAX(Foreground) || '|' || MAX(FuncType) FROM ListItems WHERE ListNo=42"),
            "60|1|30|2|0|0|4|1|0");
  const std::string script = ListScript();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(script.rfind(db->Live() ? "-->NOTMASTER\r\n-->TIMESTAMP: " : "-->TIMESTAMP: ", 0), 0u)
      << "NOTMASTER when the session works on the live database";
  size_t inserts = 0;
  for (size_t at = script.find(" INSERT ListItems"); at != std::string::npos; at = script.find(" INSERT ListItems", at + 1)) ++inserts;
  EXPECT_EQ(inserts, 60u);
  // The last button of the last page, with foreground 1 before background 4.
  EXPECT_NE(script.find(" VALUES (42, 2, 30, 0, 0, '', 1, 4, 1, 0, 0"), std::string::npos) << script;
  EXPECT_EQ(script.find("DELETE"), std::string::npos) << "the script only adds";
  // The header row comes before its buttons in the script.
  EXPECT_LT(script.find("ListHdrs"), script.find("ListItems"));
  // "0" pages stores no buttons.
  frmListWizardForm none;
  // Area 10 gives location F, whose offered layout has 3 columns. With 0 pages the header is still
  // written.
  WalkTo3(none, "45", 10, "", "0");
  none.Control("cmdFinish")->UserPress();
  EXPECT_EQ(Q("SELECT Location || '|' || NPages || '|' || Cols FROM ListHdrs WHERE ListNo=45"), "F|0|3");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListItems WHERE ListNo=45"), "0");
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=41"), "Old") << "another list stays";
}

TEST_F(ListWizardTest, AnEmptyPageBoxIsOnePageAndAFailedSaveKeepsTheOldList) {
  frmListWizardForm w;
  // Area 20 offers 1X8, so the one page assumed for an empty box holds 8 buttons.
  WalkTo3(w, "43", 20, "", "");
  w.Control("cmdFinish")->UserPress();
  EXPECT_EQ(Q("SELECT NPages || '|' || Rows || '|' || Cols FROM ListHdrs WHERE ListNo=43"), "1|1|8");
  EXPECT_EQ(Q("SELECT COUNT(*) || '|' || MIN(Foreground) || '|' || MAX(Background) FROM ListItems WHERE ListNo=43"), "8|0|0")
      << "no colour dropped";
  // Beyond the lists' limits (the editor opens no such list): the box, nothing written, no script.
  const std::string before = ListScript();
  const struct {
    const char* pages;
    const char* box;
  } cases[] = {{"101", "100 pages"}, {"34", "1000 buttons"}};
  for (const auto& c : cases) {
    frmListWizardForm big;
    WalkTo3(big, "46", 9, "5X6", c.pages);
    prompter.boxes.clear();
    big.Control("cmdFinish")->UserPress();
    EXPECT_FALSE(big.Saved) << c.pages;
    ASSERT_EQ(prompter.boxes.size(), 1u) << c.pages;
    EXPECT_EQ(prompter.boxes[0], std::string("ListSave: Error This would produce a list with more than\r\n") + c.box +
                                     ". Operation not allowed");
  }
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=46"), "0");
  EXPECT_EQ(ListScript(), before);
}

TEST_F(ListWizardTest, FinishNeedsTheRightToAddLists) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('editor', '', 'Editor')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2) VALUES ('Editor', 'Lists', 1, 1)");
  // The login switches the session to a user whose Lists profile grants just the first two
  // permits. The steps can still be walked; the refusal comes at Finish, before a row or a script
  // line is written.
  ASSERT_TRUE(db->LoginDo0("editor", ""));
  frmListWizardForm w;
  WalkTo3(w, "44", 9, "5X6", "1");
  prompter.boxes.clear();
  w.Control("cmdFinish")->UserPress();
  EXPECT_FALSE(w.Saved);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=44"), "0");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  EXPECT_EQ(ListScript(), "");
}

}  // namespace
}  // namespace brenlo::manager::test
