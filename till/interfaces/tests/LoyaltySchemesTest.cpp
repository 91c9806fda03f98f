// The till's loyalty schemes: a card matched by format and range to one of this till's schemes, the
// scheme's benefits in the card record, refusals (two schemes, the check digit, out of range, the hot
// list), the benefits mode that takes any number, the schemes a till may use, and payment permissions.
#include "till/interfaces/LoyaltySchemes.h"

#include <string>

#include "till/opdb/TillVars.h"
#include "till/transaction/TrnRecords.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class LoyaltySchemes : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // Scheme 1: six-digit numbers 100000-199999, check digit on typed numbers, promotion 7 of kind 2,
    // macro 4. Scheme 2: "ddd?dd" 45000-45999, a staff card. Scheme 3: 150000-150999 (overlaps 1), not
    // used by this till until a test says so. Scheme 4 is not active.
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, CheckDigit, Promotion, PromoType, LoyMacro) "
        "VALUES (1, 'Gold', '', '100000', '199999', 1, 7, 2, 4)");
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, StaffCard, StaffCreditEnable) "
        "VALUES (2, 'Staff', 'ddd?dd', '45000', '45999', 1, 1)");
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID) VALUES (3, 'Club', '', '150000', '150999')");
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Active, Format, LowerID, UpperID) VALUES (4, 'Old', 0, '', '1', '9')");
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, PaymentPermissions) VALUES (5, 'Allow', 'A,3,')");
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, PaymentPermissions) VALUES (6, 'Deny', 'D,')");
    Sql("INSERT INTO Loyalty5 (SchemeNo, Name, PaymentPermissions) VALUES (7, 'Deny2', 'D,2,4,')");
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo, Name) VALUES (3, 'T3') END");
    Uses(1, 2, 4);
  }
  static void Uses(int a, int b, int c) {
    Sql(brenlo::text::Format("UPDATE CfgTills SET LoySchemeUse1=%d, LoySchemeUse2=%d, LoySchemeUse3=%d WHERE TillNo=3", a, b, c));
    ConfigCacheForget();
  }
};

TEST_F(LoyaltySchemes, ACardTakesTheBenefitsOfItsOneScheme) {
  struct Case {
    const char* number;
    bool typed;
    bool accepted;
    const char* card;
    int scheme;
    const char* error;
  } cases[] = {
      {"123455", true, true, "123455", 1, ""},        // Luhn digit right
      {"123456", true, false, "", 0, "Invalid number"},
      {"123456", false, true, "123456", 1, ""},       // a swiped number is not checked
      {"450X12", false, true, "45012", 2, ""},        // "ddd?dd": any fourth character
      {"450712", false, true, "45012", 2, ""},
      {"45012", false, false, "", 0, "Card not in valid range"},   // too short for the pattern
      {"200000", false, false, "", 0, "Card not in valid range"},
      {"1234567abc", false, false, "", 0, "Card not in valid range"},   // leading digits out of range
  };
  for (const Case& c : cases) {
    memberblk_def card{};
    card.CardValue = 0xBEEF;   // the card server's part stays
    std::string error = "old";
    EXPECT_EQ(LoyaltyCheckCardScheme(c.number, c.typed, &card, &error), c.accepted) << c.number;
    EXPECT_EQ(error, c.error) << c.number;
    EXPECT_EQ(card.CardValue, 0xBEEF) << c.number;
    if (!c.accepted) continue;
    EXPECT_EQ(FixedGet(card.Card), c.card) << c.number;
    EXPECT_EQ(card.SchemeNo, c.scheme) << c.number;
    EXPECT_TRUE(card.Flags & loycardflags::kAccepted) << c.number;
    if (c.scheme == 1) {
      EXPECT_EQ(card.Promotion, 7);
      EXPECT_EQ(card.PromoType, 2);
      EXPECT_EQ(card.LoyMacro, 4);
      EXPECT_FALSE(card.Flags & loycardflags::kStaffCard);
    } else {
      EXPECT_TRUE(card.Flags & loycardflags::kStaffCard);
      EXPECT_TRUE(card.Flags & loycardflags::kStaffCredit);
    }
  }
}

TEST_F(LoyaltySchemes, TwoSchemesTheHotListAndTheHostsSchemes) {
  Uses(1, 3, 0);
  memberblk_def card{};
  std::string error;
  EXPECT_FALSE(LoyaltyCheckCardScheme("150123", false, &card, &error));
  EXPECT_EQ(error, "This card 150123 belongs\nto more than 1 scheme (1 and 3).\nIt will be rejected");
  // A typed number taken by scheme 3 (no check digit) that then fails scheme 1's check digit: the scan
  // stops at the check with scheme 3's card accepted.
  Uses(3, 1, 0);
  EXPECT_TRUE(LoyaltyCheckCardScheme("150005", true, &card, &error)) << error;
  EXPECT_EQ(error, "Invalid number");
  EXPECT_EQ(card.SchemeNo, 3) << "the first scheme is kept";
  Uses(1, 2, 0);
  CTillVars().SetValue("LOYHOT.123455", 0, 1);
  EXPECT_FALSE(LoyaltyCheckCardScheme("123455", false, &card, &error));
  EXPECT_EQ(error, "Card '123455' is\n deactivated");
  SysSetting("LoyaltyBenefitsMode", 1);
  EXPECT_TRUE(LoyaltyCheckCardScheme("anything-at-all-longer", false, &card, &error));
  EXPECT_EQ(FixedGet(card.Card), "anything-at-all-lon");
  EXPECT_EQ(card.BenefitsMode, 1);
  EXPECT_EQ(card.SchemeNo, 0);
}

TEST_F(LoyaltySchemes, TheSchemesATillMayUse) {
  struct Case {
    int scheme;
    int available;
    const char* error;
  } cases[] = {{1, 1, ""}, {3, 0, "Scheme 3 not available on this till"}, {4, 0, "Scheme 4 is not active"}};
  for (const Case& c : cases) {
    std::string error = "old";
    EXPECT_EQ(CYQLoyalty2::SchemeAvailable(3, c.scheme, &error), c.available) << c.scheme;
    EXPECT_EQ(error, c.error) << c.scheme;
  }
  Uses(9, 0, 0);
  std::string error;
  EXPECT_EQ(CYQLoyalty2::SchemeAvailable(3, 9, &error), 0);
  EXPECT_EQ(error, "Scheme 9 not found");
  memberblk_def card{};
  EXPECT_EQ(CYQLoyalty2::LoadScheme(&card, 9), 0);
  EXPECT_EQ(CYQLoyalty2::LoadScheme(&card, 2), 1);
  EXPECT_EQ(card.SchemeNo, 2);
}

TEST_F(LoyaltySchemes, PaymentPermissions) {
  struct Case {
    int scheme, method;
    bool permitted;
  } cases[] = {{5, 3, true}, {5, 30, false}, {6, 1, true}, {7, 2, false}, {7, 3, true}, {1, 9, true}, {99, 1, true}};
  for (const Case& c : cases)
    EXPECT_EQ(LoyaltyPaymentPermitted(c.scheme, c.method), c.permitted) << c.scheme << " " << c.method;
}

}  // namespace
