// The billboard's layouts on a site's till: each state's layout as the till's row and settings file give
// it, read again after either changes, and layouts asked in a row ending on the last one asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/base/tests/ShellDbTest.h"
#include "till/windows/BB13.h"
#include "till/windows/BBLayoutPlan.h"
#include "till/windows/tests/WindowsTestApp.h"

namespace {

using namespace brenlo::windows;

class BillboardSiteLayout : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    WindowsTestApp();
    oldTill_ = g_TillNo;
    g_TillNo = 1;
    settings_ = root_.Path("Orvant.INI");
    SetTillSettingsPath(settings_);
    Settings("");
    ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM CfgTills WHERE TillNo=1)"), 1);
    ASSERT_EQ(DBExec("UPDATE CfgTills SET BillBoardEnable=1, BBLoggedOffLayout=1, BBLoggedOffContentArea1=0, "
                     "BBLoggedOffContentArea2=4, BBTradingLayout=3, BBTradingContentArea2=0, "
                     "BBTradingContentArea3=6, BBPaymentLayout=5, BBPaymentContentArea2=0 WHERE TillNo=1"),
              1);
    ASSERT_EQ(BB13StartUpAt(1024, 0, 800, 600), 2);
  }
  void TearDown() override {
    BB13ShutDown();
    QApplication::processEvents();
    BBLayoutPlansForget();
    SetTillSettingsPath("");
    g_TillNo = oldTill_;
    ShellDbTest::TearDown();
  }

 public:
  std::string Path(const char* name) const { return root_.Path(name); }
  // The settings file of the till: its section and the lines given.
  void Settings(const std::string& lines) {
    const std::string text = "[KWNET]\r\n" + lines;
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(settings_, text.data(), text.size()));
  }

 protected:
  // The layout shown and area 1's place and kind, once the windows took every layout asked.
  static std::string Shown() {
    QApplication::processEvents();
    const BB13View v = BB13Snapshot();
    const BBRect& r = v.areas.rect[1];
    return brenlo::text::Format("layout %d shown=%d area1 %d,%d,%d,%d kind=%d area2 kind=%d", v.layout,
                                v.shown ? 1 : 0, r.left, r.top, r.right, r.bottom, v.kinds[1], v.kinds[2]);
  }

  std::string settings_;
  uint16_t oldTill_ = 0;
};

TEST_F(BillboardSiteLayout, ALayoutShownAfterAChangeShowsTheNewData) {
  struct Case {
    const char* what;
    std::function<void(BillboardSiteLayout&)> change;
    int state;
    const char* before;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"the till's layout column", [](BillboardSiteLayout&) { DBExec("UPDATE CfgTills SET BBTradingLayout=5 WHERE TillNo=1"); },
       2, "layout 3 shown=1 area1 0,0,800,72 kind=5 area2 kind=0", "layout 5 shown=1 area1 0,0,800,72 kind=5 area2 kind=0"},
      {"an area's content column",
       [](BillboardSiteLayout&) { DBExec("UPDATE CfgTills SET BBLoggedOffContentArea1=4 WHERE TillNo=1"); }, 1,
       "layout 1 shown=1 area1 0,0,800,420 kind=0 area2 kind=4", "layout 1 shown=1 area1 0,0,800,420 kind=4 area2 kind=4"},
      {"the settings file's split", [](BillboardSiteLayout& t) { t.Settings("BB_LOGONSPLIT=50\r\n"); }, 1,
       "layout 1 shown=1 area1 0,0,800,420 kind=0 area2 kind=4", "layout 1 shown=1 area1 0,0,800,300 kind=0 area2 kind=4"},
      {"another settings file", [](BillboardSiteLayout& t) {
         const std::string other = t.Path("Other.INI");
         const std::string text = "[KWNET]\r\nBB_LOGONSPLIT=10\r\n";
         brenlo::file::WriteFileAtomic(other, text.data(), text.size());
         SetTillSettingsPath(other);
       }, 1, "layout 1 shown=1 area1 0,0,800,420 kind=0 area2 kind=4", "layout 1 shown=1 area1 0,0,800,540 kind=0 area2 kind=4"},
      {"an invalid layout", [](BillboardSiteLayout&) { DBExec("UPDATE CfgTills SET BBPaymentLayout=2 WHERE TillNo=1"); },
       3, "layout 5 shown=1 area1 0,0,800,72 kind=5 area2 kind=0", "layout 5 shown=0 area1 0,0,800,72 kind=0 area2 kind=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BB13ShowLayout(c.state), 1);
    EXPECT_EQ(Shown(), c.before);
    // The same state again, nothing changed, and then after the change.
    EXPECT_EQ(BB13ShowLayout(c.state), 1);
    EXPECT_EQ(Shown(), c.before);
    c.change(*this);
    EXPECT_EQ(BB13ShowLayout(c.state), 1);
    EXPECT_EQ(Shown(), c.after);
    // Back as the fixture made it for the next case.
    DBExec("UPDATE CfgTills SET BBLoggedOffContentArea1=0, BBTradingLayout=3, BBPaymentLayout=5 WHERE TillNo=1");
    SetTillSettingsPath(settings_);
    Settings("");
  }
}

TEST_F(BillboardSiteLayout, LayoutsAskedInARowEndOnTheLastOne) {
  // Asked before the windows take any: the snapshot, on the windows' thread, applies the last at once.
  EXPECT_EQ(BB13ShowLayout(2), 1);
  EXPECT_EQ(BB13ShowLayout(3), 1);
  EXPECT_EQ(BB13ShowLayout(1), 1);
  const BB13View v = BB13Snapshot();
  EXPECT_EQ(v.layout, 1);
  EXPECT_EQ(v.kinds[2], 4);
  // The posts still waiting find a later layout applied and leave it.
  QApplication::processEvents();
  EXPECT_EQ(Shown(), "layout 1 shown=1 area1 0,0,800,420 kind=0 area2 kind=4");
  // The payment's layout taken as the windows' thread serves its posts.
  EXPECT_EQ(BB13ShowLayout(3), 1);
  QApplication::processEvents();
  EXPECT_EQ(Shown(), "layout 5 shown=1 area1 0,0,800,72 kind=5 area2 kind=0");
}

TEST_F(BillboardSiteLayout, NoSuchStateIsNotShown) {
  EXPECT_EQ(BB13ShowLayout(2), 1);
  EXPECT_EQ(Shown(), "layout 3 shown=1 area1 0,0,800,72 kind=5 area2 kind=0");
  EXPECT_EQ(BB13ShowLayout(4), 0);
  EXPECT_EQ(Shown(), "layout 3 shown=0 area1 0,0,800,72 kind=0 area2 kind=0");
}

}  // namespace
