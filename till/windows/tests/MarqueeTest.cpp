/*
 * Checks a text scrolling from right to left, first as arithmetic and then as drawn pixels. The
 * MarqueeStrip tests need no Qt application: they add up the column ranges returned per tick. The
 * widget test prepares a CMarquis with one tick, scrolls it and compares its right edge with its
 * text picture. Tests that touch widgets or fonts call App() first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "till/windows/MarqueeStrip.h"
#include "till/windows/Marquis.h"
#include "till/windows/TextMeasure.h"

namespace {

// Made once and never deleted. The arguments are static because QApplication keeps a reference to
// argc and uses argv for its whole life.
QApplication& App() {
  static int argc = 1;
  static char name[] = "windows_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Movement (columns) after which the text's first column enters at the right edge again.
int ReentryAfter(int textWidth, int gap, int step) {
  MarqueeStrip strip(textWidth, gap);
  int moved = 0;
  bool first = true;
  // The limit turns a text that never comes back into -1 instead of an endless loop.
  for (int tick = 0; tick < 100000; ++tick) {
    for (const MarqueeBlit& b : strip.Tick(step, 800))
      if (b.text && b.srcX == 0) {
        if (!first) return moved;
        first = false;
      }
    // Added after the check, so the result is the movement before the tick in which column 0 shows
    // again.
    moved += step;
  }
  return -1;
}

TEST(MarqueeStripTest, TheTextEntersAgainAfterItsWidthAndTheGap) {
  struct Case {
    int width, gap, step, movement;
  };
  // The movement is width plus gap, rounded down to a whole step: 300 + 50 at step 4 re-enters
  // during the tick that starts at 348.
  const Case cases[] = {{300, 50, 2, 350}, {300, 50, 4, 348}, {120, 10, 4, 128}, {7, 3, 2, 10}};
  for (const Case& c : cases)
    EXPECT_EQ(ReentryAfter(c.width, c.gap, c.step), c.movement) << c.width << " " << c.gap << " " << c.step;
}

TEST(MarqueeStripTest, EachTickFillsExactlyTheExposedStrip) {
  MarqueeStrip strip(300, 50);
  // 400 ticks of 2 columns pass the 350 column cycle twice, so the changes between text and gap
  // are covered.
  for (int tick = 0; tick < 400; ++tick) {
    int covered = 0, x = 800 - 2;
    for (const MarqueeBlit& b : strip.Tick(2, 800)) {
      EXPECT_EQ(b.dstX, x) << tick;
      x += b.width;
      covered += b.width;
      EXPECT_GE(b.srcX, 0);
      EXPECT_LE(b.srcX + b.width, 300) << tick;
    }
    EXPECT_EQ(covered, 2) << tick;
  }
}

TEST(MarqueeWidgetTest, PreparedAtTheFirstTickThenScrolling) {
  App();
  QWidget screen;
  screen.resize(1024, 200);
  screen.setAutoFillBackground(true);
  QPalette palette = screen.palette();
  palette.setColor(QPalette::Window, QColor(0, 0, 255));
  screen.setPalette(palette);
  screen.show();
  CMarquis banner(&screen);
  banner.Create(QRect(QPoint(10, 26), QPoint(1000, 100)));
  banner.SetText(QStringLiteral("Special offers today"));
  banner.textColour = QColor(255, 0, 0);
  banner.gap = 50;
  banner.scrollStep = 2;
  EXPECT_EQ(banner.Position(), -1);
  banner.Tick();   // prepares only
  EXPECT_EQ(banner.Position(), 0);
  const int w = banner.TextWidth();
  EXPECT_GT(w, 0);
  EXPECT_EQ(banner.BackgroundPicture().width(), w);   // as wide as the text, whatever the window
  EXPECT_EQ(banner.BackgroundPicture().toImage().pixelColor(0, 0), QColor(0, 0, 255));   // what lay under it
  // 40 ticks of 2 columns give position 80.
  for (int i = 0; i < 40; ++i) banner.Tick();
  EXPECT_EQ(banner.Position(), 80);
  // The rightmost 80 columns of the window show text columns 0..79 as the picture holds them.
  const QImage shown = banner.grab().toImage();
  const QImage text = banner.TextPicture().toImage();
  int differing = 0;
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < std::min(shown.height(), text.height()); ++y)
      if (shown.pixelColor(shown.width() - 80 + x, y) != text.pixelColor(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  // Without this check two pictures of plain background would also compare equal; the blue under
  // the banner has no red in it.
  bool red = false;
  for (int x = 0; x < 80 && !red; ++x)
    for (int y = 0; y < text.height() && !red; ++y) red = text.pixelColor(x, y).red() > 200;
  EXPECT_TRUE(red);
}

TEST(MarqueeWidgetTest, TextWidthOfTheDialogsCaret) {
  App();
  KWTLogFont font{};
  font.lfHeight = -20;
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Liberation Sans");
  // The count limits the measuring to the leading characters, here "WWW".
  const int three = DialogTextWidth(font, "WWWabc", 3);
  EXPECT_GT(three, 0);
  EXPECT_LT(three, DialogTextWidth(font, "WWWabc", 6));
  EXPECT_EQ(DialogTextWidth(font, "WWW", 0), 0);
}

}  // namespace
