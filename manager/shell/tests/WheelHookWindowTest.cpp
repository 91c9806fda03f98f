// The mouse-wheel hook: words of a message, hooking, enabling, cancelling, and the grid scrolling.
#include <QApplication>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QWheelEvent>

#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/shell/tests/WindowSupport.h"
#include "manager/shell/ui/HookXP.h"
#include "manager/shell/ui/frmMain.h"

namespace brenlo::manager::test {
namespace {

// Sends one wheel notch to a widget at its centre; true when the widget's own handling got it.
class Receiver : public QWidget {
 public:
  // Counts the events that got through to the widget, which is how a cancelled one is told from
  // one passed on.
  int wheels = 0;
 protected:
  void wheelEvent(QWheelEvent* e) override {
    ++wheels;
    // An accepted wheel event stops here; Qt would offer an ignored one to the parent.
    e->accept();
  }
};

// The delta goes in as the angle, with the pixel delta left empty. sendEvent returns after
// delivery, so a caller can check handler results at once.
void Notch(QWidget* w, int delta, bool horizontal = false) {
  QPoint local = w->rect().center();
  QWheelEvent e(local, w->mapToGlobal(local), QPoint(), horizontal ? QPoint(delta, 0) : QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

TEST(WheelHook, WordsOfAMessage) {
  // The high word is 0xFF88, 65416 unsigned; read as signed 16 bits it is 65416 - 65536 = -120,
  // one notch towards the user.
  EXPECT_EQ(CHookMouseWheel::WordHi(0xFF880000u), -120);
  EXPECT_EQ(CHookMouseWheel::WordLo(0xFF880000u), 0);
  EXPECT_EQ(CHookMouseWheel::WordHi(0x00780000u), 120);
  EXPECT_EQ(CHookMouseWheel::WordLo(0x0000FFFFu), -1);
}

TEST(WheelHook, HookingEnablingAndCancelling) {
  TestApplication();
  CHookMouseWheel hook;
  hook.SetHWnd(nullptr);
  EXPECT_EQ(hook.hWnd(), nullptr);
  auto* gone = new QWidget;
  hook.SetHWnd(gone);
  EXPECT_EQ(hook.hWnd(), gone);
  delete gone;
  EXPECT_EQ(hook.hWnd(), nullptr);   // a destroyed widget reads as none
  QWidget top;
  auto* child = new Receiver;
  child->setParent(&top);
  top.show();
  // Compared with a count taken beforehand, so registrations from elsewhere do not matter. Hooking
  // the same widget twice must add one, not two.
  int before = MHookXP::Registrations();
  hook.SetHWnd(&top);
  hook.SetHWnd(&top);
  EXPECT_EQ(MHookXP::Registrations(), before + 1);
  std::vector<int> deltas;
  bool cancel = false;
  QWidget* target = nullptr;
  // The flag is copied out on each call, so changing the local one later switches cancelling on
  // without a new handler.
  hook.MouseWheel = [&](QWidget* t, int32_t d, int32_t, int32_t, int32_t, int32_t, bool& c) {
    deltas.push_back(d);
    target = t;
    c = cancel;
  };
  // The 1000 marks horizontal events in the shared list. Qt's +120 arrives here as -120, so the
  // entry is 880: the hook turns the horizontal sign round.
  hook.MouseWheelH = [&](QWidget*, int32_t d, int32_t, int32_t, int32_t, int32_t, bool&) { deltas.push_back(1000 + d); };
  Notch(child, 120);
  Notch(child, -120);
  Notch(child, 120, true);
  EXPECT_EQ(deltas, (std::vector<int>{120, -120, 1000 - 120}));
  // The hook sits on the top window, yet the handler is given the child the event was sent to.
  EXPECT_EQ(target, child);
  EXPECT_EQ(child->wheels, 3);
  cancel = true;
  Notch(child, 120);
  EXPECT_EQ(child->wheels, 3);        // cancelled: the widget's own handling does not get it
  // Cancelling is still on, but a disabled hook calls no handler: the list stays at four entries
  // and the child gets its fourth event.
  hook.Enabled = false;
  Notch(child, 120);
  EXPECT_EQ(deltas.size(), 4u);
  EXPECT_EQ(child->wheels, 4);
  EXPECT_EQ(hook.ScrollChars(), 1);
  EXPECT_TRUE(hook.Present());
}

class GridWheelTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    TestApplication();
    Module1().MainTitle = "Pexon POS V4 Manager";
  }
  void Open(const std::string& commandLine) {
    // Parsed before the window is made, so that -MWOFF is already known when the window sets up
    // its wheel hook.
    ParseCommandLine(commandLine);
    main = std::make_unique<frmMain>();
    main->show();
    root.Write("UPDSQL/NOW/.keep", "");
    ASSERT_TRUE(main->db.ServerConnect(""));
    main->db.LiveUse();
    ASSERT_TRUE(main->db.LoginDo0("ko", ""));
    // Sixty rows, 100 to 159, are more than the 400 pixel high window can show; without rows to
    // spare the grid could not scroll.
    for (int i = 100; i < 160; ++i)
      Module1().SharedConnection->Execute("INSERT INTO Depts (DptNo, Name) VALUES (" + std::to_string(i) + ", 'D')");
    main->frame->ToolDo("ID_Departments");
    // The department window opened on the first row would lie over the grid under the pointer.
    main->frame->Current()->Hide();
    main->resize(700, 400);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window goes before the base fixture takes down what it was running on.
    main.reset();
    ManagerTest::TearDown();
  }
  // The row at the top edge of the viewport. Tests compare it with an earlier reading, not with a
  // fixed number.
  int FirstVisibleRow() { return main->grid->ug1->rowAt(0); }
  std::unique_ptr<frmMain> main;
};

TEST_F(GridWheelTest, OneNotchOverTheGridMovesOneRow) {
  Open("");
  ASSERT_TRUE(main->m_MW);
  int first = FirstVisibleRow();
  Notch(main->grid->ug1->viewport(), -120);
  QApplication::processEvents();
  EXPECT_EQ(FirstVisibleRow(), first + 1);
  Notch(main->grid->ug1->viewport(), 120);
  QApplication::processEvents();
  EXPECT_EQ(FirstVisibleRow(), first);
  // Over another widget of the window (the status bar): the grid stays.
  Notch(main->sbDB, -120);
  EXPECT_EQ(FirstVisibleRow(), first);
}

TEST_F(GridWheelTest, NoneUnderMWOFF) {
  Open("-MWOFF");
  EXPECT_FALSE(main->m_MW);
  int first = FirstVisibleRow();
  // The same notch that moves one row with the hook must do nothing here, so Qt's own wheel
  // scrolling may not step in either.
  Notch(main->grid->ug1->viewport(), -120);
  QApplication::processEvents();
  EXPECT_EQ(FirstVisibleRow(), first);
}

}  // namespace
}  // namespace brenlo::manager::test
