// Sales-rule and payment record classes: promotion values and categories, time-plan times and names,
// payment-method names, card kinds and free text, offer dates, package entries.
#include <cstring>
#include <memory>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "db/tests/records_Support.h"

namespace {

using recordstest::AmtValue;
using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

// The fixture adds nothing to its base, so each test starts on its own copy of the prepared
// database and rows inserted by one test cannot reach another.
class RecordsSalesRules : public recordstest::RecordsDbTest {};

struct PromoValueCase {
  int type;
  const char* pcValue;
  const char* mdValue;
  int32_t expected;
};

// Type 2 takes its value from mdValue and the other types tried here take it from pcValue. The
// last case fills both columns, 7.5 and 0.29, and must give 29, which shows that the column not
// chosen is ignored on reading.
TEST_F(RecordsSalesRules, PromotionValueComesFromPercentOrAmountByType) {
  const PromoValueCase cases[] = {
      {1, "12.5", "0", 1250},
      {0, "0.29", "0", 29},      // 0.29 x 100 is 28.999... in binary: the value is exact
      {3, "1.15", "0", 115},
      {2, "0", "3.99", 399},
      {2, "7.5", "0.29", 29},
  };
  // The number is both the key of the row and the trace label, so a failure names the row of its
  // case.
  int promo = 10;
  for (const PromoValueCase& c : cases) {
    SCOPED_TRACE(promo);
    ASSERT_TRUE(Sql(std::string("INSERT INTO Promos (PromNo, Type, pcValue, mdValue) VALUES (") +
                    std::to_string(promo) + ", " + std::to_string(c.type) + ", " + c.pcValue + ", " + c.mdValue + ")"));
    CPromo p;
    ASSERT_EQ(p.Equ(promo), 1);
    EXPECT_EQ(int32_t{p.m_Rec.Value}, c.expected);
    // Saving without a change must put the value back into the column its type selects and set the
    // other one to 0. In the last case this turns the stored pcValue of 7.5 into 0.
    ASSERT_EQ(p.Update(0), 1);
    const std::string row = "SELECT * FROM Promos WHERE PromNo=" + std::to_string(promo);
    EXPECT_EQ(AmtValue(row, "pcValue"), c.type == 2 ? 0 : c.expected);
    EXPECT_EQ(AmtValue(row, "mdValue"), c.type == 2 ? c.expected : 0);
    ++promo;
  }
}

// AnalysisNew decides which form a row has. With 1 the list text fills the array and CatFlags
// reads as 0; with 0 the list is not read and CatFlags keeps its stored value. All three rows
// store CatFlags 5 so that the two outcomes differ.
TEST_F(RecordsSalesRules, PromotionCategoriesReadFromTheListUpToHundred) {
  ASSERT_TRUE(Sql("INSERT INTO Promos (PromNo, CatFlags, AnalysisCats, AnalysisNew) VALUES (1, 5, '3;7;250;', 1)"));
  ASSERT_TRUE(Sql("INSERT INTO Promos (PromNo, CatFlags, AnalysisCats, AnalysisNew) VALUES (2, 5, '4;;9;', 1)"));
  ASSERT_TRUE(Sql("INSERT INTO Promos (PromNo, CatFlags, AnalysisCats, AnalysisNew) VALUES (3, 5, '4;', 0)"));
  CPromo p;
  ASSERT_EQ(p.Equ(1), 1);
  // Category n sits at index n - 1. The 250 in the list lies beyond the 100 entries and must be
  // passed over without setting anything, so just indexes 2 and 6 are 1.
  for (int n = 1; n <= 100; ++n) EXPECT_EQ(p.m_Rec.AnalysisCats[n - 1], n == 3 || n == 7 ? 1 : 0) << n;
  EXPECT_EQ(p.m_Rec.CatFlags, 0);

  ASSERT_EQ(p.Equ(2), 1);   // the first empty entry ends the list
  EXPECT_EQ(p.m_Rec.AnalysisCats[3], 1);
  EXPECT_EQ(p.m_Rec.AnalysisCats[8], 0);

  // A new object is needed here, since p still holds the categories of row 2. The new one starts
  // with 1 at both ends of the array, and those values surviving shows that the list '4;' was not
  // applied.
  CPromo q;   // older form: the categories stay as the object held them
  ASSERT_EQ(q.Equ(3), 1);
  EXPECT_EQ(q.m_Rec.AnalysisNew, 0);
  EXPECT_EQ(q.m_Rec.CatFlags, 5);
  EXPECT_EQ(q.m_Rec.AnalysisCats[0], 1);
  EXPECT_EQ(q.m_Rec.AnalysisCats[99], 1);
}

TEST_F(RecordsSalesRules, PromotionSaveWritesCategoryListAndNewFormFlag) {
  CPromo p;
  EXPECT_EQ(p.m_Rec.AnalysisNew, 1);
  EXPECT_EQ(p.m_Rec.FilterType, 1);
  promdet_def rec = p.m_Rec;
  // The defaults copied from a new object have categories switched on, so without this clearing
  // the saved list would name more than the three set next.
  std::memset(rec.AnalysisCats, 0, sizeof rec.AnalysisCats);
  rec.AnalysisCats[0] = rec.AnalysisCats[4] = rec.AnalysisCats[11] = 1;
  // The caller's 0 must not reach the row: a save writes the list form, so both the stored flag
  // and the object's own record end up as 1.
  rec.AnalysisNew = 0;
  rec.PromNo = 1;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM Promos WHERE PromNo=1", "AnalysisCats"), "1;5;12;");
  EXPECT_EQ(IntValue("SELECT * FROM Promos WHERE PromNo=1", "AnalysisNew"), 1);
  EXPECT_EQ(p.m_Rec.AnalysisNew, 1);

  // With no category set the list is empty text, yet the flag is still 1. That keeps a promotion
  // without categories distinct from a row of the older form. Value would return "<no row>" for a
  // missing row, so the empty result also proves that the row was added.
  std::memset(rec.AnalysisCats, 0, sizeof rec.AnalysisCats);
  rec.PromNo = 2;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM Promos WHERE PromNo=2", "AnalysisCats"), "");
  EXPECT_EQ(IntValue("SELECT * FROM Promos WHERE PromNo=2", "AnalysisNew"), 1);
}

// Both columns are loaded into the record but left out of the save. The checks read the row
// directly, because the object's own record could still show the 9 that was assigned to it.
TEST_F(RecordsSalesRules, PromotionReadOnlyColumnsAreNeverWritten) {
  ASSERT_TRUE(Sql("INSERT INTO Promos (PromNo, FlexPromoType, Usage) VALUES (1, 4, 2)"));
  CPromo p;
  ASSERT_EQ(p.Equ(1), 1);
  EXPECT_EQ(p.m_Rec.FlexPromoType, 4);
  EXPECT_EQ(p.m_Rec.Usage, 2);
  promdet_def rec = p.m_Rec;
  rec.FlexPromoType = 9;
  rec.Usage = 9;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Promos WHERE PromNo=1", "FlexPromoType"), 4);
  EXPECT_EQ(IntValue("SELECT * FROM Promos WHERE PromNo=1", "Usage"), 2);
}

// Hours and minutes are combined into minutes of the day: 22 x 60 + 30 = 1350 and 1 x 60 + 15 =
// 75. The end period is counted back from the end, 75 - 20 = 55. An end smaller than the start is
// accepted as it stands, with no day added.
TEST_F(RecordsSalesRules, TimePlanEntryOverMidnight) {
  ASSERT_TRUE(Sql("INSERT INTO TimePlanEntrys (PlanNo, EntryNo, Name, StartHours, StartMins, EndHours, EndMins,"
                  " EndPeriod) VALUES (1, 1, 'Late', 22, 30, 1, 15, 20)"));
  // This entry ends at minute 10 with a period of 20, which would start at -10, so the start is
  // held at 0.
  ASSERT_TRUE(Sql("INSERT INTO TimePlanEntrys (PlanNo, EntryNo, EndHours, EndMins, EndPeriod) VALUES (1, 2, 0, 10, 20)"));
  CTimePlan t;
  ASSERT_EQ(t.Equ(1, 1), 1);
  EXPECT_EQ(t.m_Rec.Start, 1350);
  EXPECT_EQ(t.m_Rec.End, 75);
  EXPECT_EQ(t.m_Rec.EndPeriodStart, 55);
  EXPECT_STREQ(t.m_Name, "Late");
  EXPECT_STREQ(ScheduleNameGet(t.m_Rec), "Late");

  // The argument is the object's own record, so the save has to work when its input and its held
  // record are the same memory, including the name behind the handle.
  ASSERT_EQ(t.AddUpdate(t.m_Rec), 1);
  const std::string row = "SELECT * FROM TimePlanEntrys WHERE PlanNo=1 AND EntryNo=1";
  EXPECT_EQ(IntValue(row, "StartHours"), 22);
  EXPECT_EQ(IntValue(row, "StartMins"), 30);
  EXPECT_EQ(IntValue(row, "EndHours"), 1);
  EXPECT_EQ(IntValue(row, "EndMins"), 15);
  EXPECT_EQ(IntValue(row, "EndPeriod"), 5);
  EXPECT_EQ(Value(row, "Name"), "Late");

  ASSERT_EQ(t.Equ(1, 2), 1);   // an end period longer than the end time starts at 0
  EXPECT_EQ(t.m_Rec.EndPeriodStart, 0);
}

// Saving an entry also looks after the header row of its plan: a missing header is created with a
// made-up name, and an existing one is left alone.
TEST_F(RecordsSalesRules, TimePlanEntryWithoutNameIsDefaultAndGetsItsPlanHeader) {
  schedule_def rec{};
  rec.PlanNo = 8;
  rec.EntryNo = 1;
  // 0x41 is 64 + 1, so bit 0 is Sunday and bit 6 is Saturday. Monday is checked as a day whose bit
  // is clear.
  rec.Days = 0x41;   // Sunday and Saturday
  CTimePlan t;
  ASSERT_EQ(t.AddUpdate(rec), 1);
  const std::string row = "SELECT * FROM TimePlanEntrys WHERE PlanNo=8 AND EntryNo=1";
  EXPECT_EQ(Value(row, "Name"), "default");
  EXPECT_NE(IntValue(row, "Sunday"), 0);
  EXPECT_EQ(IntValue(row, "Monday"), 0);
  EXPECT_NE(IntValue(row, "Saturday"), 0);
  EXPECT_EQ(Value("SELECT * FROM TimePlans WHERE PlanNo=8", "Name"), "Auto entry for 8");

  // The header gets another name first, so that a second save which wrote the header again would
  // be noticed.
  ASSERT_TRUE(Sql("UPDATE TimePlans SET Name='Weekend' WHERE PlanNo=8"));
  ScheduleNameSet(rec, "Both days");
  rec.EntryNo = 2;
  ASSERT_EQ(t.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM TimePlanEntrys WHERE PlanNo=8 AND EntryNo=2", "Name"), "Both days");
  EXPECT_EQ(Value("SELECT * FROM TimePlans WHERE PlanNo=8", "Name"), "Weekend");
  EXPECT_EQ(Rows("SELECT * FROM TimePlans"), 1);
}

// With a script file attached, a save also writes its statements to that file, including the one
// for the header row it had to create.
TEST_F(RecordsSalesRules, TimePlanHeaderStatementGoesToTheChangeScript) {
  const std::string path = root_->Path("plan.sql");
  auto file = std::make_unique<ScriptFile>();
  ASSERT_TRUE(file->Open(path, false));
  schedule_def rec{};
  rec.PlanNo = 3;
  rec.EntryNo = 1;
  CTimePlan t;
  // Ownership of the open file passes to the object here, so the test must not use its own pointer
  // afterwards.
  ASSERT_EQ(t.AAScriptAuto(std::move(file)), 1);
  ASSERT_EQ(t.AddUpdate(rec), 1);
  // Handing over an empty pointer detaches the file, which has to happen before the script is read
  // back below.
  t.AAScriptAuto(std::unique_ptr<ScriptFile>());
  const std::string script = root_->Read("plan.sql");
  EXPECT_NE(script.find("INSERT INTO TimePlans VALUES (3, 'Auto entry for 3')\r\n--->GO\r\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("TimePlanEntrys"), std::string::npos) << script;
}

// The record holds a number in place of a text pointer, and 0 means no name. No database is
// needed, so this uses a plain TEST.
TEST(RecordsScheduleName, HandlesNameTextsWithoutPointers) {
  schedule_def a{}, b{};
  EXPECT_EQ(ScheduleNameGet(a), nullptr);
  const uint32_t h = ScheduleNameSet(a, "Breakfast");
  EXPECT_NE(h, 0u);
  EXPECT_EQ(ScheduleNameSet(b, "Breakfast"), h);   // equal texts share one handle
  EXPECT_STREQ(ScheduleNameGet(b), "Breakfast");
  // Both records share one handle at this point. A new text must give b a different handle and
  // leave the shared text as it is, or a would read "Dinner" too.
  EXPECT_NE(ScheduleNameSet(b, "Dinner"), h);
  EXPECT_STREQ(ScheduleNameGet(a), "Breakfast");
  ScheduleNameSet(a, nullptr);
  EXPECT_EQ(a.Name, 0u);
  b.Name = 0xFFFFFFF0u;   // a handle no one made
  EXPECT_EQ(ScheduleNameGet(b), nullptr);
}

class RecordsPayMeth : public RecordsSalesRules {
 protected:
  void SetUp() override {
    RecordsSalesRules::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the statements below would run with no database ready.
    if (HasFatalFailure()) return;
    // Removes any method 4 the prepared database may hold, so the row inserted next is the one the
    // tests find.
    ASSERT_TRUE(Sql("DELETE FROM PayMeths WHERE PymNo=4"));
    ASSERT_TRUE(Sql("INSERT INTO PayMeths (PymNo, Name, Floor, Eft, Cashback, PayText) VALUES (4, 'Card ${N}',"
                    " 19.99, 1, 1, 'Sign here')"));
  }
};

// The token is cut from the name on loading, so "Card ${N}" is held as "Card ". GetName puts the
// number in its place, and 0 leaves the place empty.
TEST_F(RecordsPayMeth, NameTokenIsLeftOutOfTheRecordAndFilledByGetName) {
  CPayMeth p;
  ASSERT_EQ(p.Equ(4), 1);
  EXPECT_STREQ(p.m_Rec.Name, "Card ");
  EXPECT_STREQ(p.GetName(3), "Card 3");
  EXPECT_STREQ(p.GetName(0), "Card ");
  EXPECT_EQ(p.m_Rec.Floor, 1999);
}

// The record has lost the token, so a plain write would destroy it in the row. A save therefore
// keeps the stored name while the record's name still equals the stored one without its token, and
// writes the record's name once it differs.
TEST_F(RecordsPayMeth, SavingKeepsTheStoredTokenUnlessTheNameChanged) {
  CPayMeth p;
  ASSERT_EQ(p.Equ(4), 1);
  paymeth_def rec = p.m_Rec;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM PayMeths WHERE PymNo=4", "Name"), "Card ${N}");
  std::strcpy(rec.Name, "Debit card");
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM PayMeths WHERE PymNo=4", "Name"), "Debit card");
}

// Two columns share one field of Flags: 0 is no card, 1 is a card, 2 is a card with cashback.
// Cashback without Eft has no value of its own and reads as 0.
TEST_F(RecordsPayMeth, CardWithCashbackIsKindTwo) {
  CPayMeth p;
  ASSERT_EQ(p.Equ(4), 1);
  EXPECT_EQ((p.m_Rec.Flags & PYM_EFT_MASK) >> PYM_EFT_SHIFT, 2);
  ASSERT_EQ(p.Update(0), 1);
  EXPECT_NE(IntValue("SELECT * FROM PayMeths WHERE PymNo=4", "Eft"), 0);
  EXPECT_NE(IntValue("SELECT * FROM PayMeths WHERE PymNo=4", "Cashback"), 0);

  ASSERT_TRUE(Sql("UPDATE PayMeths SET Eft=0, Cashback=1 WHERE PymNo=4"));   // cash back without a card
  ASSERT_EQ(p.Equ(4), 1);
  EXPECT_EQ(p.m_Rec.Flags & PYM_EFT_MASK, 0);
  ASSERT_TRUE(Sql("UPDATE PayMeths SET Eft=1, Cashback=0 WHERE PymNo=4"));
  ASSERT_EQ(p.Equ(4), 1);
  EXPECT_EQ((p.m_Rec.Flags & PYM_EFT_MASK) >> PYM_EFT_SHIFT, 1);
  ASSERT_EQ(p.Update(0), 1);
  EXPECT_EQ(IntValue("SELECT * FROM PayMeths WHERE PymNo=4", "Cashback"), 0);
}

// PayText is not part of the record, so saving a record must neither clear the text of an existing
// row nor carry it to another row.
TEST_F(RecordsPayMeth, FreeTextIsKeptByUpdatesAndEmptyForNewMethods) {
  CPayMeth p;
  ASSERT_EQ(p.Equ(4), 1);
  paymeth_def rec = p.m_Rec;
  rec.Flags |= PYM_DRAWER;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM PayMeths WHERE PymNo=4", "PayText"), "Sign here");

  // The object last worked on method 4, whose text is "Sign here", and the new row must not
  // inherit it. Method 9 has no stored name with a token, so the record's "Card " is written as it
  // is.
  rec.PymNo = 9;
  ASSERT_EQ(p.AddUpdate(rec), 1);
  EXPECT_EQ(Value("SELECT * FROM PayMeths WHERE PymNo=9", "PayText"), "");
  EXPECT_EQ(Value("SELECT * FROM PayMeths WHERE PymNo=9", "Name"), "Card ");

  std::string text;
  ASSERT_EQ(p.TextAdd(9, "New text"), 1);
  ASSERT_EQ(p.TextGet(9, text), 1);
  EXPECT_EQ(text, "New text");
  // For a missing method both text calls return 0, and TextAdd changes existing rows without
  // creating one.
  EXPECT_EQ(p.TextGet(77, text), 0);
  EXPECT_EQ(p.TextAdd(77, "x"), 0);
  EXPECT_EQ(Rows("SELECT * FROM PayMeths WHERE PymNo=77"), 0);
}

// Dates are numbers in the record and eight-character text in the row, padded with zeros, so 0 is
// stored as "00000000".
TEST_F(RecordsSalesRules, OfferDatesAreEightDigitNumbers) {
  mixmatch2_def rec{};
  rec.MMNo = 2;
  rec.DateStart = 20240301;
  rec.DateEnd = 0;
  rec.MMValue = 150;
  rec.Count[4] = -2;
  CMixMatch m;
  ASSERT_EQ(m.AddUpdate(rec), 1);
  const std::string row = "SELECT * FROM MixMatch WHERE MMNo=2";
  EXPECT_EQ(Value(row, "DateStart"), "20240301");
  EXPECT_EQ(Value(row, "DateEnd"), "00000000");
  EXPECT_EQ(AmtValue(row, "MMValue"), 150);
  // A second object has to load the row, so the values checked cannot be left over from the save.
  CMixMatch n;
  ASSERT_EQ(n.Equ(2), 1);
  EXPECT_EQ(n.m_Rec.DateStart, 20240301);
  EXPECT_EQ(n.m_Rec.Count[4], -2);
}

// The columns count from 1 and the array from 0, so Type4 is Entry[3]. A null type reads as 0,
// meaning unused.
TEST_F(RecordsSalesRules, PackageEntryWithNullTypeReadsAsUnusedAndWritesNulls) {
  ASSERT_TRUE(Sql("INSERT INTO PromoPackages (PackageNo, Description, Type1, Qty1, TypeID1, Type4, Qty4, TypeID4)"
                  " VALUES (1, 'Deal', 2, 3, 1001, NULL, 5, 6)"));
  CPromoPackage p;
  ASSERT_EQ(p.Equ(1), 1);
  EXPECT_EQ(p.m_Rec.Found, 1);
  EXPECT_EQ(p.m_Rec.Entry[0].Type, 2);
  EXPECT_EQ(p.m_Rec.Entry[0].TypeID, 1001u);
  EXPECT_EQ(p.m_Rec.Entry[3].Type, 0);
  // Giving an unused entry a quantity does not bring it into use: with Type still 0, the save
  // writes nulls for Qty4 and TypeID4, replacing the stored 5 and 6.
  p.m_Rec.Entry[3].Qty = 8;
  ASSERT_EQ(p.Update(0), 1);
  EXPECT_EQ(Rows("SELECT * FROM PromoPackages WHERE PackageNo=1 AND Qty4 IS NULL AND TypeID4 IS NULL"), 1);
  EXPECT_EQ(Rows("SELECT * FROM PromoPackages WHERE PackageNo=1 AND Qty1=3"), 1);
  EXPECT_EQ(p.Equ(2), 0);
  EXPECT_EQ(p.m_Rec.Found, 0);
}

// Separate columns are gathered into one Flags value: Promotion 3 sets its bit like a 1 would, and
// CheckDigit 0 leaves its bit clear. Till 0 is an ordinary key here, not a missing one.
TEST_F(RecordsSalesRules, LoyaltyFlagsAndTheRowOfTillZero) {
  ASSERT_TRUE(Sql("INSERT INTO Loyalty (TillNo, LogType, Promotion, CheckDigit, IsLocal, LowerID) VALUES (0, 1, 3, 0, 1, '12')"));
  CLoyalty l;
  ASSERT_EQ(l.Equ(0), 1);
  EXPECT_EQ(l.m_Rec.Flags, LOY_PROMOTION | LOY_ISLOCAL);
  EXPECT_STREQ(l.m_Rec.LowerID, "12");
  // Replacing the whole value drops the promotion bit, so the save must write zeros for cleared
  // flags as well as ones for set flags.
  l.m_Rec.Flags = LOY_CHECKDIGIT;
  ASSERT_EQ(l.Update(0), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Loyalty WHERE TillNo=0", "Promotion"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM Loyalty WHERE TillNo=0", "CheckDigit"), 1);
}

}  // namespace
