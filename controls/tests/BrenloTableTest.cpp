/*
 * Exercises the table control through its public members: label macros, loading and saving floor
 * plans, status levels, painted pixels and mouse events. The fixture gives each test a temporary
 * directory for plans, an event recorder, a parent widget and a log that is captured in memory.
 * Tests set properties or load a plan, then read values back or sample a grabbed image. Status
 * definitions are shared by all tables of the process, so they are reset before a test relies on
 * the built-in names.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "ControlTestSupport.h"
#include "controls/BrenloTable/BrenloTableCtrl.h"
#include "controls/common/ControlSupport.h"
#include "platform/paths/TempRoot.h"

using brenlo::controls::CBrenloTableCtrl;
using brenlo::controls::ExpandTableLabel;
using brenlo::controls::TableLabelValues;
using controltest::Rgb;

namespace {

// Global because the sink is a plain function pointer that carries no context; SetUp empties it
// for each test.
std::vector<std::string> g_log;
void TakeLog(const char* line) { g_log.push_back(line); }

class BrenloTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controltest::EnsureApplication();
    // A plan loaded by an earlier test may have renamed levels, which would break checks such as
    // "Status 3".
    brenlo::controls::ResetStatusDefs();
    brenlo::controls::SetControlLogSink(TakeLog);
    g_log.clear();
    container_ = std::make_unique<QWidget>();
    container_->resize(800, 600);
  }
  // Puts logging back to standard error, since the fixture's tables are destroyed only after this.
  void TearDown() override { brenlo::controls::SetControlLogSink(nullptr); }

  // The reference stays good when another table is made, because the vector holds pointers and the
  // control itself does not move. Id 4100 is what the recorded events must show.
  CBrenloTableCtrl& Make(int w = 100, int h = 80) {
    tables_.push_back(std::make_unique<CBrenloTableCtrl>(container_.get(), 4100, &events_));
    tables_.back()->setGeometry(0, 0, w, h);
    return *tables_.back();
  }
  // Every call writes the same path and replaces the content, which the status test uses to change
  // a file that was already loaded.
  std::string Plan(const std::string& text) {
    root_.Write("Plans/Floor1.ini", text);
    return root_.Path("Plans/Floor1.ini");
  }

  brenlo::paths::TempRoot root_;
  controltest::EventRecorder events_;
  std::unique_ptr<QWidget> container_;
  // Must stay declared after container_ and events_. Members are destroyed in reverse order, so
  // the tables go before their parent widget, which would otherwise delete its children and leave
  // these pointers to free them a second time.
  std::vector<std::unique_ptr<CBrenloTableCtrl>> tables_;
};

TEST(TableLabels, MacrosAndBackslashesExpand) {
  brenlo::controls::ResetStatusDefs();   // the built-in level names, whatever a plan loaded before
  TableLabelValues v;
  v.tableNo = 12;
  v.split = 2;
  v.covers = 4;
  v.status = 3;
  v.tableName = "Window";
  v.openTime = "12:30";
  v.accessTime = "13:05";
  v.serverName = "Ann";
  // C++ doubles each backslash, so the third template is really three backslashes and an x: the
  // first pair becomes one backslash and the single one left becomes a line break. Macro names are
  // case-sensitive, and unknown ones stay as written.
  struct Case {
    const char* templ;
    const char* expected;
  } cases[] = {
      {"T$(TNO)\\$(CVN)", "T12.2\n4"},
      {"a\\\\b", "a\\b"},
      {"\\\\\\x", "\\\nx"},
      {"$(svn) $(XYZ)", "$(svn) $(XYZ)"},
      {"ab $(TNO", "ab $(TNO"},                 // a dollar among the last five characters
      {"$(SVN)", ""},                            // server 0 shows nothing
      {"$(TDS)|$(OPT)|$(ACT)|$(STN)|$(SVD)|$(STT)", "Window|12:30|13:05|3|Ann|Status 3"},
      {"$$(CVN)$", "$4$"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandTableLabel(c.templ, v), c.expected) << c.templ;
  // Split 0 drops the suffix, so the table reads 12 and not 12.0. A server number other than 0 is
  // shown.
  v.split = 0;
  v.serverNo = 7;
  v.status = 15;   // past the named levels: its number
  EXPECT_EQ(ExpandTableLabel("$(TNO)/$(SVN)/$(STT)", v), "12/7/15");
}

TEST_F(BrenloTableTest, LabelsShowLiveValuesAfterRefreshText) {
  CBrenloTableCtrl& table = Make();
  table.TableNo(5);
  table.Label(1, "T$(TNO) $(CVN)");
  EXPECT_EQ(table.ExpandedLabel(1), "T5 0");
  // Changed values do not reach the label by themselves; the expanded text keeps its old numbers
  // until RefreshText.
  table.Covers(3);
  table.Split(1);
  EXPECT_EQ(table.ExpandedLabel(1), "T5 0");
  table.RefreshText();
  EXPECT_EQ(table.ExpandedLabel(1), "T5.1 3");
  // The template is kept beside its expansion, so it can be expanded again later.
  EXPECT_EQ(table.Label(1), "T$(TNO) $(CVN)");
  // Indexes outside 0-5 read empty or 0 and take nothing.
  table.Label(6, "x");
  EXPECT_EQ(table.Label(6), "");
  EXPECT_EQ(table.FontSize(-1), 0);
  EXPECT_EQ(table.Pen(6), 0xAFAFAFu);   // index 6 is the table fill
  EXPECT_EQ(table.Pen(7), 0u);
  // Heights: 0 to 100.001 only.
  table.LabelHeight(2, 100.5);
  // A refused height leaves the previous one in place, here the default of 16.
  EXPECT_DOUBLE_EQ(table.LabelHeight(2), 16.0);
  table.LabelHeight(2, 100.001);
  EXPECT_DOUBLE_EQ(table.LabelHeight(2), 100.001);
  table.LabelHeight(2, -1);
  EXPECT_DOUBLE_EQ(table.LabelHeight(2), 100.001);
  EXPECT_EQ(table.StateText(3), "Status 3");
  EXPECT_EQ(table.StateText(11), "");
}

TEST_F(BrenloTableTest, LoadWithZoomPlacesAndScalesTheTable) {
  const std::string plan = Plan(
      "[1]\r\nTblNo=7\r\nLeft=300\r\nTop=150\r\nWidth=80\r\nHeight=60\r\nFontSize0=100\r\n"
      "FontSize5=90\r\nBitmapMargin=10\r\nStatusBarWidth=12\r\nLabelHeights=20.00,10,0,0,0,30\r\n");
  CBrenloTableCtrl& table = Make();
  // The position given here replaces Left and Top from the file, and the factor halves the size
  // from 80 by 60 to 40 by 30. Font sizes and the bitmap margin are halved as well; the status bar
  // width and the label heights are not.
  table.SetLoadZoom(100, 50, 0.5);
  ASSERT_TRUE(table.Load(plan, 1));
  EXPECT_EQ(table.TableNo(), 7);
  EXPECT_EQ(table.geometry(), QRect(100, 50, 40, 30));
  EXPECT_EQ(table.FontSize(0), 50);
  EXPECT_EQ(table.FontSize(5), 45);
  EXPECT_EQ(table.BitmapMargin(), 5);
  EXPECT_EQ(table.StatusBarWidth(), 12);
  EXPECT_DOUBLE_EQ(table.LabelHeight(1), 10.0);
  EXPECT_DOUBLE_EQ(table.LabelHeight(5), 30.0);
  // The zoom was for that load only.
  ASSERT_TRUE(table.Load(plan, 1));
  EXPECT_EQ(table.geometry(), QRect(300, 150, 80, 60));
}

TEST_F(BrenloTableTest, SectionWithoutTableNumberFailsAndChangesNothingElse) {
  const std::string plan = Plan(
      "[2]\r\nBitmapSelPath=C:\\Pics\\sel.bmp\r\nLABEL0=X\r\nTableFill=255\r\nLeft=9\r\n"
      "BitmapMargin=9\r\n[3]\r\nTblNo=3\r\nLABEL2=$(TNO)\r\n");
  CBrenloTableCtrl& table = Make();
  table.setGeometry(5, 6, 70, 50);
  table.Label(0, "kept");
  // Section 2 has no TblNo, so the load is refused and the number becomes -1, while label, fill,
  // margin and geometry stay as they were.
  ASSERT_FALSE(table.Load(plan, 2));
  EXPECT_EQ(table.TableNo(), -1);
  EXPECT_EQ(table.Label(0), "kept");
  EXPECT_EQ(table.TableFill(), 0xAFAFAFu);
  EXPECT_EQ(table.BitmapMargin(), 0);
  EXPECT_EQ(table.geometry(), QRect(5, 6, 70, 50));
  // The selected picture's path is the exception: it is taken over even though the load fails.
  EXPECT_EQ(table.BitmapSelPath(), "C:\\Pics\\sel.bmp");
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("no table 2"), std::string::npos);
  // A section without LabelHeights has no labels to show.
  ASSERT_TRUE(table.Load(plan, 3));
  // The label text is still expanded without any heights; it merely has no band to be drawn in.
  EXPECT_EQ(table.ExpandedLabel(2), "3");
  for (short i = 0; i < 6; ++i) EXPECT_EQ(table.LabelHeight(i), 0.0);
  // A missing file fails the same way, with a log line.
  EXPECT_FALSE(table.Load(root_.Path("none.ini"), 1));
  EXPECT_EQ(table.TableNo(), -1);
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(BrenloTableTest, SaveThenLoadRestoresEveryProperty) {
  // Saving copies the file's bytes, so the content need not be a real picture.
  root_.Write("Pics/Round.bmp", "not really a picture");
  Plan("; floor one\r\n");
  CBrenloTableCtrl& a = Make();
  a.setGeometry(40, 30, 120, 90);
  a.BitmapPath(root_.Path("Pics/Round.bmp"));
  a.BitmapSelPath("C:\\Tpro\\Pics\\Sel.bmp");
  a.BitmapMargin(4);
  a.Shape(3);
  a.TableNo(21);
  a.BackColor(0xFFFFFFFF);
  a.Tag("Terrace 21");
  a.Style(1);
  a.TableFill(0x123456);
  a.TableSelFill(0x654321);
  a.BorderColor(0x0000FF);
  a.BorderWidth(2);
  a.StatusBarStyle(4);
  a.StatusBarColour(0, 0x00FF00);
  a.StatusBarColour(1, 0xFFFFFFFF);
  a.StatusBarWidth(7);
  a.Smoking(true);
  a.BitmapTransparent(1);
  a.ActiveBorder(true);
  // Each index gets its own height, pen, size and mix of font flags, so a value stored under the
  // wrong label shows up. Bold falls on 1, 3 and 5, italic on 2 and 3, underline on 5 only.
  for (short i = 0; i < 6; ++i) {
    a.Label(i, "L" + std::to_string(i) + " $(TNO) 100%\\x");
    a.LabelHeight(i, 10.25 + i);
    a.Pen(i, 0x010101u * uint32_t(i + 1));
    a.FontName(i, i % 2 ? "Tahoma" : "Arial");
    a.FontSize(i, 80 + i);
    a.FontBold(i, i & 1);
    a.FontItalic(i, (i >> 1) & 1);
    a.FontUnderline(i, i == 5);
  }
  ASSERT_TRUE(a.Save(root_.Path("Plans/Floor1.ini"), 4));
  // The picture is copied beside the floor-plan file.
  EXPECT_EQ(root_.Read("Plans/Round.bmp"), "not really a picture");

  CBrenloTableCtrl& b = Make();
  ASSERT_TRUE(b.Load(root_.Path("Plans/Floor1.ini"), 4));
  // The loaded path names the copy beside the plan, not the original in Pics.
  EXPECT_EQ(b.BitmapPath(), root_.Path("Plans/Round.bmp"));
  EXPECT_EQ(b.BitmapSelPath(), a.BitmapSelPath());
  EXPECT_EQ(b.geometry(), QRect(40, 30, 120, 90));
  EXPECT_EQ(b.BitmapMargin(), 4);
  EXPECT_EQ(b.Shape(), 3);
  EXPECT_EQ(b.TableNo(), 21);
  EXPECT_EQ(b.BackColor(), 0xFFFFFFFFu);
  EXPECT_EQ(b.Tag(), "Terrace 21");
  EXPECT_EQ(b.Style(), 1);
  EXPECT_EQ(b.TableFill(), 0x123456u);
  EXPECT_EQ(b.TableSelFill(), 0x654321u);
  EXPECT_EQ(b.BorderColor(), 0x0000FFu);
  EXPECT_EQ(b.BorderWidth(), 2);
  EXPECT_EQ(b.StatusBarStyle(), 4);
  EXPECT_EQ(b.StatusBarColour(0), 0x00FF00u);
  EXPECT_EQ(b.StatusBarColour(1), 0xFFFFFFFFu);
  EXPECT_EQ(b.StatusBarWidth(), 7);
  EXPECT_TRUE(b.Smoking());
  EXPECT_EQ(b.BitmapTransparent(), 1);
  EXPECT_TRUE(b.ActiveBorder());
  EXPECT_EQ(b.LabelBackground(), a.LabelBackground());
  EXPECT_EQ(b.Fill2(), a.Fill2());
  for (short i = 0; i < 6; ++i) {
    EXPECT_EQ(b.Label(i), a.Label(i));
    // The percent sign and the backslash must survive the file unchanged; only the expansion turns
    // the backslash into a line break.
    EXPECT_EQ(b.ExpandedLabel(i), "L" + std::to_string(i) + " 21 100%\nx");
    EXPECT_DOUBLE_EQ(b.LabelHeight(i), 10.25 + i);
    EXPECT_EQ(b.Pen(i), a.Pen(i));
    EXPECT_EQ(b.FontName(i), a.FontName(i));
    EXPECT_EQ(b.FontSize(i), a.FontSize(i));
    EXPECT_EQ(b.FontBold(i), a.FontBold(i));
    EXPECT_EQ(b.FontItalic(i), a.FontItalic(i));
    EXPECT_EQ(b.FontUnderline(i), a.FontUnderline(i));
    EXPECT_EQ(b.LabelFont(i).underline(), i == 5);
  }
  const std::string file = root_.Read("Plans/Floor1.ini");
  // Colours are written as signed decimals with the hexadecimal form in brackets, so all bits set
  // reads -1. PEN6 holds the table fill: 0x123456 is 1193046.
  EXPECT_NE(file.find("BackColor=-1 (FFFFFFFF)\r\n"), std::string::npos);
  EXPECT_NE(file.find("PEN6=1193046 (00123456)\r\n"), std::string::npos);
  EXPECT_NE(file.find("LabelHeights=10.25,11.25,12.25,13.25,14.25,15.25\r\n"), std::string::npos);

  // A picture that cannot be copied is logged; the section is still written.
  a.BitmapPath("C:\\Tpro\\Pics\\Missing.bmp");
  EXPECT_TRUE(a.Save(root_.Path("Plans/Floor1.ini"), 4));
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("not copied"), std::string::npos);
}

TEST_F(BrenloTableTest, StatusDefinitionsAreReadOncePerFileForLevelsZeroToTen) {
  const std::string plan = Plan(
      "[STATUSDEFS]\r\nCOL3=255\r\nTEXT3=Ordered\r\nCOL10=65280\r\nTEXT10=Paid\r\nCOL11=1\r\n"
      "TEXT11=ignored\r\n[1]\r\nTblNo=1\r\nLABEL0=$(STT)\r\nLabelHeights=50\r\nActiveBorder=1\r\n"
      "BorderWidth=3\r\nStyle=1\r\n");
  CBrenloTableCtrl& table = Make();
  ASSERT_TRUE(table.Load(plan, 1));
  EXPECT_EQ(table.StateText(3), "Ordered");
  EXPECT_EQ(table.StateText(10), "Paid");
  EXPECT_EQ(table.StateText(4), "Status 4");
  // Colours are 0x00BBGGRR, so 255 is red and 65280 green, as the border pixels below confirm.
  EXPECT_EQ(brenlo::controls::StatusDefs().colours[3], 255u);
  // Levels past ten draw the border in level ten's colour.
  table.Label(0, "");
  table.Status(12);
  EXPECT_EQ(Rgb(controltest::Grab(&table), 0, 40), Rgb(0, 255, 0));
  table.Status(3);
  EXPECT_EQ(Rgb(controltest::Grab(&table), 0, 40), Rgb(255, 0, 0));
  // The same file is not read again; another one replaces only what it names.
  Plan("[STATUSDEFS]\r\nTEXT3=Changed\r\n[1]\r\nTblNo=1\r\n");
  ASSERT_TRUE(table.Load(plan, 1));
  EXPECT_EQ(table.StateText(3), "Ordered");
  root_.Write("Plans/Floor2.ini", "[statusdefs]\r\ntext4=Bill\r\n");
  // The second plan has no section 1, so the result is not checked; its status definitions count
  // all the same. Its lower-case names show that section and key are matched without regard to
  // case.
  table.Load(root_.Path("Plans/Floor2.ini"), 1);
  EXPECT_EQ(table.StateText(3), "Ordered");
  EXPECT_EQ(table.StateText(4), "Bill");
}

TEST_F(BrenloTableTest, OversizedSectionIsCutWithALogLine) {
  std::string big = "[1]\r\nTblNo=8\r\n";
  // Each line has 30 to 32 bytes, about 12,700 in all, so the Tag that follows lies past the
  // 10000-byte limit while TblNo at the start is still read.
  for (int i = 0; i < 400; ++i) big += "Filler" + std::to_string(i) + "=" + std::string(20, 'x') + "\r\n";
  big += "Tag=beyond\r\n";
  CBrenloTableCtrl& table = Make();
  ASSERT_TRUE(table.Load(Plan(big), 1));
  EXPECT_EQ(table.TableNo(), 8);
  EXPECT_EQ(table.Tag(), "");
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_NE(g_log[0].find("10000 bytes"), std::string::npos);
}

TEST_F(BrenloTableTest, PaintsFillStatusBarAndSelection) {
  CBrenloTableCtrl& table = Make(100, 80);
  table.Style(1);
  table.BackColor(0x80000005);   // the system's window colour
  table.BorderWidth(0);
  QImage image = controltest::Grab(&table);
  // The default fill 0xAFAFAF is 175 in each channel.
  EXPECT_EQ(Rgb(image, 50, 40), Rgb(175, 175, 175));
  EXPECT_EQ(Rgb(image, 0, 0), Rgb(175, 175, 175));   // border in the fill colour

  table.StatusBarStyle(3);
  table.Status(3);
  image = controltest::Grab(&table);
  // Status 3 fills three tenths of the 100-pixel width: columns 0 to 29 have the first colour and
  // the rest the second. The bar takes the bottom ten rows, so row 70 belongs to it and row 69 is
  // still fill.
  EXPECT_EQ(Rgb(image, 5, 75), Rgb(50, 0, 150));
  EXPECT_EQ(Rgb(image, 29, 75), Rgb(50, 0, 150));
  EXPECT_EQ(Rgb(image, 30, 75), Rgb(0, 150, 50));
  EXPECT_EQ(Rgb(image, 99, 70), Rgb(0, 150, 50));
  EXPECT_EQ(Rgb(image, 50, 69), Rgb(175, 175, 175));
  table.StatusBarColour(1, 0xFFFFFFFF);   // none: that part is left as it was
  image = controltest::Grab(&table);
  EXPECT_EQ(Rgb(image, 60, 75), Rgb(175, 175, 175));

  // A status beyond the named levels fills the bar but never more.
  table.StatusBarStyle(4);
  table.Status(25);
  image = controltest::Grab(&table);
  // Style 4 stands at the left edge, ten pixels wide, so column 5 is inside it and column 10 is
  // fill again. Level 25 must be held to the full length.
  EXPECT_EQ(Rgb(image, 5, 79), Rgb(50, 0, 150));
  EXPECT_EQ(Rgb(image, 10, 79), Rgb(175, 175, 175));

  // Selected with border width 3: a one-pixel dotted border two pixels in.
  table.StatusBarStyle(0);
  table.BorderWidth(3);
  table.BorderColor(0x000000);
  table.Selected(true);
  image = controltest::Grab(&table);
  // Counting both colours along column 2 proves a dotted line without depending on where the
  // pattern starts. Column 1 must show the background, as the border has moved inwards.
  int dots = 0, gaps = 0;
  for (int y = 5; y < 75; ++y) {
    const std::string c = Rgb(image, 2, y);
    dots += c == Rgb(0, 0, 0);
    gaps += c == Rgb(175, 175, 175);
    EXPECT_EQ(Rgb(image, 1, y), Rgb(255, 255, 255));
  }
  EXPECT_GT(dots, 10);
  EXPECT_GT(gaps, 10);
  table.Selected(false);
  image = controltest::Grab(&table);
  EXPECT_EQ(Rgb(image, 1, 40), Rgb(0, 0, 0));   // the usual three-pixel outline
}

TEST_F(BrenloTableTest, LabelsDrawInTheirBandsAndPictureAndMark) {
  CBrenloTableCtrl& table = Make(100, 100);
  table.BackColor(0xFFFFFF);
  table.Label(0, "MMMM");
  table.Pen(0, 0x0000FF);
  table.LabelHeight(0, 20);
  table.LabelHeight(5, 20);
  QImage image = controltest::Grab(&table);
  // One pixel of the pure pen colour is enough, so the test does not depend on the font or its
  // smoothing. Pen 0x0000FF is red.
  bool red = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) red = red || Rgb(image, x, y) == Rgb(255, 0, 0);
  EXPECT_TRUE(red);
  // Two bands of 20 leave rows 20 to 79 for the shape.
  EXPECT_EQ(Rgb(image, 50, 50), Rgb(175, 175, 175));   // style 0: the shape between the bands
  EXPECT_EQ(Rgb(image, 10, 50), Rgb(255, 255, 255));   // moved in by 20 each side
  table.Label(0, "");
  table.LabelHeight(0, 0);
  table.LabelHeight(5, 0);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  // With a margin of 10 the picture is stretched to 80 by 80, so each of its pixels covers 20 by
  // 20. The point 12, 12 lies in this green one, 50, 50 in blue, and 5, 50 in the margin.
  picture.setPixelColor(0, 0, QColor(0, 255, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(root_.Path("p.png"))));
  table.BitmapPath(root_.Path("p.png"));
  table.BitmapMargin(10);
  table.Smoking(true);
  image = controltest::Grab(&table);
  EXPECT_EQ(Rgb(image, 50, 50), Rgb(0, 0, 255));
  EXPECT_EQ(Rgb(image, 5, 50), Rgb(175, 175, 175));
  EXPECT_EQ(Rgb(image, 12, 12), Rgb(0, 255, 0));   // top-left colour drawn while not transparent
  // The colour of the top-left pixel is now left out, so the table fill shows at the same point.
  table.BitmapTransparent(1);
  EXPECT_EQ(Rgb(controltest::Grab(&table), 12, 12), Rgb(175, 175, 175));
  table.BitmapPath(root_.Path("missing.png"));   // a picture that does not load is left out
  image = controltest::Grab(&table);
  EXPECT_EQ(Rgb(image, 50, 30), Rgb(175, 175, 175));
  // The smoking mark sits at the shape's right, three quarters down.
  bool mark = false;
  for (int y = 68; y < 82; ++y)
    for (int x = 85; x < 100; ++x) mark = mark || Rgb(image, x, y) != Rgb(175, 175, 175);
  EXPECT_TRUE(mark);
}

TEST_F(BrenloTableTest, MouseEventsCarryButtonAndPoint) {
  CBrenloTableCtrl& table = Make(60, 40);
  controltest::Click(&table, QPoint(12, 34));
  // One click gives three events in this order; the click itself carries no point, so its
  // coordinates are 0.
  EXPECT_EQ(events_.events, (std::vector<controltest::Event>{
                                {"down", 4100, 12, 34}, {"up", 4100, 12, 34}, {"click", 4100, 0, 0}}));
  events_.events.clear();
  table.Enabled(false);
  controltest::Click(&table, QPoint(12, 34));
  EXPECT_TRUE(events_.events.empty());
  EXPECT_FALSE(table.Enabled());
  // The high bit marks an index into the system colours: 15 gives the light grey, and 99, which
  // names no colour, gives black. Without that bit the value is already a colour and passes
  // unchanged.
  EXPECT_EQ(brenlo::controls::ColourOfOle(0x8000000F), 0xF0F0F0u);
  EXPECT_EQ(brenlo::controls::ColourOfOle(0x80000063), 0x000000u);
  EXPECT_EQ(brenlo::controls::ColourOfOle(0x00123456), 0x123456u);
}

}  // namespace
