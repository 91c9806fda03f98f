// The barcode formats and reason texts: the checks of a save, a format moved to other digits, the
// deletions and their script entries, the reasons' list and manual entry, and the question on closing.
#include "manager/reference/frmMiscellaneous1.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class MiscellaneousTest : public FrameSessionTest {};

TEST_F(MiscellaneousTest, AFormatNeedsTwoDigitsAndMore) {
  const std::pair<const char*, bool> cases[] = {{"21PPPPPCCCCC", true}, {"219", true},  {"21", false},
                                                {"2", false},            {"", false},    {"2X1", false},
                                                {"X21", false},          {"00C", true}};
  for (const auto& [text, valid] : cases) EXPECT_EQ(frmMiscellaneous1Form::FormatValid(text), valid) << text;
}

TEST_F(MiscellaneousTest, FormatsSavedMovedAndDeletedAreScriptedAsTheyStand) {
  frmMiscellaneous1Form f;
  EXPECT_EQ(f.CurrentTab(), "EAN");
  EXPECT_FALSE(f.cmdCommands[3]->visible);
  f.CommandClick(0);
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
  EXPECT_FALSE(f.cmdCommands[2]->enabled) << "no delete while a new format is pending";
  EXPECT_TRUE(f.labMsg.visible);
  prompter.boxes.clear();
  f.txtNewEAN.UserText("2X1");
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Invalid format"});
  EXPECT_EQ(Script("QuilSysValues.SQL"), "") << "a refused save is not scripted";
  f.txtNewEAN.UserText("21PPPPPCCCCC");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='EAN' AND FieldIndex=21"), "21PPPPPCCCCC");
  EXPECT_TRUE(f.cmdCommands[0]->enabled);
  ASSERT_EQ(f.lstEAN.entries.size(), 1u);
  EXPECT_EQ(f.lstEAN.entries[0].columns[0], "21PPPPPCCCCC");
  // Other digits move the format: the old number's deletion, then the new row.
  f.txtNewEAN.UserText("22PPPPPCCCCC");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='EAN' AND FieldIndex=21"), "0");
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='EAN' AND FieldIndex=22"), "22PPPPPCCCCC");
  std::string script = Script("QuilSysValues.SQL");
  const size_t gone = script.find("DELETE FROM SysValues WHERE FieldName='EAN' AND FieldIndex=21");
  const size_t moved = script.find("VALUES ('EAN', 22, 0, 0.000000, '22PPPPPCCCCC')");
  EXPECT_NE(gone, std::string::npos) << script;
  EXPECT_NE(moved, std::string::npos) << script;
  EXPECT_LT(gone, moved);
  // Digits another format has are refused before anything is written.
  f.CommandClick(0);
  f.txtNewEAN.UserText("22CCC");
  prompter.boxes.clear();
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Format 22 already exists"});
  f.CommandClick(4);
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='EAN'"), "0");
  script = Script("QuilSysValues.SQL");
  EXPECT_NE(script.find("DELETE FROM SysValues WHERE FieldName='EAN' AND FieldIndex=22"), std::string::npos) << script;
}

TEST_F(MiscellaneousTest, ReasonsByTypeWithTheirNumberAndManualEntry) {
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('REASON.REFUNDS', 12, 'Faulty')");
  frmMiscellaneous1Form f;
  f.ShowPage(1);
  EXPECT_EQ(f.CurrentTab(), "Reasons");
  EXPECT_EQ(f.ReasonType(), "VOIDS");
  EXPECT_EQ(f.optReasonType[0]->value, 1);
  EXPECT_TRUE(f.lstReasons.entries.empty());
  for (const char* bad : {"", "0"}) {
    f.CommandClick(0);
    f.txtReasonNo.UserText(bad);
    f.txtReason.UserText("Dropped");
    prompter.boxes.clear();
    f.CommandClick(1);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Invalid reason number"}) << bad;
    f.CommandClick(4);
  }
  f.CommandClick(0);
  f.txtReasonNo.UserText("3");
  f.txtReason.UserText("Dropped");
  f.chkManual.UserClick(1);
  EXPECT_FALSE(f.txtReason.enabled);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='REASON.VOIDS' AND FieldIndex=3"), "1");
  ASSERT_EQ(f.lstReasons.entries.size(), 1u);
  EXPECT_EQ(f.lstReasons.entries[0].columns[0], "3 Dropped");
  EXPECT_NE(Script("QuilSysValues.SQL").find("VALUES ('REASON.VOIDS', 3, 1, 0.000000, 'Dropped')"), std::string::npos);
  f.optReasonType[1]->UserClick(1);
  EXPECT_EQ(f.ReasonType(), "REFUNDS");
  EXPECT_EQ(f.optReasonType[0]->value, 0);
  ASSERT_EQ(f.lstReasons.entries.size(), 1u);
  EXPECT_EQ(f.lstReasons.entries[0].columns[0], "12Faulty");
  EXPECT_EQ(f.txtReason.text, "Faulty");
  EXPECT_TRUE(f.txtReason.enabled);
  EXPECT_EQ(frmMiscellaneous1Form::ReasonKey(6), std::string("NOSALES"));
}

TEST_F(MiscellaneousTest, ClosingAsksAboutAnEditAndAUserWithoutTheRightIsRefused) {
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('EAN', 21, '21PPPPPCCCCC')");
  struct Case {
    int answer;
    bool closes;
    const char* stored;
  } cases[] = {{IDCANCEL, false, "21PPPPPCCCCC"}, {IDNO, true, "21PPPPPCCCCC"}, {IDYES, true, "21PPPPCCCCCC"}};
  for (const Case& c : cases) {
    frmMiscellaneous1Form f;
    EXPECT_EQ(f.txtNewEAN.text, "21PPPPPCCCCC");
    f.txtNewEAN.UserText("21PPPPCCCCCC");
    prompter.boxes.clear();
    prompter.answers = {c.answer};
    EXPECT_EQ(f.Unload(), c.closes) << c.answer;
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
    EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='EAN' AND FieldIndex=21"), c.stored);
    Exec("UPDATE SysValues SET sValue='21PPPPPCCCCC' WHERE FieldName='EAN' AND FieldIndex=21");
  }
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('viewer', '', 'Viewer')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1) VALUES ('Viewer', 'Miscellaneous', 1)");
  ASSERT_TRUE(db->LoginDo0("viewer", ""));
  frmMiscellaneous1Form f;
  const std::string before = Script("QuilSysValues.SQL");
  prompter.boxes.clear();
  f.CommandClick(2);
  f.txtNewEAN.UserText("21PPPCCCCCCC");
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"You are not authorized\rfor this operation",
                                                      "You are not authorized\rfor this operation"}));
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='EAN' AND FieldIndex=21"), "21PPPPPCCCCC");
  EXPECT_EQ(Script("QuilSysValues.SQL"), before);
}

}  // namespace
}  // namespace brenlo::manager::test
