// Floor-plan panels: loading a floor-plan file, table numbers and properties, touches, the zoom of
// one load and the background.
#include <QImage>
#include <QWidget>
#include <cstring>
#include <sstream>

#include "TouchFixture.h"
#include "touch/Floor.h"
#include "touch/LibraryThread.h"

namespace touchtest {
namespace {

using brenlo::touch::RunOnLibraryThread;

// Loads small floor plans into a panel through the KWT functions, then checks the results through
// those functions, the table controls and grabbed images. The fixture opens a screen with a floor
// panel and an ordinary one and writes this plan to disk, but each test calls KWTFloorLoad itself
// before it uses a table. Table indexes count from 0 while sections count from 1, so index 1 is
// section [2] with number 12.
const char kPlan[] =
    "[General]\nBackcolor=255\n"
    "[1]\nTblNo=11\nLeft=10\nTop=10\nWidth=40\nHeight=30\nTag=window\n"
    "[2]\nTblNo=12\nLeft=100\nTop=10\nWidth=40\nHeight=30\n"
    "[3]\nTblNo=13\nStyle=2\nLeft=200\nTop=10\nWidth=40\nHeight=30\n";

class FloorPlans : public TouchScreenTest {
 protected:
  // The definition must be open before the panel can be looked up. CELLS is there as a panel of
  // another kind, for the calls that must refuse it.
  void SetUp() override {
    TouchScreenTest::SetUp();
    ASSERT_EQ(OpenDefinition("SCRN M 1 x y 0 0 0\nFLOOR PLAN A0 A0 A400 A300 1\nENDPAN\n"
                             "PANN CELLS 0 60 10 70 1\nENDPAN\n"),
              1);
    floor_ = dynamic_cast<CKWFloor*>(PanelNamed("PLAN"));
    ASSERT_NE(floor_, nullptr);
    WriteFile("FLOOR1.INI", kPlan);
  }
  // One test replaces the table maker with a lambda that refers to its own local variables, so the
  // makers are reset before anything else can call it.
  void TearDown() override {
    brenlo::touch::ResetMakers();
    TouchScreenTest::TearDown();
  }
  // The index is not checked, so a plan holding that table must be loaded first.
  QWidget* TableWidget(int index) { return floor_->tables[size_t(index)]->Control().Widget(); }

  // Not owned here: it points at the panel found in the opened screen.
  CKWFloor* floor_ = nullptr;
};

TEST_F(FloorPlans, TablesComeFromTheSectionsWithTheirIdentifiersAndNumbers) {
  std::vector<int> ids;
  auto make = brenlo::touch::Makers().table;
  // Records each identifier and passes the call on to the saved maker, so real controls are still
  // created.
  brenlo::touch::Makers().table = [&](QWidget* parent, int id, IKWControlEvents* sink) {
    ids.push_back(id);
    return make(parent, id, sink);
  };
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR1.INI"), 1);
  EXPECT_EQ(ids, (std::vector<int>{4100, 4101, 4102, 4103}));   // the fourth finds no section
  EXPECT_EQ(floor_->itemCount, 3);
  EXPECT_EQ(KWTGetCells("PLAN"), 3);
  struct Case { int index; int number; };
  // -1 and 3 lie just outside the valid indexes 0 to 2 and give 0 instead of a table number.
  for (Case c : {Case{0, 11}, Case{1, 12}, Case{2, 13}, Case{-1, 0}, Case{3, 0}})
    EXPECT_EQ(KWTFloorGetTableNo("PLAN", c.index), c.number) << c.index;
  EXPECT_EQ(KWTFloorGetTableNo("CELLS", 0), 0);   // not a floor plan
  EXPECT_EQ(KWTFloorGetTableNo("NONE", 0), 0);
  char tag[KWT_TEXT_MAX];
  KWTGetTag("PLAN", 0, tag);
  EXPECT_STREQ(tag, "window");
  KWTSetTag("PLAN", 1, "door");
  KWTGetTag("PLAN", 1, tag);
  EXPECT_STREQ(tag, "door");
  KWTRect r{};
  EXPECT_EQ(KWTGetCellRectangle("PLAN", 1, &r), 1);
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(KWTGetCellRectangle("PLAN", 3, &r), 0);
  char text[KWT_TEXT_MAX] = "x";
  KWTCellGet("PLAN", 0, 0, text);
  EXPECT_STREQ(text, "");
}

TEST_F(FloorPlans, TouchesReportTheIndexAndTableNumber) {
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR1.INI"), 1);
  // Clears earlier touches so that the poll below can return only this click.
  KWTFlushAll();
  ClickWidget(TableWidget(1), QPoint(5, 5));
  char name[KWT_NAME_MAX];
  int cell = -1, kind = 0, value = -1;
  ASSERT_EQ(KWTPollTouch(0, name, &cell, &kind, &value), 1);
  EXPECT_STREQ(name, "PLAN");
  EXPECT_EQ(cell, 1);
  EXPECT_EQ(kind, 1);
  // The extra parameter carries the table number, 12, while the cell above is the index, 1.
  EXPECT_EQ(KWTPollTouchGetXPam(0), 12);
  EXPECT_EQ(KWTPanIsTouched("PLAN"), -1);
  // A table of style 2 takes no touches; a table made inactive takes none either.
  ClickWidget(TableWidget(2), QPoint(5, 5));
  KWTCellMode("PLAN", 0, 0, 0);
  ClickWidget(TableWidget(0), QPoint(5, 5));
  // One poll covers both clicks: had either been taken, it would return 1.
  EXPECT_EQ(KWTPollTouch(0, name, &cell, &kind, &value), 0);
  KWTCellMode("PLAN", 0, 1, 1);
  ClickWidget(TableWidget(0), QPoint(5, 5));
  EXPECT_EQ(KWTPollTouch(0, name, &cell, &kind, &value), 1);
  EXPECT_EQ(KWTPollTouchGetXPam(0), 11);
}

TEST_F(FloorPlans, ZoomCountsForOneLoadAndAMissingFileMakesNoTables) {
  KWTSetFloorLoadZoom("PLAN", 10, 0, 2.0);
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR1.INI"), 1);
  QRect zoomed, plain;
  RunOnLibraryThread([&] { zoomed = TableWidget(1)->geometry(); });
  // The offset is subtracted before scaling: (100 - 10) * 2 = 180 and (10 - 0) * 2 = 20; the 40 x
  // 30 size only doubles.
  EXPECT_EQ(zoomed, QRect(180, 20, 80, 60));
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR1.INI"), 1);
  RunOnLibraryThread([&] { plain = TableWidget(1)->geometry(); });
  EXPECT_EQ(plain, QRect(100, 10, 40, 30));
  // A missing file still returns 1 but leaves the panel without tables; 0 is for a panel that is
  // no floor plan, as below.
  EXPECT_EQ(KWTFloorLoad("PLAN", "MISSING.INI"), 1);
  EXPECT_EQ(KWTGetCells("PLAN"), 0);
  EXPECT_EQ(floor_->backgroundColour, 0xA08080);
  EXPECT_EQ(KWTFloorLoad("CELLS", "FLOOR1.INI"), 0);
}

// The table's values as the function interface can set them.
std::string TableValues(BrenloTable& t) {
  // The values stand in the order of property numbers 0 to 9, so the position in the string tells
  // which property went wrong.
  return std::to_string(t.TableNo()) + "/" + t.TableName() + "/" + std::to_string(t.Covers()) +
         "/" + t.OpenTime() + "/" + t.AccessTime() + "/" + std::to_string(t.ServerNo()) + "/" +
         t.ServerName() + "/" + std::to_string(t.Status()) + "/" + t.StatusText() + "/" +
         std::to_string(t.Split());
}

TEST_F(FloorPlans, PropertiesGoToTheTableControls) {
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR1.INI"), 1);
  BrenloTable& table = floor_->tables[1]->Control();
  // Each property is written as a number and then as text. Only the matching kind may stick:
  // property 0 keeps 40 although "t0" follows it, and property 1 ends as "t1".
  for (int property = 0; property <= 9; ++property) {
    KWTFloorTable("PLAN", 1, property, 40 + property);
    KWTFloorTable("PLAN", 1, property, ("t" + std::to_string(property)).c_str());
  }
  std::string values;
  RunOnLibraryThread([&] { values = TableValues(table); });
  EXPECT_EQ(values, "40/t1/42/t3/t4/45/t6/47/t8/49");
  // Property 10, an index beyond the tables and a panel of another kind change nothing.
  KWTFloorTable("PLAN", 1, 10, 1);
  KWTFloorTable("PLAN", 1, 10, "x");
  KWTFloorTable("PLAN", 3, 0, 1);
  KWTFloorTable("CELLS", 1, 0, 1);
  KWTFloorRefreshText("PLAN", 1);
  KWTFloorRefreshText("PLAN", 9);
  RunOnLibraryThread([&] { EXPECT_EQ(TableValues(table), values); });
  EXPECT_EQ(KWTFloorGetSplit("PLAN", 1), 49);
  EXPECT_EQ(KWTFloorGetSplit("PLAN", 3), 0);
  // The number was 12 in the file, so 40 shows that the property write reaches this lookup too.
  EXPECT_EQ(KWTFloorGetTableNo("PLAN", 1), 40);
}

TEST_F(FloorPlans, BackgroundColourOrPictureScaledOnce) {
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR1.INI"), 1);
  QImage image = Grab(*floor_);
  // 255 is pure red because the lowest byte holds red. The point lies clear of the tables, which
  // end at x 240 and y 40.
  EXPECT_EQ(image.pixelColor(300, 200), QColor(255, 0, 0));
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  ASSERT_TRUE(picture.save(QString::fromStdString(root_ + "/back.png")));
  // Keeps the plan from section [1] on and replaces only [General]. The picture's name differs in
  // case from the file on disk and must still be found.
  WriteFile("FLOOR2.INI", std::string("[General]\nBackPicture=BACK.PNG\n") + std::strstr(kPlan, "[1]"));
  ASSERT_EQ(KWTFloorLoad("PLAN", "FLOOR2.INI"), 1);
  image = Grab(*floor_);
  EXPECT_EQ(image.pixelColor(300, 200), QColor(0, 0, 255));
  Grab(*floor_);
  // Two grabs paint the panel twice, yet the picture is scaled once and the result reused.
  EXPECT_EQ(floor_->backgroundScalings, 1);
  EXPECT_EQ(floor_->itemCount, 3);
}

}  // namespace
}  // namespace touchtest
