// The panel style editor over a session, drawing on the recording engine: the display areas of the
// screen file, the override lines a Refresh builds, the overrides file's bytes, the rows Update stores
// and scripts, the spacing refused when it is no whole number in range, and the close question.
#include "manager/lists/frmStyles.h"
#include "manager/lists/tests/ListEditorFixture.h"
#include "manager/shell/core/ColourPick.h"

namespace brenlo::manager::test {
namespace {

// Stands in for the colour dialog and hands out the queued answers from the front, one for each
// call, whatever colour is selected. An empty queue gives 0, so a test fills the queue before it
// presses the colour button.
class StylesColours : public ColourChooser {
 public:
  std::deque<int16_t> answers;
  int16_t PickColour(const std::string&, int16_t selected, bool, long, long) override {
    const int16_t n = answers.empty() ? int16_t(0) : answers.front();
    if (!answers.empty()) answers.pop_front();
    return n;
  }
};

class StylesTest : public ListEditorTest {
 protected:
  void SetUp() override {
    ListEditorTest::SetUp();
    // The pattern also takes rows such as PANELS, which begin with PANEL without being overrides.
    Exec("DELETE FROM SysValues WHERE FieldName LIKE 'PANEL%'");
    SetColourPicker(&colours);
  }
  void TearDown() override {
    // The picker points at a member of this fixture, so it is taken back before the fixture is
    // destroyed.
    SetColourPicker(nullptr);
    ListEditorTest::TearDown();
  }
  // Picks by text, so a test does not depend on the order of the areas. An unknown text is
  // recorded as a failure, but the test goes on.
  static void Choose(frmStylesForm& f, const std::string& text) {
    BoundControl& c = *f.Control("cmbPanel");
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return c.UserPick(i);
    ADD_FAILURE() << "no display area " << text;
  }
  static std::vector<std::string> Lines(const frmStylesForm::Lines& lines) {
    std::vector<std::string> v;
    for (const auto& l : lines) v.push_back(l.second);
    return v;
  }
  // The overrides file's lines after its time-stamp line, each checked to end in CR LF.
  std::vector<std::string> FileLines() {
    const std::string bytes = File("DATA/Overrides.KVR");
    std::vector<std::string> v;
    size_t at = 0;
    while (at < bytes.size()) {
      const size_t end = bytes.find("\r\n", at);
      // The loop must end here: npos + 2 wraps round to 1, and the scan would start again near the
      // top of the file.
      if (end == std::string::npos) {
        ADD_FAILURE() << "a line without CR LF: " << bytes.substr(at);
        break;
      }
      v.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    // The empty case is tested before front() is called. The stamp line is dropped so that the
    // expected lines need not know the time.
    if (v.empty() || v.front().rfind("#TIMESTAMP: ", 0) != 0) ADD_FAILURE() << "no time stamp first:\n" << bytes;
    else v.erase(v.begin());
    return v;
  }
  StylesColours colours;
};

TEST_F(StylesTest, TheAreasOfTheScreenFileAndTheKeypad) {
  frmStylesForm f;
  std::vector<std::string> texts;
  for (const auto& a : f.Areas) texts.push_back(a.text + "=" + a.panel);
  EXPECT_EQ(texts, (std::vector<std::string>{"Standard list 5X6=LIST5X6", "Standard list 5X4=LIST5X4",
                                             "Standard list 0X4=LIST0X4", "Large list 5X6=L2$5X6",
                                             "Standard function 5X3=FUNC5X3", "Large function 5X6=F2$5X6", "Numeric keypad=NUMERIC"}))
      << "in file order by location, no F3";
  // No area is chosen yet, so there is nothing to refresh.
  EXPECT_FALSE(f.Control("cmdView")->enabled);
  // Fields are counted from 1 and split at commas: 2 is TITLE, 4 is LIST, and a number past the
  // last field gives an empty string.
  EXPECT_EQ(frmStylesForm::PanelField("K,TITLE,F,LIST", 2), "TITLE");
  EXPECT_EQ(frmStylesForm::PanelField("K,TITLE,F,LIST", 4), "LIST");
  EXPECT_EQ(frmStylesForm::PanelField("K,TITLE,F,LIST", 5), "");
  EXPECT_EQ(FileLines(), std::vector<std::string>{}) << "written at once from the (empty) rows";
}

TEST_F(StylesTest, RefreshBuildsTheLinesAndUpdateStoresAndScriptsThem) {
  frmStylesForm f;
  Choose(f, "Standard list 5X6");
  EXPECT_TRUE(f.Control("chkISDefault")->value) << "nothing stored: the defaults";
  f.Control("chkISDefault")->UserClick(0);
  f.Control("txtIS", 0)->UserText("4");
  // Index 1 is the vertical spacing; two steps up give the ISY=2 expected below.
  f.Control("UpDown1", 1)->UserArrow(1);
  f.Control("UpDown1", 1)->UserArrow(1);
  colours.answers = {13};
  f.Control("cmdPanColour")->UserPress();
  // Picking a colour clears the default box by itself.
  EXPECT_FALSE(f.Control("chkBGDefault")->value);
  EXPECT_TRUE(f.Control("shapBG")->visible);
  EXPECT_EQ(f.Control("shapBG")->backColor, Module1().Colours[13]);
  f.Control("cmdView")->UserPress();
  // The line holds the colour number less one, so colour 13 becomes BG=12. Spacing goes into the
  // .K line, and the background is written twice, for the panel and for its page 2.
  const std::vector<std::string> lines{"LIST5X6.K TOP=3 TBUT=TITLE ISX=4 ISY=2", "LIST5X6  BG=12", "LIST5X6.PAGE:2  BG=12"};
  EXPECT_EQ(Lines(f.Current), lines);
  EXPECT_EQ(FileLines(), lines);
  const std::vector<std::string> calls = Calls();
  // Only the beginning of each call is compared, so later arguments may differ.
  for (const char* call : {"KWTouchOpenSingle", "KWTCellWrt LIST5X6.TITLE 0 0 \"List Title\" 1 1 1", "KWTShowPanel LIST5X6 0"})
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(call, 0) == 0; })) << call;
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
    return c.rfind("KWTouchLoadOverride ", 0) == 0 && c.find("Overrides.KVR") != std::string::npos;
  }));
  // False while the refreshed lines differ from the stored rows, true again once Update has stored
  // them.
  EXPECT_FALSE(f.CheckChanges());
  f.Control("cmdSave")->UserPress();
  // The field name is PANEL_ followed by the line's first word, and the value is the whole line,
  // first word included.
  EXPECT_EQ(Q("SELECT group_concat(FieldName || '=' || sValue || '=' || FieldIndex, '|') FROM SysValues WHERE FieldName LIKE 'PANEL%'"),
            "PANEL_LIST5X6.K=LIST5X6.K TOP=3 TBUT=TITLE ISX=4 ISY=2=0|PANEL_LIST5X6=LIST5X6  BG=12=0|"
            "PANEL_LIST5X6.PAGE:2=LIST5X6.PAGE:2  BG=12=0");
  const std::string added = Script("QuilSysValues.SQL");
  EXPECT_EQ(added.find("-->TIMESTAMP"), added.rfind("-->TIMESTAMP")) << "one block\n" << added;
  EXPECT_NE(added.find("'PANEL_LIST5X6.PAGE:2'"), std::string::npos) << added;
  EXPECT_TRUE(f.CheckChanges());
  // Nothing changed: no script.
  f.Control("cmdSave")->UserPress();
  EXPECT_EQ(Script("QuilSysValues.SQL"), added);
  // The spacing back to its default, the background changed: the spacing row deleted, the others changed.
  f.Control("chkISDefault")->UserClick(1);
  colours.answers = {1};
  f.Control("cmdPanColour")->UserPress();
  f.Control("cmdView")->UserPress();
  // Default spacing is expressed by having no .K line, so only the two background lines remain;
  // colour 1 gives BG=0.
  EXPECT_EQ(Lines(f.Current), (std::vector<std::string>{"LIST5X6  BG=0", "LIST5X6.PAGE:2  BG=0"}));
  f.Control("cmdSave")->UserPress();
  const std::string next = Script("QuilSysValues.SQL").substr(added.size());
  const size_t changed = next.find("[sValue]='LIST5X6  BG=0'"), deleted = next.find("DELETE FROM SysValues");
  EXPECT_NE(changed, std::string::npos) << next;
  EXPECT_NE(deleted, std::string::npos) << next;
  EXPECT_LT(changed, deleted) << "changed rows before deleted ones";
  // The search starts at the DELETE, so the name is found in that statement or after it and not in
  // an earlier one.
  EXPECT_NE(next.find("'PANEL_LIST5X6.K'", deleted), std::string::npos) << next;
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName LIKE 'PANEL%'"), "2");
}

TEST_F(StylesTest, StoredLinesShownTheKeypadAndRefusedSpacing) {
  // XX=1 is a word the editor does not write itself; it shows what happens to a stored line before
  // and after a rebuild. The PANELS row must not turn up among the lines.
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('PANEL_FUNC5X3.K', 0, 'FUNC5X3.K TOP=3 ISX=7 XX=1'), "
       "('PANEL_NUMERIC', 0, 'NUMERIC  BG=40'), ('PANELS', 0, 'not an override')");
  frmStylesForm f;
  EXPECT_EQ(Lines(f.Current), (std::vector<std::string>{"FUNC5X3.K TOP=3 ISX=7 XX=1", "NUMERIC  BG=40"}));
  EXPECT_EQ(FileLines(), Lines(f.Current)) << "the file written from the rows as the editor opens";
  // The keypad: its colour shown, no page-2 line, no title written.
  Choose(f, "Numeric keypad");
  // Reading reverses the step made in writing: BG=40 is colour 41.
  EXPECT_EQ(f.ColourPos, 41);
  EXPECT_FALSE(f.Control("chkBGDefault")->value);
  EXPECT_EQ(Lines(f.Current), (std::vector<std::string>{"FUNC5X3.K TOP=3 ISX=7 XX=1", "NUMERIC  BG=40"}));
  // A line with ISX= alone: the vertical box given 0 once the default box clears, the line rebuilt.
  Choose(f, "Standard function 5X3");
  EXPECT_EQ(f.Control("txtIS", 0)->text, "7");
  EXPECT_EQ(f.Control("txtIS", 1)->text, "0");
  EXPECT_FALSE(f.Control("chkISDefault")->value);
  // The rebuilt line moves to the end, gains TBUT=TITLE and ISY=0 and loses XX=1, while the
  // keypad's line stays as it was.
  EXPECT_EQ(Lines(f.Current), (std::vector<std::string>{"NUMERIC  BG=40", "FUNC5X3.K TOP=3 TBUT=TITLE ISX=7 ISY=0"}));
  // Spacing the tills could not read: refused, nothing rebuilt or written.
  const std::string file = File("DATA/Overrides.KVR");
  // 51 and -31 lie one step outside the range, "4 BG=3" begins with a number but would bring a
  // second setting into the line, and "x" is no number.
  for (const char* typed : {"51", "-31", "4 BG=3", "x"}) {
    prompter.boxes.clear();
    f.Control("txtIS", 1)->UserText(typed);
    f.Control("cmdView")->UserPress();
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"The spacing must be a whole number from -30 to 50"}) << typed;
    // The comparison takes in the time-stamp line, so it also shows that the file was not
    // rewritten with the same content.
    EXPECT_EQ(File("DATA/Overrides.KVR"), file) << typed;
  }
  // The lower end itself is accepted.
  f.Control("txtIS", 1)->UserText("-30");
  f.Control("cmdView")->UserPress();
  EXPECT_EQ(Lines(f.Current).back(), "FUNC5X3.K TOP=3 TBUT=TITLE ISX=7 ISY=-30");
  // The up-down stops at its ends.
  f.Control("txtIS", 0)->UserText("50");
  f.Control("UpDown1", 0)->UserArrow(1);
  EXPECT_EQ(f.Control("txtIS", 0)->text, "50");
}

TEST_F(StylesTest, ClosingAsksAndCancelDropsTheChange) {
  // The number of answers is also the number of boxes expected: closing asks once, while the
  // Cancel button closes without a question. Answering Cancel keeps the window open and stores
  // nothing.
  const struct {
    const char* how;
    std::deque<int> answers;
    bool closed;
    bool stored;
  } cases[] = {
      {"close, No", {IDNO}, true, false},
      {"close, Yes", {IDYES}, true, true},
      {"close, Cancel", {IDCANCEL}, false, false},
      {"cancel", {}, true, false},
  };
  for (const auto& c : cases) {
    // The Yes case leaves a row behind, so each round starts from an empty table and a new form.
    Exec("DELETE FROM SysValues WHERE FieldName LIKE 'PANEL%'");
    frmStylesForm f;
    bool closed = false;
    f.closeWindow = [&] { closed = true; };
    Choose(f, "Numeric keypad");
    // Colour 3 gives the BG=2 looked for in the file.
    colours.answers = {3};
    f.Control("cmdPanColour")->UserPress();
    f.Control("cmdView")->UserPress();
    prompter.boxes.clear();
    prompter.answers = c.answers;
    // The name is made a std::string because comparing two const char* would compare addresses.
    f.Control(std::string(c.how) == "cancel" ? "cmdCancel" : "cmdClose")->UserPress();
    EXPECT_EQ(closed, c.closed) << c.how;
    EXPECT_EQ(prompter.boxes.size(), c.answers.size()) << c.how;
    EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='PANEL_NUMERIC'"), c.stored ? "1" : "0") << c.how;
    // Refresh had already written the file, and neither No nor Cancel takes that back; only the
    // database row depends on the answer.
    EXPECT_EQ(FileLines(), std::vector<std::string>{"NUMERIC  BG=2"}) << "the file keeps the refreshed lines: " << c.how;
  }
}

}  // namespace
}  // namespace brenlo::manager::test
