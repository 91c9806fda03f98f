// The text viewer scripted on the in-memory touch engine: pages of a print job, long lines, tabs and
// percent signs, printer attribute lines, the extra action and print.
#include "till/exchange/Viewer.h"

#include <algorithm>
#include <string>

#include "till/screen/KWTouch.h"
#include "till/screen/testing/ScreenFixture.h"

namespace {

class Viewer : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    fake().AddPanel("PRINTVIEW", KWTRect{0, 0, 800, 600},
                    {{"TITLE", 1}, {"PAGENO", 1}, {"LINE", 25}, {"EXTRA", 1}, {"PRINT", 1}, {"CANCEL", 1},
                     {"LINEUP", 1}, {"LINEDN", 1}, {"PAGEUP", 1}, {"PAGEDN", 1}});
    KWTouch().Reset();
  }
  // A job of n numbered lines ended CR LF, after a printer attribute line.
  std::string Job(int n) {
    std::string text = "\x1b!\x08\r\n";
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    root_.Write("job.txt", text);
    return root_.Path("job.txt");
  }
  std::string Line(int row) { return fake().Text("PRINTVIEW.LINE", row); }
};

TEST_F(Viewer, PagesOfAThirtyLineJob) {
  const std::string job = Job(30);
  fake().Touch("PRINTVIEW.PAGEDN", 0);
  fake().Touch("PRINTVIEW.PAGEDN", 0);   // the last page: nothing changes
  fake().Touch("PRINTVIEW.CANCEL", 0);
  CYQViewer viewer;
  EXPECT_EQ(0, viewer.View(job));
  EXPECT_EQ(0, viewer.lastAction);
  EXPECT_EQ("26\n/\n30", fake().Text("PRINTVIEW.PAGENO", 0));
  EXPECT_EQ("line 26", Line(0));
  EXPECT_EQ("line 30", Line(4));
  EXPECT_EQ("", Line(5));
  EXPECT_EQ("", Line(24));
  EXPECT_FALSE(fake().Visible("PRINTVIEW"));
  // The first page as shown at the start.
  const std::vector<std::string> writes = fake().TakeWrites();
  EXPECT_NE(std::find(writes.begin(), writes.end(), "PRINTVIEW.PAGENO[0] 1\n/\n30"), writes.end());
  EXPECT_NE(std::find(writes.begin(), writes.end(), "PRINTVIEW.LINE[24] line 25"), writes.end());
}

TEST_F(Viewer, ScrollingStopsAtTheStart) {
  const std::string job = Job(30);
  fake().Touch("PRINTVIEW.PAGEUP", 0);
  fake().Touch("PRINTVIEW.LINEUP", 0);
  fake().Touch("PRINTVIEW.LINEDN", 0);
  fake().Touch("PRINTVIEW.LINEDN", 0);
  fake().Touch("PRINTVIEW.LINEUP", 0);
  fake().Touch("PRINTVIEW.PRINT", 0);
  CYQViewer viewer;
  EXPECT_EQ(1, viewer.View(job));
  EXPECT_EQ(2, viewer.lastAction);
  EXPECT_EQ("2\n/\n30", fake().Text("PRINTVIEW.PAGENO", 0));
  EXPECT_EQ("line 2", Line(0));
}

TEST_F(Viewer, LongLinesTabsAndPercentSigns) {
  root_.Write("job.txt", std::string(70, 'x') + "\r\na\tb 10% off\r\n");
  fake().Touch("PRINTVIEW.EXTRA", 0);
  CYQViewer viewer;
  viewer.SetExtra("Reverse");
  EXPECT_EQ("Reverse", fake().Text("PRINTVIEW.EXTRA", 0));
  EXPECT_EQ(0, viewer.View(root_.Path("job.txt")));
  EXPECT_EQ(1, viewer.lastAction);
  EXPECT_EQ(std::string(60, 'x'), Line(0));
  EXPECT_EQ("a   b 10% off", Line(1));
  viewer.SetExtra(nullptr);
  EXPECT_EQ("", fake().Text("PRINTVIEW.EXTRA", 0));
}

TEST_F(Viewer, AFileThatCannotBeOpenedIsPrinted) {
  CYQViewer viewer;
  EXPECT_EQ(1, viewer.View(root_.Path("missing.txt")));
  EXPECT_TRUE(fake().TakeWrites().empty());
}

}  // namespace
