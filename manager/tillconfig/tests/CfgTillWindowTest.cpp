// The till list driven through quil8drive on the real main window (offscreen): its captions and a
// printer cell shown and typed through the grid's filter, and the change script read back.
#include <QFormLayout>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabWidget>

#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/MainGridView.h"
#include "manager/tillconfig/frmCfgTill.h"
#include "manager/tillconfig/ui/TillConfigWindows.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

class CfgTillWindows : public ManagerTest {};

TEST_F(CfgTillWindows, GridCaptionsAndPrinterCellsThroughTheDriver) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO CfgTills (TillNo) VALUES (2)", "tool ID_CfgTill",
      "cell 2 PrRct", "setcell 2 PrRct Till 1", "cell 2 PrRct", "grid", "script QuilCfgTill.SQL"});
  auto has = [&](const std::string& line) { return out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("cell \"--\"")) << out;
  EXPECT_TRUE(has("cell \"Till 1\"")) << out;
  EXPECT_NE(out.find("band 0 columns Till|Name|Receipt line 1|..line 2|..line 3|..line 4|..line 5|Bill line 1|"),
            std::string::npos) << out;
  EXPECT_NE(out.find("|Mode|Prt Receipt|..slip|..audit|..report|..kitchen 1|..2|"), std::string::npos) << out;
  EXPECT_TRUE(has("[PrRct]='01RECEIPT'\\r\\n")) << out;
  EXPECT_TRUE(has(" WHERE TillNo=2\\r\\n")) << out;
  EXPECT_EQ(root.Read("UPDSQL/NOW/QuilCfgTills.SQL"), "");
}

// Part 1's window: the bill printer's till typed on "Printers", Update, the slip printer following;
// the script run by a second root that holds the till gives it the same two columns.
TEST_F(CfgTillWindows, BillPrinterTypedInPartOneReachesATill) {
  root.Write("UPDSQL/NOW/.keep", "");
  brenlo::paths::TempRoot till;
  const std::string bar = "sql INSERT INTO CfgTills (TillNo,Name,PrBil) VALUES (3,'Bar','05BILL')";
  RunDriver(till.Root(), {"connect", bar});
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", bar, "tool ID_CfgTill", "select 3", "type frmCfgTill SSTab1 Printers",
      "type frmCfgTill txtPr[2] 6", "click frmCfgTill cmdCommands[1]", "sql SELECT PrBil, PrSlp FROM CfgTills WHERE TillNo=3",
      "script QuilCfgTill.SQL", "controls frmCfgTill"});
  auto has = [&](const std::string& line) { return out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("06BILL|06SLIP")) << out;
  for (const char* line : {"-->NOTMASTER\\r\\n", "-->TIMESTAMP: 12/11/2026 16:35\\r\\n", "UPDATE CfgTills SET\\r\\n",
                           " WHERE TillNo=3\\r\\n", "--->GO\\r\\n"})
    EXPECT_TRUE(has(line)) << line << "\n" << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilCfgTill.SQL");
  EXPECT_NE(script.find("[PrBil]='06BILL'"), std::string::npos) << script;
  EXPECT_NE(script.find("[PrSlp]='06SLIP'"), std::string::npos) << script;
  // The samples keep their line breaks, the pound sign shown as such.
  EXPECT_NE(out.find("labRct Label \"MAINS\\r\\n1 Rump steaks   \xC2\xA3" "12.50\\r\\n"), std::string::npos) << out;
  EXPECT_NE(out.find("labBill Label \""), std::string::npos) << out;
  const std::string after = RunDriver(till.Root(), {"tillexec " + till.Root() + " " + root.Path("UPDSQL/NOW/QuilCfgTill.SQL"),
                                                    "connect", "sql SELECT PrBil, PrSlp FROM CfgTills WHERE TillNo=3"});
  EXPECT_TRUE(after.find("06BILL|06SLIP\n") != std::string::npos) << after;
  brenlo::paths::SetInstallRoot(root.Root());
}

// The card-payment tab shows the port or the exchange folder by interface type: the box hidden goes
// with its caption.
TEST_F(CfgTillWindows, AHiddenBoxTakesItsCaptionWithIt) {
  TestApplication();
  frmCfgTillForm f;
  DetailWindow window(f);
  window.show();
  auto captionShown = [&](const std::string& name) {
    // A box with arrows stands in the row inside a box of its own.
    QWidget* field = window.Widget(f.C(name));
    auto* rows = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
    if (!rows) {
      field = field->parentWidget();
      rows = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
    }
    QWidget* caption = rows ? rows->labelForField(field) : nullptr;
    EXPECT_NE(caption, nullptr) << name;
    return caption && !caption->isHidden();
  };
  const struct { int type; bool port, folder; } cases[] = {{7, true, false}, {2, false, true}, {9, false, false}};
  for (const auto& c : cases) {
    f.ShowEftPortOrFolder(c.type);
    EXPECT_EQ(captionShown("txtEftPort"), c.port) << c.type;
    EXPECT_EQ(captionShown("txtEftReq"), c.folder) << c.type;
    EXPECT_EQ(window.Widget(f.C("txtEftReq"))->isHidden(), !c.folder) << c.type;
  }
}

// The swipes, the audit and log levels and the customer information stand in their titled frames,
// each control in its own whatever the order the form made them in.
TEST_F(CfgTillWindows, ControlsStandInTheirTitledFrames) {
  TestApplication();
  frmCfgTillForm f;
  DetailWindow window(f);
  auto frameOf = [&](const std::string& name, int index = -1) {
    QWidget* w = window.Widget(f.C(name, index));
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
      if (auto* box = qobject_cast<QGroupBox*>(p)) return box->title().toStdString();
    return std::string("(none)");
  };
  const struct { const char* control; int index; const char* frame; } cases[] = {
      {"optAudLog", 0, " Transactions: Audit "}, {"optAudLog", 2, " Transactions: Audit "},
      {"optAudLog", 3, " Transactions: Log "},   {"optAudLog", 8, " Items: Log "},
      {"optAudLog", 11, " Items: Audit "},       {"optAudLog", 13, " Functions: Audit "},
      {"optAudLog", 14, " Functions: Log "},     {"txtTableSwipe", -1, " Table Swipe "},
      {"txtSwipeCovers", -1, " Table Swipe "},   {"chkTableSwipeEnable", -1, " Table Swipe "},
      {"chkMacSwipeEnable", -1, " Macro Swipe "}, {"txtServerSwipe", -1, " Server Swipe "},
      {"labRctAddr", -1, " print customer info "}, {"chkRctSign", -1, " print customer info "},
      {"chkBillTel", -1, " print customer info "}, {"chkCCTable", -1, "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(frameOf(c.control, c.index), c.frame) << c.control << c.index;
  // The receipt's frame and the bill's are two, each on its own inner tab.
  auto box = [&](const std::string& name) {
    QWidget* w = window.Widget(f.C(name));
    return w ? w->parentWidget() : nullptr;
  };
  EXPECT_NE(box("chkRctAddr1"), box("chkBillAddr1"));
  EXPECT_EQ(box("chkRctAddr1"), box("chkRctPostcode"));
}

// The window opens at the form's size in the main window's work area, its tabs scrolling, so that the
// commands below them are in sight.
TEST_F(CfgTillWindows, TabsScrollAndTheCommandsStayInSight) {
  TestApplication();
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  InstallDetailWindows(&area);
  InstallTillConfigWindows(&area);
  frmCfgTillForm f;
  ShowDetailWindow(f, true);
  ASSERT_EQ(area.subWindowList().size(), 1);
  QMdiSubWindow* sub = area.subWindowList().front();
  auto* window = dynamic_cast<DetailWindow*>(sub->widget());
  ASSERT_NE(window, nullptr);
  // About the form's height (the frame's decorations aside) and within the work area; the first tab's
  // rows are taller than its view of them.
  EXPECT_LE(sub->height(), static_cast<int>(f.height / TwipsPerPixel()));
  EXPECT_LE(sub->geometry().bottom(), area.viewport()->height());
  for (int i = 0; i < window->Tabs()->count(); ++i)
    EXPECT_NE(qobject_cast<QScrollArea*>(window->Tabs()->widget(i)), nullptr) << i;
  auto* general = qobject_cast<QScrollArea*>(window->Tabs()->widget(0));
  ASSERT_NE(general, nullptr);
  QApplication::processEvents();
  EXPECT_GT(general->widget()->sizeHint().height(), general->viewport()->height());
  QWidget* update = window->Widget(*f.Control("cmdCommands", 1));
  const QPoint bottom = update->mapTo(window, QPoint(0, update->height()));
  EXPECT_LE(bottom.y(), window->height());
  // The controls are where they were: a tab's own box still under its tab.
  EXPECT_TRUE(window->Tabs()->widget(4)->isAncestorOf(window->Widget(f.C("txtPr", 2))));
  ShowDetailWindow(f, false);
}

}  // namespace
}  // namespace brenlo::manager::test
