// The billboard editor's window: each layout drawn as a preview of its areas where the second screen
// puts them, the option under it, the chosen one framed, the content labels in a row.
#include <QFrame>
#include <QRadioButton>
#include <QTabWidget>

#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/tilldevices/clsBillboard.h"
#include "manager/tilldevices/ui/BillboardWindow.h"

namespace brenlo::manager::test {
namespace {

class BillboardPreviewWindow : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    TestApplication();
    window = std::make_unique<BillboardWindow>(form);
    window->resize(1000, 500);
    window->show();
    window->Tabs()->setCurrentIndex(1);
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    ManagerTest::TearDown();
  }
  // A control's place on the window.
  QRect At(const std::string& name, int index = -1) {
    QWidget* w = window->Widget(*form.Control(name, index));
    return {w->mapTo(window.get(), QPoint(0, 0)), w->size()};
  }
  frmBillboardForm form;
  std::unique_ptr<BillboardWindow> window;
};

TEST_F(BillboardPreviewWindow, AreasStandWhereTheLayoutPutsThem) {
  // Layout 3: the 2-line strip across the top, areas 2 and 3 side by side below it.
  EXPECT_LT(At("sscTR11").bottom(), At("sscTR12").top());
  EXPECT_EQ(At("sscTR12").top(), At("sscTR13").top());
  EXPECT_LT(At("sscTR12").right(), At("sscTR13").left());
  EXPECT_EQ(At("sscTR11").width(), At("sscTR12").width() + At("sscTR13").width());
  // Layout 4: the two areas over the strip; 5 and 6: one area under or over the strip.
  EXPECT_GT(At("sscTR21").top(), At("sscTR22").bottom());
  EXPECT_LT(At("sscTR22").right(), At("sscTR23").left());
  EXPECT_LT(At("sscTR31").bottom(), At("sscTR32").top());
  EXPECT_GT(At("sscTR41").top(), At("sscTR42").bottom());
  EXPECT_EQ(At("sscTR32").width(), At("sscTR31").width());
  // The logged-off layouts: one area; area 1 over area 2; area 2 over area 1, area 1 the taller.
  EXPECT_GT(At("sscLO11").height(), At("sscLO21").height());
  EXPECT_LT(At("sscLO21").bottom(), At("sscLO22").top());
  EXPECT_LT(At("sscLO32").bottom(), At("sscLO31").top());
  EXPECT_GT(At("sscLO31").height(), At("sscLO32").height());
  // The previews side by side, each option under its own.
  for (int i = 0; i < 4; ++i) {
    const std::string area = "sscTR" + std::to_string(i + 1) + "2";
    EXPECT_GT(At("optTR", i).top(), At(area).bottom()) << i;
    const QRect preview(window->Preview(area)->mapTo(window.get(), QPoint(0, 0)), window->Preview(area)->size());
    EXPECT_NEAR(At("optTR", i).center().x(), preview.center().x(), 2) << i;
    if (i) {
      EXPECT_GT(At(area).left(), At("sscTR" + std::to_string(i) + "2").right()) << i;
    }
  }
  // The content labels from left to right.
  int left = -1;
  for (int code : {0, 4, 3, 1, 2, 6}) {
    EXPECT_GT(At("labTR", code).left(), left) << code;
    left = At("labTR", code).left();
  }
  // The commands: Restore before Delete.
  EXPECT_LT(At("cmdCommands", 1).left(), At("cmdCommands", 3).left());
  EXPECT_LT(At("cmdCommands", 3).left(), At("cmdCommands", 2).left());
}

TEST_F(BillboardPreviewWindow, TheChosenLayoutIsFramedAndTheAreasColoured) {
  auto framed = [&](const std::string& area) { return window->Preview(area)->lineWidth() > 1; };
  auto checked = [&](int i) { return static_cast<QAbstractButton*>(window->Widget(*form.Control("optTR", i)))->isChecked(); };
  EXPECT_FALSE(framed("sscTR11")) << "no row, no layout chosen";
  form.Control("optTR", 0)->UserClick(1);
  EXPECT_TRUE(framed("sscTR11"));
  EXPECT_FALSE(framed("sscTR21"));
  form.Control("optTR", 1)->UserClick(1);
  EXPECT_FALSE(checked(0)) << "the option chosen before is shown cleared";
  EXPECT_TRUE(checked(1));
  EXPECT_FALSE(framed("sscTR11"));
  EXPECT_TRUE(framed("sscTR21"));
  EXPECT_FALSE(framed("sscTR31"));
  EXPECT_EQ(window->Preview("sscTR22"), window->Preview("sscTR23"));
  EXPECT_EQ(window->Preview("sscXX11"), nullptr);
  // Black with green text for the 2-line display, teal, light yellow and light orange areas.
  const struct { const char* button; int32_t back, fore; } colours[] = {
      {"sscTR21", 0x000000, 0x00FF00}, {"sscTR22", 0xC0C000, 0}, {"sscTR23", 0x80C0FF, 0},
      {"sscLO11", 0xC0C000, 0},        {"sscLO22", 0x80FFFF, 0}, {"sscPY12", 0xC0C000, 0}};
  for (const auto& c : colours) {
    EXPECT_EQ(form.Control(c.button)->backColor, c.back) << c.button;
    EXPECT_EQ(form.Control(c.button)->foreColor, c.fore) << c.button;
  }
  EXPECT_TRUE(window->Widget(*form.Control("sscTR21"))->styleSheet().contains("rgb(0, 255, 0)"));
}

}  // namespace
}  // namespace brenlo::manager::test
