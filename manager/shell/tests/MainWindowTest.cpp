// The main window offscreen: placement in twips, the toolbar file's version rule, menus bound to the
// tool set, status panels, and the main grid's widths and colours at pixels.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <map>

#include "manager/catalogue/clsProducts.h"
#include "manager/catalogue/ui/frmProduct.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/frmMain.h"
#include "platform/text/Text.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {


class MainWindowTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    TestApplication();
    Module1().MainTitle = "Pexon POS V4 Manager";
    ParseCommandLine("");
  }
  void TearDown() override {
    main.reset();
    ManagerTest::TearDown();
  }
  void Load() {
    main = std::make_unique<frmMain>();
    main->show();
    QApplication::processEvents();
  }
  void Connect() {
    root.Write("UPDSQL/NOW/.keep", "");
    ASSERT_TRUE(main->db.ServerConnect(""));
    main->db.LiveUse();
    main->db.ScriptDestSet(1);
    ASSERT_TRUE(main->db.LoginDo0("ko", ""));
    main->db.ExecFile(DemoSql());
  }
  // The main window on the demo database with the product list open in its product window.
  frmProduct* OpenProductWindow() {
    Load();
    Connect();
    main->frame->ToolDo("ID_Products");
    QApplication::processEvents();
    return main->findChild<frmProduct*>("frmProduct");
  }
  std::unique_ptr<frmMain> main;
};

TEST_F(MainWindowTest, PlacementInTwips) {
  Load();
  EXPECT_EQ(main->objectName(), "frmMain");
  EXPECT_EQ(main->windowTitle(), "Pexon POS V4 Manager");
  EXPECT_EQ(main->width(), 11145 / 15);
  EXPECT_EQ(main->height(), 11280 / 15);
  // The first run centres the window on the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(main->x(), screen.x() + (screen.width() - main->width()) / 2);
  EXPECT_EQ(main->y(), screen.y() + (screen.height() - main->height()) / 2);
  main->move(150, 90);
  main->resize(760, 620);
  main.reset();
  EXPECT_EQ(GetSetting("Settings", "MainWidth"), "11400");
  EXPECT_EQ(GetSetting("Settings", "MainLeft"), "2250");
  Load();
  EXPECT_EQ(main->width(), 760);
  EXPECT_EQ(main->height(), 620);
  // Closed minimised: the earlier placement stays.
  main->showMinimized();
  QApplication::processEvents();
  main->resize(300, 300);
  main.reset();
  EXPECT_EQ(GetSetting("Settings", "MainWidth"), "11400");
  // A damaged value keeps the default, with a log line.
  SaveSetting("Settings", "MainWidth", "wide");
  Load();
  EXPECT_EQ(main->width(), 11145 / 15);
  EXPECT_EQ(main->height(), 620);
  EXPECT_NE(root.Read("DATA/LOG/QUIL8.TXT").find("MainWidth holds \"wide\""), std::string::npos);
}

TEST_F(MainWindowTest, ToolbarFileFollowsTheVersionAndNML) {
  Load();
  main->toolbars["tbMain"]->removeAction(main->Action("ID_Paste"));
  main.reset();
  const std::string file = frmMain::ToolbarFile();
  ASSERT_TRUE(brenlo::paths::FileExists(file));
  Load();
  EXPECT_EQ(main->toolbars["tbMain"]->actions().size(), 1);     // the saved arrangement
  main.reset();
  SaveSetting("ToolBar", "AppVers", "1.0.1");                      // another version wrote it
  Load();
  EXPECT_EQ(main->toolbars["tbMain"]->actions().size(), 2);
  main->toolbars["tbMain"]->removeAction(main->Action("ID_Paste"));
  main.reset();
  ParseCommandLine("-NML");
  Load();
  EXPECT_EQ(main->toolbars["tbMain"]->actions().size(), 2);     // not loaded, yet saved again at unload
  main.reset();
  ParseCommandLine("");
  std::vector<std::string> lines;
  ASSERT_TRUE(brenlo::text::ReadLines(file, lines));
  EXPECT_EQ(lines[0], "Quil5.ATB 1");
  brenlo::text::WriteTextFileAtomic(file, {"garbage"});
  Load();
  EXPECT_EQ(main->toolbars["tbMain"]->actions().size(), 2);
  EXPECT_NE(root.Read("DATA/LOG/QUIL8.TXT").find("is damaged"), std::string::npos);
}

TEST_F(MainWindowTest, MenusFollowTheToolsAndTheLogOnState) {
  Load();
  QAction* logon = main->Action("ID_Logonoff");
  ASSERT_NE(logon, nullptr);
  EXPECT_EQ(logon->text(), "Login");
  EXPECT_FALSE(main->Menu("ID_Configure")->isEnabled());
  EXPECT_FALSE(main->Action("ID_TableGroupAreas")->isEnabled());
  EXPECT_EQ(main->panels[3]->text(), "Logged off");
  Connect();
  EXPECT_EQ(logon->text(), "Log out");
  EXPECT_TRUE(main->Menu("ID_Configure")->isEnabled());
  EXPECT_EQ(main->panels[0]->text(), "Local");
  EXPECT_EQ(main->panels[1]->text(), "Live Database");
  EXPECT_EQ(main->panels[2]->text(), "Live output script");
  EXPECT_EQ(main->panels[3]->text(), "ko");
  main->Action("ID_Departments")->trigger();
  EXPECT_EQ(main->panels[4]->text(), "Departments");
  EXPECT_EQ(main->frame->Current()->ClassName(), "clsDepts");
  EXPECT_TRUE(main->grid->isVisible());
}

TEST_F(MainWindowTest, GridWidthsAndColoursAtPixels) {
  Load();
  Connect();
  main->frame->ToolDo("ID_Departments");
  main->frame->GridAdjust("5,16");
  QApplication::processEvents();
  EXPECT_EQ(main->grid->ug1->columnWidth(0), 50);
  EXPECT_EQ(main->grid->ug1->columnWidth(1), 160);
  QTableView* v = main->grid->ug1;
  ASSERT_GT(v->model()->rowCount(), 3);
  v->clearSelection();
  QApplication::processEvents();
  QRect cell = v->visualRect(v->model()->index(2, 1));
  QImage shot = v->viewport()->grab().toImage();
  QColor c = shot.pixelColor(cell.left() + 3, cell.center().y());
  EXPECT_EQ(c, QColor(204, 255, 255));
  EXPECT_TRUE(v->model()->data(v->model()->index(2, 2), Qt::FontRole).value<QFont>().bold());
  // Before an adapter lays its columns out again, every column is shown.
  main->frame->GridColumnHide(0, "Name");
  EXPECT_TRUE(v->isColumnHidden(2));
  main->frame->GridResetColumns();
  EXPECT_FALSE(v->isColumnHidden(2));
  // An empty list starts a new row.
  main->db.LiveUse();
  Module1().SharedConnection->Execute("DELETE FROM Groups WHERE GrpNo<>0");
  main->frame->ToolDo("ID_Groups");
  EXPECT_EQ(main->grid->model0->rowCount(), 1);
  EXPECT_TRUE(main->grid->model0->IsAddRow(0));
  EXPECT_NE(main->frame->NewGridRow(0), nullptr);
}

TEST_F(MainWindowTest, GridEnterAndPresses) {
  Load();
  Connect();
  main->frame->ToolDo("ID_Departments");
  QTableView* v = main->grid->ug1;
  ASSERT_GT(v->model()->rowCount(), 4);
  QApplication::processEvents();
  auto selected = [&] {
    QModelIndexList rows = v->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -rows.size() - 1;
  };
  // Enter with no row selected selects the list's current row; with one selected it changes nothing.
  main->grid->ClearSelection();
  main->frame->Adodc1.Recordset()->SetBookmark(3);
  QTest::keyClick(v, Qt::Key_Return);
  EXPECT_EQ(selected(), 2);
  main->frame->Adodc1.Recordset()->SetBookmark(1);
  QTest::keyClick(v, Qt::Key_Enter);
  EXPECT_EQ(selected(), 2);
  // A left press on a cell leaves that row alone selected and opens it.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(4, 1)).center());
  EXPECT_EQ(selected(), 4);
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), 5);
  // A left press on a column header clears the selection and scrolls to the top.
  v->scrollToBottom();
  QHeaderView* header = v->horizontalHeader();
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
  EXPECT_EQ(selected(), -1);
  EXPECT_EQ(v->rowAt(0), 0);
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
  // In batch mode a press changes nothing.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 1)).center());
  ASSERT_EQ(selected(), 1);
  main->frame->BatchMode = true;
  EXPECT_FALSE(main->frame->GridMouseDown(kGridLeft, kGridHeader));
  EXPECT_FALSE(main->frame->GridMouseDown(kGridRight, kGridCell));
  EXPECT_EQ(selected(), 1);
  main->frame->BatchMode = false;
  // A right press shows the Edit menu only over a row.
  EXPECT_TRUE(main->frame->GridMouseDown(kGridRight, kGridCell));
  EXPECT_FALSE(main->frame->GridMouseDown(kGridRight, kGridHeader));
  EXPECT_EQ(selected(), 1);
}

TEST_F(MainWindowTest, ProductFormTakesScannedCodesOnItsBarcodesTab) {
  auto* form = OpenProductWindow();
  ASSERT_NE(form, nullptr);
  auto box = [&](const char* name) { return form->findChild<QLineEdit*>(name)->text().toStdString(); };
  EXPECT_EQ(box("txtPLU"), "1001");   // the first row, opened as the list opens
  // A known PLU is scrolled to and opened; an unknown or lettered code starts a new product.
  main->frame->Scanner("1003");
  QApplication::processEvents();
  EXPECT_EQ(box("txtDescription"), "Pint of Stout");
  for (const char* code : {"777", "12AB"}) {
    main->frame->Scanner(code);
    QApplication::processEvents();
    EXPECT_EQ(box("txtPLU"), code);
    EXPECT_EQ(box("txtDescription"), "Description") << "a new product starts from the defaults";
    EXPECT_TRUE(form->findChild<QLineEdit*>("txtPLU")->isEnabled());
  }
  // On the Barcodes tab the code goes into the barcode box, even for a PLU that exists.
  ASSERT_NE(form->Tabs(), nullptr);
  EXPECT_EQ(form->Tabs()->objectName(), "SSActiveTabs1");
  EXPECT_EQ(form->Tabs()->count(), 9);
  // The Prices tab carries the program folder's price picture; the others none.
  EXPECT_FALSE(form->Tabs()->tabIcon(1).isNull());
  EXPECT_TRUE(form->Tabs()->tabIcon(0).isNull());
  form->Tabs()->setCurrentIndex(6);
  main->frame->Scanner("1001");
  QApplication::processEvents();
  EXPECT_EQ(box("txtBarcode"), "1001");
  EXPECT_EQ(box("txtPLU"), "12AB");
  // The form goes with its table.
  main->frame->CloseCurrentTable();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->findChild<frmProduct*>("frmProduct"), nullptr);
}

// The Other Products tab as the window shows it: its buttons Update, Restore, Delete and Cancel greyed
// out there and live again on the next tab, where Update saves what was typed.
TEST_F(MainWindowTest, TheOtherProductsTabGreysTheCommandButtonsAndTheNextTabGivesThemBack) {
  auto* form = OpenProductWindow();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->Tabs(), nullptr);
  auto button = [&](int n) -> QPushButton* {
    for (QPushButton* b : form->findChildren<QPushButton*>("cmdCommands"))
      if (b->property("index").toInt() == n) return b;
    return nullptr;
  };
  auto live = [&] {
    std::string on;
    for (int n = 0; n < 5; ++n) on += button(n) && button(n)->isVisible() && button(n)->isEnabled() ? '1' : '0';
    return on;
  };
  EXPECT_EQ(live(), "11111");
  form->Tabs()->setCurrentIndex(7);
  QApplication::processEvents();
  EXPECT_EQ(form->Tabs()->tabText(7).toStdString(), "Other Products");
  EXPECT_EQ(live(), "10000");
  form->Tabs()->setCurrentIndex(0);
  QApplication::processEvents();
  EXPECT_EQ(live(), "11111");
  QLineEdit* description = form->findChild<QLineEdit*>("txtDescription");
  ASSERT_NE(description, nullptr);
  QTest::mouseClick(description, Qt::LeftButton);
  description->selectAll();
  QTest::keyClicks(description, "Lager Pint");
  QTest::keyClick(description, Qt::Key_Tab);
  QTest::mouseClick(button(1), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT Description FROM Products WHERE PLU=1001").AsText(),
            "Lager Pint");
}

// The main window at its default size fits a 1280 x 800 screen, and the product window opened in it
// keeps its command buttons inside the work area (its tall General tab scrolls).
TEST_F(MainWindowTest, TheProductWindowsButtonsShowAtItsDefaultSize) {
  auto* form = OpenProductWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_LE(main->frameGeometry().width(), 1280);
  EXPECT_LE(main->frameGeometry().height(), 800);
  auto* area = main->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  const QRect work(area->viewport()->mapTo(main.get(), QPoint(0, 0)), area->viewport()->size());
  const QList<QPushButton*> buttons = form->findChildren<QPushButton*>("cmdCommands");
  ASSERT_EQ(buttons.size(), 5);
  for (QPushButton* b : buttons) {
    const QRect at(b->mapTo(main.get(), QPoint(0, 0)), b->size());
    EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    EXPECT_TRUE(work.contains(at)) << b->text().toStdString() << " at " << at.y() << ".." << at.bottom()
                                   << " in " << work.y() << ".." << work.bottom();
  }
}

// Every window the tool set opens beside its list, at the main window's default size (which fits a
// 1280 x 800 screen), stands inside the work area, and so does each button it shows: a button on a
// page that scrolls counts where its page's scroll area shows it. (The loyalty schemes open no form of
// this build: OffersTest sees its one log line.)
TEST_F(MainWindowTest, EveryWindowOfTheToolsAndItsButtonsFitTheWorkArea) {
  Load();
  Connect();
  auto* area = main->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  const char* const tools[] = {
      "ID_Currency", "ID_FunctionsTrading", "ID_FunctionsManagement", "ID_Groups", "ID_Departments",
      "ID_ListsMain1", "ID_ListsFunction1", "ID_Macros", "ID_MixnMatch", "ID_PayMeths",
      "ID_PLUModifiers", "ID_TextSchemes", "ID_Billboard", "ID_Products", "ID_Promotions",
      "ID_PromotionPackages", "ID_ScreenModes", "ID_CfgSys", "ID_Attendance", "ID_Customers", "ID_Rooms",
      "ID_Servers", "ID_TablesEdit", "ID_TableGroupAreas", "ID_TableAreas", "ID_TableStatusLevels",
      "ID_TimePlans", "ID_UserProfiles", "ID_Users", "ID_PaidIn", "ID_PaidOut", "ID_Allergies", "ID_Analysis",
      "ID_Printers", "ID_XInterface", "ID_CfgTill", "ID_CfgTill2", "ID_BatchProducts", "ID_BatchTables",
  };
  int windows = 0;
  for (const char* tool : tools) {
    SCOPED_TRACE(tool);
    main->frame->ToolDo(tool);
    QApplication::processEvents();
    const QRect work(area->viewport()->mapTo(main.get(), QPoint(0, 0)), area->viewport()->size());
    auto inMain = [&](QWidget* w) { return QRect(w->mapTo(main.get(), QPoint(0, 0)), w->size()); };
    for (QMdiSubWindow* sub : area->subWindowList()) {
      if (!sub->isVisible() || !sub->widget()) continue;
      ++windows;
      const std::string name = sub->widget()->objectName().toStdString();
      const QRect frame = inMain(sub);
      EXPECT_TRUE(work.contains(frame)) << name << " " << frame.width() << "x" << frame.height() << " at " << frame.x()
                                        << "," << frame.y() << " in " << work.width() << "x" << work.height();
      for (QPushButton* b : sub->findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        QWidget* shownIn = b;
        for (QWidget* up = b->parentWidget(); up && up != sub; up = up->parentWidget())
          if (auto* scroll = qobject_cast<QScrollArea*>(up)) shownIn = scroll->viewport();
        const QRect at = shownIn == b ? inMain(b) : inMain(shownIn);
        EXPECT_TRUE(work.contains(at)) << name << " " << b->objectName().toStdString() << " \""
                                       << b->text().toStdString() << "\" at " << at.y() << ".." << at.bottom()
                                       << " in " << work.y() << ".." << work.bottom();
      }
    }
    main->frame->ToolDo("ID_ClearAll");
    QApplication::processEvents();
  }
  EXPECT_GT(windows, 20) << "the tools opened their windows";
}

// Clear all takes the product window off the screen at once, its edits no longer reach the list, and a
// maximized window's buttons leave the menu bar with it.
TEST_F(MainWindowTest, TheProductWindowLeavesTheScreenAndTheMenuBarWithItsList) {
  Load();
  Connect();
  QMenuBar* bar = main->menuBar();
  for (const bool maximized : {false, true}) {
    SCOPED_TRACE(maximized ? "maximized" : "normal");
    main->frame->ToolDo("ID_Products");
    QApplication::processEvents();
    QPointer<frmProduct> form = main->findChild<frmProduct*>("frmProduct");
    ASSERT_TRUE(form);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_TRUE(sub);
    if (maximized) sub->showMaximized();
    else sub->showNormal();
    QApplication::processEvents();
    ASSERT_TRUE(sub->isVisible());
    EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner) != nullptr, maximized);
    QPointer<QLineEdit> description = form->findChild<QLineEdit*>("txtDescription");
    ASSERT_TRUE(description);
    main->frame->ToolDo("ID_ClearAll");
    EXPECT_FALSE(sub && sub->isVisible());
    EXPECT_FALSE(form && form->isVisible());
    EXPECT_EQ(bar->cornerWidget(Qt::TopRightCorner), nullptr);
    EXPECT_EQ(bar->cornerWidget(Qt::TopLeftCorner), nullptr);
    // A box of the window on its way out is typed into and left: nothing is saved.
    ASSERT_TRUE(description);
    description->setText("Changed after the close");
    emit description->textEdited(description->text());
    emit description->editingFinished();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT Description FROM Products WHERE PLU=1001").AsText(),
              "Pint of Lager");
  }
}

// An editor without a form opens as a window that says so; File, Exit leaves no window on the screen,
// so that the program ends (a window of its own kept it running).
TEST_F(MainWindowTest, FileExitLeavesNoWindowOfAFormNotAvailable) {
  Load();
  main->OpenForm("frmNoSuchEditor", kFormWindow, 0);
  QApplication::processEvents();
  QWidget* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == "frmNoSuchEditor") shown = w;
  ASSERT_TRUE(shown);
  ASSERT_TRUE(shown->findChild<QLabel*>());
  EXPECT_EQ(shown->findChild<QLabel*>()->text().toStdString(), "frmNoSuchEditor is not available in this build");
  main->frame->ToolDo("ID_Exit");
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString() << " " << w->metaObject()->className();
}

// A window its form hides (the form lives on) takes no more input to the form from its controls.
TEST_F(MainWindowTest, AHiddenDetailWindowsControlsNoLongerReachItsForm) {
  Load();
  Connect();
  main->frame->ToolDo("ID_Products");
  QApplication::processEvents();
  auto* products = dynamic_cast<clsProducts*>(main->frame->Current());
  ASSERT_NE(products, nullptr);
  frmProductForm& form = products->Product();
  QPointer<frmProduct> window = main->findChild<frmProduct*>("frmProduct");
  ASSERT_TRUE(window);
  QPointer<QLineEdit> box = window->findChild<QLineEdit*>("txtDescription");
  QPointer<QCheckBox> check = window->findChild<QCheckBox*>("chkDiscountable");
  ASSERT_TRUE(box && check);
  box->setText("Typed while shown");
  emit box->textEdited(box->text());
  EXPECT_EQ(form.txtDescription.text, "Typed while shown") << "the box reaches the form while shown";
  products->Hide();
  ASSERT_TRUE(box && check);
  EXPECT_FALSE(window->isVisible());
  const int discount = form.chkDiscountable.value;
  box->setText("Typed after the hide");
  emit box->textEdited(box->text());
  emit box->editingFinished();
  emit check->clicked(discount == 0);
  EXPECT_EQ(form.txtDescription.text, "Typed while shown");
  EXPECT_EQ(form.chkDiscountable.value, discount);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(window);
}

TEST_F(MainWindowTest, ProductListShowsPricesWithTwoDecimalsAndThePluOnYellow) {
  Load();
  Connect();
  QLabel* logo = main->findChild<QLabel*>("SSPanel2");
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->isHidden());
  Module1().SharedConnection->Execute("UPDATE Products SET Price1=3.4, Price4=12 WHERE PLU=1003");
  main->frame->ToolDo("ID_Products");
  QApplication::processEvents();
  // The product window hides the logo when it loads.
  EXPECT_TRUE(logo->isHidden());
  RecordsetModel* m = main->grid->model0;
  const long row = main->frame->FindRowByKey(0, "1003") - 1;
  ASSERT_GE(row, 0);
  auto cell = [&](int column, int role) { return m->data(m->index(static_cast<int>(row), column), role); };
  EXPECT_EQ(cell(1, Qt::DisplayRole).toString(), "Pint of Stout");
  EXPECT_EQ(cell(2, Qt::DisplayRole).toString(), "3.40");
  EXPECT_EQ(cell(5, Qt::DisplayRole).toString(), "12.00");
  EXPECT_EQ(cell(2, Qt::EditRole).toString(), "3.4") << "typing edits the value as stored";
  EXPECT_EQ(cell(0, Qt::DisplayRole).toString(), "1003") << "only the prices are formatted";
  EXPECT_EQ(cell(0, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 192));
  EXPECT_EQ(cell(1, Qt::BackgroundRole).value<QColor>(), QColor(204, 255, 255));
  EXPECT_EQ(cell(0, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
  const int vat = main->frame->ColumnOfKey(0, "VAT");
  EXPECT_EQ(cell(vat, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
  EXPECT_FALSE(cell(1, Qt::TextAlignmentRole).isValid());
  // Another table's list has neither.
  main->frame->ToolDo("ID_Departments");
  EXPECT_EQ(m->data(m->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(204, 255, 255));
  EXPECT_FALSE(m->data(m->index(0, 0), Qt::TextAlignmentRole).isValid());
}

// The grid's cells as the view paints them (the options its delegate draws a cell with): the list's
// cells bold in the view's font, a column's colour, alignment and display format, a look given again
// after the list opened, another list's cells, and an editor opened on a cell in the weight it had. Probe::Cell gives the
// options a cell is painted with, made as the view's delegate makes them.
class Probe : public QStyledItemDelegate {
 public:
  static QStyleOptionViewItem Cell(QTableView* v, int row, int column) {
    QStyleOptionViewItem option;
    option.initFrom(v);
    option.font = v->font();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Probe().initStyleOption(&option, v->model()->index(row, column));
    return option;
  }
};

TEST_F(MainWindowTest, TheProductListsCellsPaintWithTheirColumnsLooks) {
  Load();
  Connect();
  Module1().SharedConnection->Execute("UPDATE Products SET Price1=3.4 WHERE PLU=1003");
  main->frame->ToolDo("ID_Products");
  QApplication::processEvents();
  QTableView* v = main->grid->ug1;
  const int row = static_cast<int>(main->frame->FindRowByKey(0, "1003") - 1);
  ASSERT_GE(row, 0);
  const int vat = main->frame->ColumnOfKey(0, "VAT");
  const QFont natural = main->grid->band1->font();   // the grid's views' font before the list's is bold
  ASSERT_FALSE(natural.bold());
  const struct {
    int column;
    QColor background;
    Qt::Alignment alignment;
    const char* text;
  } cells[] = {
      {0, QColor(255, 255, 192), Qt::AlignLeft | Qt::AlignVCenter, "1003"},
      {1, QColor(204, 255, 255), Qt::AlignLeft | Qt::AlignVCenter, "Pint of Stout"},   // the option's own alignment
      {2, QColor(204, 255, 255), Qt::AlignLeft | Qt::AlignVCenter, "3.40"},
      {vat, QColor(204, 255, 255), Qt::AlignCenter, nullptr},
  };
  for (const auto& c : cells) {
    const QStyleOptionViewItem o = Probe::Cell(v, row, c.column);
    EXPECT_TRUE(o.font.bold()) << c.column;
    EXPECT_EQ(o.font.family(), natural.family()) << c.column;
    EXPECT_EQ(o.font.pointSizeF(), natural.pointSizeF()) << c.column;
    EXPECT_EQ(o.backgroundBrush.color(), c.background) << c.column;
    EXPECT_EQ(o.backgroundBrush.style(), Qt::SolidPattern) << c.column;
    EXPECT_EQ(o.displayAlignment, c.alignment) << c.column;
    if (c.text) {
      EXPECT_EQ(o.text.toStdString(), c.text) << c.column;
    }
  }
  // A look and a format given again after the list opened: the cells paint with the new ones.
  main->frame->GridColumnLook(0, "PLU", kAlignRight, 0x0000FF);
  main->frame->GridColumnFormat(0, 2, "");
  main->frame->GridColumnLook(0, "Description", kAlignCenter);
  QStyleOptionViewItem o = Probe::Cell(v, row, 0);
  EXPECT_EQ(o.backgroundBrush.color(), QColor(255, 0, 0));
  EXPECT_EQ(o.displayAlignment, Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(Probe::Cell(v, row, 2).text.toStdString(), "3.4");
  o = Probe::Cell(v, row, 1);
  EXPECT_EQ(o.backgroundBrush.color(), QColor(204, 255, 255)) << "no colour of its own: the band's";
  EXPECT_EQ(o.displayAlignment, Qt::Alignment(Qt::AlignCenter));
  // The view's font changed: the cells follow it, still bold.
  QFont large = v->font();
  large.setPointSize(natural.pointSize() + 6);
  v->setFont(large);
  o = Probe::Cell(v, row, 1);
  EXPECT_EQ(o.font.pointSize(), natural.pointSize() + 6);
  EXPECT_TRUE(o.font.bold());
  // Another list: the looks went with the list before; an editor opened on a cell keeps the weight
  // the grid's views had.
  ASSERT_TRUE(main->frame->OpenTable(std::make_unique<GridDepts>(), ado::Variant::FromText("")));
  QApplication::processEvents();
  o = Probe::Cell(v, 0, 0);
  EXPECT_EQ(o.backgroundBrush.color(), QColor(204, 255, 255));
  EXPECT_EQ(o.displayAlignment, Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_TRUE(o.font.bold());
  RecordsetModel* m = main->grid->model0;
  const QModelIndex cell = m->index(m->RecordRows(), m->ColumnOfKey("Name"));
  v->setFocus();
  v->setCurrentIndex(cell);
  QTest::keyClick(v, Qt::Key_F2);
  QWidget* editor = v->indexWidget(cell);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->font().weight(), natural.weight());
  EXPECT_FALSE(editor->font().bold());
  QTest::keyClick(editor, Qt::Key_Escape);
  main->frame->CloseCurrentTable();
}

// Records the text of each cell its view paints, as the view's paint asked the model for it.
class PaintedTexts : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    texts[{index.row(), index.column()}] = o.text;
    QStyledItemDelegate::paint(painter, option, index);
  }
  mutable std::map<std::pair<int, int>, QString> texts;
};

TEST_F(MainWindowTest, TheListsPaintShowsItsRowsAsTheyAreReadOneByOne) {
  Load();
  Connect();
  main->frame->ToolDo("ID_Products");
  QApplication::processEvents();
  QTableView* v = main->grid->ug1;
  RecordsetModel* m = main->grid->model0;
  const int name = m->ColumnOfKey("ListMenu"), plu = m->ColumnOfKey("PLU");
  ASSERT_GE(name, 0);
  auto* painted = new PaintedTexts(v);
  QAbstractItemDelegate* own = v->itemDelegate();
  QAbstractItemDelegate* ownOfName = v->itemDelegateForColumn(name);
  v->setItemDelegate(painted);
  v->setItemDelegateForColumn(name, painted);
  auto shown = [&](int row) { return painted->texts[{row, name}].toStdString(); };
  // Each cell painted as the model reads it outside a paint, row by row.
  auto paintedAsRead = [&] {
    int cells = 0;
    for (const auto& [at, text] : painted->texts) {
      EXPECT_EQ(text.toStdString(), Probe::Cell(v, at.first, at.second).text.toStdString()) << "row " << at.first << ", column " << at.second;
      ++cells;
    }
    return cells;
  };
  v->viewport()->repaint();
  const int rows = v->rowAt(v->viewport()->height() - 1) < 0 ? m->RecordRows() : v->rowAt(v->viewport()->height() - 1) + 1;
  ASSERT_GE(rows, 6);
  EXPECT_GE(paintedAsRead(), rows * 3);
  // A paint of two rects side by side (a window over the grid leaves such regions) walks the rows for
  // each: every cell of both as read.
  painted->texts.clear();
  const int h = v->viewport()->height();
  v->viewport()->repaint(QRegion(0, 0, v->columnViewportPosition(2), h) + QRegion(v->columnViewportPosition(10), 0, 200, h));
  EXPECT_GE(paintedAsRead(), rows * 3);
  EXPECT_EQ(painted->texts.count({rows - 1, name}), 1u);
  EXPECT_EQ(painted->texts.count({rows - 1, plu}), 1u);
  auto pluOf = [&](int row) { return m->data(m->index(row, plu), Qt::DisplayRole).toString().toStdString(); };
  // Another session changes a shown row: the next paint shows it.
  auto& other = Module1().SharedConnection->Sql();
  other.Execute("UPDATE Products SET ListMenu=7 WHERE PLU=" + pluOf(2));
  painted->texts.clear();
  v->viewport()->repaint();
  EXPECT_EQ(shown(2), "7");
  paintedAsRead();
  // A paint of rows 1 to 3, then another session's change of the row below them: read outside a paint
  // and at the next paint, the row is as it is now.
  const std::string fourth = pluOf(4);
  m->data(m->index(1, name), Qt::DisplayRole);
  painted->texts.clear();
  v->viewport()->repaint(QRect(0, v->rowViewportPosition(1), v->viewport()->width(), 3 * v->rowHeight(1)));
  EXPECT_EQ(painted->texts.count({4, name}), 0u);
  EXPECT_EQ(shown(2), "7");
  other.Execute("UPDATE Products SET ListMenu=9 WHERE PLU=" + fourth);
  EXPECT_EQ(m->data(m->index(4, name), Qt::DisplayRole).toString().toStdString(), "9");
  painted->texts.clear();
  v->viewport()->repaint();
  EXPECT_EQ(shown(4), "9");
  paintedAsRead();
  v->setItemDelegate(own);
  v->setItemDelegateForColumn(name, ownOfName);
  main->frame->CloseCurrentTable();
}

// A grid cell shows its value's text, as the value converts to a text, in every kind a list reads.
TEST_F(MainWindowTest, TheGridsCellsShowTheirValuesTextsInEveryKind) {
  using ado::Variant;
  const struct {
    int type;
    Variant value;
  } kinds[] = {
      {ado::adSmallInt, Variant::FromI2(-32768)},          {ado::adInteger, Variant::FromI4(2147483647)},
      {ado::adBigInt, Variant::FromI8(-9000000000000000000LL)}, {ado::adUnsignedTinyInt, Variant::FromI4(255)},
      {ado::adBoolean, Variant::FromBool(true)},           {ado::adBoolean, Variant::FromBool(false)},
      {ado::adVarChar, Variant::FromText("Pint of Stout")}, {ado::adVarChar, Variant::FromText("Cr\xE8" "me br\xFB" "l\xE9" "e \x80 5")},
      {ado::adVarChar, Variant::FromText("")},             {ado::adDouble, Variant::FromR8(2.675)},
      {ado::adCurrency, Variant::FromCurrency(34000)},     {ado::adNumeric, Variant::FromDecimal({-12345, 3})},
      {ado::adDBTimeStamp, Variant::FromDate(46000.75)},   {ado::adInteger, Variant::Null()},
  };
  auto rs = std::make_shared<ado::Recordset>();
  for (size_t k = 0; k < std::size(kinds); ++k) {
    std::string name(1, 'F');
    name += std::to_string(k);
    rs->AppendField(name, kinds[k].type, 50);
  }
  rs->OpenInMemory();
  rs->AddNew();
  for (size_t k = 0; k < std::size(kinds); ++k) rs->Put(static_cast<int>(k), kinds[k].value);
  rs->Update();
  RecordsetModel m(1);
  m.SetRecordset(rs);
  ASSERT_EQ(m.columnCount(), static_cast<int>(std::size(kinds)));
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const Variant stored = rs->Get(static_cast<int>(k));
    const QVariant shown = m.data(m.index(0, static_cast<int>(k)), Qt::DisplayRole);
    if (stored.IsNull()) {
      EXPECT_FALSE(shown.isValid()) << k;
      continue;
    }
    EXPECT_EQ(shown.toString().toStdString(), brenlo::text::Cp1252ToUtf8(stored.AsText())) << k;
  }
  EXPECT_EQ(m.data(m.index(0, 7), Qt::DisplayRole).toString(), QString::fromUtf8("Cr\u00E8me br\u00FBl\u00E9e \u20AC 5"));
  EXPECT_EQ(m.data(m.index(0, 4), Qt::DisplayRole).toString(), "-1");
}

TEST_F(MainWindowTest, NavigationCommands) {
  Load();
  Connect();
  main->frame->ToolDo("ID_Departments");
  QTableView* v = main->grid->ug1;
  const int last = main->grid->model0->RecordRows() - 1;   // the grid's add row comes after it
  ASSERT_GT(last, 2);
  auto selected = [&] {
    QModelIndexList rows = v->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
  };
  EXPECT_EQ(selected(), 0);   // the table opens on its first row
  const struct {
    bool clearFirst;
    const char* tool;
    int row;
  } steps[] = {{false, "ID_Next", 1},     {false, "ID_Previous", 0}, {false, "ID_Previous", 0}, {false, "ID_Last", last},
               {false, "ID_Next", last},  {true, "ID_Next", 0},      {true, "ID_Previous", last}, {false, "ID_First", 0}};
  for (const auto& step : steps) {
    if (step.clearFirst) main->grid->ClearSelection();
    main->frame->ToolDo(step.tool);
    QApplication::processEvents();
    EXPECT_EQ(selected(), step.row) << step.tool;
  }
  EXPECT_EQ(main->frame->OpenedBookmark.AsI4(), 1);   // each selection opened its row
  // A new row started on an empty list has no text in its first cell: "First" does not select it.
  Module1().SharedConnection->Execute("DELETE FROM Groups WHERE GrpNo<>0");
  main->frame->ToolDo("ID_Groups");
  main->grid->ClearSelection();
  main->frame->ToolDo("ID_First");
  EXPECT_EQ(selected(), -1);
}

TEST_F(MainWindowTest, ChildBandCellsAtPixels) {
  Load();
  Connect();
  main->frame->ToolDo("ID_UserProfiles");
  QApplication::processEvents();
  ASSERT_EQ(main->grid->BandCount(), 2);
  QTableView* v = main->grid->band1;
  ASSERT_TRUE(v->isVisible());
  ASSERT_GT(v->model()->rowCount(), 1);
  v->clearSelection();
  QApplication::processEvents();
  const QRect cell = v->visualRect(v->model()->index(1, 1));
  const QImage shot = v->viewport()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(cell.right() - 2, cell.center().y()), QColor(200, 200, 200));   // clear of the text
  EXPECT_FALSE(v->model()->data(v->model()->index(1, 1), Qt::FontRole).value<QFont>().bold());
  main->frame->CloseCurrentTable();   // the session goes back to its database
}

// The grid adds rows itself where its adapter and the user's rights allow: typed into the add row
// (F2, the text, Enter), written by Enter or by moving to another row, dropped by Escape; Delete
// deletes the selected row once the adapter's question is answered Yes.
TEST_F(MainWindowTest, GridAddsAndDeletesRowsByTyping) {
  Load();
  Connect();
  ASSERT_TRUE(main->frame->OpenTable(std::make_unique<GridDepts>(), ado::Variant::FromText("")));
  QApplication::processEvents();
  QTableView* v = main->grid->ug1;
  RecordsetModel* m = main->grid->model0;
  const int records = m->RecordRows();
  ASSERT_GT(records, 2);
  ASSERT_EQ(m->rowCount(), records + 1);
  EXPECT_EQ(m->headerData(records, Qt::Vertical, Qt::DisplayRole).toString(), "*");
  auto count = [&](const std::string& where) {
    return Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM Depts WHERE " + where).AsI4();
  };
  const int name = m->ColumnOfKey("Name");
  auto typeInto = [&](int row, const QString& text) {
    v->setFocus();
    v->setCurrentIndex(m->index(row, name));
    QTest::keyClick(v, Qt::Key_F2);
    QWidget* editor = v->indexWidget(m->index(row, name));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the editor's Return commits its text once events run
  };
  typeInto(records, "Cellar");
  ASSERT_NE(main->frame->NewGridRow(0), nullptr);
  const std::string number = main->frame->NewGridRow(0)->Cell("DptNo").AsText();
  EXPECT_EQ(m->data(m->index(records, m->ColumnOfKey("DptNo")), Qt::DisplayRole).toString().toStdString(), number);
  EXPECT_EQ(count("Name='Cellar'"), 0);
  QTest::keyClick(v, Qt::Key_Return);
  EXPECT_EQ(count("Name='Cellar' AND DptNo=" + number), 1);
  EXPECT_EQ(m->RecordRows(), records + 1);
  EXPECT_EQ(main->frame->NewGridRow(0), nullptr);
  // Moving to another row writes the row being added.
  typeInto(m->RecordRows(), "Garden");
  v->setCurrentIndex(m->index(0, name));
  QApplication::processEvents();
  EXPECT_EQ(count("Name='Garden'"), 1);
  // Escape drops it, on the grid or in a cell's editor.
  typeInto(m->RecordRows(), "Nothing");
  ASSERT_NE(main->frame->NewGridRow(0), nullptr);
  QTest::keyClick(v, Qt::Key_Escape);
  EXPECT_EQ(main->frame->NewGridRow(0), nullptr);
  typeInto(m->RecordRows(), "Nothing");
  ASSERT_NE(main->frame->NewGridRow(0), nullptr);
  const QModelIndex tickets = m->index(m->RecordRows(), m->ColumnOfKey("Tickets"));
  v->setCurrentIndex(tickets);
  QTest::keyClick(v, Qt::Key_F2);
  ASSERT_NE(v->indexWidget(tickets), nullptr);
  QTest::keyClick(v->indexWidget(tickets), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(main->frame->NewGridRow(0), nullptr);
  EXPECT_TRUE(m->data(m->index(m->RecordRows(), name), Qt::DisplayRole).toString().isEmpty());
  // Delete: No keeps the row, Yes deletes it (and the list is read again).
  const long garden = main->frame->FindRowByKey(0, std::to_string(std::stoi(number) + 1));
  ASSERT_GT(garden, 0);
  for (int answer : {IDNO, IDYES}) {
    main->grid->ShowRow(garden, true);
    QApplication::processEvents();
    prompter.boxes.clear();
    prompter.answers = {answer};
    QTest::keyClick(v, Qt::Key_Delete);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
    EXPECT_EQ(count("Name='Garden'"), answer == IDNO ? 1 : 0);
  }
  EXPECT_EQ(m->RecordRows(), records + 1);
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilDepts.SQL").find("Cellar"), std::string::npos);
  main->frame->CloseCurrentTable();
}

// In batch mode several rows are selected at once, and Delete deletes each after its question.
TEST_F(MainWindowTest, BatchModeSelectsSeveralRowsForDeletion) {
  Load();
  Connect();
  main->frame->BatchMode = true;
  main->frame->ToolDo("ID_Departments");
  QTableView* v = main->grid->ug1;
  RecordsetModel* m = main->grid->model0;
  EXPECT_EQ(v->selectionMode(), QAbstractItemView::ExtendedSelection);
  const int records = m->RecordRows();
  ASSERT_GT(records, 3);
  v->setFocus();
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(1, 2)).center());
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, v->visualRect(m->index(3, 2)).center());
  ASSERT_EQ(v->selectionModel()->selectedRows().size(), 2);
  prompter.boxes.clear();
  prompter.answers = {IDYES, IDYES};
  QTest::keyClick(v, Qt::Key_Delete);
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"Confirm delete", "Confirm delete"}));
  EXPECT_EQ(m->RecordRows(), records - 2);
  main->frame->BatchMode = false;
  main->frame->ToolDo("ID_Departments");
  EXPECT_EQ(v->selectionMode(), QAbstractItemView::SingleSelection);
}

// A permit ticked in the profile list's child band is written; the administrator's rows take nothing.
TEST_F(MainWindowTest, PermitsTickedInTheGridExceptTheAdministrators) {
  Load();
  Connect();
  main->db.SetName("BRENLOQUIL");
  Module1().SharedConnection->Execute(
      "USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category) SELECT 'Clerk', Category FROM UserProfiles "
      "WHERE ProfileName='Administrator'");
  main->db.SetName("BRENLODB81");
  main->frame->ToolDo("ID_UserProfiles");
  RecordsetModel* parents = main->grid->model0;
  RecordsetModel* children = main->grid->model1;
  auto rowOf = [&](const QString& profile) {
    for (int r = 0; r < parents->rowCount(); ++r)
      if (parents->data(parents->index(r, 0), Qt::DisplayRole).toString() == profile) return r;
    return -1;
  };
  auto columnOf = [&](const QString& caption) {
    for (int c = 0; c < children->columnCount(); ++c)
      if (children->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) return c;
    return -1;
  };
  const int clerk = rowOf("Clerk"), admin = rowOf("Administrator"), column = columnOf("Permit View");
  ASSERT_GE(clerk, 0);
  ASSERT_GE(admin, 0);
  ASSERT_GE(column, 0);
  main->grid->ShowRow(clerk + 1, true);
  QApplication::processEvents();
  ASSERT_GT(children->rowCount(), 0);
  const QModelIndex cell = children->index(0, column);
  EXPECT_TRUE(children->flags(cell) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(children->data(cell, Qt::CheckStateRole).toInt(), Qt::Unchecked);
  ASSERT_TRUE(children->setData(cell, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(children->data(cell, Qt::CheckStateRole).toInt(), Qt::Checked);
  ASSERT_GE(columnOf("Category"), 0);
  const std::string category = brenlo::text::Utf8ToCp1252(
      children->data(children->index(0, columnOf("Category")), Qt::DisplayRole).toString().toStdString());
  main->db.SetName("BRENLOQUIL");
  EXPECT_TRUE(Module1().SharedConnection->Sql()
                  .QueryValue("SELECT Permit1 FROM UserProfiles WHERE ProfileName='Clerk' AND Category=?",
                              {ado::Variant::FromText(category)})
                  .AsBool());
  main->db.SetName("BRENLODB81");
  main->grid->ShowRow(admin + 1, true);
  QApplication::processEvents();
  EXPECT_EQ(children->flags(children->index(0, column)), Qt::NoItemFlags);
  EXPECT_FALSE(children->setData(children->index(0, column), Qt::Unchecked, Qt::CheckStateRole));
  main->frame->CloseCurrentTable();
}

}  // namespace
}  // namespace brenlo::manager::test
