// The promotion package editor over a real database of a temporary root: the picker, the deal rules
// and quantities, the slots loaded and saved, new packages, the permits and the save question.
#include <string>
#include <vector>

#include "manager/promotions/clsPromoPackage.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// The fixture sets up a small catalogue of categories, products, promotions and one offer. Package
// row 1 is opened and updated by the tests but never inserted here, so the base session's database
// must already hold it. Results are read back from the deals grid, the prompter's boxes and the
// stored row.
class PromoPackageTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    Exec("DELETE FROM SysValues WHERE FieldName='Category'");
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 5, 'Snacks')");
    // A category with a blank name gets no heading: the picker test expects Cat5 but no Cat6.
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 6, '')");
    Exec("DELETE FROM Products");
    Exec("INSERT INTO Products (PLU, Description, ProdCat) VALUES (1234, 'Crisps', 4)");
    // Fourteen digits do not fit a 32-bit integer, so this PLU shows that keys and deal numbers
    // keep their full length.
    Exec("INSERT INTO Products (PLU, Description, ProdCat) VALUES (99999999999999, 'Last', 4)");
    // Product 1235 differs from the offered ones in its ProdType of 90, and the picker leaves it
    // out.
    Exec("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (1235, 'Service', 4, 90)");
    Exec("DELETE FROM Promos");
    Exec("INSERT INTO Promos (PromNo, Description, [Usage]) VALUES (7, 'Ten off', 2)");
    // With Usage 1 this promotion is not offered in the picker, yet a package that already holds
    // it must still load it.
    Exec("INSERT INTO Promos (PromNo, Description, [Usage]) VALUES (8, 'Item only', 1)");
    Exec("DELETE FROM MixMatchPlus");
    Exec("INSERT INTO MixMatchPlus (MMNo, Description) VALUES (3, 'Two for one')");
  }
  frmPromoPackageForm& Show(int n) { return Open<clsPromoPackage>("ID_PromotionPackages", std::to_string(n)).Package(); }
  // Plays a whole drag: the node is pressed, the drag begun and the same key dropped on the deals
  // list. The entry counts from 0, and the default of -1 means a drop below the rows.
  static void Drop(frmPromoPackageForm& f, const std::string& key, int entry = -1) {
    f.sst1.UserPress(key);
    f.sst1.UserStartDrag();
    f.ugDeals.UserDropOnEntry(key, entry);
  }
  // Flattens each grid row to one string with a bar after every column: position, label, number,
  // quantity, description. A blank quantity therefore shows as two bars together, as in
  // "1|Promo|7||Ten off|".
  static std::vector<std::string> Deals(const frmPromoPackageForm& f) {
    std::vector<std::string> out;
    for (const CheckListEntry& e : f.ugDeals.entries) {
      std::string line;
      for (const std::string& c : e.columns) line += c + "|";
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(PromoPackageTest, ThePickerOffersWhatAPackageMayHold) {
  frmPromoPackageForm& f = Show(1);
  std::vector<std::string> keys;
  // A node's tag is appended only when it has one, so the bare names in the expected list are the
  // headings. Dropping a heading adds no deal.
  for (const auto& [depth, n] : f.sst1.InOrder()) keys.push_back(n->key + (n->tag.empty() ? "" : "=" + n->tag));
  EXPECT_EQ(keys, (std::vector<std::string>{"Delete=DELETE", "Products", "Cat5", "KEY:3:PLU:1234=KEY:3:PLU:1234",
                                            "KEY:3:PLU:99999999999999=KEY:3:PLU:99999999999999", "Promotions",
                                            "KEY:1:PROMO:7=KEY:1:PROMO:7", "MMOffers", "KEY:2:MM:3=KEY:2:MM:3"}));
  EXPECT_EQ(f.sst1.Node("KEY:3:PLU:1234")->text, "1234 Crisps");
  EXPECT_EQ(f.sst1.Node("Cat5")->text, "Snacks");
}

TEST_F(PromoPackageTest, DealsAddCountRefuseAndRenumber) {
  frmPromoPackageForm& f = Show(1);
  for (const char* key : {"KEY:1:PROMO:7", "KEY:1:PROMO:7", "KEY:3:PLU:1234", "KEY:3:PLU:1234", "KEY:3:PLU:1234", "Products", "Cat5",
                          "Promotions", "KEY:2:MM:3", "MMOffers", "KEY:3:PLU:99999999999999"})
    Drop(f, key);
  // Eleven drops leave four rows. The repeated promotion stays one row without a quantity, the
  // product dropped three times counts up to 3, and the four headings add nothing.
  EXPECT_EQ(Deals(f), (std::vector<std::string>{"1|Promo|7||Ten off|", "2|PLU|1234|3|Crisps|", "3|MM Offer|3||Two for one|",
                                                "4|PLU|99999999999999|1|Last|"}));
  // "Delete" on the second of four renumbers the rest; below the rows it does nothing.
  Drop(f, "Delete", 1);
  Drop(f, "Delete", -1);
  EXPECT_EQ(Deals(f), (std::vector<std::string>{"1|Promo|7||Ten off|", "2|MM Offer|3||Two for one|", "3|PLU|99999999999999|1|Last|"}));
  // Ten deals: any further drop is refused, a product already there keeps its quantity.
  for (int n = 0; n < 7; ++n) f.AddDeal(3, std::to_string(5000 + n), 1);
  // The three remaining deals and the seven added make ten. Boxes are cleared here so that only
  // the refusal of the next drop is compared.
  prompter.boxes.clear();
  Drop(f, "KEY:3:PLU:99999999999999");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Maximum 10 deals per package!"});
  // Below the limit this repeated drop would have raised the quantity to 2. The limit is tested
  // first, so even a drop that needs no new row is refused.
  EXPECT_EQ(f.rsDeals[2].qty, "1");
  EXPECT_EQ(f.rsDeals.size(), 10u);
  // Index 4 is product 5001, the second one added by the loop. An unknown number still takes up a
  // slot.
  EXPECT_EQ(f.rsDeals[4].type, "");   // no such product: no label, no description
}

// A plain TEST with its own suite name, because googletest does not let TEST and TEST_F share a
// suite. The conversion is static and needs no form or database. Text that does not start with a
// number gives 0, and "7x" keeps its leading 7.
TEST(PromoPackageQty, StoredToTheNearestWholeNumberHalvesToEven) {
  struct Case {
    std::string text;
    int32_t stored;
  } cases[] = {{"", 0}, {"  ", 0}, {"abc", 0}, {" 4 ", 4}, {"2.5", 2}, {"3.5", 4}, {"1.49", 1}, {"7x", 7}, {"-1.5", -2}};
  for (const Case& c : cases) EXPECT_EQ(frmPromoPackageForm::StoredQty(c.text), c.stored) << "\"" << c.text << "\"";
}

TEST_F(PromoPackageTest, SlotsLoadToTheirEndAndSaveWithNullTails) {
  // Slot 5 has a type and a quantity but no number, so loading stops there and the filled slot 6
  // is not shown. A quantity of 1 on promotion 7 shows as blank, while the offer's 3 is shown.
  Exec("UPDATE PromoPackages SET Type1=3, Qty1=4, TypeID1=1234, Type2=1, Qty2=1, TypeID2=7, Type3=2, Qty3=3, TypeID3=3, "
       "Type4=1, Qty4=NULL, TypeID4=8, Type5=3, Qty5=1, TypeID5=NULL, Type6=1, Qty6=1, TypeID6=7 WHERE PackageNo=1");
  frmPromoPackageForm& f = Show(1);
  // A promotion not offered in the picker still loads; a slot without its number ends the list.
  EXPECT_EQ(Deals(f), (std::vector<std::string>{"1|PLU|1234|4|Crisps|", "2|Promo|7||Ten off|", "3|MM Offer|3|3|Two for one|",
                                                "4|Promo|8||Item only|"}));
  // Removes the third deal, the offer, so promotion 8 moves up from slot 4 to slot 3 before the
  // save.
  Drop(f, "Delete", 2);
  f.CommandClick(1);
  // Blank quantities are stored as 0, which turns slot 2's former 1 into 0.
  EXPECT_EQ(Q("SELECT Type1 || ',' || Qty1 || ',' || TypeID1 || ';' || Type2 || ',' || Qty2 || ',' || TypeID2 || ';' || "
              "Type3 || ',' || Qty3 || ',' || TypeID3 FROM PromoPackages WHERE PackageNo=1"),
            "3,4,1234;1,0,7;1,0,8");
  // The slots behind the last deal must be cleared, including slot 6, whose old values never
  // appeared in the grid. Otherwise a later load could pick them up again.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM PromoPackages WHERE PackageNo=1 AND Type4 IS NULL AND Qty4 IS NULL AND TypeID4 IS NULL "
              "AND Type5 IS NULL AND TypeID6 IS NULL AND Type10 IS NULL"),
            "1");
  EXPECT_NE(Script("QuilPromoPackages.SQL").find(" WHERE PackageNo=1"), std::string::npos);
}

TEST_F(PromoPackageTest, OnlyTheQtyCellIsTypedAndATypedQuantityIsAChange) {
  Exec("UPDATE PromoPackages SET Type1=3, Qty1=4, TypeID1=1234, Type2=1, Qty2=1, TypeID2=7 WHERE PackageNo=1");
  frmPromoPackageForm& f = Show(1);
  const int qty = frmPromoPackageForm::kQtyColumn;
  // Quantity is column 3, the one index left out of this list.
  for (int column : {0, 1, 2, 4}) EXPECT_FALSE(f.ugDeals.UserCellBegin(0, column)) << column;
  EXPECT_FALSE(f.ugDeals.UserCellBegin(2, qty)) << "no third deal";
  ASSERT_TRUE(f.ugDeals.UserCellBegin(0, qty));
  struct Case {
    int entry, column;
    std::string text;
    bool taken;
  } cases[] = {{0, 1, "Promo", false}, {0, qty, "123456", false}, {0, qty, "2.5", true}, {1, qty, " 3 ", true}, {0, 4, "x", false}};
  // An empty reply means the text was taken. The six-character quantity is refused, and so is text
  // for any other column.
  for (const Case& c : cases)
    EXPECT_EQ(f.ugDeals.UserCellText(c.entry, c.column, c.text).empty(), c.taken) << c.column << " \"" << c.text << "\"";
  // The grid keeps what was typed, spaces and fraction included. Rounding waits for the save,
  // where 2.5 becomes 2 and " 3 " becomes 3.
  EXPECT_EQ(Deals(f), (std::vector<std::string>{"1|PLU|1234|2.5|Crisps|", "2|Promo|7| 3 |Ten off|"}));
  // Leaving the package with typed quantities asks; Yes stores them as whole numbers.
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT Qty1 || ',' || Qty2 FROM PromoPackages WHERE PackageNo=1"), "2,3");
}

TEST_F(PromoPackageTest, NewAsksAFreeNumberAndADealListLeftIsAskedAbout) {
  frmPromoPackageForm& f = Show(1);
  // Package 12 is added after the editor has opened, and New must still find it taken.
  Exec("INSERT INTO PromoPackages (PackageNo, Description) VALUES (12, 'Lunch')");
  prompter.numbers = {12};
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes.back(), "Package 12 already exists\rLunch");
  prompter.numbers = {13};
  f.CommandClick(0);
  EXPECT_EQ(f.txtDescription.text, "Package #13");
  EXPECT_TRUE(f.rsDeals.empty());
  Drop(f, "KEY:2:MM:3");
  f.CommandClick(1);
  // The single deal lands in slot 1 as type 2, number 3, matching its key KEY:2:MM:3.
  EXPECT_EQ(Q("SELECT Description || ':' || Type1 || ':' || TypeID1 FROM PromoPackages WHERE PackageNo=13"), "Package #13:2:3");
  // A deal dropped and not saved: leaving the package asks, and No leaves the row as it was.
  Drop(f, "KEY:1:PROMO:7");
  prompter.boxes.clear();
  prompter.answers = {IDNO};
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM PromoPackages WHERE PackageNo=13 AND Type2 IS NULL"), "1");
}

// This user holds all four permits, but only for the category Promotions, which is the one the
// promotions editor asks for. The login is asserted first, so the refusal comes from the permits
// and not from a failed login.
TEST_F(PromoPackageTest, ThePackagesTakeTheCustomersPermits) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('promo', '', 'Promo')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, Permit4) VALUES ('Promo', "
       "'Promotions', 1, 1, 1, 1)");
  ASSERT_TRUE(db->LoginDo0("promo", ""));
  prompter.boxes.clear();
  frame->ToolDo("ID_PromotionPackages");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  EXPECT_EQ(frame->Current(), nullptr);
}

}  // namespace
}  // namespace brenlo::manager::test
