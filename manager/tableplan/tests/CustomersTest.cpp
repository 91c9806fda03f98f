// The customers' editor over a real database of a temporary root, in both numbering modes: the list
// per mode and filter, the first row, the number checks of mode 1, the number the database gives in
// mode 0, the credit limit default, the name line, Delete of an unsaved customer, Restore after
// Delete, and the filter button.
#include "db/KWDB8.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/sysconfig/SysConfigFamily.h"
#include "manager/tableplan/clsCustomers.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Drives the customers' editor through the main frame as a user would, by opening it, typing into
// controls and pressing command buttons, and then checks the database, the prompts and the script
// text. Mode 0 works on table Customers, which numbers its own rows, and mode 1 on Customers2,
// where the user types the number. The helpers switch the mode, read the grid's list and insert
// customers with fixed numbers. CommandClick takes 0 for New, 1 for save, 2 for Delete and 3 for
// Restore.
class CustomersTest : public FrameSessionTest {
 protected:
  void TearDown() override {
    // The mode is kept in module-wide state and could otherwise carry over into the next test.
    SetMode(0);
    FrameSessionTest::TearDown();
  }
  // The session's numbering mode, as connecting sets it from the system settings.
  void SetMode(int mode) {
    Module1().CustomersMode = static_cast<int16_t>(mode);
    Module1().CustomersTableName = mode == 0 ? "Customers" : "Customers2";
    CustomersSetMode(mode);
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    // No list gives an empty result, the same as a list without rows. The rows come in grid order,
    // so comparing the result checks the sorting too.
    if (!grid.list) return out;
    for (grid.list->MoveFirst(); !grid.list->IsEOF(); grid.list->MoveNext())
      out.push_back(grid.list->Get("ID").AsText() + " " + grid.list->Get("LastName").AsText());
    return out;
  }
  // A customer of mode 0 under a number of its own.
  void AddNumbered(int id, const std::string& last, int active = 1) {
    // An identity column takes a given number only while IDENTITY_INSERT is on, and it is switched
    // off again so that later inserts get their numbers from the database. The name goes between
    // quotes as it is, so it must not contain a single quote.
    Exec("SET IDENTITY_INSERT Customers ON INSERT INTO Customers (ID, LastName, Active) VALUES (" + std::to_string(id) +
         ", '" + last + "', " + std::to_string(active) + ") SET IDENTITY_INSERT Customers OFF");
  }
};

TEST_F(CustomersTest, TheListFollowsTheModeAndTheFilterAndIsNeverEmpty) {
  Exec("DELETE FROM Customers");
  AddNumbered(5, "Zeta", 0);
  Exec("INSERT INTO Customers2 (ID, LastName, Active) VALUES (8, 'Ames', 0)");
  struct Case {
    int mode;
    bool all;
    std::vector<std::string> listed;
  } cases[] = {
      // Only an inactive customer: the first row is added beside it, unscripted.
      {0, false, {"6 Default Customer"}},
      {0, true, {"6 Default Customer", "5 Zeta"}},
      {1, false, {"1 "}},
      {1, true, {"1 ", "8 Ames"}},
  };
  // The cases share one database and depend on their order. Customer 5 exists, so the default
  // customer added in the first case gets 6, and the second case finds it there. In mode 1 the
  // first row is number 1 with an empty last name, hence "1 " with its trailing blank.
  for (const Case& c : cases) {
    SetMode(c.mode);
    frame->CustomersAll = c.all;
    frame->ToolDo("ID_Customers");
    ASSERT_NE(frame->Current(), nullptr);
    EXPECT_EQ(frame->Current()->PermitCategory(), "Customers");
    EXPECT_EQ(Listed(), c.listed) << c.mode << " " << c.all;
  }
  EXPECT_EQ(Script("QuilCustomers.SQL"), "");
  // Mode 1 with only an inactive customer 1: it cannot be added again, and the list stays empty.
  Exec("DELETE FROM Customers2");
  Exec("INSERT INTO Customers2 (ID, LastName, Active) VALUES (1, 'Old', 0)");
  SetMode(1);
  frame->CustomersAll = false;
  frame->ToolDo("ID_Customers");
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Customers2"), "1");
}

TEST_F(CustomersTest, UserNumbersAreAskedForAndCheckedBeforeTheSave) {
  SetMode(1);
  Exec("INSERT INTO Customers2 (ID, LastName) VALUES (57, 'Jones')");
  // The row must exist first: an UPDATE that matches no row changes nothing and reports no error.
  EnsureSystemRow();
  Exec("UPDATE CfgSys SET CustomerCreditLimitDefault=50 WHERE Numb=1");
  clsCustomers& customers = Open<clsCustomers>("ID_Customers", "57");
  frmCustomerForm& f = customers.Customer();
  EXPECT_EQ(f.labMode.text, "User ID Mode");
  EXPECT_FALSE(f.txtID.enabled) << "a stored customer keeps its number";
  std::vector<std::string> focused;
  f.focus = [&](const std::string& name) { focused.push_back(name); };
  f.CommandClick(0);
  EXPECT_TRUE(f.txtID.enabled);
  EXPECT_EQ(focused, std::vector<std::string>{"txtID"});
  EXPECT_EQ(f.txtCreditLimit.text, "50");
  EXPECT_EQ(f.chkActive.value, 1) << "the table's defaults at once";
  struct Step {
    const char* number;
    std::vector<std::string> boxes;
    bool saved;
  } steps[] = {
      {"", {"Customer ID not entered"}, false},
      {"57", {"Customer 57 already exists"}, false},
      {"0", {}, true},
  };
  // All steps work on the same unsaved customer: a refused save leaves it open for the next
  // number. The last step shows that 0 is a valid number and is not taken for an empty field.
  for (const Step& s : steps) {
    prompter.boxes.clear();
    f.txtID.UserText(s.number);
    f.txtLastName.UserText("Smith");
    f.CommandClick(1);
    EXPECT_EQ(prompter.boxes, s.boxes) << s.number;
    EXPECT_EQ(Q("SELECT COUNT(*) FROM Customers2 WHERE LastName='Smith'"), s.saved ? "1" : "0");
  }
  EXPECT_EQ(Q("SELECT CreditLimit FROM Customers2 WHERE ID=0"), "50");
  EXPECT_FALSE(f.txtID.enabled);
  EXPECT_NE(Script("QuilCustomers.SQL").find("INSERT Customers2"), std::string::npos) << Script("QuilCustomers.SQL");
}

TEST_F(CustomersTest, TheDatabaseNumberIsTheOneScriptedAndRestoreKeepsIt) {
  AddNumbered(57, "Brown");
  clsCustomers& customers = Open<clsCustomers>("ID_Customers", "57");
  frmCustomerForm& f = customers.Customer();
  EXPECT_EQ(f.labMode.text, "Auto ID Mode");
  f.CommandClick(0);
  EXPECT_FALSE(f.txtID.enabled);
  f.txtLastName.UserText("Smith");
  f.CommandClick(1);
  const std::string id = Q("SELECT ID FROM Customers WHERE LastName='Smith'");
  // The insert of 57 moved the identity on, so the next customer gets 58.
  EXPECT_EQ(id, "58");
  const std::string script = Script("QuilCustomers.SQL");
  EXPECT_NE(script.find(" VALUES (58, 'Smith'"), std::string::npos) << script;
  EXPECT_NE(script.find("SET IDENTITY_INSERT Customers ON"), std::string::npos);
  // Deleted and restored: the customer comes back under the next number, every other column kept.
  Open<clsCustomers>("ID_Customers", "57");
  Exec("UPDATE Customers SET Tel1='0123' WHERE ID=57");
  // Tel1 was changed behind the editor's back, so the customer is opened again to read it before
  // Delete.
  clsCustomers& again = Open<clsCustomers>("ID_Customers", "57");
  // Answers the question that Delete asks; it has to be queued before the click.
  prompter.answers = {IDYES};
  again.Customer().CommandClick(2);
  EXPECT_NE(Script("QuilCustomers.SQL").find("DELETE FROM Customers WHERE [ID]=57\r\n--->GO\r\n"), std::string::npos);
  again.Customer().CommandClick(3);
  // 58 went to Smith, so the restored customer gets 59, and Tel1 shows that the other columns came
  // back with it.
  EXPECT_EQ(Q("SELECT ID || '|' || Tel1 FROM Customers WHERE LastName='Brown'"), "59|0123");
}

TEST_F(CustomersTest, DeleteOnAnUnsavedCustomerDropsOnlyIt) {
  AddNumbered(57, "Brown");
  AddNumbered(60, "Green");
  clsCustomers& customers = Open<clsCustomers>("ID_Customers", "57");
  frmCustomerForm& f = customers.Customer();
  f.CommandClick(0);
  f.txtLastName.UserText("Nobody");
  prompter.boxes.clear();
  f.CommandClick(2);
  // The message is evaluated only when the check fails, and then there is a first box to print.
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0];
  // Two stored customers are there so that deleting either of them by mistake would show in the
  // count.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Customers WHERE ID IN (57, 60)"), "2");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Customers WHERE LastName='Nobody'"), "0");
  EXPECT_EQ(f.txtLastName.text, "Brown") << "the customer shown before";
  EXPECT_EQ(customers.TabOp(), "update");
  EXPECT_EQ(Script("QuilCustomers.SQL"), "");
}

TEST_F(CustomersTest, TheNameLineFollowsTitleAndNames) {
  AddNumbered(57, "Brown");
  clsCustomers& customers = Open<clsCustomers>("ID_Customers", "57");
  frmCustomerForm& f = customers.Customer();
  EXPECT_EQ(f.labNameComposite.text, "  Brown") << "no title: the line begins with a blank";
  // Stops the test here if there is no list, since the next lines dereference it.
  ASSERT_NE(f.dcTitle.list, nullptr);
  EXPECT_EQ(f.dcTitle.list->Count(), 7);
  f.dcTitle.UserPick(f.dcTitle.list->Find(Variant::FromText("Dr")));
  f.txtFirstName.UserText("Ann");
  EXPECT_EQ(f.labNameComposite.text, "Dr Ann Brown");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Title FROM Customers WHERE ID=57"), "Dr");
  f.dcTitle.UserPick(0);
  f.CommandClick(1);
  // The brackets tell an empty title from NULL: joining NULL would give NULL and not "[]".
  EXPECT_EQ(Q("SELECT '[' || Title || ']' FROM Customers WHERE ID=57"), "[]");
}

TEST_F(CustomersTest, TheFilterButtonListsAllCustomersOrTheActiveOnes) {
  AddNumbered(57, "Brown");
  AddNumbered(58, "Grey", 0);
  clsCustomers& customers = Open<clsCustomers>("ID_Customers", "57");
  EXPECT_EQ(customers.Customer().btnActive.text, "Show all");
  // Brown and one more active customer; Grey is inactive and left out.
  EXPECT_EQ(Listed().size(), 2u);
  customers.Customer().btnActive.UserPress();
  EXPECT_TRUE(frame->CustomersAll);
  // The frame is asked again for the adapter after the press, and the cast proves that the
  // customers' editor is still the one shown.
  auto* now = dynamic_cast<clsCustomers*>(frame->Current());
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(Listed().size(), 3u) << "the inactive customer too";
  clsCustomers& shown = Open<clsCustomers>("ID_Customers", "58");
  EXPECT_EQ(shown.Customer().txtLastName.text, "Grey");
  EXPECT_EQ(shown.Customer().btnActive.text, "Show active only");
  shown.Customer().btnActive.UserPress();
  EXPECT_FALSE(frame->CustomersAll);
  EXPECT_EQ(Listed().size(), 2u);
}

}  // namespace
}  // namespace brenlo::manager::test
