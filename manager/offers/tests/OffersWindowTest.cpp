// The mix-and-match offers in their windows, driven through quil8drive (offscreen): the list with its
// first row and joined buckets, a bucket price saved and scripted, a gate and a taken number refused,
// the offer groups' tree and a group dragged onto a bucket; the offer group editor's trees with a
// product dragged from one into the other, a group made and named, the scanner and the pop-up menu.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class OffersWindows : public ManagerTest {
 protected:
  std::string out;
  bool Has(const std::string& line) const { return out.find(line + "\n") != std::string::npos; }
  // The driver's first words for the offer group editor: logged on, category 1 alone, its products
  // (PLU, description) and the offer groups (number, name), then the editor opened.
  static std::vector<std::string> GroupsSite(const std::string& category, const std::vector<std::pair<int, std::string>>& products,
                                             const std::vector<std::pair<int, std::string>>& groups) {
    std::vector<std::string> w = {"frame", "connect", "login ko", "sql DELETE FROM SysValues WHERE FieldName='Category'",
                                  "sql INSERT INTO SysValues (FieldName,FieldIndex,sValue) VALUES ('Category',1,'" + category + "')"};
    for (const auto& [plu, name] : products)
      w.push_back("sql INSERT INTO Products (PLU,Description,ProdCat) VALUES (" + std::to_string(plu) + ",'" + name + "',0)");
    for (const auto& [n, name] : groups)
      w.push_back("sql INSERT INTO OfferGroups (OfferGroupID,OfferGroupName) VALUES (" + std::to_string(n) + ",'" + name + "')");
    w.push_back("tool ID_OfferGroups");
    return w;
  }
  static std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
  }
};

TEST_F(OffersWindows, ListBucketPriceGateAndNumber) {
  root.Write("UPDSQL/NOW/.keep", "");
  out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_MixnMatch", "grid",
      "sql INSERT INTO MixMatchPlus (MMNo,Count1,Count2,OfferGroupID1,OfferGroupID2,DateStart) VALUES (4,2,1,5,7,'20240131')",
      "tool ID_MixnMatch", "grid", "select 4", "type frmMMPlus dcActionType Set bucket price", "type frmMMPlus dcSelBucket2 B",
      "type frmMMPlus txtSellPrice 1.75", "click frmMMPlus cmdCommands[1]",
      "sql SELECT MMAction, MMParam1, MMParam2 FROM MixMatchPlus WHERE MMNo=4", "script QuilMM.SQL",
      "type frmMMPlus txtUseGate 201", "click frmMMPlus cmdCommands[1]", "sql SELECT UseGate FROM MixMatchPlus WHERE MMNo=4",
      "click frmMMPlus cmdCommands[4]", "enter 4", "click frmMMPlus cmdCommands[0]", "sql SELECT COUNT(*) FROM MixMatchPlus"});
  EXPECT_TRUE(Has("band 0 row 1||0|00000000|00000000|0|0 (0), 0 (0), 0 (0), 0 (0), 0 (0)|0 *")) << out;
  EXPECT_TRUE(Has("band 0 row 4||0|31/01/2024|00000000|0|2 (5), 1 (7), 0 (0), 0 (0), 0 (0)|0")) << out;
  EXPECT_TRUE(Has("8|175|2")) << out;
  EXPECT_TRUE(Has("-->NOTMASTER\\r\\n")) << out;
  EXPECT_TRUE(Has("-->TIMESTAMP: 12/11/2026 16:35\\r\\n")) << out;
  EXPECT_TRUE(Has(" UPDATE MixMatchPlus\\r\\n")) << out;
  EXPECT_TRUE(Has(" WHERE MMNo=4\\r\\n")) << out;
  EXPECT_TRUE(Has("Box: Gate must be 0  or between 1 and 200")) << out;
  EXPECT_NE(out.find("between 1 and 200\nclick cmdCommands[1] done\n0\n"), std::string::npos) << "nothing written\n" << out;
  EXPECT_TRUE(Has("Box: Mix-Match 4 already exists")) << out;
  EXPECT_NE(out.find("already exists\nclick cmdCommands[0] done\n2\n"), std::string::npos) << "nothing added\n" << out;
}

TEST_F(OffersWindows, TheTreeAndAGroupDraggedOntoABucket) {
  root.Write("UPDSQL/NOW/.keep", "");
  out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (7,'Lunch')",
      "sql INSERT INTO OfferGroupEntries VALUES (7,1,1001)", "sql INSERT INTO OfferGroupEntries VALUES (7,2,3)",
      "sql INSERT INTO Products (PLU, Description) VALUES ('1001','Soup')", "sql DELETE FROM Depts WHERE DptNo=3",
      "sql INSERT INTO Depts (DptNo, Name) VALUES (3,'Starters')",
      "sql INSERT INTO MixMatchPlus (MMNo,Count1,OfferGroupID1) VALUES (4,2,5)", "tool ID_MixnMatch", "select 4",
      "tree frmMMPlus sst1", "drag frmMMPlus sst1 OG#N7#T1# frmMMPlus labOGId[0]", "drag frmMMPlus sst1 OG#N7# frmMMPlus labOGId[0]",
      "click frmMMPlus cmdCommands[1]", "sql SELECT OfferGroupID1, Count1 FROM MixMatchPlus WHERE MMNo=4"});
  EXPECT_TRUE(Has("1 OG#N7#|7 Lunch")) << out;
  EXPECT_TRUE(Has("3 IT#N7#T1#I1001#|1001 Soup")) << out;
  EXPECT_TRUE(Has("3 IT#N7#T2#I3#|Dept 3 Starters")) << out;
  EXPECT_TRUE(Has("0 Empty|Empty Bucket")) << out;
  EXPECT_TRUE(Has("drop labOGId[0] OG#N7# done")) << out;
  EXPECT_TRUE(Has("7|2")) << out;
}

TEST_F(OffersWindows, TheManagerEndsCleanlyWithAnOfferOpen) {
  // The form goes with its adapter while its window still shows its pickers and tree.
  const std::string cmd = std::string(QUIL8_BIN_DIR) + "/quil8drive --root '" + root.Root() +
                          "' frame connect 'login ko' 'tool ID_MixnMatch' 'select 1' 'type frmMMPlus txtDescription x' "
                          "'click frmMMPlus cmdCommands[1]' >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// The offer group editor from the menu: a new group named through the label edit, a product dragged
// from the right tree onto its "PLUs" (the mouse pressed and moved on the tree's widget), Update; a second Update
// writes nothing. Then two "PLUs" nodes selected take a scanned product; a code with SQL after it adds
// nothing.
TEST_F(OffersWindows, OfferGroupsFromTheTreesToTheTills) {
  root.Write("UPDSQL/NOW/.keep", "");
  out = RunDriver(root.Root(), Then(GroupsSite("Beers", {{1001, "Pint of Lager"}}, {{3, "Beers"}, {4, "Ales"}}), {"forms",
      "enter 5", "labeledit Lunch deals", "click frmOfferGroups cmdCommands[0]",
      "dragnode frmOfferGroups sst2 ID#T1#I1001# frmOfferGroups sst1 OG#N5#T1#", "click frmOfferGroups cmdCommands[1]",
      "sql SELECT OfferGroupName FROM OfferGroups WHERE OfferGroupID=5",
      "sql SELECT OfferGroupID || '|' || OfferGroupType || '|' || ID FROM OfferGroupEntries WHERE OfferGroupID=5",
      "script QuilOfferGroups.SQL", "click frmOfferGroups cmdCommands[1]", "script QuilOfferGroups.SQL",
      "treeselect frmOfferGroups sst1 OG#N3#T1# OG#N4#T1#", "scan 1001", "scan 1001 OR 1=1", "tree frmOfferGroups sst1",
      "treemenu frmOfferGroups sst1 OG#N3#", "menu ID_ItemNew"}));
  EXPECT_TRUE(Has("labeledit Lunch deals")) << out;
  EXPECT_TRUE(Has("dragnode sst2 ID#T1#I1001# sst1 OG#N5#T1# done")) << out;
  EXPECT_TRUE(Has("Lunch deals")) << out;
  EXPECT_TRUE(Has("5|1|1001")) << out;
  const size_t first = out.find("-->NOTMASTER\\r\\n\n-->TIMESTAMP: 12/11/2026 16:35\\r\\n\n INSERT OfferGroups\\r\\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("-->NOTMASTER", first + 1), out.find("-->NOTMASTER", out.find("click cmdCommands[1] done", first)))
      << "the second Update adds no block: " << out;
  EXPECT_TRUE(Has("treeselect sst1 OG#N3#T1# OG#N4#T1#")) << out;
  EXPECT_TRUE(Has("3 IT#N3#T1#I1001#|1001 Pint of Lager")) << out;
  EXPECT_TRUE(Has("3 IT#N4#T1#I1001#|1001 Pint of Lager")) << out;
  EXPECT_EQ(out.find("FromScanner frmOfferGroups 1001\n"), out.rfind("FromScanner frmOfferGroups 1001\n")) << out;
  EXPECT_TRUE(Has("treemenu sst1 OG#N3#: ID_ItemNew(disabled) ID_ItemRename ID_ItemCut ID_ItemCopy ID_ItemPaste ID_ItemDelete")) << out;
  EXPECT_TRUE(Has("menu ID_ItemNew: disabled")) << out;
  EXPECT_EQ(root.Read("DATA/LOG/QUIL8.TXT").find("1=1"), std::string::npos) << root.Read("DATA/LOG/QUIL8.TXT");
}

// Several nodes in one drag of the mouse: a Shift run of products from the right tree onto a group's
// "PLUs", then two of the group's entries chosen with Ctrl moved into another group (gone where they
// were); a plain press on an unselected node drags that node alone.
TEST_F(OffersWindows, ASelectionOfSeveralNodesIsDraggedAtOnce) {
  root.Write("UPDSQL/NOW/.keep", "");
  out = RunDriver(root.Root(), Then(GroupsSite("Starters", {{2001, "Soup"}, {2002, "Bread"}, {2003, "Wings"}, {2004, "Fries"}},
                                              {{3, "Lunch"}, {4, "Supper"}}), {
      "treeclick frmOfferGroups sst2 ID#T1#I2001#", "treeclick frmOfferGroups sst2 ID#T1#I2003# shift",
      "dragnode frmOfferGroups sst2 ID#T1#I2002# frmOfferGroups sst1 OG#N3#T1#",
      "treeclick frmOfferGroups sst1 IT#N3#T1#I2001#", "treeclick frmOfferGroups sst1 IT#N3#T1#I2003# ctrl",
      "dragnode frmOfferGroups sst1 IT#N3#T1#I2003# frmOfferGroups sst1 OG#N4#T1#",
      "dragnode frmOfferGroups sst2 ID#T1#I2004# frmOfferGroups sst1 OG#N4#T1#", "click frmOfferGroups cmdCommands[1]",
      "sql SELECT group_concat(OfferGroupID || ':' || ID, ' ') FROM (SELECT * FROM OfferGroupEntries "
      "WHERE OfferGroupID IN (3,4) ORDER BY OfferGroupID, ID)"}));
  EXPECT_TRUE(Has("treeclick sst2 ID#T1#I2001# ID#T1#I2002# ID#T1#I2003#")) << out;
  EXPECT_TRUE(Has("treeclick sst1 IT#N3#T1#I2001# IT#N3#T1#I2003#")) << out;
  EXPECT_TRUE(Has("dragnode sst1 IT#N3#T1#I2003# sst1 OG#N4#T1# done")) << out;
  EXPECT_TRUE(Has("3:2002 4:2001 4:2003 4:2004")) << out;
}

// A loyalty scheme from the menu: "new" numbered 3 and updated stores the padded card limits, every
// method allowed and the scheme active; two methods unticked on "Payments" are stored as refused; then
// "Configure interface..." opens the external interface settings on their loyalty page.
TEST_F(OffersWindows, ALoyaltySchemeMadeInItsWindowOpensItsInterface) {
  root.Write("UPDSQL/NOW/.keep", "");
  std::vector<std::string> words = {"frame", "connect", "login ko", "sql DELETE FROM PayMeths"};
  for (int n = 1; n <= 6; ++n)
    words.push_back("sql INSERT INTO PayMeths (PymNo, Name) VALUES (" + std::to_string(n) + ", 'Method " + std::to_string(n) + "')");
  out = RunDriver(root.Root(), Then(words, {
      "tool ID_Loyalty", "enter 3", "click frmLoyalty5 cmdCommands[0]", "click frmLoyalty5 cmdCommands[1]",
      "sql SELECT LowerID || '|' || UpperID || '|' || PaymentPermissions || '|' || Active FROM Loyalty5 WHERE SchemeNo=3",
      "select 3", "tab frmLoyalty5 Payments", "check frmLoyalty5 lvPayPermissions P2 0", "check frmLoyalty5 lvPayPermissions P5 0",
      "click frmLoyalty5 cmdCommands[1]", "sql SELECT PaymentPermissions FROM Loyalty5 WHERE SchemeNo=3",
      "click frmLoyalty5 cmdLoyInterface", "controls frmXInterface2015"}));
  EXPECT_TRUE(Has("0000099999999999999|0000099999999999999|D,|1")) << out;
  EXPECT_TRUE(Has("D,2,5,")) << out;
  EXPECT_TRUE(Has("OpenTable clsXInterface \"Loyalty\"")) << out;
  EXPECT_TRUE(Has("sstab1 SSTab \"Loyalty\"")) << out;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilLoyalty5.SQL").find(" WHERE SchemeNo=3\r\n"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::manager::test
