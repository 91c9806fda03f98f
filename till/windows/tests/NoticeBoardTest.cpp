// The notice board window (offscreen): the path a till shows, the file loaded and reloaded when it
// changes, the web page mode through the browser, the size button, hiding under a box, and the place
// and mode kept when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/windows/NoticeBoardWnd.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

using namespace brenlo::windows;

std::string Record(std::vector<int32_t> ints, const std::string& url) {
  std::string r(reinterpret_cast<const char*>(ints.data()), ints.size() * 4);
  return r + url;
}

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

TEST(NoticeBoardTest, ATillShowsTheMastersFileBelowItsShare) {
  const std::string path = "\\Tpro\\Data\\NoticeBoardMessages.txt";
  struct Case {
    bool master;
    const char* name;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {true, "", "\\Tpro\\Data\\NoticeBoardMessages.txt"},
      {false, "TILL1", "\\\\TILL1\\Tpro\\Data\\NoticeBoardMessages.txt"},
      {false, "bar-pc2", "\\\\bar-pc2\\Tpro\\Data\\NoticeBoardMessages.txt"},
      {false, "", ""},                 // the master's name not known: nothing shown
      {false, "..\\x", ""},            // not a plain computer name
      {false, "TILL 1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NoticeBoardMessagePath(c.master, c.name, path), c.shown) << c.name;
}

TEST(NoticeBoardTest, TheBoardShowsTheFileFollowsItAndKeepsItsPlaceAndMode) {
  StandInBrowser standIn;
  WindowsTestApp();
  brenlo::paths::TempRoot root;
  const bool wasMaster = g_IsMaster;
  g_IsMaster = true;
  ASSERT_TRUE(root.Write("Data/NoticeBoardMessages.txt", "Cleared at 01/02/2024 10:00:00\r\n" + std::string(30, '=') + "\r\n"));
  NoticeBoardMessage(nullptr, 0, Record({10, 20, 410, 520, 1, 0, 30, 1024, 738}, "http://x/"));
  CBrenloNoticeBoard* board = NoticeBoardOpen();
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->windowTitle().endsWith(QStringLiteral(" Noticeboard"))) << board->windowTitle().toStdString();
  EXPECT_EQ(board->geometry(), QRect(10, 20, 400, 500));
  EXPECT_EQ(board->Mode(), 1);
  EXPECT_TRUE(board->Text().startsWith(QStringLiteral("Cleared at 01/02/2024"))) << board->Text().toStdString();

  // A message appended: the next check reloads the file.
  ASSERT_TRUE(root.Write("Data/NoticeBoardMessages.txt",
                         "Cleared at 01/02/2024 10:00:00\r\n" + std::string(30, '=') + "\r\nTill 3\r\n\r\nHi\r\n"));
  board->Tick();
  EXPECT_TRUE(board->Text().contains(QStringLiteral("\nHi\n"))) << board->Text().toStdString();

  // The web page through the browser; the size button and back.
  BrowserCalls().clear();
  EXPECT_EQ(board->SetMode(0), 1);
  EXPECT_EQ(board->Mode(), 2);
  EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"Silent 1", "Navigate2 http://x/ 0"}));
  const QRect normal = board->geometry();
  board->ToggleSize();
  EXPECT_TRUE(board->Large());
  EXPECT_EQ(board->geometry(), QRect(0, 30, 1024, 708));
  board->ToggleSize();
  EXPECT_EQ(board->geometry(), normal);

  // Under a message box: hidden once, shown again.
  EXPECT_TRUE(NoticeBoardHideTemp());
  EXPECT_FALSE(NoticeBoardHideTemp());
  EXPECT_FALSE(board->isVisible());
  NoticeBoardRestore();
  EXPECT_TRUE(board->isVisible());

  // Closed by the closer's message: the browser let go, the place and mode kept for the next opening.
  BrowserCalls().clear();
  NoticeBoardMessage(nullptr, -1, "");
  Settle();
  EXPECT_EQ(NoticeBoardOpen(), nullptr);
  EXPECT_EQ(BrowserCalls(), (std::vector<std::string>{"Navigate2 about:blank 0", "ExecWB 45 2"}));
  EXPECT_EQ(NoticeBoardState().mode, 2);
  EXPECT_EQ(NoticeBoardState().remembered, normal);
  NoticeBoardMessage(nullptr, 0, Record({0, 0, 100, 100, 0, 0, 30, 1024, 738}, ""));
  board = NoticeBoardOpen();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->geometry(), normal);   // the remembered place before the one given
  EXPECT_EQ(board->Mode(), 2);
  board->CloseBoard();
  Settle();
  NoticeBoardState() = NoticeBoardShared{};
  g_IsMaster = wasMaster;
}

TEST(NoticeBoardTest, AFileThatCannotBeOpenedIsSaid) {
  WindowsTestApp();
  brenlo::paths::TempRoot root;
  const bool wasMaster = g_IsMaster;
  g_IsMaster = true;
  NoticeBoardState() = NoticeBoardShared{};
  NoticeBoardMessage(nullptr, 0, Record({10, 20, 410, 520, 1, 0, 30, 1024, 738}, ""));
  CBrenloNoticeBoard* board = NoticeBoardOpen();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->Text().toStdString(), "Message file could not be opened");
  board->OnExit();
  Settle();
  EXPECT_EQ(NoticeBoardOpen(), nullptr);
  NoticeBoardState() = NoticeBoardShared{};
  g_IsMaster = wasMaster;
}

}  // namespace
