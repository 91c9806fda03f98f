// The viewer of message 1834: which view its texts open, a picture at its size or stretched, the
// switch between a picture and a text, and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/windows/Browser.h"
#include "till/windows/ViewerWnd.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

using namespace brenlo::windows;

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowsTestApp();
    ASSERT_TRUE(root_.Write("menu.txt", "Steak\r\nChips\r\n"));
    Picture("small.bmp", 100, 80);
    Picture("large.bmp", 900, 700);
    BrowserCalls().clear();
  }
  void TearDown() override {
    ViewerMessage(nullptr, -1, "");
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Picture(const char* name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(root_.Path(name)), "BMP"));
  }
  // Posts the texts (wparam, text) and opens the viewer.
  CBrenloScope* Open(const std::vector<std::pair<int, std::string>>& texts) {
    for (const auto& [wparam, text] : texts) ViewerMessage(nullptr, wparam, text);
    ViewerMessage(nullptr, 0, "");
    return ViewerOpen();
  }
  brenlo::paths::TempRoot root_;
  StandInBrowser standIn_;
};

// The web page first, then the picture, then the text; a file that cannot be read shows nothing.
TEST_F(ViewerTest, TheTextsChooseTheView) {
  const std::string text = root_.Path("menu.txt"), picture = root_.Path("small.bmp");
  struct Case {
    std::vector<std::pair<int, std::string>> texts;
    int view;
    const char *toggle, *print;
  };
  const std::vector<Case> cases = {
      {{{2, text}}, CBrenloScope::kText, "", "Print"},
      {{{3, picture}}, CBrenloScope::kPicture, "", ""},
      {{{2, text}, {3, picture}}, CBrenloScope::kPicture, "Show text", ""},
      {{{2, text}, {3, picture}, {1, "http://x/"}}, CBrenloScope::kWeb, "", ""},
      {{{2, root_.Path("missing.txt")}}, CBrenloScope::kNone, "", "Print"},
      {{{3, text}}, CBrenloScope::kNone, "", ""},   // not a picture
  };
  for (const Case& c : cases) {
    CBrenloScope* v = Open(c.texts);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ViewShown(), c.view) << c.texts.size();
    EXPECT_EQ(v->Caption(CBrenloScope::kToggle), c.toggle) << c.texts.size();
    EXPECT_EQ(v->Caption(CBrenloScope::kPrint), c.print) << c.texts.size();
    ViewerMessage(nullptr, -1, "");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ViewerOpen(), nullptr);
  }
  const std::vector<std::string> web = {"Silent 1", "Navigate http://x/ _top"};
  EXPECT_NE(std::search(BrowserCalls().begin(), BrowserCalls().end(), web.begin(), web.end()),
            BrowserCalls().end());
}

// A till without a web view shows the page's address and says why the page is not there.
TEST_F(ViewerTest, AWebPageWithoutAWebViewSaysWhy) {
  CBrenloScope* v = Open({{1, "http://menu.example/"}});
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->ViewShown(), CBrenloScope::kWeb);
  const auto* shown = qobject_cast<QLabel*>(v->Browser()->Widget());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->text().contains(QStringLiteral("http://menu.example/")));
  EXPECT_TRUE(shown->text().contains(QStringLiteral("no web view")));
  EXPECT_FALSE(shown->isHidden());
}

TEST_F(ViewerTest, APictureSmallerThanTheAreaCanBeFitted) {
  CBrenloScope* v = Open({{0, "Lager"}, {3, root_.Path("small.bmp")}, {2, root_.Path("menu.txt")}});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle().toStdString(), "Lager");
  EXPECT_FALSE(v->PictureStretched());
  EXPECT_EQ(v->Caption(CBrenloScope::kFit), "Fit image");
  v->OnFit();
  EXPECT_TRUE(v->PictureStretched());
  EXPECT_EQ(v->Caption(CBrenloScope::kFit), "Normal size");
  // The switch alternates between the text and the picture, which keeps its fit.
  v->OnToggle();
  EXPECT_EQ(v->ViewShown(), CBrenloScope::kText);
  EXPECT_EQ(v->TextShown(), "Steak\nChips");
  EXPECT_EQ(v->Caption(CBrenloScope::kToggle), "Show image");
  EXPECT_EQ(v->Caption(CBrenloScope::kFit), "");
  v->OnToggle();
  EXPECT_EQ(v->ViewShown(), CBrenloScope::kPicture);
  EXPECT_TRUE(v->PictureStretched());
  EXPECT_EQ(v->Caption(CBrenloScope::kFit), "Normal size");
}

TEST_F(ViewerTest, APictureLargerThanTheAreaIsAlwaysStretched) {
  CBrenloScope* v = Open({{3, root_.Path("large.bmp")}});
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->PictureStretched());
  EXPECT_EQ(v->Caption(CBrenloScope::kFit), "");
}

// Closing without a viewer does nothing; the texts stay for a second opening until the window closes.
TEST_F(ViewerTest, TheTextsLastUntilTheWindowCloses) {
  ViewerMessage(nullptr, -1, "");
  EXPECT_EQ(ViewerOpen(), nullptr);
  ViewerMessage(nullptr, 0, "");
  EXPECT_EQ(ViewerOpen(), nullptr);   // no texts: nothing to open
  ViewerMessage(nullptr, 7, "ignored");
  CBrenloScope* first = Open({{2, root_.Path("menu.txt")}});
  ASSERT_NE(first, nullptr);
  ViewerMessage(nullptr, 0, "");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  CBrenloScope* second = ViewerOpen();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ViewShown(), CBrenloScope::kText);
  ViewerMessage(nullptr, -1, "");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ViewerMessage(nullptr, 0, "");
  EXPECT_EQ(ViewerOpen(), nullptr);
}

}  // namespace
