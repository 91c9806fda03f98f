// The profile list and editor: new, rename (whole or not at all), delete, allow and clear all, copy,
// ticking permits in the grid, and the users database while the list is open.
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/users/clsUserProfiles.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class ProfilesTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    frame->ToolDo("ID_UserProfiles");
    profiles = dynamic_cast<clsUserProfiles*>(frame->Current());
    ASSERT_NE(profiles, nullptr);
  }
  long Count(const std::string& where) {
    return Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM BRENLOQUIL..UserProfiles WHERE " + where).AsI4();
  }
  ProfileEditor& E() { return profiles->Editor(); }
  void MakeProfile(const std::string& name) {
    E().New();
    E().ProfileName = name;
    ASSERT_TRUE(E().Save());
  }
  clsUserProfiles* profiles = nullptr;
};

TEST_F(ProfilesTest, NewProfileTakesTheAdministratorsCategories) {
  EXPECT_EQ(db->Name(), "BRENLOQUIL");
  EXPECT_EQ(grid.BandCount(), 2);
  MakeProfile("Clerk");
  EXPECT_EQ(Count("ProfileName='Clerk'"), 28);
  EXPECT_EQ(Count("ProfileName='Clerk' AND Editable<>0 AND IParam1=0 AND Permit1=0 AND Permit12=0"), 28);
  E().AllowAll(true);
  EXPECT_EQ(Count("ProfileName='Clerk' AND Permit1<>0 AND Permit6<>0 AND Permit12<>0"), 28);
  E().AllowAll(false);
  EXPECT_EQ(Count("ProfileName='Clerk' AND Permit12<>0"), 0);
  frame->ToolDo("ID_ClearAll");
  EXPECT_EQ(db->Name(), "BRENLODB81");
}

TEST_F(ProfilesTest, RenameWholeOrNotAtAll) {
  MakeProfile("Clerk");
  MakeProfile("Waiter");
  ado::Recordset row;
  row.Open("SELECT * FROM UserProfiles WHERE ProfileName='Clerk'", *Module1().SharedConnection);
  E().DetailShow(&row);
  EXPECT_TRUE(E().NameEnabled);
  E().ProfileName = "Cashier";
  ASSERT_TRUE(E().Save());
  EXPECT_EQ(Count("ProfileName='Cashier'"), 28);
  EXPECT_EQ(Count("ProfileName='Clerk'"), 0);
  // Onto another profile's name: the database's key error, and every row keeps its old name.
  ado::Recordset again;
  again.Open("SELECT * FROM UserProfiles WHERE ProfileName='Cashier'", *Module1().SharedConnection);
  E().DetailShow(&again);
  E().ProfileName = "Waiter";
  prompter.boxes.clear();
  EXPECT_FALSE(E().Save());
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].rfind("ProfUpdate: ", 0), 0u);
  EXPECT_EQ(Count("ProfileName='Cashier'"), 28);
  EXPECT_EQ(Count("ProfileName='Waiter'"), 28);
  // The administrator's rows may not be altered.
  ado::Recordset admin;
  admin.Open("SELECT * FROM UserProfiles WHERE ProfileName='Administrator'", *Module1().SharedConnection);
  E().DetailShow(&admin);
  EXPECT_FALSE(E().NameEnabled);
  prompter.boxes.clear();
  EXPECT_FALSE(E().Save());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Record may not be altered"});
}

TEST_F(ProfilesTest, DeleteOnlyUnusedProfilesAndOnlyTheirRows) {
  MakeProfile("x' OR ''='");
  MakeProfile("Kept");
  E().Delete();
  EXPECT_EQ(Count("ProfileName='Kept'"), 0);
  ado::Recordset odd;
  odd.Open("SELECT * FROM UserProfiles WHERE ProfileName='x'' OR ''''='''", *Module1().SharedConnection);
  E().DetailShow(&odd);
  E().Delete();
  EXPECT_EQ(Count("ProfileName='x'' OR ''''='''"), 0);
  EXPECT_EQ(Count("ProfileName='Administrator'"), 28);   // the name deleted only its own rows
  ado::Recordset admin;
  admin.Open("SELECT * FROM UserProfiles WHERE ProfileName='Administrator'", *Module1().SharedConnection);
  E().DetailShow(&admin);
  prompter.boxes.clear();
  E().Delete();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"There are still Users with this profile.\rModify them first."});
  EXPECT_EQ(Count("ProfileName='Administrator'"), 28);
}

TEST_F(ProfilesTest, CopyFromAnotherProfile) {
  MakeProfile("Clerk");
  prompter.boxes.clear();
  E().CopyFrom = "  ";
  E().CopyPermissions();
  E().CopyFrom = "Clerk";
  E().CopyPermissions();
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"You must choose a profile to copy from", "Copy all Permissions from profile 'Clerk'",
                                                      "You must choose a different profile to copy from"}));
  E().CopyFrom = "Administrator";
  E().CopyPermissions();
  EXPECT_EQ(Count("ProfileName='Clerk' AND Permit12<>0 AND Editable<>0"), 28);
}

TEST_F(ProfilesTest, TickingPermitsInTheGridExceptTheAdministrators) {
  MakeProfile("Clerk");
  frame->ToolDo("ID_UserProfiles");
  profiles = dynamic_cast<clsUserProfiles*>(frame->Current());
  auto list = frame->Adodc1.Recordset();
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->Find("ProfileName='Clerk'"));
  frame->Adodc2.SetRecordset(list->Chapter("Chapter1"));
  grid.selectedBand = 1;
  grid.selectedBookmark = 1;
  frame->OpenSelectedRow();   // the entry adapter becomes current
  auto entries = frame->Adodc2.Recordset();
  entries->Put("Permit View", Variant::FromBool(true));
  entries->Update();
  EXPECT_EQ(Count("ProfileName='Clerk' AND Permit1<>0"), 1);
  list->MoveFirst();
  ASSERT_TRUE(list->Find("ProfileName='Administrator'"));
  frame->Adodc2.SetRecordset(list->Chapter("Chapter1"));
  auto admin = frame->Adodc2.Recordset();
  EXPECT_THROW(admin->Put("Permit View", Variant::FromBool(false)), brenlo::sql::SqlError);
  EXPECT_EQ(Count("ProfileName='Administrator' AND Permit1=0"), 0);
}

TEST_F(ProfilesTest, PermissionEditorOfOneCategory) {
  MakeProfile("Clerk");
  auto* entry = dynamic_cast<clsUserProfileEntry*>(profiles->child());
  ASSERT_NE(entry, nullptr);
  PermissionEditor& p = entry->Editor();
  auto row = [](const std::string& profile, const std::string& category) {
    auto rs = std::make_unique<ado::Recordset>();
    rs->Open("SELECT * FROM UserProfiles WHERE ProfileName=" + brenlo::sql::QuoteLiteral(profile) +
                 " AND Category=" + brenlo::sql::QuoteLiteral(category),
             *Module1().SharedConnection);
    return rs;
  };
  struct Case { const char* category; int shown; const char* fifth; bool level; } cases[] = {
      {"Products", 6, "Price Changes", false}, {"Tills", 5, "", false}, {"Deferred", 5, "Execute", false},
      {"Servers", 4, "", true},                 {"Currency", 4, "", false}, {"Lists", 5, "", false},
  };
  for (auto& c : cases) {
    auto r = row("Clerk", c.category);
    ASSERT_TRUE(p.DetailShow(r.get())) << c.category;
    int shown = 0;
    for (bool v : p.visible) shown += v ? 1 : 0;
    EXPECT_EQ(shown, c.shown) << c.category;
    if (*c.fifth) { EXPECT_EQ(p.captions[4], c.fifth); }
    EXPECT_EQ(p.levelVisible, c.level);
    EXPECT_FALSE(p.visible[6] || p.visible[7]);
  }
  // "Batch Changes" shows for every category a batch editor asks, and only there.
  for (const char* category : {"Products", "Tills", "Tables", "Rooms", "Lists", "Currency", "Servers"}) {
    auto r = row("Clerk", category);
    ASSERT_FALSE(r->IsEOF()) << category;
    ASSERT_TRUE(p.DetailShow(r.get())) << category;
    const bool batch = std::string(category) != "Currency" && std::string(category) != "Servers";
    EXPECT_EQ(p.visible[5], batch) << category;
    if (batch) { EXPECT_EQ(p.captions[5], "Batch Changes") << category; }
  }
  SetCurrentTable(entry);
  auto currency = row("Clerk", "Currency");
  p.DetailShow(currency.get());
  p.SetAll(true);
  p.Update();
  EXPECT_EQ(Count("ProfileName='Clerk' AND Category='Currency' AND Permit5<>0 AND Permit8<>0 AND Permit9=0"), 1);
  // A change, then another row: the question; Cancel keeps the old row on the form.
  p.SetPermit(0, false);
  auto tills = row("Clerk", "Tills");
  prompter.answers = {IDCANCEL};
  EXPECT_FALSE(p.DetailShow(tills.get()));
  EXPECT_EQ(p.Category, "Currency");
  p.Cancel();
  auto servers = row("Clerk", "Servers");
  p.DetailShow(servers.get());
  p.SetLevel("7");
  p.SetLevel("x");
  p.SetLevel("12");
  p.Update();
  EXPECT_EQ(Count("ProfileName='Clerk' AND Category='Servers' AND IParam1=7"), 1);
  auto admin = row("Administrator", "Products");
  p.DetailShow(admin.get());
  EXPECT_FALSE(p.Editable);
  EXPECT_EQ(p.Message, "Profile 'Administrator' cannot be edited");
  p.SetPermit(0, false);
  EXPECT_TRUE(p.Permit(0));
}

}  // namespace
}  // namespace brenlo::manager::test
