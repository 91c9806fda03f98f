// The tills' user menu buttons: the rows read into the boxes and replaced by Update in one
// transaction, their script entries, the till choice's thresholds, and the question on closing.
#include "manager/reference/frmPOSUserMenu.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class POSUserMenuTest : public FrameSessionTest {
 protected:
  void Row(int n, const std::string& value, int length, double f) {
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('USERMENU', " + std::to_string(n) +
         ", " + std::to_string(length) + ", " + std::to_string(f) + ", '" + value + "')");
  }
};

TEST_F(POSUserMenuTest, TheTillChoiceReadsByItsThresholds) {
  const std::pair<double, int> cases[] = {{0, 0}, {0.001, 0}, {0.0011, 1}, {0.5, 1}, {1, 2}, {1.5, 2}, {2, 3}, {2.5, 3}, {-1, 0}};
  for (const auto& [f, entry] : cases) EXPECT_EQ(frmPOSUserMenuForm::EntryOf(f), entry) << f;
  for (int e = 0; e < 4; ++e) EXPECT_EQ(frmPOSUserMenuForm::EntryOf(frmPOSUserMenuForm::FValueOf(e)), e);
  EXPECT_EQ(frmPOSUserMenuForm::FValueOf(-1), 0);
}

TEST_F(POSUserMenuTest, UpdateReplacesEveryRowAndScriptsTheDeletionsThenTheNewRows) {
  Row(0, "Beers/opt/pos/beers.sh", 5, 2.5);
  Row(3, "Stock", 5, 0.5);
  Row(14, "Lost", 4, 1);
  Row(-1, "Odd", 3, 1);
  frmPOSUserMenuForm f;
  EXPECT_EQ(f.labTit.text, "User defined buttons in Manager Utility Menu");
  EXPECT_EQ(f.Label1[13]->text, "14");
  EXPECT_EQ(f.txtCaption[0]->text, "Beers");
  EXPECT_EQ(f.txtCommand[0]->text, "/opt/pos/beers.sh");
  EXPECT_EQ(f.cmbTills[0]->text, "Master only");
  EXPECT_EQ(f.txtCaption[3]->text, "Stock");
  EXPECT_EQ(f.txtCommand[3]->text, "");
  EXPECT_EQ(f.cmbTills[3]->text, "Slaves only");
  EXPECT_EQ(f.cmbTills[5]->text, "None");
  EXPECT_EQ(f.txtCaption[13]->page, "13-14");
  for (int i : {0, 2, 4}) EXPECT_FALSE(f.cmdCommands[i]->enabled) << i;
  f.txtCaption[1]->UserText("Wine");
  f.txtCommand[1]->UserText("wine");
  f.cmbTills[1]->UserPick(2);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU'"), "14");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU' AND (FieldIndex<0 OR FieldIndex>13)"), "0");
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=1"), "Winewine");
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=1"), "4");
  EXPECT_EQ(Q("SELECT fValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=1"), "1.5");
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=9"), "");
  const std::string script = Script("QuilSysValues.SQL");
  const size_t lost = script.find("WHERE FieldName='USERMENU' AND FieldIndex=14");
  const size_t first = script.find("VALUES ('USERMENU', 0, 5, 2.500000, 'Beers/opt/pos/beers.sh')");
  EXPECT_NE(lost, std::string::npos) << script;
  EXPECT_NE(script.find("WHERE FieldName='USERMENU' AND FieldIndex=-1"), std::string::npos) << script;
  EXPECT_NE(first, std::string::npos) << script;
  EXPECT_LT(lost, first);
  EXPECT_NE(script.find("VALUES ('USERMENU', 13, 0, 0.000000, '')"), std::string::npos) << script;
  // Nothing changed: the save still writes the fourteen rows again.
  const size_t before = script.size();
  f.CommandClick(1);
  EXPECT_GT(Script("QuilSysValues.SQL").size(), before);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU'"), "14");
}

TEST_F(POSUserMenuTest, ARowTooLongForItsColumnIsRefusedAndNothingStored) {
  Row(0, "Beers/opt/pos/beers.sh", 5, 2.5);
  frmPOSUserMenuForm f;
  f.txtCaption[2]->UserText(std::string(60, 'c'));
  f.txtCommand[2]->UserText(std::string(91, 'x'));
  prompter.boxes.clear();
  EXPECT_FALSE(f.ButtonsSave());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Button 3: caption and command may hold 150 characters together"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU'"), "1");
  EXPECT_EQ(Script("QuilSysValues.SQL"), "");
  f.txtCommand[2]->UserText(std::string(90, 'x'));
  EXPECT_TRUE(f.ButtonsSave());
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=2"), "60");
}

// The user menu changes what every till runs: a user without the right to save it is refused.
TEST_F(POSUserMenuTest, AUserWithoutTheRightIsRefused) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('viewer', '', 'Viewer')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1) VALUES ('Viewer', 'POSUser', 1)");
  ASSERT_TRUE(db->LoginDo0("viewer", ""));
  frmPOSUserMenuForm f;
  f.txtCaption[0]->UserText("Beers");
  prompter.boxes.clear();
  EXPECT_FALSE(f.ButtonsSave());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU'"), "0");
  EXPECT_EQ(Script("QuilSysValues.SQL"), "");
}

TEST_F(POSUserMenuTest, RestoreAndClosingAskAboutEditsNotSaved) {
  Row(0, "Beers/opt/pos/beers.sh", 5, 2.5);
  {
    frmPOSUserMenuForm f;
    f.txtCaption[0]->UserText("Ales");
    f.CommandClick(3);
    EXPECT_EQ(f.txtCaption[0]->text, "Beers");
    prompter.boxes.clear();
    EXPECT_TRUE(f.Unload());
    EXPECT_TRUE(prompter.boxes.empty()) << "nothing changed: nothing asked";
  }
  struct Case {
    int answer;
    bool closes;
    const char* stored;
  } cases[] = {{IDCANCEL, false, "Beers/opt/pos/beers.sh"}, {IDNO, true, "Beers/opt/pos/beers.sh"}, {IDYES, true, "Ales/opt/pos/beers.sh"}};
  for (const Case& c : cases) {
    frmPOSUserMenuForm f;
    f.txtCaption[0]->UserText("Ales");
    prompter.boxes.clear();
    prompter.answers = {c.answer};
    EXPECT_EQ(f.Unload(), c.closes) << c.answer;
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
    EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=0"), c.stored) << c.answer;
  }
}

}  // namespace
}  // namespace brenlo::manager::test
