/*
 * Checks how one answer line of comma-separated "KEY=value" items becomes a canteen user record,
 * and what the record then answers about payers, purses and validity. ParseAnswer fills the record
 * and returns its validity, which the tests read back through fields and small queries. Some
 * results live outside the record, in state shared through CCanteenUser: the last error, the purse
 * mode and the protocol level. Tables of lines with expected values cover the edge cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "till/canteen/CanteenUser.h"
#include "till/canteen/CanteenUserRec.h"

namespace {

// The shared CCanteenUser state is reset on both sides of a test, so a purse mode or protocol
// level set here does not reach the next one.
class CanteenUserRecTest : public ::testing::Test {
 protected:
  void SetUp() override { CCanteenUser::ResetAll(); }
  void TearDown() override { CCanteenUser::ResetAll(); }
};

TEST_F(CanteenUserRecTest, ANewRecordAllowsEveryPayerAndAPlaceholderNamesItsIdentity) {
  const CCanteenUserRec rec;
  for (int dept : {0, 1, 500, 999})
    for (int payer = 0; payer < 4; ++payer) EXPECT_EQ(rec.DeptPayAllowed(dept, payer), 1);
  EXPECT_EQ(rec.SpendLimitOn, 1);
  EXPECT_EQ(rec.SpendLimit3On, 1);
  EXPECT_EQ(rec.Valid, 0);
  EXPECT_TRUE(rec.Name1.empty());

  const CCanteenUserRec placeholder(42);
  EXPECT_EQ(placeholder.Id, 42u);
  EXPECT_EQ(placeholder.Name1, "ID: 42");
  EXPECT_EQ(placeholder.NoName, 1);
  EXPECT_EQ(placeholder.Valid, 1);
}

// Departments run from 0 to 999 and payers from 0 to 3. Outside that, setting a flag does nothing
// and asking gives 1. Cash-only means payer 0 is allowed while 1 to 3 are all cleared.
TEST_F(CanteenUserRecTest, PayerFlagsOutOfRangeAreAllowedAndIgnored) {
  CCanteenUserRec rec;
  rec.SetDeptPayFlag(1000, 0, false);
  rec.SetDeptPayFlag(5, 4, false);
  rec.SetDeptPayFlag(-1, 0, false);
  EXPECT_EQ(rec.DeptPayAllowed(1000, 0), 1);
  EXPECT_EQ(rec.DeptPayAllowed(5, 4), 1);
  EXPECT_EQ(rec.DeptPayAllowed(-1, 0), 1);
  for (int payer = 1; payer < 4; ++payer) rec.SetDeptPayFlag(7, payer, false);
  EXPECT_TRUE(rec.IsCashOnlyDept(7));
  EXPECT_FALSE(rec.IsCashOnlyDept(8));
  rec.SetDeptPayFlag(7, 0, false);
  EXPECT_FALSE(rec.IsCashOnlyDept(7));   // nobody may pay: not a cash department
  for (int payer = 1; payer < 4; ++payer) rec.SetDeptPayFlag(0, payer, false);
  EXPECT_FALSE(rec.IsCashOnlyDept(0));   // department 0 is never one
}

// Types 1 and 2 share class 1, types 3 and 4 share class 2, and any other tested type, negative
// included, gives 0xFFFF.
TEST_F(CanteenUserRecTest, BioClassByType) {
  const struct {
    int type, cls;
  } cases[] = {{0, 0xFFFF}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 0xFFFF}, {-1, 0xFFFF}};
  for (const auto& c : cases) {
    CCanteenUserRec rec;
    rec.Type = c.type;
    EXPECT_EQ(rec.BioClass(), c.cls) << c.type;
  }
}

// Keys match in either case and unknown ones are skipped. A number is read up to its first
// non-digit, so "1x" gives 1.
TEST_F(CanteenUserRecTest, AnswerLinesFillTheirFields) {
  CCanteenUserRec r;
  ASSERT_EQ(r.ParseAnswer("id=7,ty=1,N1=Smith,N2=Ann,I1=Form 3,I4=x,AS=700,P1=5000,P2=1000,P3=30,SL=900,SL3=50,"
                          "OD=-100,OD1=1,OD3=3,PB=12,PL=2,AL=Nuts,IM=ann.jpg,LUD=01/02/2026,LUT=12:30,GR=4,PD=99,"
                          "AG=3,AG=5,VS=1x,MFID=8,EM=fine,XX=ignored,A=1"),
            1);
  EXPECT_EQ(r.Id, 7u);
  EXPECT_EQ(r.CardId, 7u);   // no USID: the identity
  EXPECT_EQ(r.RegisteredCard, 8u);
  EXPECT_EQ(r.Type, 1);
  EXPECT_EQ(r.Name1, "Smith");
  EXPECT_EQ(r.Name2, "Ann");
  EXPECT_EQ(r.Info[0], "Form 3");
  EXPECT_EQ(r.Info[3], "x");
  EXPECT_EQ(r.AvailSpend, 700);
  EXPECT_EQ(r.Purse12Balance, 5000);
  EXPECT_EQ(r.Purse2Balance, 1000);
  // P1 carries purses 1 and 2 together, so purse 1 is the remainder: 5000 - 1000 = 4000.
  EXPECT_EQ(r.Purse1Balance, 4000);
  EXPECT_EQ(r.AvailPurse[2], 1000);
  EXPECT_EQ(r.AvailPurse[1], 0);   // derived only in purse mode
  EXPECT_EQ(r.Purse3Balance, 30);
  EXPECT_EQ(r.DailySpendLimit, 900);
  EXPECT_EQ(r.DailySpendLimit3, 50);
  EXPECT_EQ(r.Overdraft, -100);
  EXPECT_EQ(r.Overdraft1, 1);
  EXPECT_EQ(r.Overdraft3, 3);
  EXPECT_EQ(r.PointsBalance, 12);
  EXPECT_EQ(r.PriceLevel, 2);
  EXPECT_EQ(r.AllergyText, "Nuts");
  EXPECT_EQ(r.Image, "ann.jpg");
  EXPECT_EQ(r.LastUseDate, "01/02/2026");
  EXPECT_EQ(r.LastUseTime, "12:30");
  EXPECT_EQ(r.Group, 4);
  EXPECT_EQ(r.PointsToDate, 99);
  EXPECT_EQ(r.Allergens[0], 3);
  EXPECT_EQ(r.Allergens[1], 5);
  EXPECT_EQ(r.Allergens[2], 0);
  EXPECT_EQ(r.VS, 1);
  EXPECT_EQ(r.ErrorText, "fine");
  EXPECT_EQ(r.Valid, 1);
  EXPECT_EQ(r.NoName, 0);
}

// A line without an identity is no user, and error 107 rejects even one that has it, while 102
// leaves the user valid and stays in the record. Fractions are cut towards zero, so -12.9 gives
// -12; values too large stop at the type's maximum, and text without digits gives 0.
TEST_F(CanteenUserRecTest, ValidityErrorsAndNumbers) {
  const struct {
    const char* line;
    int valid;
    int error;          // the record's error, or the exchange's for a rejected line
    const char* text;
    int32_t avail;
    uint32_t id;
  } cases[] = {
      {"ER=107,EM=Blocked", 0, 107, "Blocked", 0, 0},
      {"ID=7,ER=107,EM=Blocked", 0, 107, "Blocked", 0, 7},
      {"N1=Smith,AS=5", 0, 0, "", 5, 0},
      {"ID=7,ER=102,EM=No card", 1, 102, "No card", 0, 7},
      {"ID=7,AS=1234.9", 1, 0, "", 1234, 7},
      {"ID=7,AS=-12.9", 1, 0, "", -12, 7},
      {"ID=7,AS=99999999999", 1, 0, "", 2147483647, 7},
      {"ID=99999999999,AS=1", 1, 0, "", 1, 4294967295u},
      {"ID=7,AS=abc", 1, 0, "", 0, 7},
  };
  for (const auto& c : cases) {
    // The error is shared between records, so it is cleared first; otherwise the 107 of one row
    // could show up in the next.
    CCanteenUser::SetLastError(0, "");
    CCanteenUserRec r;
    EXPECT_EQ(r.ParseAnswer(c.line), c.valid) << c.line;
    EXPECT_EQ(r.Valid, c.valid) << c.line;
    // Amounts and identity are checked for rejected lines too: "N1=Smith,AS=5" is invalid yet
    // still leaves 5 in AvailSpend.
    EXPECT_EQ(r.AvailSpend, c.avail) << c.line;
    EXPECT_EQ(r.Id, c.id) << c.line;
    if (c.valid) {
      EXPECT_EQ(r.Error, c.error) << c.line;
      EXPECT_EQ(r.ErrorText, c.text) << c.line;
    } else {
      EXPECT_EQ(CCanteenUser::LastError(), c.error) << c.line;
      EXPECT_EQ(CCanteenUser::LastErrorText(), c.text) << c.line;
    }
  }
}

// Type 0 replaces the name sent, "Desk", with one made from the identity. The seventh allergen is
// dropped and does not overwrite the sixth.
TEST_F(CanteenUserRecTest, TypeZeroNamesNoPersonAndOnlySixAllergensAreKept) {
  CCanteenUserRec r;
  ASSERT_EQ(r.ParseAnswer("ID=77,TY=0,N1=Desk,AG=1,AG=2,AG=3,AG=4,AG=5,AG=6,AG=7"), 1);
  EXPECT_EQ(r.NoName, 1);
  EXPECT_EQ(r.Name1, "No: 77");
  EXPECT_EQ(r.Allergens[5], 6);
}

TEST_F(CanteenUserRecTest, ParsingClearsTheAmountsOfAnEarlierAnswer) {
  CCanteenUserRec r;
  ASSERT_EQ(r.ParseAnswer("ID=7,USID=9,AS=100,P2=50,AG=4,SL=3"), 1);
  // The same record is parsed again on purpose. CardId must follow the new identity, 8, and not
  // keep the 9 from the earlier USID.
  ASSERT_EQ(r.ParseAnswer("ID=8"), 1);
  EXPECT_EQ(r.AvailSpend, 0);
  EXPECT_EQ(r.AvailPurse[2], 0);
  EXPECT_EQ(r.DailySpendLimit, 0);
  EXPECT_EQ(r.Allergens[0], 0);
  EXPECT_EQ(r.CardId, 8u);
}

// The digit after the key picks the payer; 4 clears nothing and an unreadable one counts as 0.
// Entries are split by colons, and bad or empty ones are skipped. A range without a readable end
// is its first department alone, and one running past 999 is clipped, so "998-2000" clears 998 and
// 999.
TEST_F(CanteenUserRecTest, DepartmentListsClearTheirPayer) {
  const struct {
    const char* item;
    int payer;
    std::vector<int> cleared;   // departments whose payer flag is 0 afterwards; the rest stay 1
  } cases[] = {
      {"DLP0=1-3:7", 0, {1, 2, 3, 7}},
      {"DLP4=5", 4, {}},
      {"DLP0=1-x", 0, {1}},
      {"dip2=998-2000", 2, {998, 999}},
      {"DLPx=5", 0, {5}},
      {"DLP1=a:5::6-", 1, {5, 6}},
      {"DLP3=1200-1300:4", 3, {4}},
      {"DLP0=1-4294967295", 0, {}},   // every department from 1: checked below
  };
  for (const auto& c : cases) {
    CCanteenUserRec r;
    ASSERT_EQ(r.ParseAnswer(std::string("ID=1,") + c.item), 1) << c.item;
    if (std::string(c.item) == "DLP0=1-4294967295") {
      EXPECT_EQ(r.DeptPayAllowed(0, 0), 1);
      EXPECT_EQ(r.DeptPayAllowed(1, 0), 0);
      EXPECT_EQ(r.DeptPayAllowed(999, 0), 0);
      continue;
    }
    for (int dept = 0; dept < 1000; ++dept)
      for (int payer = 0; payer < 4; ++payer) {
        const bool cleared =
            payer == c.payer && std::find(c.cleared.begin(), c.cleared.end(), dept) != c.cleared.end();
        // ASSERT stops at the first wrong flag; one bad list could otherwise report thousands of
        // failures.
        ASSERT_EQ(r.DeptPayAllowed(dept, payer), cleared ? 0 : 1) << c.item << " dept " << dept << " payer " << payer;
      }
  }
}

// Purses 1 and 2 share the smaller of AS and SL, and purse 2 is served first. With AS=5000,
// P2=1000 and SL=3000, purse 2 offers 1000 and purse 1 the other 2000; with SL=500, purse 2 takes
// it all. A negative limit offers nothing. Purse 3 has its own pair: AS3=900 under SL3=400 gives
// 400.
TEST_F(CanteenUserRecTest, PurseModeNeverOffersMoreThanTheDailyLimit) {
  // The mode belongs to CCanteenUser and not to a record, so it is set before any line is parsed.
  CCanteenUser::SetPurseMode(true);
  const struct {
    const char* line;
    int32_t purse1, purse2, purse3;
  } cases[] = {
      {"ID=1,AS=5000,P2=1000,SL=3000", 2000, 1000, 0},
      {"ID=1,AS=5000,P2=1000,SL=500", 0, 500, 0},
      {"ID=1,AS=5000,P2=1000,SL=-5", 0, 0, 0},
      {"ID=1,AS=2000,P2=500,SL=3000", 1500, 500, 0},
      {"ID=1,AS=100,AS3=900,SL3=400,SL=1000", 100, 0, 400},
  };
  for (const auto& c : cases) {
    CCanteenUserRec r;
    ASSERT_EQ(r.ParseAnswer(c.line), 1) << c.line;
    EXPECT_EQ(r.GetAvailPurse(1), c.purse1) << c.line;
    EXPECT_EQ(r.GetAvailPurse(2), c.purse2) << c.line;
    EXPECT_EQ(r.GetAvailPurse(3), c.purse3) << c.line;
    EXPECT_EQ(r.GetAvailPurse(0), 0) << c.line;
    EXPECT_EQ(r.GetAvailPurse(4), 0) << c.line;
  }
}

// The level is kept outside the record, so a later answer with a lower VR leaves it at 2.
TEST_F(CanteenUserRecTest, TheProtocolLevelOnlyRises) {
  CCanteenUserRec r;
  r.ParseAnswer("ID=1,VR=1");
  EXPECT_EQ(CCanteenUser::ProtocolLevel(), 1);
  r.ParseAnswer("ID=1,VR=2");
  EXPECT_EQ(CCanteenUser::ProtocolLevel(), 2);
  r.ParseAnswer("ID=1,VR=0");
  EXPECT_EQ(CCanteenUser::ProtocolLevel(), 2);
}

// The line is refused whole, not shortened: 1008 characters fail while 998 pass. The second parse
// also shows that a refused record can be used again.
TEST_F(CanteenUserRecTest, AnOverlongLineIsNoUser) {
  CCanteenUserRec r;
  EXPECT_EQ(r.ParseAnswer("ID=1,N1=" + std::string(1000, 'a')), 0);
  EXPECT_EQ(r.Valid, 0);
  EXPECT_EQ(r.ParseAnswer("ID=1,N1=" + std::string(990, 'a')), 1);
}

}  // namespace
