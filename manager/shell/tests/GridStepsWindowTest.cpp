// A long list in the main grid: its first rows show at once, the others are placed as the view
// reaches them or in idle time, and the list holds the products there were when it opened.
#include <QApplication>
#include <QLineEdit>
#include <QEventLoop>
#include <QPointer>
#include <QTableView>

#include "manager/catalogue/clsProducts.h"
#include "manager/catalogue/ui/frmProduct.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/AfterPaints.h"
#include "manager/shell/ui/frmMain.h"

namespace brenlo::manager::test {
namespace {

class GridStepsWindowTest : public ManagerTest {
 protected:
  static constexpr int kProducts = 3000;   // more than the grid places at open
  void SetUp() override {
    ManagerTest::SetUp();
    TestApplication();
    ParseCommandLine("");
    main = std::make_unique<frmMain>();
    main->show();
    QApplication::processEvents();
    root.Write("UPDSQL/NOW/.keep", "");
    ASSERT_TRUE(main->db.ServerConnect(""));
    main->db.LiveUse();
    ASSERT_TRUE(main->db.LoginDo0("ko", ""));
    main->db.ExecFile(DemoSql());
    auto& c = Module1().SharedConnection->Sql();
    c.BeginTrans();
    for (int i = 1; i <= kProducts; ++i)
      c.ExecuteBound("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (?, ?, 1, 0)",
                     {ado::Variant::FromI4(100000 + i), ado::Variant::FromText("Product " + std::to_string(i))});
    c.CommitTrans();
    listed = c.QueryValue("SELECT COUNT(*) FROM Products WHERE PLU<99999999999999 AND ProdType<>90").AsI4();
    ASSERT_GT(listed, kProducts);
  }
  void TearDown() override {
    main.reset();
    ManagerTest::TearDown();
  }
  // The grid's rows as shown, with the PLU of its last record.
  int LastPlu() {
    RecordsetModel* m = main->grid->model0;
    return m->data(m->index(m->RecordRows() - 1, 0), Qt::DisplayRole).toInt();
  }
  // Lets events run as a user's pause does: every row placed, the windows built and those closed gone.
  void Settle() {
    for (int round = 0; round < 1000 && main->grid->model0->canFetchMore(QModelIndex()); ++round) QApplication::processEvents();
    for (int round = 0; round < 3; ++round) QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  frmProductForm& ProductForm() { return dynamic_cast<clsProducts&>(*CurrentTable()).Product(); }
  std::string FormPlu() {
    auto* form = main->findChild<frmProduct*>("frmProduct");
    return form ? form->findChild<QLineEdit*>("txtPLU")->text().toStdString() : std::string();
  }
  std::unique_ptr<frmMain> main;
  int listed = 0;
};

TEST_F(GridStepsWindowTest, TheFirstRowsShowAtOnceAndTheOthersFollowAsTheyWereAtOpen) {
  main->frame->ToolDo("ID_Products");
  RecordsetModel* m = main->grid->model0;
  ASSERT_LT(m->RecordRows(), listed);
  EXPECT_TRUE(m->canFetchMore(QModelIndex()));
  EXPECT_FALSE(m->IsAddRow(m->RecordRows())) << "no add row among the records";
  QCoreApplication::sendPostedEvents();   // the grid's paint, then the first row's window
  EXPECT_EQ(FormPlu(), std::to_string(m->data(m->index(0, 0), Qt::DisplayRole).toInt()));   // the first row opened
  // Another session adds a product at the end and removes one the grid has not placed yet.
  auto& other = Module1().SharedConnection->Sql();
  other.Execute("INSERT INTO Products (PLU, Description, ProdCat, ProdType) VALUES (999999, 'Late', 1, 0)");
  other.Execute("DELETE FROM Products WHERE PLU=" + std::to_string(100000 + kProducts - 1));
  for (int round = 0; round < 1000 && m->canFetchMore(QModelIndex()); ++round) QApplication::processEvents();
  EXPECT_FALSE(m->canFetchMore(QModelIndex()));
  EXPECT_EQ(m->RecordRows(), listed);
  EXPECT_EQ(LastPlu(), 100000 + kProducts);   // not the product added after the list opened
  EXPECT_EQ(m->IsAddRow(listed), main->frame->GridMayAdd()) << "the add row comes after every record";
}

// Whether a product window existed at each paint of the grid's rows.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget* watched, frmMain* main) : main_(main) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) windowAtPaint.push_back(main_->findChild<frmProduct*>("frmProduct") != nullptr);
    return false;
  }
  std::vector<bool> windowAtPaint;

 private:
  frmMain* main_;
};

// The PLU in the product window shown (a closed one may wait for its deletion).
std::string ShownPlu(frmMain& main) {
  for (frmProduct* form : main.findChildren<frmProduct*>("frmProduct"))
    if (form->isVisibleTo(&main)) return form->findChild<QLineEdit*>("txtPLU")->text().toStdString();
  return {};
}

TEST_F(GridStepsWindowTest, TheListPaintsBeforeItsFirstRowsWindowIsBuilt) {
  PaintWatch watch(main->grid->ug1->viewport(), main.get());
  main->frame->ToolDo("ID_Products");
  EXPECT_EQ(ShownPlu(*main), "") << "no window before the events run";
  QCoreApplication::sendPostedEvents();
  ASSERT_FALSE(watch.windowAtPaint.empty()) << "the grid painted";
  EXPECT_FALSE(watch.windowAtPaint.front()) << "its first paint came before the window";
  RecordsetModel* m = main->grid->model0;
  const std::string first = std::to_string(m->data(m->index(0, 0), Qt::DisplayRole).toInt()),
                    second = std::to_string(m->data(m->index(1, 0), Qt::DisplayRole).toInt());
  EXPECT_EQ(ShownPlu(*main), first);
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), 1);
  // A command given before the events run finds the first row opened, as the user would: the next
  // row follows it in the same window.
  main->frame->ToolDo("ID_Products");
  main->frame->ToolDo("ID_Next");
  EXPECT_EQ(ShownPlu(*main), second);
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), 2);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ShownPlu(*main), second) << "the first row does not come back later";
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), 2);
  // A list closed before the events run leaves no window behind it.
  main->frame->ToolDo("ID_Products");
  main->frame->ToolDo("ID_ClearAll");
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->findChild<frmProduct*>("frmProduct"), nullptr);
  EXPECT_EQ(CurrentTable(), nullptr);
  // A main window gone before the events run takes the open with it.
  main->frame->ToolDo("ID_Products");
  main.reset();
  QCoreApplication::sendPostedEvents();
}

TEST_F(GridStepsWindowTest, MovesBeyondTheRowsShownReachThem) {
  // The view asks for the rows below those placed when it reaches them.
  main->frame->ToolDo("ID_Products");
  QTableView* v = main->grid->ug1;
  RecordsetModel* m = main->grid->model0;
  const int first = m->RecordRows();
  m->fetchMore(QModelIndex());
  EXPECT_GT(m->RecordRows(), first);
  const std::string next = std::to_string(m->data(m->index(first, 0), Qt::DisplayRole).toInt());   // the row after them
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM Products WHERE PLU<" + next + " AND ProdType<>90").AsI4(), first);
  // The last row, and a scanned code beyond the rows placed, on lists just opened.
  main->frame->ToolDo("ID_Products");
  main->frame->ToolDo("ID_Last");
  QApplication::processEvents();
  EXPECT_EQ(m->RecordRows(), listed);
  const QModelIndexList rows = v->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.first().row(), listed - 1);
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), listed);
  main->frame->ToolDo("ID_Products");
  ASSERT_LT(m->RecordRows(), listed);
  const int plu = 100000 + kProducts - 10;
  main->frame->Scanner(std::to_string(plu));
  QApplication::processEvents();
  const QModelIndexList found = v->selectionModel()->selectedRows();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.first().row(), Module1().SharedConnection->Sql().QueryValue(
                                     "SELECT COUNT(*) FROM Products WHERE PLU<" + std::to_string(plu) + " AND ProdType<>90").AsI4());
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), found.first().row() + 1);
}

// The product list loaded again wherever the user left it: the grid holds every product from the
// first, which is selected and opened in a new product window whose tree and search list hold every
// product again; the window before has gone, and a scanned PLU finds its row on the new list.
TEST_F(GridStepsWindowTest, AListLoadedAgainStartsFromItsFirstRowWithEveryProduct) {
  struct Case {
    const char* left;
    std::vector<std::string> commands;
    int scanned;   // a PLU scanned before the reload (0 none)
  };
  const Case cases[] = {
      {"on its first row", {}, 0},
      {"on the next row", {"ID_Next"}, 0},
      {"on its last row", {"ID_Last"}, 0},
      {"on a scanned PLU", {}, 100000 + kProducts / 2},
      {"loaded twice without a pause", {"ID_ClearAll", "ID_Products"}, 0},
  };
  main->frame->ToolDo("ID_Products");
  Settle();
  RecordsetModel* m = main->grid->model0;
  QTableView* v = main->grid->ug1;
  const std::string first = std::to_string(m->data(m->index(0, 0), Qt::DisplayRole).toInt());
  const std::string last = std::to_string(100000 + kProducts);
  const size_t treeNodes = ProductForm().sstp1.Count(), searchEntries = ProductForm().ugPlu.entries.size();
  ASSERT_GT(treeNodes, static_cast<size_t>(kProducts));
  ASSERT_GE(searchEntries, static_cast<size_t>(listed));
  ASSERT_NE(ProductForm().sstp1.Node("KEY:" + last), nullptr);
  auto rowOf = [](int plu) {
    return Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM Products WHERE PLU<" + std::to_string(plu) +
                                                        " AND ProdType<>90").AsI4();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    for (const std::string& command : c.commands) main->frame->ToolDo(command);
    if (c.scanned) main->frame->Scanner(std::to_string(c.scanned));
    Settle();
    main->frame->ToolDo("ID_ClearAll");
    main->frame->ToolDo("ID_Products");
    Settle();
    EXPECT_EQ(m->RecordRows(), listed);
    EXPECT_EQ(std::to_string(m->data(m->index(0, 0), Qt::DisplayRole).toInt()), first);
    EXPECT_EQ(std::to_string(LastPlu()), last);
    const QModelIndexList rows = v->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().row(), 0);
    EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), 1);
    EXPECT_EQ(main->findChildren<frmProduct*>("frmProduct").size(), 1) << "the window before has gone";
    EXPECT_EQ(FormPlu(), first);
    frmProductForm& form = ProductForm();
    EXPECT_EQ(form.sstp1.Count(), treeNodes);
    EXPECT_NE(form.sstp1.Node("KEY:" + last), nullptr);
    ASSERT_EQ(form.ugPlu.entries.size(), searchEntries);
    EXPECT_EQ(form.ugPlu.entries.front().key, first);
    // A scanned PLU finds its row on the list loaded again, and its window shows it.
    const int plu = 100000 + kProducts - 7;
    main->frame->Scanner(std::to_string(plu));
    QApplication::processEvents();
    const QModelIndexList found = v->selectionModel()->selectedRows();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().row(), rowOf(plu));
    EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), rowOf(plu) + 1);
    EXPECT_EQ(ShownPlu(*main), std::to_string(plu));
  }
}

// Whether a window still existed at each paint of the grid's rows.
class WindowAtPaint : public QObject {
 public:
  WindowAtPaint(QWidget* watched, QWidget* window) : window_(window) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) alive.push_back(!window_.isNull());
    return false;
  }
  std::vector<bool> alive;

 private:
  QPointer<QWidget> window_;
};

// The product window of the list before goes once the list loaded again has painted, as the
// program's event loop runs them.
TEST_F(GridStepsWindowTest, AListLoadedAgainPaintsBeforeTheWindowBeforeItGoes) {
  main->frame->ToolDo("ID_Products");
  Settle();
  frmProduct* before = main->findChild<frmProduct*>("frmProduct");
  ASSERT_NE(before, nullptr);
  WindowAtPaint watch(main->grid->ug1->viewport(), before);
  main->frame->ToolDo("ID_ClearAll");
  main->frame->ToolDo("ID_Products");
  QEventLoop loop;
  PostAfterPaints(main.get(), [&loop] { loop.quit(); });
  loop.exec();
  ASSERT_FALSE(watch.alive.empty()) << "the grid painted";
  EXPECT_TRUE(watch.alive.front()) << "the window before was still there at the first paint";
  Settle();
  EXPECT_EQ(main->findChildren<frmProduct*>("frmProduct").size(), 1) << "the window before has gone";
  RecordsetModel* m = main->grid->model0;
  EXPECT_EQ(FormPlu(), std::to_string(m->data(m->index(0, 0), Qt::DisplayRole).toInt()));
}

}  // namespace
}  // namespace brenlo::manager::test
