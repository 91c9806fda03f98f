// The profile editor's and permission editor's windows offscreen.
#include <QTest>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/frmUserProfile.h"
#include "manager/shell/users/clsUserProfiles.h"

namespace brenlo::manager::test {
namespace {

class ProfileFormsTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    TestApplication();
    frame->ToolDo("ID_UserProfiles");
    profiles = dynamic_cast<clsUserProfiles*>(frame->Current());
  }
  clsUserProfiles* profiles = nullptr;
};

TEST_F(ProfileFormsTest, EntryWindowShowsTheCategorysBoxes) {
  ASSERT_NE(profiles, nullptr);
  auto* entry = dynamic_cast<clsUserProfileEntry*>(profiles->child());
  ado::Recordset row;
  row.Open("SELECT * FROM UserProfiles WHERE ProfileName='Administrator' AND Category='Products'", *Module1().SharedConnection);
  entry->Editor().DetailShow(&row);
  frmUserProfileEntry form(entry->Editor());
  form.show();
  EXPECT_TRUE(form.chkPermit[4]->isVisible());
  EXPECT_EQ(form.chkPermit[4]->text(), "Price Changes");
  EXPECT_TRUE(form.chkPermit[5]->isVisible());
  EXPECT_FALSE(form.chkPermit[6]->isVisible());
  EXPECT_FALSE(form.framServerLevel->isVisible());
  EXPECT_TRUE(form.chkPermit[0]->isChecked());
  EXPECT_FALSE(form.chkPermit[0]->isEnabled());   // the administrator's rows are read-only
  EXPECT_EQ(form.labMsg->text(), "Profile 'Administrator' cannot be edited");
  EXPECT_EQ(form.txtServerLevel->maximum(), 9);
}

TEST_F(ProfileFormsTest, ProfileWindowMakesANewProfile) {
  ASSERT_NE(profiles, nullptr);
  frmUserProfile form(profiles->Editor());
  form.show();
  QTest::mouseClick(form.cmdCommands[0], Qt::LeftButton);   // New
  EXPECT_EQ(form.txtProfileName->text(), "New Profile");
  EXPECT_TRUE(form.txtProfileName->isEnabled());
  EXPECT_FALSE(form.cmdCopy->isEnabled());
  form.txtProfileName->setText("Bar staff");
  QTest::mouseClick(form.cmdCommands[1], Qt::LeftButton);   // Update
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM UserProfiles WHERE ProfileName='Bar staff'").AsI4(), 28);
  EXPECT_TRUE(form.cmdCopy->isEnabled());
}

}  // namespace
}  // namespace brenlo::manager::test
