// The manager's main window: the work area (a multiple-document area whose viewport holds the grid
// panel, lowest and sized with it), the menu bar and toolbars bound to the frame's tool set, the
// status bar of the session, placement and toolbar arrangement kept between runs.
#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QToolBar>

#include <map>
#include <memory>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/Scanner.h"
#include "manager/shell/ui/AfterPaints.h"
#include "manager/shell/ui/HookXP.h"
#include "manager/shell/ui/MainGridView.h"
#include "manager/shell/ui/Windows.h"

class QAction;
class QMenu;
class QSocketNotifier;

namespace brenlo::manager {

class frmMain : public QMainWindow, public FormHost {
 public:
  frmMain();
  ~frmMain() override;

  clsDB db;
  QMdiArea* workArea;
  QtMainGrid* grid;
  frmLogonMsg* logonMsg;
  QLabel* SSPanel2;   // the logo panel, behind the grid
  QStatusBar* sbDB;
  QLabel* panels[5];
  std::unique_ptr<MainFrame> frame;
  std::map<std::string, QToolBar*> toolbars;
  std::string VersionText;

  QAction* Action(const std::string& toolId) const;
  QMenu* Menu(const std::string& toolId) const;
  // The toolbar file in the program's folder, or below the root when that folder cannot be written.
  static std::string ToolbarFile();
  // The program's folder (the toolbar file, the keyboard program).
  static std::string ProgramFolder();

  // FormHost
  void OpenForm(const std::string& name, int mode, int option) override;
  bool UnloadWorkForm() override;
  void SetGridPanelVisible(bool visible) override;
  bool GridPanelVisible() const override;
  void SetLogoPanelVisible(bool visible) override;
  void ExploreFolder(const std::string& diskPath) override;
  void ExitProgram() override { close(); }
  // The on-screen keyboard for the main window (its focus comes back to it), and its close.
  void ShowSoftKeyboard() override;
  void CloseSoftKeyboard() override;
  std::string ClipboardText() const override;
  void SetClipboardText(const std::string& text) override;
  void AfterPaints(std::function<void()> task) override { PostAfterPaints(this, std::move(task)); }

  // The barcode scanner on its serial port, read when the port has input.
  ManagerScanner scanner;
  void ScannerInit();
  void OfferGroupsFromScanner(const std::string& plu, const std::string& description) override;

  // The wheel hook (none under "MWOFF") and the grid scrolling it drives.
  std::unique_ptr<CHookMouseWheel> m_MW;
  void WheelScrollGrid(QWidget* target, int32_t delta);

  // Positions of the logon banner (top centre) and the grid panel (the viewport's size).
  void PlaceLogonBanner();
  void SizeUp();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BindTools();
  void Update(const Tool& t);
  void UpdatePanels();
  void Placement();
  void RestoreToolbars();
  void SaveToolbars();
  bool unloaded_ = false;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  QPointer<QWidget> workForm_;
  std::unique_ptr<QSocketNotifier> scanNotifier_;
};

// Folder opening behind an interface tests replace.
using ExploreFn = void (*)(const std::string& diskPath);
void SetExplorer(ExploreFn fn);

}  // namespace brenlo::manager
