// The loyalty scheme editor over a real database of a temporary root: the payment rule as the tills
// read it and as the editor stores it, the card-number padding, the action types and the five
// subtotal promotions, a new scheme's defaults, the staff-card rule, the external-scheme note, the
// January copy and the delete that closes the form.
#include <string>
#include <vector>

#include "manager/offers/clsLoyalty5.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// "D" lists the methods refused and "A" the ones allowed, so "D," allows all and "A," none.
// Numbers are compared whole: "D,12," refuses 12 and still allows 1. An empty rule allows, while
// an unknown letter refuses.
TEST(LoyaltyRules, PaymentRuleReadAndWritten) {
  const struct {
    const char* rule;
    int32_t method;
    bool allowed;
  } cases[] = {
      {"", 1, true},         {"D,", 3, true},        {"D,2,5,", 2, false}, {"D,2,5,", 3, true},  {"D,12,", 1, true},
      {"D,12,", 12, false},  {"A,1,2,", 1, true},    {"A,1,2,", 3, false}, {"A,", 4, false},   {"X,2,", 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LoyaltyPaymentAllowed(c.rule, c.method), c.allowed) << c.rule << " " << c.method;
  // Rules are written in the refusing form, with a comma after every number. Limits are filled
  // with zeros on the left to 19 digits; a text already that long or longer comes back unchanged.
  EXPECT_EQ(LoyaltyPaymentRule({}), "D,");
  EXPECT_EQ(LoyaltyPaymentRule({2, 5}), "D,2,5,");
  EXPECT_EQ(LoyaltyPaddedLimit(""), std::string(19, '0'));
  EXPECT_EQ(LoyaltyPaddedLimit("12345"), std::string(14, '0') + "12345");
  EXPECT_EQ(LoyaltyPaddedLimit(std::string(19, '7')), std::string(19, '7'));
  EXPECT_EQ(LoyaltyPaddedLimit(std::string(20, '7')), std::string(20, '7'));
}

// Gives every test the same small set of rows: payment methods 1 to 6, promotions 1 to 7 and the
// staff scheme 2. Promotion 3 alone has Usage 1, which keeps it off the subtotal list. The
// expected rules and ticks below depend on these numbers.
class LoyaltyTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the statements after it need its database.
    FrameSessionTest::SetUp();
    Exec("DELETE FROM PayMeths");
    for (int n = 1; n <= 6; ++n)
      Exec("INSERT INTO PayMeths (PymNo, Name) VALUES (" + std::to_string(n) + ", 'Method " + std::to_string(n) + "')");
    Exec("DELETE FROM Promos");
    for (int n = 1; n <= 7; ++n)
      Exec("INSERT INTO Promos (PromNo, Description, [Usage]) VALUES (" + std::to_string(n) + ", 'Promo " + std::to_string(n) +
           "', " + (n == 3 ? "1" : "2") + ")");
    Exec("DELETE FROM Loyalty5");
    Exec("INSERT INTO Loyalty5 (SchemeNo, Name, StaffCard, StaffCreditEnable) VALUES (2, 'Staff', 1, 1)");
  }
  frmLoyalty5Form& Show(int n) { return Open<clsLoyalty5>("ID_Loyalty", std::to_string(n)).Scheme(); }
  // Returns the keys in list order, so the comparisons below check order as well as content.
  static std::vector<std::string> Ticked(const BoundControl& list) {
    std::vector<std::string> keys;
    for (const CheckListEntry& e : list.entries)
      if (e.ticked) keys.push_back(e.key);
    return keys;
  }
};

// The commands go by index: 0 asks for a new number, 1 stores, 2 deletes and 4 cancels. Number 2
// is taken by the set-up's scheme and must be refused before 3 is accepted.
TEST_F(LoyaltyTest, ANewSchemeStartsFromTheDefaultsAndIsStoredPadded) {
  frmLoyalty5Form& f = Show(2);
  prompter.numbers = {2};
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes.back(), "Scheme 2 already exists");
  prompter.numbers = {3};
  f.CommandClick(0);
  EXPECT_EQ(f.labSchemeNo.text, "3");
  EXPECT_EQ(f.txtLowerID.text, "99999999999999");
  EXPECT_EQ(f.chkActive.value, 1);
  EXPECT_EQ(Ticked(f.lvPayPermissions).size(), 6u) << "every method allowed";
  f.CommandClick(1);
  // The form shows 14 nines; the stored limits have five zeros before them to make 19 digits. All
  // methods ticked is stored as "D,", a refusal of none.
  EXPECT_EQ(Q("SELECT LowerID || '|' || UpperID || '|' || PaymentPermissions || '|' || Active FROM Loyalty5 WHERE SchemeNo=3"),
            "0000099999999999999|0000099999999999999|D,|1");
  EXPECT_NE(Script("QuilLoyalty5.SQL").find("INSERT Loyalty5"), std::string::npos);
  // Two methods refused, a lower limit typed short; then Set all and Cancel leave the stored rule.
  frmLoyalty5Form& g = Show(3);
  // UserTick takes a position counted from 0, so 1 and 4 are the methods P2 and P5, and the stored
  // rule becomes "D,2,5,".
  g.lvPayPermissions.UserTick(1, false);
  g.lvPayPermissions.UserTick(4, false);
  g.txtLowerID.UserText("12345");
  g.CommandClick(1);
  EXPECT_EQ(Q("SELECT LowerID || '|' || PaymentPermissions FROM Loyalty5 WHERE SchemeNo=3"), std::string(14, '0') + "12345|D,2,5,");
  EXPECT_EQ(Ticked(g.lvPayPermissions), (std::vector<std::string>{"P1", "P3", "P4", "P6"}));
  // Set all changes the ticks on the form only; Cancel must bring back the four that match the
  // stored rule.
  g.cmdPaymentsSetAll.UserPress();
  g.CommandClick(4);
  EXPECT_EQ(Q("SELECT PaymentPermissions FROM Loyalty5 WHERE SchemeNo=3"), "D,2,5,");
  EXPECT_EQ(Ticked(g.lvPayPermissions).size(), 4u);
  g.cmdPaymentsClearAll.UserPress();
  g.CommandClick(1);
  // Nothing ticked is stored as a refusal naming all six methods, not as an empty allow list.
  EXPECT_EQ(Q("SELECT PaymentPermissions FROM Loyalty5 WHERE SchemeNo=3"), "D,1,2,3,4,5,6,");
}

// Allowing 1 and 2 out of six methods is the same as refusing 3 to 6. Storing the form without
// touching a tick must turn the one form into the other and keep the meaning.
TEST_F(LoyaltyTest, AStoredAllowListTicksExactlyItsMethodsAndIsStoredAsARefusal) {
  Exec("UPDATE Loyalty5 SET PaymentPermissions='A,1,2,' WHERE SchemeNo=2");
  frmLoyalty5Form& f = Show(2);
  EXPECT_EQ(Ticked(f.lvPayPermissions), (std::vector<std::string>{"P1", "P2"}));
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT PaymentPermissions FROM Loyalty5 WHERE SchemeNo=2"), "D,3,4,5,6,");
  // A NULL rule allows every method; the close writes "D," and so asks.
  Exec("UPDATE Loyalty5 SET PaymentPermissions=NULL WHERE SchemeNo=2");
  frmLoyalty5Form& again = Show(2);
  prompter.boxes.clear();
  prompter.answers = {IDNO};
  // After No the form still unloads, and the row keeps its null, which Q returns as the text
  // "NULL".
  EXPECT_TRUE(again.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT PaymentPermissions FROM Loyalty5 WHERE SchemeNo=2"), "NULL");
}

// Each type is written to the row and the form opened anew, so the test covers what is shown on
// loading. Promotion stays 4 throughout, and its meaning changes with the type.
TEST_F(LoyaltyTest, ActionTypesShowTheirListAndFiveSubtotalPromotionsAreStoredInOrder) {
  const struct {
    int type;
    const char* label;
    bool promo, band, promos;
  } cases[] = {{0, "", false, false, false},
               {1, "Promotion:", true, false, false},
               {2, "Promotion:", true, false, false},
               {3, "Price Band:", false, true, false},
               {4, "", false, false, true}};
  for (const auto& c : cases) {
    Exec("UPDATE Loyalty5 SET PromoType=" + std::to_string(c.type) + ", Promotion=4 WHERE SchemeNo=2");
    frmLoyalty5Form& f = Show(2);
    EXPECT_EQ(f.labLoyAction.text, c.label) << c.type;
    EXPECT_EQ(f.dcPromo.visible, c.promo) << c.type;
    EXPECT_EQ(f.dcPriceBand.visible, c.band) << c.type;
    EXPECT_EQ(f.lvPromos.visible, c.promos) << c.type;
    // The stored band counts from 0, so 4 appears as "Price Band 5".
    if (c.type == 3) {
      EXPECT_EQ(f.dcPriceBand.text, "Price Band 5");
    }
  }
  // Type 4: the subtotal promotions (3 is for items only and not offered); a sixth tick clears the last.
  frmLoyalty5Form& f = Show(2);
  EXPECT_EQ(Ticked(f.lvPromos), std::vector<std::string>{"L4"});
  // -1 means the list has no such entry.
  EXPECT_EQ(f.lvPromos.FindEntry("L3"), -1);
  // L4 is already ticked from the row, so L1, L2, L5 and L6 fill the five places and L7 is the
  // sixth, which is cleared again.
  for (const char* key : {"L1", "L2", "L5", "L6", "L7"}) f.lvPromos.UserTick(f.lvPromos.FindEntry(key), true);
  EXPECT_EQ(Ticked(f.lvPromos), (std::vector<std::string>{"L1", "L2", "L4", "L5", "L6"}));
  f.lvPromos.UserTick(f.lvPromos.FindEntry("L1"), false);
  f.lvPromos.UserTick(f.lvPromos.FindEntry("L2"), false);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Promotion || ',' || Promotion2 || ',' || Promotion3 || ',' || Promotion4 || ',' || Promotion5 FROM Loyalty5 "
              "WHERE SchemeNo=2"),
            "4,5,6,0,0");
}

// Works through one scheme in sequence; the later steps rely on the rows left by the earlier ones.
TEST_F(LoyaltyTest, StaffCardExternalSchemesJanuaryAndDelete) {
  frmLoyalty5Form& f = Show(2);
  EXPECT_TRUE(f.tabs.Offered("Limits"));
  EXPECT_TRUE(f.chkStaffCreditEnable.enabled);
  f.chkStaffCard.UserClick(0);
  EXPECT_FALSE(f.tabs.Offered("Limits"));
  EXPECT_FALSE(f.chkStaffCreditEnable.enabled);
  EXPECT_EQ(f.chkStaffCreditEnable.value, 1) << "disabled, not cleared";
  f.chkStaffCard.UserClick(1);
  // The index is the month's number, so 1 is January and matches LimitMonth1.
  f.txtLimitMonth[1]->UserText("250");
  // The copy asks first. After No, July still shows "0"; after Yes, months 7 and 12 are stored
  // with January's 250.
  prompter.answers = {IDNO};
  f.cmdJanToAll.UserPress();
  EXPECT_EQ(f.txtLimitMonth[7]->text, "0");
  prompter.answers = {IDYES};
  f.cmdJanToAll.UserPress();
  f.CommandClick(1);
  // The casts to INT keep the comparison free of how the amounts are formatted.
  EXPECT_EQ(Q("SELECT CAST(LimitMonth1 AS INT) || ',' || CAST(LimitMonth7 AS INT) || ',' || CAST(LimitMonth12 AS INT) FROM Loyalty5 "
              "WHERE SchemeNo=2"),
            "250,250,250");
  // With an external system choosing the scheme the card range gives way to the note; Active stays.
  frame->ToolDo("ID_XInterface");   // makes the system settings row
  // An update needs an existing row, so this has to follow the command above. The form is then
  // opened again to pick up the new mode.
  Exec("UPDATE CfgSys SET LoyaltyBenefitsMode=1");
  Exec("INSERT INTO Loyalty5 (SchemeNo, Name) VALUES (5, 'Other')");
  frmLoyalty5Form& external = Show(2);
  EXPECT_FALSE(external.txtLowerID.visible);
  EXPECT_TRUE(external.labSchemeExternal.visible);
  EXPECT_TRUE(external.chkActive.visible);
  // Delete: No keeps the row and the form; Yes removes the row.
  prompter.answers = {IDNO};
  external.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Loyalty5 WHERE SchemeNo=2"), "1");
  prompter.answers = {IDYES};
  external.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Loyalty5 WHERE SchemeNo=2"), "0");
}

}  // namespace
}  // namespace brenlo::manager::test
