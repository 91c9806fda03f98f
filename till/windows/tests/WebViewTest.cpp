// The browser control: where a page is loaded from, and a till's page shown in a real web view in the
// viewer and on the notice board (offscreen; skipped where the till was built without a web view).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/windows/Browser.h"
#include "till/windows/NoticeBoardWnd.h"
#include "till/windows/ViewerWnd.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

using namespace brenlo::windows;

TEST(WebAddress, AUrlStandsAndATillsFileBecomesAFileUrl) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Data/ProdInfo/Hot Dog.htm", "<html></html>"));
  // The root path starts with a slash, so the expected address has the three slashes of a local
  // file URL.
  const std::string file = "file://" + root.Root();
  struct Case {
    const char* page;
    std::string address;
  };
  // An address with a scheme passes through unchanged. A till's path loses its drive and first
  // folder, its DATA is found as Data below the root, and the blank becomes %20.
  const std::vector<Case> cases = {
      {"http://menu.example/a?b=1", "http://menu.example/a?b=1"},
      {"about:blank", "about:blank"},
      {"file:///srv/menu.htm", "file:///srv/menu.htm"},
      {"C:\\Tpro\\DATA\\ProdInfo\\Hot Dog.htm", file + "/Data/ProdInfo/Hot%20Dog.htm"},   // a drive letter is no scheme
      {"Data\\ProdInfo\\Hot Dog.htm", file + "/Data/ProdInfo/Hot%20Dog.htm"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WebAddress(c.page), c.address) << c.page;
}

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WebViewBuilt()) GTEST_SKIP() << "this till was built without a web view";
    WindowsTestApp();
    ASSERT_TRUE(root_.Write("Data/ProdInfo/Lager.htm",
                            "<html><head><title>Lager page</title></head><body>Brewed here</body></html>"));
  }
  void TearDown() override {
    ViewerMessage(nullptr, -1, "");
    NoticeBoardMessage(nullptr, -1, "");
    // Deferred deletes are sent explicitly because processEvents alone does not deliver them
    // outside a running event loop. Several rounds let events posted by one deletion be handled
    // too.
    for (int i = 0; i < 5; ++i) {
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
  }
  // The page's title once the view has loaded it (bounded: a view that never loads fails the test).
  static std::string TitleShown(IBrowser* browser) {
    // Loading goes on while events are processed, so the wait pumps them in slices of up to 50 ms
    // and gives up after 30 seconds. The title is returned either way, and a wrong one fails the
    // caller's comparison.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && browser->LocationName() != "Lager page")
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    return browser->LocationName();
  }
  brenlo::paths::TempRoot root_;
};

TEST_F(WebViewTest, TheViewerShowsAPageOfTheTill) {
  // The first message only stores the address; the message with 0 opens the viewer with what has
  // been stored.
  ViewerMessage(nullptr, 1, "C:\\Tpro\\DATA\\ProdInfo\\Lager.htm");
  ViewerMessage(nullptr, 0, "");
  CBrenloScope* v = ViewerOpen();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->ViewShown(), CBrenloScope::kWeb);
  QWidget* view = v->Browser()->Widget();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->geometry(), v->DisplayArea());
  EXPECT_EQ(TitleShown(v->Browser()), "Lager page");
}

TEST_F(WebViewTest, TheNoticeBoardShowsItsPageAndLetsItGoWhenClosed) {
  const bool wasMaster = g_IsMaster;
  g_IsMaster = true;
  ASSERT_TRUE(root_.Write("Data/NoticeBoardMessages.txt", "Hi\r\n"));
  const std::string page = "C:\\Tpro\\DATA\\ProdInfo\\Lager.htm";
  std::string record(4 * 9, '\0');
  // The record is nine 32-bit numbers, 36 bytes, with the page's address straight after them. The
  // first four are edges, giving a window of 400 x 500 at (10, 20), and the fifth is the mode, 2
  // for the web page.
  const int32_t rect[9] = {10, 20, 410, 520, 2, 0, 30, 1024, 738};
  std::memcpy(record.data(), rect, sizeof rect);
  NoticeBoardMessage(nullptr, 0, record + page);
  CBrenloNoticeBoard* board = NoticeBoardOpen();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->Mode(), 2);
  ASSERT_NE(board->Browser(), nullptr);
  EXPECT_EQ(TitleShown(board->Browser()), "Lager page");
  // Emptied here so that the comparison below sees only the calls made by closing.
  BrowserCalls().clear();
  NoticeBoardMessage(nullptr, -1, "");
  for (int i = 0; i < 5; ++i) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
  EXPECT_EQ(NoticeBoardOpen(), nullptr);
  EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"Navigate2 about:blank 0", "ExecWB 45 2"}));
  // Place and mode outlive the window, so they are reset along with the master flag; otherwise the
  // next board would open with them.
  NoticeBoardState() = NoticeBoardShared();
  g_IsMaster = wasMaster;
}

}  // namespace
