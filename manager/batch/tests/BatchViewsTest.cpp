// The batch editors' views in the main grid: the lists they load and the product cells' tool tips.
#include "manager/batch/tests/BatchSupport.h"

namespace brenlo::manager::test {
namespace {

TEST_F(BatchTest, TheProductListLeavesOutTheDefaultsRowAndTypeNinety) {
  // One row for each condition: PLU 2 falls to the type filter, 99999999999999 to the strict
  // less-than on PLU, so 1 and 3 remain and the record count below is 2.
  Exec("INSERT INTO Products (PLU, Description, ProdType) VALUES (1, 'Tea', 0), (2, 'Cover', 90), "
       "(99999999999999, 'Defaults', 0), (3, 'Cake', 1)");
  clsBatchProducts p;
  EXPECT_EQ(p.ListSource(), "SELECT * FROM Products WHERE PLU<99999999999999 AND [ProdType]<>90 ORDER BY PLU");
  for (const char* tool : {"ID_BatchProducts"}) {
    OpenBatch(tool);
    EXPECT_EQ(Keys("SELECT PLU FROM Products WHERE PLU<99999999999999 AND [ProdType]<>90 ORDER BY PLU"), "1,3");
    // Stops the test here when no list was loaded, since the next line dereferences it.
    ASSERT_TRUE(grid.list);
    EXPECT_EQ(grid.list->RecordCount(), 2) << tool;
    EXPECT_EQ(grid.tags[0][0], "K") << "PLU is the key column";
  }
  EXPECT_EQ(clsBatchTills().ListSource(), "SELECT * FROM CfgTills ORDER BY TillNo");
  EXPECT_EQ(clsBatchTables().ListSource(), "SELECT * FROM Tables ORDER BY TblNo");
  EXPECT_EQ(clsBatchRooms().ListSource(), "SELECT * FROM Rooms ORDER BY RoomNo");
  EXPECT_EQ(clsBatchLists().ListSource(), "SELECT * FROM ListHdrs ORDER BY ListNo");
  OpenBatch("ID_BatchTills");
  // The till view's widths: 4, ten eleven times, 4, then fives and sixes (150 twips a unit).
  EXPECT_EQ(grid.widths[0][0], 600);
  // Ten units of 150 twips make 1500; columns 1 to 11 have this width, so index 12 is the first
  // one back at 4 units, 600.
  EXPECT_EQ(grid.widths[0][1], 1500);
  EXPECT_EQ(grid.widths[0][12], 600);
}

TEST_F(BatchTest, ProductCellsAreExplainedByTheirColumnsCaption) {
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (4, ' Bakery ')");
  // Clears these two fields first, so that only the captions inserted next can answer the cases.
  Exec("DELETE FROM SysValues WHERE FieldName IN ('Category', 'PluType')");
  // Category indexes run one above the product's value: ProdCat 0 finds index 1, Food, and 4 finds
  // 5, Wine. PluType is matched as it stands, 2 to 2.
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 1, 'Food'), ('Category', 5, 'Wine'), "
       "('PluType', 2, 'Weighed')");
  Exec("INSERT INTO ListHdrs (ListNo, Description) VALUES (12, 'Sauces')");
  clsBatchProducts p;
  struct Case {
    std::string column, value;
    bool answer;
    std::string tip;
  } cases[] = {
      {"Dept", "4", true, "Bakery"},         {"Dept", "8", true, "???"},
      {"ProdCat", "0", true, "Food"},        {"ProdCat", "4", true, "Wine"},
      {"ProdType", "2", true, "Weighed"},    {"Discount", "0", true, "not discountable"},
      {"Discount", "1", true, "discountable"}, {"ListMenu", "0", true, "No list"},
      {"ListExtra", "12", true, "Sauces"},   {"ListQual", "x'; DROP", true, "???"},
      {"PLU", "1", false, "???"},            {"Description", "Tea", false, "???"},
  };
  for (const Case& c : cases) {
    GridCell cell;
    cell.key = c.column;
    cell.value = ado::Variant::FromText(c.value);
    std::string tip = "unchanged";
    EXPECT_EQ(p.ListShowXtra(&cell, tip), c.answer) << c.column << " " << c.value;
    EXPECT_EQ(tip, c.tip) << c.column << " " << c.value;
  }
  std::string tip = "unchanged";
  GridCell room;
  room.key = "Description";
  // Unlike the products, rooms refuse the cell and leave the caller's tip untouched.
  EXPECT_FALSE(clsBatchRooms().ListShowXtra(&room, tip));
  EXPECT_EQ(tip, "unchanged");
  EXPECT_EQ(clsBatchProducts::Caption("Price3"), "Price 3");
  EXPECT_EQ(clsBatchProducts::Caption("Dsp9"), "KP 9");
  // A column without a caption of its own comes back under its field name.
  EXPECT_EQ(clsBatchProducts::Caption("Price7"), "Price7");
}

}  // namespace
}  // namespace brenlo::manager::test
