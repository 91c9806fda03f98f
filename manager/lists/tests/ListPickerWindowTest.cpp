// The action picker's dialog: the tree with the current action bold and chosen, a click showing the
// node's path, OK answering the clicked action, an expansion and Cancel keeping the product tree.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "manager/lists/ListPicker.h"
#include "manager/lists/ui/ListWindows.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"

namespace brenlo::manager::test {
namespace {

// Drives the modal action picker from inside its own event loop. Pick loads the shared PickerItem
// with an action, queues a callback that works the dialog, and then blocks in ShowListPicker until
// the dialog closes. The tests afterwards read the answer from PickerItem, so whatever they need
// from the dialog's widgets has to be copied out within the callback.
class ListPickerWindow : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    TestApplication();
    InstallListPickerDialog();
  }
  void TearDown() override {
    SetListPickerDialog(nullptr);
    SessionTest::TearDown();
  }
  // Runs the picker for an action; while its dialog is up, act is given the dialog.
  bool Pick(int type, int64_t value, const std::function<void(QWidget*)>& act) {
    // PickerItem outlives a single call, so it is reset first to keep fields of an earlier pick
    // out.
    PickerItem() = ListButton{};
    PickerItem().FuncType = static_cast<uint8_t>(type);
    PickerItem().FuncValue = value;
    // Queued before the dialog opens, because ShowListPicker returns only after it closes. The
    // zero timer fires once the dialog's loop runs, while Pick's locals, captured by reference,
    // still exist.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      act(d);
      // A failed ASSERT inside act returns from act alone, so control still gets here.
      if (d->isVisible()) d->reject();   // a failed check above never leaves the dialog up
    });
    ListPicker p;
    const bool ok = ShowListPicker(p);
    EXPECT_EQ(ok, p.bOK);
    return ok;
  }
  static QTreeWidgetItem* Item(QTreeWidget* tree, const QString& key) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
  }
  static void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    // A row under a collapsed parent has no rectangle to click, so the ancestors are opened and
    // the row scrolled into view before its centre is taken, in viewport coordinates.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
};

TEST_F(ListPickerWindow, TheCurrentActionShownAClickedOneAnswered) {
  std::string label;
  const bool ok = Pick(13, 12, [&](QWidget* d) {
    EXPECT_EQ(d->objectName(), "frmListItem");
    EXPECT_EQ(d->windowTitle(), "List Item");
    auto* tree = d->findChild<QTreeWidget*>("tvwKeys");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 10);
    QTreeWidgetItem* current = tree->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), "Server preset 12");
    EXPECT_TRUE(current->font(0).bold());
    EXPECT_TRUE(current->parent()->isExpanded()) << "scrolled into view";
    // The key holds type and value: KEY:6:4 is answered as FuncType 6, FuncValue 4.
    QTreeWidgetItem* exit = Item(tree, "KEY:6:4");
    ASSERT_NE(exit, nullptr);
    ClickItem(tree, exit);
    label = d->findChild<QLabel*>("labItemKey")->text().toStdString();
    d->findChild<QPushButton*>("sscClose")->click();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(label, "Control\\Exit list");
  EXPECT_EQ(PickerItem().FuncType, 6);
  EXPECT_EQ(PickerItem().FuncValue, 4);
}

TEST_F(ListPickerWindow, AnExpansionAndCancelKeepTheProductTree) {
  const bool ok = Pick(0, 0, [&](QWidget* d) {
    auto* tree = d->findChild<QTreeWidget*>("tvwKeys");
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* byDept = Item(tree, "ProductsDept");
    ASSERT_NE(byDept, nullptr);
    // Expanding the node is enough to store D in ProductsBy; the setting survives Cancel, while
    // the clicked action is dropped.
    byDept->setExpanded(true);
    ClickItem(tree, Item(tree, "KEY:6:5"));
    d->findChild<QPushButton*>("sscCancel")->click();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(PickerItem().FuncType, 0) << "Cancel answers nothing";
  EXPECT_EQ(GetSetting("Settings", "ProductsBy", ""), "D");
}

}  // namespace
}  // namespace brenlo::manager::test
