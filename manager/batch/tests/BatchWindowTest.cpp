// What the wizard's window shows a person: Enter moves on as Tab does, and the field tree shows its
// groups expanded, a click on a group's box ticking the fields under it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "manager/batch/frmBatchProductsEdit.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager::test {
namespace {

TEST(BatchWindows, EnterMovesOnAsTabAndAGroupsBoxTicksItsFields) {
  TestApplication();
  frmBatchProductsEditForm f;
  f.optTarget[1]->UserClick(1);
  for (const char* g : {"General", "Prices"}) f.tvwFields.AddNode("", g, g);
  f.tvwFields.AddNode("Prices", "Price1", "Price 1", "");
  f.tvwFields.AddNode("General", "Dept", "Department", "");
  f.tvwFields.AddNode("Prices", "Price2", "Price 2", "");
  DetailWindow window(f);
  window.show();
  auto* lower = window.findChild<QLineEdit*>("txtRange");
  ASSERT_NE(lower, nullptr);
  lower->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(lower, "12");
  QTest::keyClick(lower, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_NE(QApplication::focusWidget(), lower) << "Enter moved the focus on";
  EXPECT_EQ(f.txtRange[0]->text, "12");
  // The tree: each group with its fields beneath, expanded; the group's box ticks them.
  f.iPage = 2;
  f.ShowPage();
  auto* tree = window.findChild<QTreeWidget*>("tvwFields");
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QTreeWidgetItem* prices = tree->topLevelItem(1);
  ASSERT_EQ(prices->childCount(), 2);
  EXPECT_EQ(prices->child(1)->text(0), "Price 2");
  EXPECT_TRUE(prices->isExpanded());
  prices->setCheckState(0, Qt::Checked);
  QApplication::processEvents();
  EXPECT_TRUE(f.tvwFields.NodeTicked("price2"));
  EXPECT_EQ(prices->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(f.labFields.text, "2 fields selected");
  window.Detach();
}

}  // namespace
}  // namespace brenlo::manager::test
