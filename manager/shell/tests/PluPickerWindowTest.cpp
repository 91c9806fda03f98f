// The product picker: the tree by category, the rows it leaves out, the current PLU, accepting.
#include <QTest>
#include <QTreeWidget>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/PluTree.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/frmPLUSelect.h"

namespace brenlo::manager::test {
namespace {

class PluPickerTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Exec("DELETE FROM SysValues WHERE FieldName='Category' DELETE FROM Products");
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 1, 'Drinks')");
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 2, 'Empty')");
    Exec("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (1002, 'Cola', 0, 0)");
    Exec("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (1001, 'Beer', 0, 0)");
    Exec("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (1003, 'Hidden', 0, 90)");
    Exec("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (99999999999999, 'Defaults', 0, 0)");
  }
};

TEST_F(PluPickerTest, TreeByCategory) {
  std::vector<PluTreeNode> tree;
  LoadPluTree(tree);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].key, "Cat1");
  EXPECT_EQ(tree[0].text, "Drinks");
  ASSERT_EQ(tree[0].children.size(), 2u);
  EXPECT_EQ(tree[0].children[0].key, "KEY: PLU:1001");
  EXPECT_EQ(tree[0].children[0].text, "1001 Beer");
  EXPECT_TRUE(tree[1].children.empty());
  std::string plu;
  EXPECT_TRUE(PluOfKey("KEY: PLU:1002", plu));
  EXPECT_EQ(plu, "1002");
  EXPECT_FALSE(PluOfKey("Cat1", plu));
  EXPECT_FALSE(PluOfKey("", plu));
}

TEST_F(PluPickerTest, DialogMarksTheCurrentPluAndAccepts) {
  TestApplication();
  frmPLUSelect dlg;
  dlg.Plu = "1002";
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "List Item");
  QTreeWidgetItem* cola = dlg.Node("KEY: PLU:1002");
  ASSERT_NE(cola, nullptr);
  EXPECT_TRUE(cola->font(0).bold());
  EXPECT_FALSE(dlg.Node("KEY: PLU:1001")->font(0).bold());
  EXPECT_EQ(dlg.Node("KEY: PLU:1003"), nullptr);
  // Accepting a category is no choice.
  emit dlg.tvwKeys->itemClicked(dlg.Node("Cat1"), 0);
  dlg.Accept();
  EXPECT_FALSE(dlg.bOK);
  dlg.show();
  emit dlg.tvwKeys->itemClicked(dlg.Node("KEY: PLU:1001"), 0);
  EXPECT_EQ(dlg.labItemKey->text(), "Drinks\\1001 Beer");
  QTest::mouseClick(dlg.sscClose, Qt::LeftButton);
  EXPECT_TRUE(dlg.bOK);
  EXPECT_EQ(dlg.Plu, "1001");
}

}  // namespace
}  // namespace brenlo::manager::test
