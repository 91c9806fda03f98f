// The user list and editor: the users database while the list is open, the save checks, the built-in
// administrator, deletes, and no change script.
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/users/clsUsers.h"
#include "manager/shell/ui/frmUser.h"
#include "manager/shell/tests/WindowSupport.h"

#include <QTest>
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Every test starts with the user list already open, because SetUp runs ID_Users through the
// frame. A fatal assertion in SetUp keeps the test body from running, so the bodies use the
// pointer without checking it.
class UsersTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    frame->ToolDo("ID_Users");
    ASSERT_NE(frame->Current(), nullptr);
    users = dynamic_cast<clsUsers*>(frame->Current());
    ASSERT_NE(users, nullptr);
  }
  // The condition is pasted into the SQL as it stands, so a caller quotes its own values. The
  // table is named with its database, so the count does not depend on which database is current.
  long Count(const std::string& where) {
    return Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM BRENLOQUIL..Users WHERE " + where).AsI4();
  }
  // Sets the selection first, since OpenSelectedRow takes no argument and works from the grid's
  // state. Bookmarks count from 1 here: with 'zed' added, 1 is 'ko' and 2 is 'zed'.
  void Open(long bookmark) {
    grid.selectedBand = 0;
    grid.selectedBookmark = bookmark;
    frame->OpenSelectedRow();
  }
  // Not owned: it points at the frame's current object, so a test that runs ID_Users again must
  // fetch it again.
  clsUsers* users = nullptr;
};

TEST_F(UsersTest, ListOnTheUsersDatabaseAndBack) {
  EXPECT_EQ(db->Name(), "BRENLOQUIL");
  ASSERT_TRUE(grid.list);
  grid.list->MoveFirst();
  EXPECT_EQ(grid.list->Get("UserName").AsText(), "ko");
  EXPECT_EQ(grid.ColumnTag(0, 0), "K");
  // Clearing the frame ends the use of the users database, and the session's own one is current
  // again.
  frame->ToolDo("ID_ClearAll");
  EXPECT_EQ(db->Name(), "BRENLODB81");
}

TEST_F(UsersTest, NewUsersAndTheSaveChecks) {
  UserEditor& e = users->Editor();
  e.New();
  EXPECT_EQ(e.UserName, "Enter name here");
  EXPECT_TRUE(e.UserNameEnabled);
  e.UserName = "anna";
  e.Password0 = "abc";
  // Differs from the first entry in its last letter only, so the save must stop at the comparison.
  e.Password1 = "abd";
  prompter.boxes.clear();
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Password entries do not match each other"});
  // Two empty entries match, so an empty password is accepted and stored as such.
  e.Password0 = e.Password1 = "";
  e.Profile = "Administrator";
  EXPECT_TRUE(e.Save());
  EXPECT_EQ(Count("UserName='anna' AND Password=''"), 1);
  EXPECT_EQ(Count("UserName='Default'"), 0);
  e.New();
  e.UserName = "ko";
  prompter.boxes.clear();
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"User 'ko' already exists"});
  e.Cancel();
  frame->ToolDo("ID_ClearAll");
  // Tried only after the list is closed, when the session is back on its own database; the empty
  // password must work for a login as well.
  EXPECT_TRUE(db->LoginDo0("anna", ""));
  // Users never travel to the tills.
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Path("UPDSQL/NOW"), "QuilUsers.SQL"), "");
}

// "New" after an existing user was shown: no password of that user is carried over, so saving an existing
// name is refused for the name, not for the passwords.
TEST_F(UsersTest, NewAfterAUserStartsWithBothPasswordBoxesEmpty) {
  // The row goes in by SQL after SetUp opened the list, so the list is opened again before row 2
  // is selected.
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('zed', 'pw', 'Administrator')");
  frame->ToolDo("ID_Users");
  users = dynamic_cast<clsUsers*>(frame->Current());
  Open(2);   // zed
  UserEditor& e = users->Editor();
  ASSERT_EQ(e.UserName, "zed");
  ASSERT_EQ(e.Password0, "pw");
  ASSERT_EQ(e.Password1, "pw");
  e.New();
  EXPECT_EQ(e.Password0, "");
  EXPECT_EQ(e.Password1, "");
  // With 'pw' left in just one box, this save would report the mismatch instead of the taken name.
  e.UserName = "ko";
  prompter.boxes.clear();
  EXPECT_FALSE(e.Save());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"User 'ko' already exists"});
  e.Cancel();
}

TEST_F(UsersTest, TheAdministratorKeepsItsProfileAndDeletesAsk) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('zed', 'pw', 'Administrator')");
  frame->ToolDo("ID_Users");
  users = dynamic_cast<clsUsers*>(frame->Current());
  Open(1);   // ko
  UserEditor& e = users->Editor();
  EXPECT_EQ(e.UserName, "ko");
  EXPECT_FALSE(e.ProfileEnabled);
  EXPECT_FALSE(e.UserNameEnabled);
  Open(2);   // zed
  EXPECT_EQ(e.UserName, "zed");
  EXPECT_EQ(e.Password1, "pw");
  EXPECT_TRUE(e.ProfileEnabled);
  prompter.boxes.clear();
  // One answer for the first question: No keeps the row. The second Delete gets no refusal and
  // removes it.
  prompter.answers = {IDNO};
  e.Delete();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
  EXPECT_EQ(Count("UserName='zed'"), 1);
  Open(2);
  e.Delete();
  EXPECT_EQ(Count("UserName='zed'"), 0);
}

TEST_F(UsersTest, TheWindowMasksAndLimitsThePasswords) {
  // Qt needs the application object before any widget is made.
  TestApplication();
  Open(1);
  frmUser form(users->Editor());
  form.show();
  EXPECT_EQ(form.txtUserName->text(), "ko");
  EXPECT_FALSE(form.txtUserName->isEnabled());
  EXPECT_FALSE(form.dcUserProfile->isEnabled());
  EXPECT_EQ(form.txtPassword[0]->echoMode(), QLineEdit::Password);
  // Emptied first, so that a password already shown cannot use up some of the ten places.
  form.txtPassword[0]->clear();
  QTest::keyClicks(form.txtPassword[0], "12345678901");
  EXPECT_EQ(form.txtPassword[0]->text(), "1234567890");   // the eleventh character is refused
  QTest::mouseClick(form.cmdCommands[0], Qt::LeftButton);  // New
  EXPECT_TRUE(form.txtUserName->isEnabled());
  EXPECT_EQ(form.txtUserName->text(), "Enter name here");
  EXPECT_EQ(form.cmdCommands[2]->property("tag").toString(), "delete");
}

}  // namespace
}  // namespace brenlo::manager::test
