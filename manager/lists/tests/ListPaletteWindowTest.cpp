// The key-list editor's palette on its "Item Colours" tab: the 64 swatches in their rows and columns
// beside their labels, each in its colour, and the two mouse buttons choosing the two colours.
#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <memory>

#include "manager/lists/ListPicker.h"
#include "manager/lists/frmList2005.h"
#include "manager/lists/ui/ListWindows.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager::test {
namespace {

class ListPaletteWindow : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    TestApplication();
    area = std::make_unique<QMdiArea>();
    for (int n = 0; n <= 100; ++n) Module1().Colours[n] = n * 0x030201;   // 0x00BBGGRR
    InstallDetailWindows(area.get());
    InstallListWindows(area.get());
    ShowDetailWindow(form, true);
  }
  void TearDown() override {
    ShowDetailWindow(form, false);
    area.reset();
    SetChoosers(nullptr);   // the windows' file dialogs go with the windows
    SetListPickerDialog(nullptr);
    SetShiftKeyReader(nullptr);
    ManagerTest::TearDown();
  }
  QLabel* Swatch(int n) {
    for (QLabel* l : area->findChildren<QLabel*>("labCol"))
      if (l->property("index").toInt() == n) return l;
    return nullptr;
  }
  // Row and column of a widget in the palette's grid.
  static std::pair<int, int> Place(QWidget* w) {
    auto* grid = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
    int row = -1, column = -1, rows = 0, columns = 0;
    if (grid) grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
    return {row, column};
  }
  QLabel* Text(const QString& text) {
    QWidget* palette = area->findChild<QWidget*>("fmeCol");
    for (QLabel* l : palette ? palette->findChildren<QLabel*>() : QList<QLabel*>())
      if (l->objectName().isEmpty() && l->text() == text) return l;
    return nullptr;
  }
  std::unique_ptr<QMdiArea> area;   // made once the application is
  frmList2005 form;
};

TEST_F(ListPaletteWindow, SwatchesInTheirRowsBesideTheirLabels) {
  ASSERT_EQ(area->findChildren<QLabel*>("labCol").size(), 64);
  const struct {
    int n, row, column;   // grid places: row 0 the column headers, column 0 the row labels
  } cases[] = {{1, 1, 2}, {19, 1, 20}, {20, 2, 1}, {21, 2, 2}, {39, 2, 20}, {40, 3, 1}, {60, 4, 1}, {64, 4, 5}};
  for (const auto& c : cases) {
    QLabel* s = Swatch(c.n);
    ASSERT_NE(s, nullptr) << c.n;
    EXPECT_EQ(Place(s), std::make_pair(c.row, c.column)) << c.n;
    EXPECT_EQ(s->toolTip().toStdString(), "Colour " + std::to_string(c.n));
    const int v = c.n * 0x030201;
    EXPECT_EQ(s->palette().color(QPalette::Window), QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)) << c.n;
  }
  // The headers 1 to 19 over the swatches of that number in row 1, the labels 20, 40, 60 at the rows.
  for (int j : {1, 5, 19}) {
    QLabel* h = Text(QString::number(j));
    ASSERT_NE(h, nullptr) << j;
    EXPECT_EQ(Place(h), std::make_pair(0, Place(Swatch(j)).second)) << j;
  }
  for (int k : {20, 40, 60}) {
    QLabel* v = Text(QString::number(k));
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(Place(v), std::make_pair(Place(Swatch(k)).first, 0)) << k;
  }
}

// On the first open the list and its colours are read after the window is made: once the form shows
// its fields the swatches are drawn in the colours read (grabbed as the screen shows them), none black.
TEST_F(ListPaletteWindow, TheSwatchesShowTheColoursReadWithTheList) {
  for (int n = 0; n <= 100; ++n) Module1().Colours[n] = 0x102030 + n * 0x010203;   // 0x00BBGGRR
  ASSERT_TRUE(form.changed);
  form.changed();   // as the form does once it has read the list
  QWidget* window = area->findChild<QWidget*>("fmeCol")->window();
  window->resize(900, 700);
  window->show();
  QApplication::processEvents();
  for (int n : {1, 2, 19, 20, 33, 64}) {
    QLabel* s = Swatch(n);
    ASSERT_NE(s, nullptr) << n;
    const QImage shown = s->grab().toImage();
    ASSERT_FALSE(shown.isNull()) << n;
    const int v = 0x102030 + n * 0x010203;
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF))
        << n;
  }
}

TEST_F(ListPaletteWindow, TheRightButtonChoosesTheForegroundTheLeftTheBackground) {
  QTest::mousePress(Swatch(9), Qt::RightButton);
  EXPECT_EQ(form.ChosenForeColour, 9);
  EXPECT_EQ(form.ChosenBackColour, 0) << "the right button leaves the background";
  QTest::mousePress(Swatch(33), Qt::LeftButton);
  EXPECT_EQ(form.ChosenBackColour, 33);
  EXPECT_EQ(form.ChosenForeColour, 9);
  QTest::mousePress(Swatch(12), Qt::MiddleButton);
  EXPECT_EQ(form.ChosenBackColour * 100 + form.ChosenForeColour, 3309) << "another button changes nothing";
  // The two labels show the chosen colours.
  QLabel* back = nullptr;
  QLabel* fore = nullptr;
  for (QLabel* l : area->findChildren<QLabel*>("labColour"))
    (l->property("index").toInt() == 0 ? back : fore) = l;
  ASSERT_TRUE(back && fore);
  const int b = 33 * 0x030201, f = 9 * 0x030201;
  EXPECT_EQ(back->palette().color(QPalette::Window), QColor(b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF));
  EXPECT_EQ(fore->palette().color(QPalette::Window), QColor(f & 0xFF, (f >> 8) & 0xFF, (f >> 16) & 0xFF));
}

}  // namespace
}  // namespace brenlo::manager::test
