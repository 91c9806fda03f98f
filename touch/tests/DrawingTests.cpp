// What the cells draw, checked on images grabbed offscreen: colours, pictures, the invisible-cell
// rule and the arrow glyph.
#include <QImage>
#include <QPainter>

#include "TouchFixture.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"

namespace touchtest {
namespace {

using brenlo::touch::RunOnLibraryThread;

uint32_t PixelValue(const QImage& image, int x, int y) {
  return brenlo::touch::ValueFromColour(image.pixelColor(x, y));
}

// A 20 x 20 picture: the left half red, the right half fully transparent.
std::string WriteHalfTransparentPng(const std::string& folder) {
  QImage image(20, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(0, 0, 10, 20, QColor(255, 0, 0));
  painter.end();
  std::string path = folder + "/half.png";
  EXPECT_TRUE(image.save(QString::fromStdString(path)));
  return path;
}

class TouchDrawing : public TouchScreenTest {};

TEST_F(TouchDrawing, PanelOfCellsShowsItsColours) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 3);   // grey panel, red cells at 10 + 70 i, 10
  KWTCellBackColor("TOP", 1, 4);
  KWTSetCellColor("TOP", 2, 1, 3, 0);
  QImage image = Grab(*panel);
  EXPECT_EQ(PixelValue(image, 3, 3), kGrey);              // the panel between the cells
  EXPECT_EQ(PixelValue(image, 10 + 5, 10 + 5), kRed);     // cell 0 as defined
  EXPECT_EQ(PixelValue(image, 80 + 5, 10 + 5), kBlue);    // cell 1 written blue
  EXPECT_EQ(PixelValue(image, 150 + 5, 10 + 5), kGreen);  // cell 2 written green
  EXPECT_EQ(PixelValue(image, 10 + 65, 10 + 5), kGrey);   // the gap after cell 0
}

TEST_F(TouchDrawing, InvisibleCellShowsThePanelWhileTheOptionIsOn) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2);
  KWTCellForeColor("TOP", 0, 2);   // text colour = its red background: hidden
  EXPECT_FALSE(CellShown(*panel->cells[0]));
  EXPECT_EQ(PixelValue(Grab(*panel), 10 + 5, 10 + 5), kGrey);
  KWTCellForeColor("TOP", 0, 1);   // any other colour shows it again
  EXPECT_TRUE(CellShown(*panel->cells[0]));
  EXPECT_EQ(PixelValue(Grab(*panel), 10 + 5, 10 + 5), kRed);
  // A background changed to the text colour hides it as well.
  KWTCellBackColor("TOP", 1, 1);
  EXPECT_FALSE(CellShown(*panel->cells[1]));

  KWTouchAllowInvisibleButs(0);
  KWTCellForeColor("TOP", 0, 2);
  EXPECT_TRUE(CellShown(*panel->cells[0]));
  EXPECT_EQ(PixelValue(Grab(*panel), 10 + 5, 10 + 5), kRed);
}

TEST_F(TouchDrawing, PictureFileIsDrawnOverTheCellBackground) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  KWTCellBackColor("TOP", 0, 4);   // blue
  std::string png = WriteHalfTransparentPng(root_);
  KWTSetImageStyle("TOP", 0, 0, 1, 0);   // stretched
  KWTSetImage("TOP", 0, 0, png.c_str());
  ASSERT_TRUE(panel->cells[0]->zones[0].picture);
  QImage image = Grab(*panel);
  EXPECT_EQ(PixelValue(image, 10 + 10, 10 + 20), kRed);    // the picture's left half
  EXPECT_EQ(PixelValue(image, 10 + 50, 10 + 20), kBlue);   // blue shows through the right half
  // No name takes the picture away again.
  KWTSetImage("TOP", 0, 0, nullptr);
  EXPECT_FALSE(panel->cells[0]->zones[0].picture);
  EXPECT_EQ(PixelValue(Grab(*panel), 10 + 10, 10 + 20), kBlue);
}

TEST_F(TouchDrawing, PictureSourcesAndFailures) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  CKWPanelButtonPlus& cell = *panel->cells[0];
  std::string png = WriteHalfTransparentPng(root_);
  int result = 0;
  auto setImage = [&](const std::string& file, int resource, int zone, KWTModule module) {
    RunOnLibraryThread([&] { result = cell.SetImage(file, resource, zone, module); });
    return result;
  };
  // An icon by its name ("ico" in any case) keeps its own transparency.
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  std::string ico = root_ + "/Logo.ICO";
  ASSERT_TRUE(icon.save(QString::fromStdString(ico), "ICO"));
  EXPECT_EQ(setImage(ico, 0, 0, nullptr), 1);
  EXPECT_TRUE(cell.zones[0].picture->image.hasAlphaChannel());
  EXPECT_EQ(setImage(png, 0, 0, nullptr), 1);
  EXPECT_FALSE(cell.zones[0].picture->image.hasAlphaChannel());
  // A module resource number above 65535: 0, and the old picture is already gone.
  EXPECT_EQ(setImage("", 70000, 0, brenlo::touch::EngineModule()), 0);
  EXPECT_FALSE(cell.zones[0].picture);
  EXPECT_EQ(setImage("", 27010, 0, brenlo::touch::EngineModule()), 1);
  EXPECT_TRUE(cell.zones[0].picture);
  KWTSetImage("TOP", 0, 0, nullptr);
  KWTSetImageFromResource("TOP", 0, 0, KWTGethInstance(), 27013);
  EXPECT_TRUE(cell.zones[0].picture);
  KWTSetImageFromResource("TOP", 0, 0, KWTGethInstance(), 12345);   // no such resource
  EXPECT_FALSE(cell.zones[0].picture);
  // The carets of the till's dialogs (text line 176, dialog value 184): solid black bars.
  for (int caret : {176, 184}) {
    KWTSetImage("TOP", 0, 0, nullptr);
    KWTSetImageFromResource("TOP", 0, 0, KWTGethInstance(), caret);
    ASSERT_TRUE(cell.zones[0].picture) << caret;
    EXPECT_EQ(cell.zones[0].picture->image.pixelColor(1, 16), QColor(Qt::black)) << caret;
  }
  // The canteen's unnamed user (205): grey head and shoulders, nothing in the corners.
  KWTSetImage("TOP", 0, 0, nullptr);
  KWTSetImageFromResource("TOP", 0, 0, KWTGethInstance(), 205);
  ASSERT_TRUE(cell.zones[0].picture);
  EXPECT_EQ(cell.zones[0].picture->image.pixelColor(32, 18), QColor(150, 150, 150));
  EXPECT_EQ(cell.zones[0].picture->image.pixelColor(32, 50), QColor(150, 150, 150));
  EXPECT_NE(cell.zones[0].picture->image.pixelColor(2, 2), QColor(150, 150, 150));
  EXPECT_EQ(setImage((root_ + "/missing.png").c_str(), 0, 0, nullptr), 0);
  EXPECT_FALSE(cell.zones[0].picture);
  EXPECT_EQ(setImage("", 0, 0, nullptr), 1);
  EXPECT_EQ(setImage(png, 0, 1, nullptr), 0);   // zone beyond the zone count
  // A broken file is an error, not a crash.
  std::string broken = root_ + "/broken.png";
  FILE* f = std::fopen(broken.c_str(), "wb");
  std::fputs("\x89PNG\r\n\x1a\n garbage", f);
  std::fclose(f);
  EXPECT_EQ(setImage(broken, 0, 0, nullptr), 0);
}

TEST_F(TouchDrawing, MaskPictureLeavesTheTopLeftColourOut) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  KWTCellBackColor("TOP", 0, 3);   // green
  // Top-left pixel white: white is the mask colour; the rest blue.
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  QPainter painter(&image);
  painter.fillRect(0, 0, 20, 10, Qt::white);
  painter.end();
  std::string file = root_ + "/mask.bmp";
  ASSERT_TRUE(image.save(QString::fromStdString(file)));
  KWTSetImageStyle("TOP", 0, 0, 1, 1);
  KWTSetImage("TOP", 0, 0, file.c_str());
  uint32_t mask = 0;
  bool hasMaskPicture = false;
  RunOnLibraryThread([&] {
    mask = panel->cells[0]->Control()->Cell(-1).maskColor;
    hasMaskPicture = bool(panel->cells[0]->Control()->Cell(-1).maskPicture);
  });
  EXPECT_EQ(mask, kWhite);
  EXPECT_TRUE(hasMaskPicture);
}

TEST_F(TouchDrawing, GlyphHeadIsLongerInAWideCell) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "ARROWS";
  panel->rect = KWTRect{0, 0, 199, 59};
  panel->AddCell(MakeCell("WIDE", 0, 0, 0, 60, 40));
  panel->AddCell(MakeCell("SQUARE", 0, 100, 0, 40, 40));
  CKWPanelPlus* arrows = AddPanel(std::move(panel));
  KWTCellPrim("ARROWS", 0, 2, 4);
  KWTCellPrim("ARROWS", 1, 2, 4);
  // Filled pixels of the head on the row just above the shaft: proportional to the head length.
  auto headWidth = [](const QImage& glyph) {
    int a = glyph.height() / 6, row = glyph.height() / 2 - a - 1, n = 0;
    for (int x = 0; x < glyph.width(); ++x)
      if (qAlpha(glyph.pixel(x, row)) != 0) ++n;
    return n;
  };
  ASSERT_TRUE(arrows->cells[0]->Glyph());
  ASSERT_TRUE(arrows->cells[1]->Glyph());
  int wide = headWidth(arrows->cells[0]->Glyph()->image);
  int square = headWidth(arrows->cells[1]->Glyph()->image);
  EXPECT_NEAR(wide, 2 * square, 2);
  EXPECT_EQ(PixelValue(Grab(*arrows), 100 + 20, 20), kBlue);   // the shaft in the glyph colour
  KWTCellPrim("ARROWS", 1, 0, -1);
  EXPECT_FALSE(arrows->cells[1]->Glyph());
}

}  // namespace
}  // namespace touchtest

namespace touchtest {
namespace {

class OpenPicture : public TouchDrawing, public ::testing::WithParamInterface<int> {};

TEST_P(OpenPicture, IsPaintedOnceOnTheFirstPaint) {
  int logo = GetParam();
  QImage green(10, 10, QImage::Format_RGB32);
  green.fill(QColor(0, 255, 0));
  ASSERT_TRUE(green.save(QString::fromStdString(root_ + "/Logo.png")));
  KWTouchClose();
  KWTSetScrMode(0);
  QImage first, second;
  int opened = 0;
  // Opened and drawn in one go on the library thread, so no paint comes in between.
  RunOnLibraryThread([&] {
    opened = KWTouchOpen("C:\\Tpro\\kwgui2005.kwf", "C:\\TPRO\\LOGO.PNG", 0, logo);
    first = Screen().Window()->grab().toImage();
    second = Screen().Window()->grab().toImage();
  });
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(first.size(), QSize(640, 480));
  EXPECT_EQ(PixelValue(first, 320, 240), kGreen);
  EXPECT_EQ(PixelValue(first, 2, 2), logo ? kBlack : kGreen);   // a logo keeps its own size
  EXPECT_EQ(PixelValue(second, 320, 240), kBlack);              // painted once only
  EXPECT_TRUE(Screen().pictureFile.empty());
}

INSTANTIATE_TEST_SUITE_P(LogoAndSplash, OpenPicture, ::testing::Values(1, 0));

}  // namespace
}  // namespace touchtest
