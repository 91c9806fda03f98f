// The billboard on the second screen: the layouts that divide it, the colour settings, the picture
// test of the slide show and a slide area (offscreen) cycling the pictures of its folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/windows/BB13Wnd.h"
#include "till/windows/BBSettings.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

using namespace brenlo::windows;

// Flattens a layout into one string, so a table row needs a single comparison. Areas are numbered
// 1 to 3 and slot 0 is not read; an inactive area leaves no trace, and a refused layout gives
// "invalid".
std::string Areas(int layout, int w, int h, int split) {
  BBAreas a;
  if (!CalcBBLayout(layout, w, h, split, a)) return "invalid";
  std::string out;
  for (int i = 1; i < 4; ++i) {
    if (!a.active[i]) continue;
    const BBRect& r = a.rect[i];
    if (!out.empty()) out += ' ';
    out += brenlo::text::Format("%d:%d,%d,%d,%d", i, r.left, r.top, r.right, r.bottom);
  }
  return out;
}

TEST(BillboardLayout, EachLayoutDividesTheBillboardIntoItsAreas) {
  struct Case {
    int layout, w, h, split;
    const char* areas;
  };
  // Layouts 1 and 2 use the share: 25 percent of 600 rows is 150, so area 2 of layout 1 starts at
  // row 450. Layouts 3 to 6 have a strip of 72 rows in 600 and 92 in 768, which is 12 percent with
  // the fraction dropped, whatever the share.
  const std::vector<Case> cases = {
      {0, 800, 600, 30, "1:0,0,800,600"},
      {1, 800, 600, 25, "1:0,0,800,450 2:0,450,800,600"},
      {2, 800, 600, 25, "1:0,150,800,600 2:0,0,800,150"},
      {3, 800, 600, 30, "1:0,0,800,72 2:0,72,400,600 3:400,72,800,600"},
      {4, 800, 600, 30, "1:0,528,800,600 2:0,0,400,528 3:400,0,800,528"},
      {5, 1024, 768, 30, "1:0,0,1024,92 2:0,92,1024,768"},
      {6, 1024, 768, 30, "1:0,676,1024,768 2:0,0,1024,676"},
      // No share for area 2: area 1 covers the billboard, area 2 is empty.
      {1, 800, 600, 0, "1:0,0,800,600 2:0,600,800,600"},
      {2, 800, 600, 0, "1:0,0,800,600 2:0,0,800,0"},
      {7, 800, 600, 30, "invalid"},
      {-1, 800, 600, 30, "invalid"},
  };
  for (const Case& c : cases) EXPECT_EQ(Areas(c.layout, c.w, c.h, c.split), c.areas) << "layout " << c.layout;
}

TEST(BillboardColours, AColourIsThreeNumbersUpTo255) {
  struct Case {
    const char* text;
    bool accepted;
    BBColour colour;
  };
  // Blanks and commas separate in any mix, and empty places between them are skipped, so " 1 ,, 2
  // ,3 " still holds three numbers. Too few, too many, a sign or a value above 255 refuses the
  // whole text.
  const std::vector<Case> cases = {
      {"0, 0, 150", true, BBRgb(0, 0, 150)},
      {"255 128 1", true, BBRgb(255, 128, 1)},
      {"10,20,30", true, BBRgb(10, 20, 30)},
      {" 1 ,, 2 ,3 ", true, BBRgb(1, 2, 3)},
      {"256, 0, 0", false, 0},
      {"1, 2", false, 0},
      {"1, 2, 3, 4", false, 0},
      {"1, -2, 3", false, 0},
      {"red", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no row uses shows that a refused text leaves the caller's colour
    // untouched.
    BBColour colour = 0x123456;
    EXPECT_EQ(ParseBBColour(c.text, colour), c.accepted) << c.text;
    EXPECT_EQ(colour, c.accepted ? c.colour : 0x123456u) << c.text;
  }
}

TEST(BillboardSlides, OnlyPictureFilesAreSlides) {
  struct Case {
    const char* name;
    bool picture;
  };
  // The extension is compared without regard to case and needs its dot, so "X.GIF" counts and a
  // file named just "jpg" does not.
  const std::vector<Case> cases = {{"a.jpg", true}, {"c.Bmp", true}, {"X.GIF", true},  {"t.tif", true},
                                   {"m.wmf", true}, {"e.EMF", true}, {"i.ico", true},  {"b.txt", false},
                                   {"p.jpeg", false}, {"q.png", false}, {"jpg", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsPictureFile(c.name), c.picture) << c.name;
}

// A slide area shows a.jpg, then c.Bmp, then a.jpg again; b.txt never; the same folder again keeps
// its slide.
TEST(BillboardSlides, ASlideAreaCyclesThePicturesOfItsFolder) {
  WindowsTestApp();
  brenlo::paths::TempRoot root;
  const std::string folder = root.Path("Slides");
  // The folder has to be there before the pictures are saved, because QImage::save does not create
  // one.
  ASSERT_TRUE(root.Write("Slides/b.txt", "not a picture"));
  QImage red(40, 30, QImage::Format_RGB32), blue(40, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  // Saved as BMP whatever the name says: the format is lossless, so the exact colour checks below
  // hold, while the extension is only there for the choice of slides.
  ASSERT_TRUE(red.save(QString::fromStdString(folder + "/a.jpg"), "BMP"));
  ASSERT_TRUE(blue.save(QString::fromStdString(folder + "/c.Bmp"), "BMP"));

  BBColours colours;
  CBB13_Wnd area(1, nullptr, colours);
  area.resize(200, 150);
  area.show();
  BBAreaCommand content;
  content.code = 1;
  content.kind = kBBSlides;
  content.text = folder;
  area.OnAreaCommand(content);
  // grab() paints the widget on the spot, so no event loop is needed; (100, 75) is the middle of
  // the 200 x 150 area.
  auto centre = [&] { return area.grab().toImage().pixelColor(100, 75); };
  EXPECT_EQ(area.SlidePath(), folder + "/a.jpg");
  EXPECT_EQ(centre(), QColor(Qt::red));
  std::vector<std::string> shown;
  // The area has already taken a.jpg from the shared slide sequence, so these direct calls go on
  // with c.Bmp and wrap round after the last picture.
  for (int i = 0; i < 3; ++i) {
    std::string path;
    ASSERT_TRUE(SlideNext(path));
    shown.push_back(path.substr(folder.size() + 1));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"c.Bmp", "a.jpg", "c.Bmp"}));
  // The same folder in a new state continues with the current slide.
  area.OnAreaCommand(content);
  // The loop above ended on c.Bmp, so the area has to take that up and not begin again at a.jpg.
  EXPECT_EQ(area.SlidePath(), folder + "/c.Bmp");
  EXPECT_EQ(centre(), QColor(Qt::blue));
  // Reset: the area is empty again, in the empty colour.
  BBAreaCommand reset;
  reset.code = 30;
  area.OnAreaCommand(reset);
  EXPECT_EQ(area.Kind(), kBBEmpty);
  EXPECT_EQ(centre(), QColor(60, 60, 60));
  // The slide sequence lives outside the area window, so it is closed here and not left to the
  // next test.
  SlideClose();
}

TEST(BillboardSlides, AFolderWithoutPicturesShowsNothing) {
  WindowsTestApp();
  brenlo::paths::TempRoot root;
  const std::string folder = root.Path("Only");
  ASSERT_TRUE(root.Write("Only/notes.txt", "none"));
  QImage green(10, 10, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(QString::fromStdString(folder + "/g.png"), "PNG"));
  bool changed = false;
  // A folder without slides still opens; it is SlideNext that reports there is nothing, and it
  // does so again on a second call. Only a missing folder fails at opening.
  ASSERT_TRUE(SlideOpen(folder, changed));
  std::string path;
  EXPECT_FALSE(SlideNext(path));
  EXPECT_FALSE(SlideNext(path));
  EXPECT_TRUE(path.empty());
  SlideClose();
  EXPECT_FALSE(SlideOpen(root.Path("Missing"), changed));
}

}  // namespace
