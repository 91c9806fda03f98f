// The billboard editor over a till's row: layouts kept within their ranges, the stored contents on the
// chosen layouts' areas, drops, the copy into the row by layout, the commands and the change script.
#include "manager/tilldevices/clsBillboard.h"

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class BillboardTest : public FrameSessionTest {
 protected:
  frmBillboardForm& Show(const std::string& columns) {
    Exec("DELETE FROM CfgTills WHERE TillNo=2");
    Exec("INSERT INTO CfgTills (TillNo) VALUES (2)");
    if (!columns.empty()) Exec("UPDATE CfgTills SET " + columns + " WHERE TillNo=2");
    return Open<clsBillboard>("ID_Billboard", "2").Billboard();
  }
  std::string Button(frmBillboardForm& f, const std::string& name) { return f.Control(name)->text; }
};

TEST_F(BillboardTest, LayoutsKeptInTheirRangesAndContentsOnTheChosenLayouts) {
  const struct { const char* columns; int lo, tr, py; } cases[] = {
      {"BBLoggedOffLayout=5, BBTradingLayout=0, BBPaymentLayout=7", 0, 3, 3},
      {"BBLoggedOffLayout=2, BBTradingLayout=6, BBPaymentLayout=4", 2, 6, 4},
  };
  for (const auto& c : cases) {
    frmBillboardForm& f = Show(c.columns);
    EXPECT_EQ(f.layoutLO, c.lo) << c.columns;
    EXPECT_EQ(f.layoutTR, c.tr) << c.columns;
    EXPECT_EQ(f.layoutPY, c.py) << c.columns;
    EXPECT_EQ(f.Control("optTR", c.tr - 3)->value, 1) << c.columns;
    frame->CloseCurrentTable();
  }
  frmBillboardForm& f = Show("BBLoggedOffLayout=1, BBLoggedOffContentArea1=3, BBLoggedOffContentArea2=9, "
                             "BBTradingLayout=4, BBTradingContentArea2=6, BBTradingContentArea3=1");
  EXPECT_EQ(Button(f, "sscLO21"), "Website");
  EXPECT_EQ(Button(f, "sscLO22"), "????");
  EXPECT_EQ(Button(f, "sscLO11"), "Empty") << "another layout's areas stay empty";
  EXPECT_EQ(Button(f, "sscTR22"), "Receipt window");
  EXPECT_EQ(Button(f, "sscTR23"), "Slide show");
  EXPECT_EQ(Button(f, "sscTR21"), "2-line display");
  EXPECT_EQ(f.Control("sscTR21")->value, 1) << "the chosen layout's areas are marked";
  EXPECT_EQ(f.Control("sscTR11")->value, 0);
}

TEST_F(BillboardTest, DropsAndTheCopyIntoTheRowFollowTheChosenLayouts) {
  frmBillboardForm& f = Show("BBLoggedOffContentArea2=4, BBTradingContentArea3=2, BBTradingContentArea1=7, "
                             "BBLoggedOffLayout=0, BBTradingLayout=5, BBPaymentLayout=3, BBPaymentContentArea3=9");
  f.Control("sscTR11")->UserDrop("1");   // the fixed 2-line display takes nothing
  EXPECT_EQ(f.AreaContent("sscTR11"), -1);
  f.Control("sscTR32")->UserDrop("3");
  f.Control("sscTR12")->UserDrop("2");   // dropped on a layout not chosen: kept on its button only
  f.Control("sscLO11")->UserDrop("4");
  EXPECT_EQ(Button(f, "sscLO11"), "Image");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT BBLoggedOffLayout || '|' || BBLoggedOffContentArea1 || '|' || BBLoggedOffContentArea2 FROM CfgTills WHERE TillNo=2"),
            "0|4|4") << "layout 0 leaves area 2";
  EXPECT_EQ(Q("SELECT BBTradingLayout || '|' || BBTradingContentArea1 || '|' || BBTradingContentArea2 || '|' || BBTradingContentArea3 FROM CfgTills WHERE TillNo=2"),
            "5|7|3|2") << "layout 5 leaves area 3; area 1 never changes";
  EXPECT_EQ(Q("SELECT BBPaymentContentArea3 FROM CfgTills WHERE TillNo=2"), "9") << "an unknown code goes back unchanged";
  // Choosing the other layout saves what was dropped there, and 0 for its untouched areas.
  f.Control("optTR", 0)->UserClick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT BBTradingLayout || '|' || BBTradingContentArea2 || '|' || BBTradingContentArea3 FROM CfgTills WHERE TillNo=2"),
            "3|2|0");
  const std::string script = Script("QuilBillboard.SQL");
  EXPECT_NE(script.find("UPDATE CfgTills SET\r\n[BBTradingLayout]=3,[BBTradingContentArea2]=2,[BBTradingContentArea3]=0\r\n WHERE TillNo=2\r\n"),
            std::string::npos) << script;
  EXPECT_EQ(Script("QuilCfgTill.SQL"), "");
}

TEST_F(BillboardTest, CommandsAndClosing) {
  // The column default 0 of the trading layout opens as 3: closing then asks to save.
  frmBillboardForm& f = Show("");
  prompter.boxes.clear();
  prompter.answers = {IDNO};
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  // New adds no row; Delete takes the till's whole row behind its question.
  frmBillboardForm& g = Show("BBTradingLayout=3, BBPaymentLayout=3");
  const std::string tills = Q("SELECT COUNT(*) FROM CfgTills");
  g.CommandClick(0);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills"), tills);
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  g.CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills WHERE TillNo=2"), "0");
  EXPECT_NE(Script("QuilBillboard.SQL").find("DELETE FROM CfgTills WHERE TillNo=2\r\n"), std::string::npos);
  // With no row left the form closes without copying or asking.
  prompter.boxes.clear();
  EXPECT_TRUE(g.Unload());
  EXPECT_TRUE(prompter.boxes.empty());
}

}  // namespace
}  // namespace brenlo::manager::test
