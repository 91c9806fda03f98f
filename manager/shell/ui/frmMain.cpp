// The main window.
#include "manager/shell/ui/frmMain.h"

#include <unistd.h>

#include <cstdlib>

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QListWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <set>

#include "manager/batch/ui/BatchWindows.h"
#include "manager/catalogue/ui/CatalogueWindows.h"
#include "manager/catalogue/ui/frmProduct.h"
#include "manager/lists/ui/ListWindows.h"
#include "manager/sysconfig/ui/SysConfigWindows.h"
#include "manager/tillconfig/ui/TillConfigWindows.h"
#include "manager/tilldevices/ui/BillboardWindow.h"
#include "manager/tableplan/ui/TablePlanWindows.h"
#include "manager/shell/ui/frmColourPick.h"
#include "manager/offers/ui/OffersWindows.h"
#include "manager/reference/ui/ReferenceWindows.h"
#include "manager/promotions/ui/PromotionsWindows.h"
#include "manager/shell/core/General.h"
#include "manager/shell/core/SoftKeyboard.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/ui/frmToolsScanner.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/frmUser.h"
#include "manager/shell/ui/frmUserProfile.h"
#include "manager/transfer/ui/TransferForms.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// Builds the main window around an MDI work area and connects the Qt widgets to the MainFrame that
// holds the tools and the session state. A click on a menu or toolbar action goes to
// MainFrame::ToolDo, and changes of a tool come back through tools.changed to Update. Forms opened
// by name become MDI windows or windows of their own, with the current work form remembered in
// workForm_. Window placement, toolbar arrangement and keyboard mode are read at construction and
// saved in closeEvent, which the destructor runs itself if the window was not closed before.
QString QS(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }

void DesktopExplore(const std::string& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))); }
// The function ExploreFolder calls; SetExplorer can replace it, and passing null brings the
// desktop's own back.
ExploreFn g_explore = DesktopExplore;

// The tool pictures: our own small drawings, one colour and letter per tool.
QIcon Picture(const std::string& key) {
  if (key.empty()) return {};
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // The hue comes from a hash of the key, so tools with the same picture key get the same colour;
  // the remainder by 360 keeps it in the range fromHsv accepts.
  const uint h = qHash(QString::fromStdString(key));
  p.setBrush(QColor::fromHsv(static_cast<int>(h % 360), 120, 220));
  p.setPen(QColor(60, 60, 60));
  p.drawRoundedRect(1, 1, 13, 13, 3, 3);
  QFont f;
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(1, 1, 13, 13), Qt::AlignCenter, QString::fromStdString(key.substr(3, 1)));
  return QIcon(pm);
}

// Reads a saved measure in twips. The default is used only when nothing is saved; a saved text
// that is no number, or lies outside plus or minus 999999, gives ok = false, and the caller must
// then leave the returned value alone.
long SettingTwips(const char* key, const char* dflt, bool& ok) {
  long long v = 0;
  std::string text = GetSetting("Settings", key, dflt);
  ok = brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), v) && v > -1000000 && v < 1000000;
  if (!ok) LogPrintf("Placement: %s holds \"%s\", not a number; the default stays", key, text.c_str());
  return static_cast<long>(v);
}

}  // namespace

namespace {
// The boxes that take typed text (the keyboard comes up for them).
bool IsInputBox(const QWidget* w) {
  // Null is a normal argument: focusChanged passes it when the focus comes from or goes to nothing
  // in this program.
  if (!w) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  auto* combo = qobject_cast<const QComboBox*>(w);
  return combo && combo->isEditable();
}
}  // namespace

void SetExplorer(ExploreFn fn) { g_explore = fn ? fn : DesktopExplore; }

// The order of the steps matters. The work area comes before the grid and the form installers that
// take it, the status labels before UpdatePanels, and the frame before BindTools. Resize events
// can arrive before the frame exists, which SizeUp allows for.
frmMain::frmMain() {
  setObjectName("frmMain");
  setWindowTitle(QS(Module1().MainTitle));
  workArea = new QMdiArea(this);
  workArea->setObjectName("workArea");
  setCentralWidget(workArea);
  // The grid is a child of the viewport, not an MDI window, and is lowered so that the MDI windows
  // open above it.
  grid = new QtMainGrid(workArea->viewport());
  grid->lower();
  SSPanel2 = new QLabel(QS(Module1().MainTitle), workArea->viewport());
  SSPanel2->setObjectName("SSPanel2");
  SSPanel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  SSPanel2->setAlignment(Qt::AlignCenter);
  SSPanel2->setMargin(6);
  SSPanel2->lower();
  // SizeUp is driven by the viewport's own resize events, so the grid also follows changes of the
  // room that are not a resize of the main window.
  workArea->viewport()->installEventFilter(this);
  InstallUserForm(workArea);
  InstallProfileForms(workArea);
  InstallDetailWindows(workArea);
  InstallProductForm(workArea);
  InstallCatalogueWindows(workArea);
  InstallTransferForms();
  InstallSysConfigWindows(workArea);
  InstallTillConfigWindows(workArea);
  InstallBatchWindows(workArea);
  InstallTillDevicesWindows(workArea);
  InstallListWindows(workArea);
  InstallTablePlanWindows(workArea);
  InstallColourPicker();
  InstallOffersWindows(workArea);
  InstallReferenceWindows(workArea);
  InstallPromotionsWindows(workArea);
  logonMsg = new frmLogonMsg(nullptr);
  // The banner's parent becomes this MDI window; UpdatePanels and PlaceLogonBanner reach it
  // through logonMsg->parentWidget().
  QMdiSubWindow* banner = workArea->addSubWindow(logonMsg, Qt::FramelessWindowHint);
  banner->setObjectName("frmLogonMsgWindow");
  banner->resize(300, 60);
  // The mouse wheel, unless "MWOFF" (or, were the hook opt-in, only with "MWON").
  std::string ignored;
  // Only the presence of the switch counts, so its value is thrown away.
  if (General::WheelHookOptIn() ? GetCommandSwitch("MWON", ignored) : !GetCommandSwitch("MWOFF", ignored)) {
    m_MW = std::make_unique<CHookMouseWheel>();
    m_MW->SetHWnd(this);
    // Vertical and horizontal turns share one handler and both scroll the grid up or down.
    m_MW->MouseWheel = m_MW->MouseWheelH = [this](QWidget* target, int32_t delta, int32_t, int32_t, int32_t, int32_t, bool&) {
      WheelScrollGrid(target, delta);
    };
  }
  // The barcode scanner on its port.
  ScannerInit();
  // Position and size, from the saved values.
  Placement();
  // No list is shown until a command opens one.
  grid->Hide();
  // The session's status bar.
  sbDB = new QStatusBar(this);
  sbDB->setObjectName("sbDB");
  sbDB->setProperty("simpleText", "Hello");
  // The stretch factors add up to 100, so each can be read as a percentage of the bar.
  const int stretch[5] = {15, 15, 30, 20, 20};
  for (int i = 0; i < 5; ++i) {
    panels[i] = new QLabel(sbDB);
    panels[i]->setObjectName(QString("panel%1").arg(i + 1));
    sbDB->addWidget(panels[i], stretch[i]);
  }
  setStatusBar(sbDB);
  // Tools and menus, the edit tools on "tbMain", the arrangement, the logged-off state.
  frame = std::make_unique<MainFrame>(db, *grid, *this);
  // These are bare pointers to objects this window owns; the destructor withdraws the session
  // again.
  grid->frame = frame.get();
  SetFrame(frame.get());
  SetSession(&db);
  frame->panelsChanged = [this] { UpdatePanels(); };
  grid->contextMenu = [this](const QPoint& at) {
    if (QMenu* edit = Menu("ID_Edit")) edit->popup(at);
  };
  // BindTools sets tools.changed, so it has to run before the logged-off state is applied;
  // otherwise tool changes reported by that call would not reach the actions.
  BindTools();
  frame->DB_LogOnOff(false);
  UpdatePanels();
  // The version for the toolbar file, then the saved arrangement of the toolbars.
  VersionText = VersionLine().substr(8);
  // Needs the toolbars and actions made by BindTools as well as VersionText, which decides whether
  // the saved file still applies.
  RestoreToolbars();
  // The keyboard program beside this one, and the saved keyboard mode when it is there.
  const std::string exe = ProgramFolder();
  // Either spelling of the program name will do, in any mix of upper and lower case.
  frame->KeyboardProgramPresent =
      !brenlo::paths::FindNoCase(exe, "FreeVK.EXE").empty() || !brenlo::paths::FindNoCase(exe, "FreeVK").empty();
  long long mode = 0;
  if (frame->KeyboardProgramPresent) brenlo::text::ParseInt(GetSetting("Settings", "UseExtKB", "0"), mode);
  // Anything outside 0 to 2 becomes 0, which also keeps the index into kb below within its three
  // entries. A saved "7", for example, ends as "ID_KBOFF".
  Module1().KeyboardMode = mode >= 0 && mode <= 2 ? static_cast<int>(mode) : 0;
  const char* kb[] = {"ID_KBOFF", "ID_KBON", "ID_KBAUTO"};
  frame->tools.SetChecked(kb[Module1().KeyboardMode], true);
  // The keyboard follows the input boxes of every form: up when one takes the focus, down when the
  // focus leaves for something else (as the mode says).
  SetSoftKeyboardFolder(exe);
  // Moving from one input box straight to another takes only the first branch, so the keyboard is
  // not hidden in between.
  QObject::connect(qApp, &QApplication::focusChanged, this, [](QWidget* old, QWidget* now) {
    if (IsInputBox(now)) {
      // The form can be gone by the time the callback runs; the QPointer then reads as null and
      // the focus is left alone.
      QPointer<QWidget> box = now;
      brenlo::manager::ShowSoftKeyboard([box] {
        if (!box) return;
        box->activateWindow();
        box->setFocus();
      });
    } else if (IsInputBox(old)) {
      HideSoftKeyboard();
    }
  });
  PlaceLogonBanner();
}

frmMain::~frmMain() {
  // A window destroyed without having been closed still saves its settings and releases the
  // database here; unloaded_ keeps this from happening twice.
  if (!unloaded_) {
    QCloseEvent e;
    closeEvent(&e);
  }
  // The frame was built with references to db, the grid and this window, so it is destroyed while
  // all of them still exist.
  frame.reset();
  // The session is cleared only if it is this window's own; one set by somebody else stays.
  if (Session() == &db) SetSession(nullptr);
}

QAction* frmMain::Action(const std::string& id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* frmMain::Menu(const std::string& id) const {
  auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : it->second;
}

// Turns the tool definitions into menus and toolbars. Each ID gets one QAction, made on first use
// and kept in actions_, so a tool that is in a menu and on a toolbar changes in both places at
// once.
void frmMain::BindTools() {
  ToolSet& tools = frame->tools;
  auto action = [&](const std::string& id) -> QAction* {
    if (QAction* a = Action(id)) return a;
    const Tool& t = tools.Find(id);
    auto* a = new QAction(QS(t.caption), this);
    a->setObjectName(QS(id));
    a->setIcon(Picture(t.picture));
    a->setEnabled(t.enabled);
    if (!t.tooltip.empty()) a->setToolTip(QS(t.tooltip));
    if (t.kind == kToolStateButton) {
      a->setCheckable(true);
      a->setChecked(t.checked);
    }
    QObject::connect(a, &QAction::triggered, this, [this, id] {
      try {
        // A click on a checkable action flips its mark, so a button that was already on would go
        // off. The tool is therefore set to checked before its command runs.
        if (frame->tools.Find(id).kind == kToolStateButton) frame->tools.SetChecked(id, true);
        frame->ToolDo(id);
      } catch (const std::exception& e) {
        // An exception must not pass out of a Qt slot, so a failing tool is logged and the window
        // carries on.
        LogPrintf("Tool %s: %s", id.c_str(), e.what());
      }
    });
    actions_[id] = a;
    return a;
  };
  // A std::function because submenus make it call itself. It captures locals by reference and is
  // valid only during BindTools; the signal handlers inside capture this and the ID by value
  // instead.
  std::function<void(QMenu*, const std::vector<std::string>&)> fill = [&](QMenu* m, const std::vector<std::string>& entries) {
    for (const std::string& e : tools.Shown(entries)) {
      if (e == kSeparatorId) {
        m->addSeparator();
        continue;
      }
      const Tool& t = tools.Find(e);
      if (t.kind == kToolSubmenu) {
        QMenu* sub = m->addMenu(QS(t.caption));
        sub->setObjectName(QS(e));
        menus_[e] = sub;
        QObject::connect(sub, &QMenu::aboutToShow, this, [this, e] {
          try {
            // Runs just before the submenu appears. A failure is swallowed, so the menu still
            // opens with the entries it has.
            frame->ToolDo(e);
          } catch (const std::exception&) {
          }
        });
        fill(sub, t.entries);
      } else {
        m->addAction(action(e));
      }
    }
  };
  for (const std::string& id : tools.Toolbar("SStbmenu")) {
    const Tool& t = tools.Find(id);
    QMenu* m = menuBar()->addMenu(QS(t.caption));
    m->setObjectName(QS(id));
    menus_[id] = m;
    QObject::connect(m, &QMenu::aboutToShow, this, [this, id] {
      try {
        frame->ToolDo(id);
      } catch (const std::exception&) {
      }
    });
    fill(m, t.entries);
  }
  // AdjustToolbars: "tbMain", "tbNav", "tbKeyboard" docked one after another at the top.
  for (const char* name : {"tbMain", "tbNav", "tbKeyboard"}) {
    QToolBar* bar = addToolBar(name);
    // saveState and restoreState recognise toolbars by object name, so a changed name would lose
    // the saved place of that bar.
    bar->setObjectName(name);
    for (const std::string& id : tools.Toolbar(name)) bar->addAction(action(id));
    toolbars[name] = bar;
  }
  toolbars["tbNav"]->setVisible(false);
  tools.changed = [this](const Tool& t) { Update(t); };
  // One pass over everything brings the texts, enabled states and check marks in line with the
  // tools; after it, changes arrive one at a time through tools.changed.
  for (const auto& [id, a] : actions_) Update(tools.Find(id));
  for (const auto& [id, m] : menus_) Update(tools.Find(id));
}

// Copies one tool's state to its widgets. An ID may belong to an action, a menu or neither, and
// each is looked up separately.
void frmMain::Update(const Tool& t) {
  if (QAction* a = Action(t.id)) {
    a->setText(QS(t.caption));
    a->setEnabled(t.enabled);
    // setChecked does not emit triggered, so an update from the tool set does not run the tool
    // again.
    if (a->isCheckable()) a->setChecked(t.checked);
  }
  if (QMenu* m = Menu(t.id)) {
    m->setTitle(QS(t.caption));
    m->setEnabled(t.enabled);
    m->menuAction()->setEnabled(t.enabled);
  }
}

void frmMain::UpdatePanels() {
  for (int i = 0; i < 5; ++i) panels[i]->setText(QS(frame->panels[i]));
  // The banner is visible exactly while nobody is logged on.
  if (logonMsg && logonMsg->parentWidget()) logonMsg->parentWidget()->setVisible(!db.IsLoggedOn());
  PlaceLogonBanner();
}

void frmMain::WheelScrollGrid(QWidget* target, int32_t delta) {
  // Wheel turns over anything but the grid or its viewport are left alone.
  if (target != grid->ug1 && target != grid->ug1->viewport()) return;
  QScrollBar* bar = grid->ug1->verticalScrollBar();
  // Each event moves one step, whatever the size of delta: from value 10, a delta of -120 gives
  // 11. The scroll bar itself holds the value within its range.
  bar->setValue(bar->value() + (delta < 0 ? 1 : -1));
}

void frmMain::PlaceLogonBanner() {
  QWidget* banner = logonMsg ? logonMsg->parentWidget() : nullptr;
  if (!banner) return;
  // Centred across the window, near the top. In a window 1000 pixels wide, a banner of 300 starts
  // at 350; at 15 twips per pixel its top is at 50 / 15 = 3.
  banner->move((width() - banner->width()) / 2, 50 / TwipsPerPixel());
}

void frmMain::SetLogoPanelVisible(bool visible) { SSPanel2->setVisible(visible); }

void frmMain::SizeUp() {
  const QRect room = workArea->viewport()->rect();
  grid->setGeometry(room);
  grid->lower();
  // The logo sits at the work area's foot on the right, under everything else.
  SSPanel2->adjustSize();
  SSPanel2->move(room.right() - SSPanel2->width() - 8, room.bottom() - SSPanel2->height() - 8);
  // Lowered after the grid, so the logo ends up beneath the grid too.
  SSPanel2->lower();
  try {
    // The frame is still null while the constructor runs, and without an adapter there are no
    // columns to fit. Exceptions stop here because this is called from an event filter.
    if (frame && frame->Adapter()) {
      frame->GridResetColumns();
      frame->Adapter()->ListViewAdjust();
    }
  } catch (...) {
  }
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
  // The event is passed on afterwards, so the work area still does its own resizing.
  if (watched == workArea->viewport() && e->type() == QEvent::Resize) SizeUp();
  return QMainWindow::eventFilter(watched, e);
}

void frmMain::Placement() {
  const int t = TwipsPerPixel();
  // As designed: 11145 x 11280 twips; a saved value that is no number leaves the design's.
  resize(11145 / t, 11280 / t);
  // The default "X" tells a missing value from a saved one. If MainLeft was never saved, the
  // window is centred on the primary screen and the other saved values are not read.
  if (GetSetting("Settings", "MainLeft", "X") == "X") {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect r = s->availableGeometry();
      move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    return;
  }
  bool ok = false;
  // Each value is applied on its own, so a bad one leaves just that coordinate or size as it was.
  // At 15 twips per pixel a saved 1500 becomes pixel 100. Left and top may be negative, while
  // width and height must be above 0.
  long left = SettingTwips("MainLeft", "0", ok);
  if (ok) move(static_cast<int>(left / t), y());
  long top = SettingTwips("MainTop", "1380", ok);
  if (ok) move(x(), static_cast<int>(top / t));
  long w = SettingTwips("MainWidth", "11145", ok);
  if (ok && w > 0) resize(static_cast<int>(w / t), height());
  long h = SettingTwips("MainHeight", "11280", ok);
  if (ok && h > 0) resize(width(), static_cast<int>(h / t));
}

std::string frmMain::ProgramFolder() {
  // QUIL8_EXE_DIR names another program folder (an installation that keeps its programs apart, tests).
  const char* env = std::getenv("QUIL8_EXE_DIR");
  // A variable that is set but empty counts as not set.
  return env && *env ? std::string(env) : QCoreApplication::applicationDirPath().toStdString();
}

std::string frmMain::ToolbarFile() {
  const std::string dir = ProgramFolder();
  // The file lies beside the programs if that folder can be written to, otherwise in the mapped
  // "Exe" folder, which is created if need be. Loading and saving both ask here, so they agree on
  // the place as long as the folder's permissions stay the same.
  if (access(dir.c_str(), W_OK) == 0) return dir + "/Quil5.ATB";
  std::string exe = brenlo::paths::Map("Exe");
  brenlo::paths::MakeDirs(exe);
  return exe + "/Quil5.ATB";
}

void frmMain::RestoreToolbars() {
  const std::string file = ToolbarFile();
  // An arrangement saved by another version is deleted, so the built-in one is used. This comes
  // before the "NML" test, so it happens even when the switch then skips loading.
  if (GetSetting("ToolBar", "AppVers", "") != VersionText) std::remove(file.c_str());
  std::string ignored;
  if (GetCommandSwitch("NML", ignored)) return;
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(file, lines)) return;
  // Our own format: "Quil5.ATB 1", then "state=<window state, base64>" and "<toolbar>=<tool IDs>".
  if (lines.empty() || lines[0] != "Quil5.ATB 1") {
    LogPrintf("Toolbar file %s is damaged; the default arrangement stays", file.c_str());
    return;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    size_t eq = lines[i].find('=');
    if (eq == std::string::npos) continue;
    std::string key = lines[i].substr(0, eq), value = lines[i].substr(eq + 1);
    if (key == "state") {
      // The bars must already exist under their object names, since restoreState places existing
      // bars and creates none.
      if (!restoreState(QByteArray::fromBase64(QByteArray::fromStdString(value))))
        LogPrintf("Toolbar file %s: the window state is damaged; the default arrangement stays", file.c_str());
      continue;
    }
    auto bar = toolbars.find(key);
    if (bar == toolbars.end()) continue;
    std::vector<QAction*> acts;
    std::string list = value;
    bool good = true;
    // Cuts the list at the commas: "A,B" gives A and then B. An empty ID, as in ",A", matches no
    // action and so makes the whole line invalid.
    while (!list.empty()) {
      size_t comma = list.find(',');
      std::string id = list.substr(0, comma);
      QAction* a = Action(id);
      if (!a) good = false;
      else acts.push_back(a);
      list = comma == std::string::npos ? "" : list.substr(comma + 1);
    }
    if (!good) {
      LogPrintf("Toolbar file %s: unknown tool on %s; that toolbar keeps its tools", file.c_str(), key.c_str());
      continue;
    }
    // The bar is emptied only once every ID is known, so a bad line changes nothing. clear does
    // not delete the actions; the main window owns them and the menus go on using them.
    bar->second->clear();
    for (QAction* a : acts) bar->second->addAction(a);
  }
}

// Writes the format RestoreToolbars reads: the heading line, the window state, then one line for
// each toolbar with its action IDs in their present order, such as "tbMain=A,B".
void frmMain::SaveToolbars() {
  std::vector<std::string> lines{"Quil5.ATB 1", "state=" + saveState().toBase64().toStdString()};
  for (const auto& [name, bar] : toolbars) {
    std::string ids;
    for (QAction* a : bar->actions()) ids += (ids.empty() ? "" : ",") + a->objectName().toStdString();
    lines.push_back(name + "=" + ids);
  }
  if (!brenlo::text::WriteTextFileAtomic(ToolbarFile(), lines)) LogPrintf("Toolbar file %s not written", ToolbarFile().c_str());
}

void frmMain::closeEvent(QCloseEvent* e) {
  // Once the unloading has been done, a further close goes straight to the base class, so nothing
  // is saved or released twice.
  if (unloaded_) return QMainWindow::closeEvent(e);
  unloaded_ = true;
  try {
    // A failure to save the column widths must not keep the remaining steps from running.
    frame->SaveColumnWidths();
  } catch (...) {
  }
  SetCurrentTable(nullptr);
  // A minimised window has no useful size or position to keep, so the values saved earlier stay.
  if (!isMinimized()) {
    const int t = TwipsPerPixel();
    // Stored in twips, the reverse of Placement: pixel 100 at 15 twips per pixel is saved as 1500.
    SaveSetting("Settings", "MainLeft", std::to_string(x() * t));
    SaveSetting("Settings", "MainTop", std::to_string(y() * t));
    SaveSetting("Settings", "MainWidth", std::to_string(width() * t));
    SaveSetting("Settings", "MainHeight", std::to_string(height() * t));
  }
  SaveToolbars();
  // Saved together with the toolbar file; RestoreToolbars compares it at the next start and
  // deletes the file if the version differs.
  SaveSetting("ToolBar", "AppVers", VersionText);
  SaveSetting("Settings", "UseExtKB", std::to_string(Module1().KeyboardMode));
  CloseSoftKeyboard();
  // The windows this one owns go with it (a hidden main window leaves them on the screen).
  for (QWidget* w : findChildren<QWidget*>())
    if (w->isWindow() && w->isVisible()) w->close();
  // The shared connection is let go before the database library is closed, so this hold on it does
  // not outlast the library.
  Module1().SharedConnection.reset();
  CloseDatabaseLibrary();
  Module1().LibraryOpen = false;
  QMainWindow::closeEvent(e);
}

void frmMain::ScannerInit() {
  // The notifier watches the scanner's present descriptor, so it goes before Init, which may
  // replace that descriptor. The method can be run again, as the scanner dialog does through its
  // callback.
  scanNotifier_.reset();
  scanner.Init();
  // Without an open port there is no descriptor to watch, and the program runs on without a
  // scanner.
  if (!scanner.IsOpen()) return;
  scanNotifier_ = std::make_unique<QSocketNotifier>(scanner.Handle(), QSocketNotifier::Read);
  QObject::connect(scanNotifier_.get(), &QSocketNotifier::activated, this, [this] { scanner.OnReadable(); });
}

void frmMain::OfferGroupsFromScanner(const std::string& plu, const std::string&) {
  // A scan with no work form open is dropped. The full name is needed because this method hides
  // the free function of the same name.
  if (workForm_) ::brenlo::manager::OfferGroupsFromScanner(workForm_, plu);
}

// Tries the form makers one after another; a null result means the maker does not know the name.
// Plain and wizard modes put the form in the work area as the current work form, and other modes
// show it as it is.
void frmMain::OpenForm(const std::string& name, int mode, int option) {
  if (name == "frmToolsScanner") {
    auto* dlg = new frmToolsScanner([this] { ScannerInit(); }, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
    return;
  }
  QWidget* w = MakeReferenceForm(name, this);
  if (w && w->isWindow()) {
    w->show();   // a dialog of its own (the about box)
    return;
  }
  if (!w) w = MakeOffersForm(name, this);
  if (!w) w = MakeTransferForm(name, option, this);
  if (!w) w = MakeListForm(name, this);
  if (!w) {
    // An editor whose form is not available opens as a small window that says so, owned by the main
    // window so that it closes with it (a window of its own kept the program running after File, Exit).
    static std::set<std::string> logged;
    // insert reports true only for a new name, so each unavailable form is logged once per run,
    // however often it is opened.
    if (logged.insert(name).second) LogPrintf("%s: this form is not available in this build", name.c_str());
    w = new QWidget(this, Qt::Window);
    w->setObjectName(QS(name));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QS(name));
    (new QVBoxLayout(w))->addWidget(new QLabel(QS(name + " is not available in this build"), w));
  }
  if (mode == kFormPlain || mode == kFormWizard) {
    workArea->addSubWindow(w)->show();
    workForm_ = w;
  } else {
    w->show();
  }
}

bool frmMain::UnloadWorkForm() {
  if (workForm_) {
    // The MDI window around the form is noted before the form closes. If the form refuses to
    // close, it stays the current work form and the caller gets false; otherwise the frame is
    // closed too, so that no empty one is left behind.
    QWidget* sub = workForm_->parentWidget();
    if (!workForm_->close()) return false;
    if (sub) sub->close();
  }
  workForm_ = nullptr;
  return true;
}

std::string frmMain::ClipboardText() const {
  // The program's own text is in code page 1252, while the clipboard is read through Qt as
  // Unicode; SetClipboardText converts the other way.
  return brenlo::text::Utf8ToCp1252(QGuiApplication::clipboard()->text().toStdString());
}

void frmMain::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(brenlo::text::Cp1252ToUtf8(text)));
}

void frmMain::ShowSoftKeyboard() {
  // The callback brings back this window as a whole, whereas the focus handler in the constructor
  // returns to one input box.
  brenlo::manager::ShowSoftKeyboard([this] { activateWindow(); });
}

void frmMain::CloseSoftKeyboard() { brenlo::manager::CloseSoftKeyboard(); }

// A request to show the panel has no effect while the grid has no bands.
void frmMain::SetGridPanelVisible(bool visible) { grid->setVisible(visible && grid->BandCount() > 0); }
bool frmMain::GridPanelVisible() const { return grid->isVisible(); }
void frmMain::ExploreFolder(const std::string& path) { g_explore(path); }

}  // namespace brenlo::manager
