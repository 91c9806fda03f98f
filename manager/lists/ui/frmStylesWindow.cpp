// The panel style editor's window: the form's controls above the preview, the engine's screen a child
// of framPan inside the scroll area SSScroll1.
#include <QScrollArea>
#include <QVBoxLayout>

#include "manager/lists/frmStyles.h"
#include "manager/lists/ui/ListWindows.h"
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

namespace {

// Wraps the style editor's form in a window and gives it a scrollable frame to draw its preview
// in. The constructor hands the form the frame, the viewport's size and a callback that resizes
// the frame to the form's own frameWidth and frameHeight. Detaching takes the frame and the
// callback back.
class frmStylesWindow : public OwningWindow {
 public:
  explicit frmStylesWindow(std::unique_ptr<frmStylesForm> form, QWidget* parent)
      : OwningWindow(std::unique_ptr<DetailForm>(form.get()), parent), styles_(*form.release()) {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("SSScroll1");
    frame_ = new QWidget;
    frame_->setObjectName("framPan");
    // Integer division makes this 1133 by 766 pixels, the size until previewSized first runs.
    frame_->resize(17000 / 15, 11500 / 15);
    scroll_->setWidget(frame_);
    scroll_->setMinimumSize(640, 420);
    if (auto* all = qobject_cast<QVBoxLayout*>(layout())) all->addWidget(scroll_, 1);
    styles_.framPan = frame_;
    styles_.scrollWidth = scroll_->viewport()->width();
    styles_.scrollHeight = scroll_->viewport()->height();
    styles_.previewSized = [this] { frame_->resize(styles_.frameWidth, styles_.frameHeight); };
    // Both refer to this window's widgets, so a form that lives on after the detach must not keep
    // them.
    onDetach = [this] {
      styles_.framPan = nullptr;
      styles_.previewSized = nullptr;
    };
  }

 private:
  frmStylesForm& styles_;
  QScrollArea* scroll_ = nullptr;
  QWidget* frame_ = nullptr;
};

}  // namespace

QWidget* MakeStylesWindow(QWidget* mainWindow) {
  auto* w = new frmStylesWindow(std::make_unique<frmStylesForm>(), mainWindow);
  w->setAttribute(Qt::WA_DeleteOnClose);
  return w;
}

}  // namespace brenlo::manager
