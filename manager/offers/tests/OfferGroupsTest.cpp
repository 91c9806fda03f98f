// The offer group editor over a real database of a temporary root: its keys, the trees' load, drops,
// copy, cut, paste and delete, the scanner, new groups and renaming, the save with its change script,
// and the permits it asks.
#include <memory>
#include <string>
#include <vector>

#include "manager/offers/frmOfferGroups.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Every test here starts from the same rows: group 3 with a product, a department and an excluded
// number, and group 12 with one product. The editor forms load from these rows and change them in
// the database only on a save, so a test that expects exact keys, texts or counts depends on this
// seed. A row added to it shows up in those expectations.
class OfferGroupsTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    Exec("INSERT INTO Products (PLU, Description, ProdCat) VALUES (1001, 'Pint of Lager', 0)");
    Exec("INSERT INTO Products (PLU, Description, ProdCat) VALUES (1002, 'Cider', 0)");
    // Product 1090 shares ProdCat 0 with the two drinks and differs by ProdType 90, so its absence
    // from the category node can only come from the type.
    Exec("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (1090, 'Service', 0, 90)");
    Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (7, 2, 'Starters')");
    Exec("INSERT INTO Groups (GrpNo, Name) VALUES (2, 'Food')");
    // The category rows that are already there go first, so index 1 means 'Beers' and nothing
    // else. ProdCat counts from 0 and FieldIndex from 1, which is why products of ProdCat 0 are
    // expected under #C1#.
    Exec("DELETE FROM SysValues WHERE FieldName='Category'");
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 1, 'Beers')");
    Exec("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (3, 'Beers')");
    Exec("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (12, 'Spirits')");
    Exec("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (3, 1, 1001)");
    Exec("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (3, 2, 7)");
    // No product 999 exists. The entry proves that a number without a product is still shown,
    // copied and kept by a save.
    Exec("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (3, 4, 999)");
    Exec("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (12, 1, 1002)");
  }
  // The children of a node as "key|text" lines.
  static std::vector<std::string> Under(const DragTree& t, const std::string& key) {
    std::vector<std::string> out;
    for (const DragTreeNode* n : t.Children(key)) out.push_back(n->key + "|" + n->text);
    return out;
  }
  // Plays a whole drag: a plain press selects the first key, Ctrl presses add the others, and the
  // drop lands on the group tree sst1 whichever tree the drag began in. The drop names just the
  // first key, so further keys count through the selection. The list must hold at least one key,
  // because front() of an empty vector is undefined.
  static void Drag(frmOfferGroupsForm& f, DragTree& from, const std::vector<std::string>& keys, const std::string& target) {
    from.UserPress(keys.front());
    for (size_t i = 1; i < keys.size(); ++i) from.UserPress(keys[i], DragTree::kLeft, DragTree::kCtrl);
    from.UserStartDrag();
    f.sst1.UserDrop(keys.front(), target);
  }
  // Returns the stored entries as "group,kind,id " triples, each with a trailing space, for
  // example "3,1,1001 ". Sorting by all three columns makes the text independent of the order in
  // which the rows were written.
  std::string Entries() {
    std::string out;
    ado::Recordset rs;
    rs.Open("SELECT OfferGroupID, OfferGroupType, ID FROM OfferGroupEntries ORDER BY OfferGroupID, OfferGroupType, ID",
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) out += rs.Get(0).AsText() + "," + rs.Get(1).AsText() + "," + rs.Get(2).AsText() + " ";
    return out;
  }
};

// Covers keys with all parts, keys that lack some, and keys to be refused. In "IT#N5#T1#I12x#" the
// id ends at the first character that is no digit, so "12" comes back and the key still counts as
// good.
TEST(OfferGroupKeys, NodeKeyParseSplitsTheKindsItKnows) {
  struct Case {
    std::string key;
    bool ok;
    std::string kind;
    int group, type;
    std::string id;
  } cases[] = {
      {"IT#N5#T1#I1001#", true, "IT#", 5, 1, "1001"}, {"OG#N12#", true, "OG#", 12, 0, ""},
      {"OG#N3#T5#", true, "OG#", 3, 5, ""},           {"ID#T2#I7#", true, "ID#", 0, 2, "7"},
      {"Top", false, "", 0, 0, ""},                   {"#C1#", false, "", 0, 0, ""},
      {"IT#N5#T1#I12x#", true, "IT#", 5, 1, "12"},
  };
  for (const Case& c : cases) {
    std::string kind, id;
    // Starting at -1 shows that the parser itself writes 0 for a part the key lacks: "OG#N12#"
    // must set the type to 0 and "ID#T2#I7#" the group. For a refused key just the result is
    // checked, so callers should not count on the outputs then.
    int16_t g = -1, t = -1;
    EXPECT_EQ(NodeKeyParse(c.key, kind, g, t, id), c.ok) << c.key;
    if (!c.ok) continue;
    EXPECT_EQ(kind, c.kind) << c.key;
    EXPECT_EQ(g, c.group) << c.key;
    EXPECT_EQ(t, c.type) << c.key;
    EXPECT_EQ(id, c.id) << c.key;
  }
}

TEST_F(OfferGroupsTest, TheTreesShowTheGroupsAndWhatCanGoIntoThem) {
  frmOfferGroupsForm f;
  // Groups sort by number, not as text, which would put 12 before 3.
  EXPECT_EQ(Under(f.sst1, "Top"), (std::vector<std::string>{"OG#N3#|3 Beers", "OG#N12#|12 Spirits"}));
  // Kind 5 stands between 2 and 3, so the display order is not the order of the kind numbers. The
  // kind nodes appear even when they have no entries.
  EXPECT_EQ(Under(f.sst1, "OG#N3#"), (std::vector<std::string>{"OG#N3#T1#|PLUs", "OG#N3#T2#|Depts", "OG#N3#T5#|Depts (same PLU)",
                                                               "OG#N3#T3#|Groups", "OG#N3#T4#|Exclude PLUs"}));
  EXPECT_EQ(Under(f.sst1, "OG#N3#T2#"), std::vector<std::string>{"IT#N3#T2#I7#|Dept 7 Starters"});
  EXPECT_EQ(Under(f.sst1, "OG#N3#T4#"), std::vector<std::string>{"IT#N3#T4#I999#|999 unknown"});
  EXPECT_EQ(Under(f.sst2, ""), (std::vector<std::string>{"Products|Products", "Departments|Departments", "Groups|Groups"}));
  // Category 1 holds the products of ProdCat 0, the system product left out.
  EXPECT_EQ(Under(f.sst2, "#C1#"), (std::vector<std::string>{"ID#T1#I1001#|1001 Pint of Lager", "ID#T1#I1002#|1002 Cider"}));
  EXPECT_EQ(Under(f.sst2, "Departments"), std::vector<std::string>{"ID#T2#I7#|7 Starters"});
  EXPECT_EQ(Under(f.sst2, "Groups"), std::vector<std::string>{"ID#T3#I2#|2 Food"});
  EXPECT_FALSE(f.Dirty);
  // Button 4 is the undo and stays disabled until something has changed.
  EXPECT_FALSE(f.cmdCommands[4]->enabled);
  EXPECT_EQ(f.cmdCommands[4]->caption, "&Undo");
  EXPECT_FALSE(f.cmdCommands[2]->visible || f.cmdCommands[3]->visible);
}

TEST_F(OfferGroupsTest, DropsPutWhatTheKindAcceptsAndMovesKeepWhatTheyCannotPlace) {
  // The source key carries the kind, the target decides whether it fits. A product fits PLUs and
  // Exclude PLUs, a department also fits the same-PLU kind, and a group dropped on a group node
  // finds its own kind: "ID#T3#I2#" on "OG#N12#" becomes "IT#N12#T3#I2#". A refused drop must also
  // leave Dirty false, or closing would ask about a change that never happened.
  struct Case {
    std::string what, source, target;
    std::vector<std::string> added;   // keys that must stand afterwards
    std::vector<std::string> absent;
    bool dirty;
  } cases[] = {
      {"product on PLUs", "ID#T1#I1002#", "OG#N3#T1#", {"IT#N3#T1#I1002#"}, {}, true},
      {"product on Exclude PLUs", "ID#T1#I1002#", "OG#N3#T4#", {"IT#N3#T4#I1002#"}, {}, true},
      {"product on Depts", "ID#T1#I1002#", "OG#N3#T2#", {}, {"IT#N3#T2#I1002#"}, false},
      {"department on Depts (same PLU)", "ID#T2#I7#", "OG#N12#T5#", {"IT#N12#T5#I7#"}, {}, true},
      {"category", "#C1#", "OG#N3#T1#", {}, {"IT#N3#T1#I#"}, false},
      {"group on the group node", "ID#T3#I2#", "OG#N12#", {"IT#N12#T3#I2#"}, {}, true},
      {"product on the root", "ID#T1#I1002#", "Top", {}, {"IT#N3#T1#I1002#"}, false},
      {"product on an entry", "ID#T1#I1002#", "IT#N3#T2#I7#", {}, {"IT#N3#T1#I1002#"}, false},
  };
  for (const Case& c : cases) {
    // A new form for each case reloads the seed. Nothing is saved in this loop, so the drops of
    // one case cannot reach the next.
    frmOfferGroupsForm f;
    Drag(f, f.sst2, {c.source}, c.target);
    for (const std::string& k : c.added) EXPECT_NE(f.sst1.Node(k), nullptr) << c.what << " " << k;
    for (const std::string& k : c.absent) EXPECT_EQ(f.sst1.Node(k), nullptr) << c.what << " " << k;
    EXPECT_EQ(f.Dirty, c.dirty) << c.what;
  }
  // Inside the tree: an entry moved to group 12 leaves group 3; one dropped on its own kind node, or on
  // a kind that holds it already, stays; a kind node or a group copies its entries and stays.
  frmOfferGroupsForm f;
  // From here on the drags build on each other on one form, so their order matters: 1001 now
  // leaves group 3 and joins 1002 in group 12.
  Drag(f, f.sst1, {"IT#N3#T1#I1001#"}, "OG#N12#T1#");
  EXPECT_NE(f.sst1.Node("IT#N12#T1#I1001#"), nullptr);
  EXPECT_EQ(f.sst1.Node("IT#N3#T1#I1001#"), nullptr);
  Drag(f, f.sst1, {"IT#N12#T1#I1002#"}, "OG#N12#T1#");
  EXPECT_NE(f.sst1.Node("IT#N12#T1#I1002#"), nullptr);
  // The group is dropped on Exclude PLUs, yet its products land under PLUs, the kind they had in
  // group 12. They arrive as 1002, 1001, the order they stood in there, and are not sorted again
  // by number.
  Drag(f, f.sst1, {"OG#N12#"}, "OG#N3#T4#");
  EXPECT_EQ(Under(f.sst1, "OG#N3#T1#"), (std::vector<std::string>{"IT#N3#T1#I1002#|1002 Cider", "IT#N3#T1#I1001#|1001 Pint of Lager"}));
  // Both entries are still in group 12, which separates the copying of a whole group from the
  // moving of a single entry.
  EXPECT_EQ(f.sst1.Children("OG#N12#T1#").size(), 2u);
  // An excluded number does not turn into a PLUs entry. The same kind node dropped on Exclude PLUs
  // of group 12 is accepted, and 999 then stands in both groups.
  Drag(f, f.sst1, {"OG#N3#T4#"}, "OG#N12#T1#");
  EXPECT_EQ(f.sst1.Node("IT#N12#T1#I999#"), nullptr);
  Drag(f, f.sst1, {"OG#N3#T4#"}, "OG#N12#T4#");
  EXPECT_NE(f.sst1.Node("IT#N12#T4#I999#"), nullptr);
  EXPECT_NE(f.sst1.Node("IT#N3#T4#I999#"), nullptr);
  // An Exclude PLUs entry by itself goes nowhere, and stays.
  Drag(f, f.sst1, {"IT#N3#T4#I999#"}, "OG#N12#T1#");
  EXPECT_NE(f.sst1.Node("IT#N3#T4#I999#"), nullptr);
  // The highlight takes group and kind nodes only.
  EXPECT_TRUE(f.sst1.UserDragOver("OG#N3#T1#"));
  EXPECT_FALSE(f.sst1.UserDragOver("IT#N3#T4#I999#"));
  EXPECT_FALSE(f.sst1.UserDragOver("Top"));
}

TEST_F(OfferGroupsTest, CopyPasteKeepsWhatTheTargetTakesAndDeleteAsksForGroups) {
  frmOfferGroupsForm f;
  // Copying a group node takes the entries beneath it: product 1001, department 7 and the excluded
  // 999 make three.
  f.sst1.UserPress("OG#N3#");
  f.CopySelected();
  EXPECT_EQ(f.ClipEntries.size(), 3u);
  f.sst1.UserPress("OG#N12#T2#");
  // A paste narrows the clip to what the target took. Of the three entries just the department
  // fits Depts, so one remains, still under its source key in group 3.
  f.PasteEntries();
  EXPECT_EQ(Under(f.sst1, "OG#N12#T2#"), std::vector<std::string>{"IT#N12#T2#I7#|Dept 7 Starters"});
  ASSERT_EQ(f.ClipEntries.size(), 1u);
  EXPECT_EQ(f.ClipEntries[0].key, "IT#N3#T2#I7#");
  f.sst1.UserPress("IT#N3#T1#I1001#");
  // The selected entry belongs to PLUs, which takes no department. Nothing is placed, and the clip
  // ends up empty.
  f.PasteEntries();
  EXPECT_TRUE(f.ClipEntries.empty());
  // The menu by level: the root offers New only, an entry Paste only with something copied.
  f.sst1.UserPress("Top", DragTree::kRight);
  EXPECT_TRUE(f.sstb[0].enabled);
  EXPECT_FALSE(f.sstb[1].enabled || f.sstb[3].enabled || f.sstb[6].enabled);
  // This press comes after the clip was emptied, so the entry's menu is checked with nothing to
  // paste.
  f.sst1.UserPress("IT#N3#T1#I1001#", DragTree::kRight);
  EXPECT_FALSE(f.sstb[0].enabled || f.sstb[1].enabled || f.sstb[5].enabled);
  EXPECT_TRUE(f.sstb[6].enabled);
  // Three entries selected with Ctrl go at once; a group asks, and No keeps it.
  f.sst1.UserPress("IT#N3#T1#I1001#");
  // The selection spans two groups and three parents, so the delete has to work through the
  // selected keys and not through the children of one node.
  f.sst1.UserPress("IT#N3#T2#I7#", DragTree::kLeft, DragTree::kCtrl);
  f.sst1.UserPress("IT#N12#T2#I7#", DragTree::kLeft, DragTree::kCtrl);
  f.MenuToolChosen("ID_ItemDelete");
  EXPECT_TRUE(f.sst1.Children("OG#N3#T1#").empty() && f.sst1.Children("OG#N3#T2#").empty() && f.sst1.Children("OG#N12#T2#").empty());
  prompter.boxes.clear();
  // The refusal is queued before the delete, because the prompt is answered while DeleteSelected
  // runs. The box shows the node's text, number and name, after "Delete Offer Group ".
  prompter.answers = {IDNO};
  f.sst1.UserPress("OG#N12#");
  f.DeleteSelected();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Delete Offer Group 12 Spirits"});
  EXPECT_NE(f.sst1.Node("OG#N12#"), nullptr);
}

// A scan goes to the selected nodes and not to one current node, so a single code can change two
// groups at once.
TEST_F(OfferGroupsTest, ScannedProductsJoinTheSelectedPluNodesOnce) {
  frmOfferGroupsForm f;
  f.sst1.UserPress("OG#N3#T1#");
  f.sst1.UserPress("OG#N12#T1#", DragTree::kLeft, DragTree::kCtrl);
  // Exclude PLUs is selected as well, although it would accept a dropped product. Scans must pass
  // it by, and it stays empty.
  f.sst1.UserPress("OG#N12#T4#", DragTree::kLeft, DragTree::kCtrl);
  // The first code adds 1002 to both PLUs nodes. The repeat and the form with a leading zero add
  // no second entry, 555 is no product, and the last two are not plain numbers. A code read as an
  // SQL condition would bring 1001 into group 12, which the exact list below rules out.
  for (const char* code : {"1002", "1002", "01002", "555", "1002 OR 1=1", "x"}) f.FromScanner(code);
  EXPECT_EQ(Under(f.sst1, "OG#N3#T1#"), (std::vector<std::string>{"IT#N3#T1#I1001#|1001 Pint of Lager", "IT#N3#T1#I1002#|1002 Cider"}));
  EXPECT_EQ(Under(f.sst1, "OG#N12#T1#"), std::vector<std::string>{"IT#N12#T1#I1002#|1002 Cider"});
  EXPECT_TRUE(f.sst1.Children("OG#N12#T4#").empty());
  // With two nodes changed, the tree scrolls to the new entry in group 3, the node selected first.
  EXPECT_EQ(f.sst1.NodeToShow(), "IT#N3#T1#I1002#");
  EXPECT_TRUE(f.Dirty);
  f.Command1.UserPress();   // "2020": no such product
  EXPECT_EQ(f.sst1.Children("OG#N3#T1#").size(), 2u);
}

TEST_F(OfferGroupsTest, NewGroupsAreNumberedAndNamedWithinThirtyCharacters) {
  frmOfferGroupsForm f;
  prompter.numbers = {3};
  // A taken number ends in a message. The next try with 5 is free, so the group appears with its
  // five kind nodes, selected and with its label open for the name.
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes.back(), "Offer Group 3 already exists");
  EXPECT_EQ(prompter.numberCaptions.back(), "Offer Group number (3)");
  prompter.numbers = {5};
  f.CommandClick(0);
  EXPECT_EQ(f.sst1.Selected(), "OG#N5#");
  EXPECT_EQ(f.sst1.Editing(), "OG#N5#");
  EXPECT_EQ(f.sst1.Node("OG#N5#")->text, "5 New Offer Group");
  EXPECT_EQ(f.sst1.Children("OG#N5#").size(), 5u);
  prompter.boxes.clear();
  // The limit counts the name without the leading number. 31 characters are refused with or
  // without "5 " in front and the label stays in edit. 30 are accepted, and the number is put
  // back, so the node text is 32 characters long.
  f.sst1.EndLabelEdit("5 " + std::string(31, 'x'));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Maximum length is 30 characters"});
  EXPECT_EQ(f.sst1.Editing(), "OG#N5#");
  f.sst1.EndLabelEdit(std::string(31, 'x'));
  EXPECT_EQ(f.sst1.Editing(), "OG#N5#");
  f.sst1.EndLabelEdit(std::string(30, 'y'));
  EXPECT_EQ(f.sst1.Editing(), "");
  EXPECT_EQ(f.sst1.Node("OG#N5#")->text, "5 " + std::string(30, 'y'));
  EXPECT_TRUE(f.Dirty);
  EXPECT_TRUE(f.cmdCommands[4]->enabled);
  // Undo shows the database again.
  f.CommandClick(4);
  // Group 5 was never saved, so reloading from the database removes it along with the typed name.
  EXPECT_EQ(f.sst1.Node("OG#N5#"), nullptr);
  EXPECT_FALSE(f.Dirty);
}

// Brings one of each kind of change into a single save: a new group with an entry, a renamed
// group, a deleted entry and a deleted group. Both the tables and the script must then show the
// same result.
TEST_F(OfferGroupsTest, TheSaveWritesTheDifferenceAndScriptsItOnce) {
  frmOfferGroupsForm f;
  prompter.numbers = {5};
  f.CommandClick(0);
  f.sst1.EndLabelEdit("Lunch deals");
  Drag(f, f.sst2, {"ID#T1#I1002#"}, "OG#N5#T1#");
  f.sst1.Select("OG#N3#");
  f.RenameGroup();
  // The number typed in front of the name is not part of it: "3 Lagers" is stored as "Lagers".
  f.sst1.EndLabelEdit("3 Lagers");
  f.sst1.Select("IT#N3#T2#I7#");
  f.DeleteSelected();
  prompter.answers = {IDYES};
  f.sst1.Select("OG#N12#");
  f.DeleteSelected();
  f.CommandClick(1);
  EXPECT_FALSE(f.Dirty);
  EXPECT_EQ(Q("SELECT OfferGroupName FROM OfferGroups WHERE OfferGroupID=5"), "Lunch deals");
  EXPECT_EQ(Q("SELECT OfferGroupName FROM OfferGroups WHERE OfferGroupID=3"), "Lagers");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM OfferGroups WHERE OfferGroupID=12"), "0");
  // Group 12's entries go with it; the entry of a kind the editor does not show stays.
  EXPECT_EQ(Entries(), "3,1,1001 3,4,999 5,1,1002 ");
  const std::string script = Script("QuilOfferGroups.SQL");
  // One header stands over all six statements, and --->GO closes each. A new group's row comes
  // before its entries, and a deleted group's entries go before its row, so no step leaves entries
  // without their group. The time stamp is part of the comparison and relies on the fixed clock of
  // the tests.
  EXPECT_EQ(script,
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n"
                " UPDATE OfferGroups\r\n SET [OfferGroupName]='Lagers'\r\n WHERE OfferGroupID=3\r\n--->GO\r\n"
                "DELETE FROM OfferGroupEntries WHERE OfferGroupID=3 AND OfferGroupType=2 AND ID=7\r\n--->GO\r\n"
                " INSERT OfferGroups\r\n([OfferGroupID],[OfferGroupName])\r\n VALUES (5, 'Lunch deals')\r\n--->GO\r\n"
                " INSERT OfferGroupEntries\r\n([OfferGroupID],[OfferGroupType],[ID])\r\n VALUES (5, 1, 1002)\r\n--->GO\r\n"
                "DELETE FROM OfferGroupEntries WHERE OfferGroupID=12 AND OfferGroupType=1 AND ID=1002\r\n--->GO\r\n"
                "DELETE FROM OfferGroups WHERE OfferGroupID=12\r\n--->GO\r\n");
  // Nothing changed: nothing opened, nothing written.
  f.CommandClick(1);
  EXPECT_EQ(Script("QuilOfferGroups.SQL"), script);
}

// The cases map the permits to the work: changed entries need Permit2, a new group Permit3 as
// well, and a removed group Permit4. With "1,1,1,0" adding group 40 is saved, while removing group
// 12 is refused.
TEST_F(OfferGroupsTest, SavingAsksTheMixAndMatchPermitsOfWhatItDoes) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')");
  struct Case {
    std::string permits;   // Permit1 to Permit4
    bool addGroup, removeGroup, saved;
  } cases[] = {
      {"1,0,0,0", false, false, false}, {"1,1,0,0", false, false, true}, {"1,1,0,0", true, false, false},
      {"1,1,1,0", true, false, true},   {"1,1,1,0", false, true, false}, {"1,1,0,1", false, true, true},
  };
  for (const Case& c : cases) {
    Exec("USE BRENLOQUIL DELETE FROM UserProfiles WHERE ProfileName='Clerk'");
    Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, Permit4) VALUES ('Clerk', "
         "'Mix&Match', " + c.permits + ")");
    // The login must follow the new profile row, so that the session works with the permits of
    // this case.
    ASSERT_TRUE(db->LoginDo0("clerk", ""));
    frmOfferGroupsForm f;
    // This entry is changed in each case, which makes it the marker for the whole save. When the
    // group change is refused, the entry must be missing too, though its own permit is there: a
    // save goes through completely or not at all.
    Drag(f, f.sst2, {"ID#T3#I2#"}, "OG#N3#T3#");
    if (c.addGroup) {
      prompter.numbers = {40};
      f.NewGroup();
      f.sst1.EndLabelEdit("Forty");
    }
    if (c.removeGroup) {
      prompter.answers = {IDYES};
      f.sst1.Select("OG#N12#");
      f.DeleteSelected();
    }
    // Deleting a group has already shown a box. Clearing the list leaves just what the save itself
    // reports.
    prompter.boxes.clear();
    EXPECT_EQ(f.SaveTree(), c.saved) << c.permits << c.addGroup << c.removeGroup;
    EXPECT_EQ(Q("SELECT COUNT(*) FROM OfferGroupEntries WHERE OfferGroupID=3 AND OfferGroupType=3"), c.saved ? "1" : "0")
        << c.permits << c.addGroup << c.removeGroup;
    if (!c.saved) {
      EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"}) << c.permits;
    }
    // A refused save keeps the form dirty, so the changes are still there to save or undo.
    EXPECT_EQ(f.Dirty, !c.saved);
    // Puts back what a permitted save may have written. Group 12 returns only if it is gone, since
    // three of the four refused or entry-only outcomes leave it in place.
    Exec("DELETE FROM OfferGroupEntries WHERE OfferGroupType=3");
    Exec("DELETE FROM OfferGroups WHERE OfferGroupID=40");
    Exec("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) SELECT 12, 'Spirits' WHERE NOT EXISTS "
         "(SELECT 1 FROM OfferGroups WHERE OfferGroupID=12)");
  }
}

TEST_F(OfferGroupsTest, ClosingAsksWithoutCancelAndNoLeavesTheDatabase) {
  auto f = std::make_unique<frmOfferGroupsForm>();
  Drag(*f, f->sst2, {"ID#T1#I1002#"}, "OG#N3#T1#");
  prompter.boxes.clear();
  prompter.answers = {IDNO};
  EXPECT_TRUE(f->Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  // The low four bits of a message box style hold the button set. Masking them ignores icon flags
  // and proves Yes and No without Cancel.
  EXPECT_EQ(prompter.styles.back() & 0xF, static_cast<unsigned>(MB_YESNO));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM OfferGroupEntries WHERE ID=1002 AND OfferGroupID=3"), "0");
  // Answering No closes the form and writes nothing, neither a row nor a script line that would
  // reach other databases.
  EXPECT_EQ(Script("QuilOfferGroups.SQL"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
