// The transfer area's forms for the main window.
#include "manager/transfer/ui/TransferForms.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/transfer/ui/frmBackup.h"
#include "manager/transfer/ui/frmBrenloServers.h"
#include "manager/transfer/ui/frmDataXferWiz.h"
#include "manager/transfer/ui/frmDeferredPrepare.h"
#include "manager/transfer/ui/frmFolderSelect.h"
#include "manager/transfer/ui/frmRemoteControl.h"
#include "manager/transfer/ui/frmRestore.h"

namespace brenlo::manager {

namespace {

// Another form becoming active unloads the watched one; boxes and the form's own windows do not.
class DeactivateWatch : public QObject {
 public:
  explicit DeactivateWatch(QWidget* form) : QObject(form), form_(form) {}

  void Activated(QWidget* now) {
    if (!form_ || !now || now == form_ || form_->isAncestorOf(now) || now->isAncestorOf(form_)) return;
    // Boxes and modal dialogs (the login the form itself asks for) are no other form taking over.
    if (qobject_cast<QMessageBox*>(now) || now->isModal() || QApplication::activeModalWidget() ||
        !now->objectName().startsWith("frm"))
      return;
    UnloadForm(form_);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::WindowDeactivate && watched == form_->window()) {
      // Which window took over is known only once the change is complete.
      QPointer<DeactivateWatch> self(this);
      QTimer::singleShot(0, this, [self] {
        if (self) self->Activated(QApplication::activeWindow());
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> form_;
};

std::string Browse(const std::string& title, const std::string& start) {
  frmFolderSelect dlg(QApplication::activeWindow());
  dlg.MyTitle = title;
  if (!start.empty()) dlg.StartFolder = start;
  dlg.Load();
  dlg.exec();
  return dlg.Cancelled ? std::string() : dlg.Result;
}

}  // namespace

void UnloadForm(QWidget* form) {
  if (!form) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
    sub->close();
    return;
  }
  form->close();
}

void UnloadOnDeactivate(QWidget* form) {
  auto* watch = new DeactivateWatch(form);
  // Top-level: the window's deactivation. In the work area: another of its windows activated.
  QTimer::singleShot(0, watch, [watch, form] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
      if (QMdiArea* area = sub->mdiArea())
        QObject::connect(area, &QMdiArea::subWindowActivated, watch, [watch, sub](QMdiSubWindow* now) {
          if (now && now != sub) watch->Activated(now->widget() ? now->widget() : now);
        });
    } else {
      form->installEventFilter(watch);
    }
  });
}

QWidget* MakeTransferForm(const std::string& name, int option, QWidget* mainWindow) {
  clsDB* db = Session();
  if (!db) return nullptr;
  if (name == "frmBrenloServers") {
    auto* f = new frmBrenloServers(*db, mainWindow);
    f->Load(mainWindow ? mainWindow->width() : 0);
    return f;
  }
  if (name == "frmRemoteControl") {
    auto* f = new frmRemoteControl(*db);
    f->op = option;
    f->Load(mainWindow ? mainWindow->width() : 0);
    return f;
  }
  if (name == "frmBackup") {
    auto* f = new frmBackup;
    f->Load(mainWindow ? mainWindow->width() : 0);
    return f;
  }
  if (name == "frmRestore") {
    auto* f = new frmRestore;
    f->Load(mainWindow ? mainWindow->width() : 0);
    return f;
  }
  if (name == "frmDataXferWiz") {
    auto* f = new frmDataXferWiz(*db);
    f->Load(mainWindow ? mainWindow->width() : 0);
    return f;
  }
  if (name == "frmDeferredPrepare") {
    auto* f = new frmDeferredPrepare(*db);
    f->Load(mainWindow ? mainWindow->width() : 0);
    return f;
  }
  return nullptr;
}

void InstallTransferForms() { General::SetFolderBrowser(Browse); }

}  // namespace brenlo::manager
