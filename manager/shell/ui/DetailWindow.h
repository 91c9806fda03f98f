// The window of a detail form: built from the form's controls (text boxes, check boxes, data combos,
// labels, the command bar and Close, on the form or on its tabs), it shows their values and hands the
// user's input to the form. Timers run here; text boxes bring up the on-screen keyboard.
#pragma once
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/ui/FormBase.h"

class QToolButton;

namespace brenlo::manager {

class DetailWindow : public FormBase {
 public:
  explicit DetailWindow(DetailForm& form, QWidget* parent = nullptr);
  ~DetailWindow() override;
  DetailForm& Form() { return form_; }
  QWidget* Widget(const BoundControl& c) const;
  QTabWidget* Tabs() const { return tabs_; }
  // Shows every control's value, enabled state and visibility again.
  void ShowControls();
  // Lets go of the form (it goes, or the window does): no input reaches it any more.
  void Detach();
  bool Detached() const { return detached_; }
  // Runs first when the window lets go of the form: a derived window drops the parts of it it shows.
  std::function<void()> onDetach;

 protected:
  // Puts each tab page in a scroll area of its own (call once the pages are filled): the window may
  // then be lower than its tallest page and keep its command buttons in sight.
  void ScrollPages();
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* Make(BoundControl& c, QWidget* parent);
  void Paint(BoundControl& c);
  DetailForm& form_;
  QTabWidget* tabs_ = nullptr;
  std::map<const BoundControl*, QWidget*> widgets_;
  std::map<const BoundControl*, std::vector<QToolButton*>> steppers_;
  std::vector<QTimer*> timers_;
  // Labels that carry their index in a drag, and controls that take drops.
  std::map<QObject*, BoundControl*> dragDrop_;
  // Labels that act when clicked.
  std::map<QObject*, BoundControl*> clickable_;
  bool detached_ = false;
};

// A plain form's window in the work area that owns its form: the form lives as long as the window, and
// goes with it when the form says it may close.
class OwningWindow : public DetailWindow {
 public:
  OwningWindow(std::unique_ptr<DetailForm> form, QWidget* parent);
  ~OwningWindow() override;

 private:
  std::unique_ptr<DetailForm> owned_;
};

// A window maker that builds its windows with make (a DetailWindow or one derived from it) in the
// main window's work area.
DetailWindowMaker DetailWindowMakerOf(std::function<DetailWindow*(DetailForm&)> make);
// What a dragged label carries: its index as text.
inline constexpr const char* kDragIndexMime = "application/x-brenlo-index";
// Installs the window maker of the frame's plain detail forms (the main window's work area as parent).
void InstallDetailWindows(QWidget* workArea);

}  // namespace brenlo::manager
