// The offer editors over a real database of a temporary root: the mix-and-match list (first row
// scripted, buckets joined, dates shown), the offer editor's action panel, price, gate, dates and
// numbering with the scripts they write, the buckets tab's tree and drops, and the loyalty list.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "manager/offers/OfferTree.h"
#include "manager/offers/clsLoyalty5.h"
#include "manager/offers/clsMMPlus.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Offers are seeded by each test and not by the fixture, because some tests need an empty list and
// others one known row. The helpers go through the running frame: they open a tool, hand out the
// editor and read the grid as the user sees it.
class OffersTest : public FrameSessionTest {
 protected:
  // Seeds offer 4 with two of group 5 in bucket A and one of group 7 in bucket B, valid for 2024;
  // the other columns keep their defaults. The argument is the text of an SQL SET list, applied
  // after the insert, such as "UseGate=5".
  void Row4(const std::string& columns = "") {
    Exec("INSERT INTO MixMatchPlus (MMNo, Count1, Count2, OfferGroupID1, OfferGroupID2, DateStart, DateEnd) "
         "VALUES (4, 2, 1, 5, 7, '20240131', '20241231')");
    if (!columns.empty()) Exec("UPDATE MixMatchPlus SET " + columns + " WHERE MMNo=4");
  }
  // Opens offer 4 from the database. Tests that change the row by SQL call it again and work on
  // with the newly returned form.
  frmMMPlusForm& Show4() {
    clsMMPlus& a = Open<clsMMPlus>("ID_MixnMatch", "4");
    return a.MMPlus();
  }
  // A shown value of the list's row of an offer for a column, through the adapter's filter.
  std::string Shown(int mmNo, const std::string& column) {
    // A clone has its own position, so searching it does not move the row the grid stands on. A
    // null gives an empty text and a missing offer "(no row)", so the two cannot be confused in a
    // failed check.
    auto rs = grid.list->Clone();
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
      if (rs->Get("MMNo").AsI4() != mmNo) continue;
      GridCell cell;
      cell.key = column;
      cell.value = rs->Get(column);
      const Variant v = frame->Grid().FilterShown(cell);
      return v.IsNull() || v.IsEmpty() ? "" : v.AsText();
    }
    return "(no row)";
  }
  // Finds the list position that UserPick wants from the text a user would see. It gives -1 when
  // the control has no list or no such entry.
  static int Entry(const BoundControl& c, const std::string& text) {
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return i;
    return -1;
  }
  std::string Log() const { return File("DATA/LOG/QUIL8.TXT"); }
};

// -- the list

TEST_F(OffersTest, AnEmptyListGetsOfferOneAndTheTillsGetItToo) {
  // The insert of the first offer depends on an empty table, so rows that the database came with
  // must go.
  Exec("DELETE FROM MixMatchPlus");
  frame->ToolDo("ID_MixnMatch");
  ASSERT_NE(frame->Current(), nullptr);
  EXPECT_EQ(frame->Current()->PermitCategory(), "Mix&Match");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM MixMatchPlus"), "1");
  EXPECT_EQ(Q("SELECT MMNo FROM MixMatchPlus"), "1");
  // The row is scripted as update-or-insert, so a later UPDATE finds it on every till.
  const std::string script = Script("QuilMM.SQL");
  EXPECT_NE(script.find("IF EXISTS"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE MMNo=1\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("INSERT MixMatchPlus\r\n"), std::string::npos) << script;
  // A second opening adds and scripts nothing.
  frame->ToolDo("ID_MixnMatch");
  EXPECT_EQ(Script("QuilMM.SQL"), script);
}

TEST_F(OffersTest, TheListJoinsTheBucketsAndShowsDatesAsDates) {
  Exec("DELETE FROM MixMatchPlus");
  Row4();
  // Offer 5 gets just its number, so its dates are the column defaults. It serves below as the row
  // whose date text is not a calendar date.
  Exec("INSERT INTO MixMatchPlus (MMNo) VALUES (5)");
  frame->ToolDo("ID_MixnMatch");
  ASSERT_TRUE(grid.list);
  std::vector<std::string> columns;
  for (int i = 0; i < grid.list->FieldCount(); ++i) columns.push_back(grid.list->Fields(i).Name);
  EXPECT_EQ(columns, (std::vector<std::string>{"MMNo", "Description", "Enabled", "DateStart", "DateEnd", "MMAction",
                                               "Buckets (Offer Groups)", "MMValue"}));
  // The width list "3,10,5,5,5,5,25" (150 twips a unit); the value keeps the grid's width.
  ASSERT_EQ(grid.widths.size(), 1u);
  // 3 x 150 gives 450, 10 x 150 gives 1500 and 25 x 150 gives 3750. The list has seven widths for
  // eight columns, so the last one falls back to the default.
  EXPECT_EQ(grid.widths[0], (std::vector<long>{450, 1500, 750, 750, 750, 750, 3750, grid.defaultWidth}));
  // Each bucket reads as its count with the group number in brackets, and unused buckets are
  // written out as "0 (0)", so the text has five pairs.
  EXPECT_EQ(Shown(4, "Buckets (Offer Groups)"), "2 (5), 1 (7), 0 (0), 0 (0), 0 (0)");
  EXPECT_EQ(Shown(4, "DateStart"), "31/01/2024");
  EXPECT_EQ(Shown(4, "DateEnd"), "31/12/2024");
  // A stored text that is no calendar date lists as it is stored; the stored text never changes.
  EXPECT_EQ(Shown(5, "DateStart"), "00000000");
  EXPECT_EQ(Q("SELECT DateStart FROM MixMatchPlus WHERE MMNo=4"), "20240131");
  EXPECT_EQ(Shown(4, "MMNo"), "4") << "other columns are not touched";
}

// -- the offer editor

TEST_F(OffersTest, TheActionPanelShowsWhatEachActionUses) {
  Row4();
  frmMMPlusForm& f = Show4();
  // Actions 1, 5 and 7 work on a product, 2 on a price, 3 on a promotion, 4 and 6 on a bucket, and
  // 8 on a price and a bucket together. The names must stand in the order in which the loop below
  // visits the controls, because the two are compared as one text.
  const struct { int action; const char* shown; } cases[] = {
      {0, ""}, {1, "labTarget cmdTargetPick"}, {5, "labTarget cmdTargetPick"}, {7, "labTarget cmdTargetPick"},
      {2, "labCost txtSellPrice"}, {3, "dcSelPromo"}, {4, "labSelBucket dcSelBucket"}, {6, "labSelBucket dcSelBucket"},
      {8, "labCost txtSellPrice labSelBucket dcSelBucket2"},
  };
  for (const auto& c : cases) {
    // The pick goes by name and ActionSelected gives the number back, so the test holds even if
    // the list is not in the order of the action numbers.
    f.dcActionType.UserPick(Entry(f.dcActionType, frmMMPlusForm::ActionName(c.action)));
    EXPECT_EQ(f.ActionSelected(), c.action);
    std::string shown;
    for (BoundControl* b : {&f.labTarget, &f.cmdTargetPick, &f.labCost, &f.txtSellPrice, &f.dcSelPromo, &f.labSelBucket,
                            &f.dcSelBucket, &f.dcSelBucket2})
      if (b->visible) shown += (shown.empty() ? "" : " ") + b->name;
    EXPECT_EQ(shown, c.shown) << "action " << c.action;
    // Actions 4 and 6 share one control with different lists: 4 begins with "Any", 6 with "A". The
    // same position therefore stands for different buckets, and the list must be refilled when the
    // action changes.
    if (c.action == 4) {
      EXPECT_EQ(f.dcSelBucket.list->Text(0), "Any");
    }
    if (c.action == 6) {
      EXPECT_EQ(f.dcSelBucket.list->Text(0), "A");
    }
  }
  // The action reaches the database with Update; the parameter is read in the new action's sense.
  EXPECT_EQ(Q("SELECT MMAction FROM MixMatchPlus WHERE MMNo=4"), "0") << "not saved before Update";
  // Drops the picks of the loop before the row is changed by SQL, so the form opened next shows
  // stored values alone.
  f.CommandClick(4);
  Exec("UPDATE MixMatchPlus SET MMAction=2, MMParam1=250 WHERE MMNo=4");
  Exec("INSERT INTO Products (PLU, Description) VALUES ('1001', 'Soup')");
  frmMMPlusForm& g = Show4();
  EXPECT_EQ(g.txtSellPrice.text, "2.50");
  // The same 250 that was a price of 2.50 is now read as a product number. No such product exists,
  // so the label is empty.
  g.dcActionType.UserPick(Entry(g.dcActionType, "Deduct cost of one product"));
  EXPECT_EQ(g.labTarget.text, "") << "no product 250";
  // Writing to the row does not redraw the panel by itself here, so ActionPanel is called to look
  // up product 1001.
  g.Row()->Put("MMParam1", Variant::FromI4(1001));
  g.ActionPanel();
  EXPECT_EQ(g.labTarget.text, "1001 Soup");
}

TEST_F(OffersTest, ABucketPriceIsStoredInHundredthsAndScripted) {
  Row4();
  frmMMPlusForm& f = Show4();
  f.dcActionType.UserPick(Entry(f.dcActionType, "Set bucket price"));
  f.dcSelBucket2.UserPick(Entry(f.dcSelBucket2, "B"));
  f.txtSellPrice.UserText("1.75");
  f.CommandClick(1);
  // The price 1.75 is stored as 175 and bucket B as 2, so stored buckets count from 1 with A.
  EXPECT_EQ(Q("SELECT MMAction || '|' || MMParam1 || '|' || MMParam2 FROM MixMatchPlus WHERE MMNo=4"), "8|175|2");
  const std::string script = Script("QuilMM.SQL");
  // Starts at the last header, so that entries written earlier in the test do not count.
  const std::string entry = script.substr(script.rfind("-->NOTMASTER"));
  EXPECT_EQ(entry.substr(0, entry.find(" UPDATE")), "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n");
  EXPECT_NE(entry.find(" UPDATE MixMatchPlus\r\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("[MMAction]=8, [MMParam1]=175"), std::string::npos) << entry;
  EXPECT_NE(entry.find("[DateStart]='20240131'"), std::string::npos) << entry;
  // 23 is the length of the expected ending, line ends included: 15 characters for the WHERE line
  // and 8 for the GO line. Change both together.
  EXPECT_EQ(entry.substr(entry.size() - 23), " WHERE MMNo=4\r\n--->GO\r\n");
  // Halves to even; a price that is no number ends the command with nothing saved and a log line.
  const struct { const char* price; const char* stored; } prices[] = {{"1.005", "100"}, {"0.125", "12"}, {"2.50", "250"}};
  for (const auto& p : prices) {
    f.txtSellPrice.UserText(p.price);
    f.CommandClick(1);
    EXPECT_EQ(Q("SELECT MMParam1 FROM MixMatchPlus WHERE MMNo=4"), p.stored) << p.price;
  }
  // A valid description is typed along with the bad price. Both must be missing from the row
  // afterwards, which shows that the price is checked before anything is written.
  f.txtDescription.UserText("Lunch deal");
  f.txtSellPrice.UserText("abc");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Description || '|' || MMParam1 FROM MixMatchPlus WHERE MMNo=4"), "|250");
  EXPECT_NE(Log().find("frmMMPlus update: the price \"abc\" is no number"), std::string::npos) << Log();
}

TEST_F(OffersTest, TheGateIsZeroToTwoHundred) {
  Row4("UseGate=5");
  frmMMPlusForm& f = Show4();
  // The order counts, since a refused value must leave the one saved before it: 201 leaves 200,
  // and 999 leaves the 0 that came from the empty text and from "0".
  const struct { const char* typed; bool saved; const char* stored; } cases[] = {
      {"200", true, "200"}, {"201", false, "200"}, {"", true, "0"}, {"0", true, "0"}, {"999", false, "0"},
  };
  for (const auto& c : cases) {
    prompter.boxes.clear();
    f.txtUseGate.UserText(c.typed);
    f.CommandClick(1);
    EXPECT_EQ(Q("SELECT UseGate FROM MixMatchPlus WHERE MMNo=4"), c.stored) << c.typed;
    EXPECT_EQ(prompter.boxes, c.saved ? std::vector<std::string>{} : std::vector<std::string>{"Gate must be 0  or between 1 and 200"})
        << c.typed;
    // The refused text is still in the field, so it is undone before the next value is typed.
    if (!c.saved) f.CommandClick(4);
  }
  EXPECT_NE(f.labHint1.tip.find("0 means no gate."), std::string::npos);
}

// The clock of the tests stands at 12 November 2026. A start date of eight zeros shows that day,
// and saving stores it as 20261112 even though the user changed just the end date. Months and days
// are padded, so 4 March 2025 becomes 20250304.
TEST_F(OffersTest, DatesShowTodayForZerosAndSaveAsEightDigits) {
  Row4("DateStart='00000000'");
  frmMMPlusForm& f = Show4();
  EXPECT_EQ(f.datVal[0].Yyyymmdd(), 20261112) << "today";
  EXPECT_EQ(f.datVal[1].Yyyymmdd(), 20241231);
  f.datVal[1].UserDate(2025, 3, 4);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT DateStart || '|' || DateEnd FROM MixMatchPlus WHERE MMNo=4"), "20261112|20250304");
}

TEST_F(OffersTest, NewAsksAFreeNumberAndStartsTomorrow) {
  Row4();
  frmMMPlusForm& f = Show4();
  const std::string before = Script("QuilMM.SQL");
  // Cancelled, 0 and a taken number add nothing.
  prompter.numbers = {0};
  f.CommandClick(0);
  f.CommandClick(0);
  prompter.numbers = {4};
  f.CommandClick(0);
  EXPECT_EQ(prompter.numberCaptions, (std::vector<std::string>{"Enter Mix-Match Number (3)", "Enter Mix-Match Number (3)", "Enter Mix-Match Number (3)"}));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Mix-Match 4 already exists"});
  prompter.numbers = {9};
  f.CommandClick(0);
  // Both dates begin on the day after the fixed today, 20261112, so a new offer runs for one day
  // until the user changes it.
  EXPECT_EQ(f.datVal[0].Yyyymmdd(), 20261113);
  EXPECT_EQ(f.datVal[1].Yyyymmdd(), 20261113);
  // The new offer exists just in the editor at this point. The row count and the unchanged script
  // prove it before the update writes both.
  EXPECT_EQ(frame->Current()->TabOp(), "new");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM MixMatchPlus WHERE MMNo=9"), "0") << "written only by Update";
  EXPECT_EQ(Script("QuilMM.SQL"), before);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT DateStart || '|' || DateEnd || '|' || UseGate FROM MixMatchPlus WHERE MMNo=9"), "20261113|20261113|0");
  const std::string added = Script("QuilMM.SQL").substr(before.size());
  // Position 0 means that the addition begins with this header and a plain INSERT. The first offer
  // of an empty list is scripted differently, with IF EXISTS in front.
  EXPECT_EQ(added.find("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n INSERT MixMatchPlus\r\n"), 0u) << added;
  EXPECT_NE(added.find(" VALUES (9, "), std::string::npos) << added;
  // Deleting asks once and scripts the delete of that number.
  prompter.boxes.clear();
  f.CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM MixMatchPlus WHERE MMNo=9"), "0");
  EXPECT_NE(Script("QuilMM.SQL").find("DELETE FROM MixMatchPlus WHERE MMNo=9\r\n--->GO\r\n"), std::string::npos);
}

// Compares the complete script of one fixed sequence with a stored file: opening, new offer,
// change, delete. Any change to these steps or to the wording of the statements needs a matching
// file.
TEST_F(OffersTest, TheScriptOfTheFirstANewAChangedAndADeletedOffer) {
  frmMMPlusForm& f = Open<clsMMPlus>("ID_MixnMatch", "1").MMPlus();
  prompter.numbers = {9};
  f.CommandClick(0);
  f.txtDescription.UserText("Lunch");
  f.CommandClick(1);
  f.txtBucket[0]->UserText("3");
  f.CommandClick(1);
  f.CommandClick(2);
  // Binary mode keeps the \r\n line ends as they are stored. Text mode could turn them into \n on
  // Windows, and the comparison would fail.
  std::ifstream golden(std::string(BRENLO_SOURCE_DIR) + "/manager/offers/tests/golden/QuilMM.SQL", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty. Stopping here reports that as such instead of as
  // a difference in the script.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Script("QuilMM.SQL"), expected);
}

// Action 42 is not in the list and 9 is no bucket. The panel treats the action as 0, but the save
// must not write that 0: changing just the description keeps 42 and 9 in the row.
TEST_F(OffersTest, AnUnknownActionOrBucketShowsEmptyAndKeepsItsValue) {
  Row4("MMAction=42, MMParam2=9");
  frmMMPlusForm& f = Show4();
  EXPECT_EQ(f.dcActionType.text, "");
  EXPECT_EQ(f.ActionSelected(), 0);
  f.txtDescription.UserText("kept");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Description || '|' || MMAction || '|' || MMParam2 FROM MixMatchPlus WHERE MMNo=4"), "kept|42|9");
}

// -- the buckets tab

class BucketsTest : public OffersTest {
 protected:
  // Group 7 gets an entry of four of the shown kinds, while group 12 stays empty to show the bare
  // kind nodes.
  void SetUp() override {
    OffersTest::SetUp();
    Exec("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (7, 'Lunch')");
    Exec("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (12, 'Empty one')");
    // Number 555 has no product and is to appear as unknown. Kind 9 has no node in the tree, so
    // its entry must not appear at all.
    for (const char* e : {"(7, 1, 1001)", "(7, 2, 3)", "(7, 3, 2)", "(7, 4, 555)", "(7, 9, 1)"})
      Exec(std::string("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES ") + e);
    Exec("INSERT INTO Products (PLU, Description) VALUES ('1001', 'Soup')");
    // The number may already be in use in the database the tests start from, so the old row goes
    // before the one with the expected name.
    Exec("DELETE FROM Depts WHERE DptNo=3");
    Exec("INSERT INTO Depts (DptNo, Name) VALUES (3, 'Starters')");
    Exec("DELETE FROM Groups WHERE GrpNo=2");
    Exec("INSERT INTO Groups (GrpNo, Name) VALUES (2, 'Hot')");
    Row4();
  }
  // The bucket index counts from 0, so 0 is bucket A. The drop goes to the label with the group
  // number, and the press before it selects the node that the drag carries.
  void Drag(frmMMPlusForm& f, const std::string& key, int bucket) {
    f.sst1.UserPress(key);
    f.sst1.UserStartDrag();
    f.labOGId[bucket]->UserDrop(key);
  }
};

TEST_F(BucketsTest, TheTreeHoldsEveryGroupWithItsKindsAndEntries) {
  frmMMPlusForm& f = Show4();
  std::string tree;
  // The depth in front of each line separates a child from a sibling. "Empty" must come out at
  // depth 0, beside the root and not below it.
  for (const auto& [depth, n] : f.sst1.InOrder()) tree += std::to_string(depth) + " " + n->key + "|" + n->text + "\n";
  EXPECT_EQ(tree,
            "0 Top|Offer Groups\n"
            "1 OG#N7#|7 Lunch\n"
            "2 OG#N7#T1#|PLUs\n3 IT#N7#T1#I1001#|1001 Soup\n"
            "2 OG#N7#T2#|Depts\n3 IT#N7#T2#I3#|Dept 3 Starters\n"
            "2 OG#N7#T5#|Depts (same PLU)\n"
            "2 OG#N7#T3#|Groups\n3 IT#N7#T3#I2#|Group 2 Hot\n"
            "2 OG#N7#T4#|Exclude PLUs\n3 IT#N7#T4#I555#|555 unknown\n"
            "1 OG#N12#|12 Empty one\n"
            "2 OG#N12#T1#|PLUs\n2 OG#N12#T2#|Depts\n2 OG#N12#T5#|Depts (same PLU)\n2 OG#N12#T3#|Groups\n2 OG#N12#T4#|Exclude PLUs\n"
            "0 Empty|Empty Bucket\n");
  EXPECT_TRUE(f.sst1.Node("OG#N7#")->bold);
  EXPECT_TRUE(f.sst1.Node("Empty")->bold);
  EXPECT_TRUE(f.sst1.Node("Top")->expanded);
}

TEST_F(BucketsTest, GroupsAndTheEmptyBucketAreDroppedOnBuckets) {
  frmMMPlusForm& f = Show4();
  EXPECT_EQ(f.labOGName[1]->text, "Lunch");
  EXPECT_EQ(f.labOGName[0]->text, "") << "group 5 has no row";
  // Whether a count is hidden depends on the group number and not on the name: bucket A holds
  // group 5, which has no row, and still shows its count.
  EXPECT_FALSE(f.bucketNumberHidden[0]);
  EXPECT_TRUE(f.bucketNumberHidden[2]) << "bucket C holds 0";
  // Bucket C gets a count of 4 and a group, so that the drop of the empty bucket has something to
  // clear.
  Exec("UPDATE MixMatchPlus SET Count3=4, OfferGroupID3=12 WHERE MMNo=4");
  frmMMPlusForm& g = Show4();
  Drag(g, "OG#N7#", 0);
  EXPECT_EQ(g.labOGId[0]->text, "7");
  EXPECT_EQ(g.labOGName[0]->text, "Lunch");
  EXPECT_EQ(g.DragGroupID, 0) << "cleared after the drop";
  // Dropping the empty bucket sets the group to 0, hides the count and also resets it from 4 to 0,
  // so no count remains without a group.
  Drag(g, "Empty", 2);
  EXPECT_EQ(g.labOGId[2]->text, "0");
  EXPECT_TRUE(g.bucketNumberHidden[2]);
  EXPECT_EQ(g.txtBucket[2]->text, "0");
  // The root, a kind node and an entry change nothing.
  for (const char* key : {"Top", "OG#N7#T1#", "IT#N7#T1#I1001#"}) Drag(g, key, 1);
  EXPECT_EQ(g.labOGId[1]->text, "7");
  EXPECT_EQ(Q("SELECT OfferGroupID1 FROM MixMatchPlus WHERE MMNo=4"), "5") << "saved only by Update";
  g.CommandClick(1);
  // Bucket A takes group 7 and keeps its count of 2, so a new group does not reset the count.
  // Groups may repeat: A and B both hold 7 now.
  EXPECT_EQ(Q("SELECT OfferGroupID1 || '|' || Count1 || '|' || OfferGroupID2 || '|' || OfferGroupID3 || '|' || Count3 "
              "FROM MixMatchPlus WHERE MMNo=4"),
            "7|2|7|0|0");
}

// The function gives a number for a complete group key and 0 for the rest, even when a kind or
// entry key contains a group number. "Top" and "Empty" both give 0 although a drop treats them
// differently, so the number alone cannot decide a drop.
TEST(OfferTree, GroupNumbersOfDraggedKeys) {
  const struct { const char* key; int group; } cases[] = {
      {"OG#N7#", 7}, {"OG#N12#", 12}, {"OG#N7#T1#", 0}, {"IT#N7#T1#I1001#", 0}, {"Top", 0}, {"Empty", 0}, {"OG#", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(OfferGroupOfKey(c.key), c.group) << c.key;
}

// -- loyalty schemes

TEST_F(OffersTest, LoyaltySchemesListInOrderAndOpenTheirEditor) {
  // With the table empty, opening the list must add scheme 1 and script it, as the offer list does
  // with offer 1.
  Exec("DELETE FROM Loyalty5");
  clsLoyalty5& a = Open<clsLoyalty5>("ID_Loyalty", "");
  EXPECT_EQ(a.PermitCategory(), "Loyalty");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Loyalty5 WHERE SchemeNo=1"), "1");
  EXPECT_NE(Script("QuilLoyalty5.SQL").find("INSERT Loyalty5\r\n"), std::string::npos);
  // Scheme 3 is inserted before 2, so the order "123" has to come from the list's sorting and not
  // from the order of the inserts.
  Exec("INSERT INTO Loyalty5 (SchemeNo, Name) VALUES (3, 'Gold')");
  Exec("INSERT INTO Loyalty5 (SchemeNo, Name) VALUES (2, 'Silver')");
  frame->ToolDo("ID_Loyalty");
  std::string order;
  for (auto rs = grid.list->Clone(); !rs->IsEOF(); rs->MoveNext()) order += rs->Get("SchemeNo").AsText();
  EXPECT_EQ(order, "123");
  // The loyalty list shows its values as stored, so no filter is set on the grid, unlike the offer
  // list with its dates.
  EXPECT_EQ(frame->Grid().DataFilter(), nullptr);
  // The editor is opened by scheme number. The two names prove that the number selects the row.
  EXPECT_EQ(Open<clsLoyalty5>("ID_Loyalty", "2").Scheme().txtName.text, "Silver");
  EXPECT_EQ(Open<clsLoyalty5>("ID_Loyalty", "3").Scheme().txtName.text, "Gold");
}

}  // namespace
}  // namespace brenlo::manager::test
