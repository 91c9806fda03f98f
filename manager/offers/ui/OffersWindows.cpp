// The offer editors' windows.
#include "manager/offers/ui/OffersWindows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

#include "manager/offers/frmMMPlus.h"
#include "manager/offers/frmOfferGroups.h"
#include "manager/shell/ui/DatePickerEdit.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/DragTreeView.h"
#include "manager/shell/ui/ToolMenu.h"
#include "manager/shell/ui/frmPLUSelect.h"

namespace brenlo::manager {

namespace {

// Builds the offer editors' windows on the shared DetailWindow, adding the date pickers, trees and
// product dialog that the forms call for. frmMMPlus only refers to a form held elsewhere, while
// frmOfferGroups owns its form, so each one clears its links to the form in onDetach before either
// side goes. InstallOffersWindows registers makers for the forms shown as detail windows;
// MakeOffersForm creates the group editor by name, and OfferGroupsFromScanner passes scanned codes
// to it.
class frmMMPlus : public DetailWindow {
 public:
  explicit frmMMPlus(frmMMPlusForm& form) : DetailWindow(form), mm_(form) {
    for (int i = 0; i < 2; ++i)
      if (QFormLayout* page = PageLayout(form.datVal[i].page)) {
        pickers_[i] = new DatePickerEdit(form.datVal[i], page->parentWidget());
        page->addRow(i == 0 ? "from:" : "to:", pickers_[i]);
      }
    if (QFormLayout* page = PageLayout(form.sst1.page)) {
      page->addRow(new QLabel("Offer Groups", page->parentWidget()));
      tree_ = new DragTreeView(form.sst1, page->parentWidget());
      page->addRow(tree_);
      page->addRow(new QLabel("Drag group to bucket", page->parentWidget()));
    }
    // A bucket without a group shows its "0" in the label's background colour.
    for (int i = 0; i < 5; ++i) {
      BoundControl& c = *form.labOGId[i];
      auto* label = qobject_cast<QLabel*>(Widget(c));
      if (!label) continue;
      // Takes over the label's painting. The number stays in the label's text even when hidden,
      // because only its colour changes to match the background. The lambda holds references into
      // the form.
      c.repaint = [this, &c, label, i] {
        label->setText(QString::fromStdString(c.text));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, mm_.bucketNumberHidden[i] ? p.color(QPalette::Window) : QColor(Qt::black));
        label->setPalette(p);
        label->setEnabled(c.enabled);
        label->setVisible(c.visible);
      };
      // Paints once now, so the label shows the form's present state before any later change.
      c.repaint();
    }
    form.pickProduct = [this](std::string& plu) {
      frmPLUSelect dlg;
      dlg.setParent(this, Qt::Dialog);
      dlg.Plu = plu;
      dlg.exec();
      if (!dlg.bOK) return false;
      plu = dlg.Plu;
      return true;
    };
    // The form may go before the window: everything that reaches it is let go of here.
    onDetach = [this] {
      mm_.pickProduct = nullptr;
      for (DatePickerEdit* p : pickers_)
        if (p) p->Forget();
      if (tree_) tree_->Forget();
    };
  }

 private:
  // Finds a tab page by its caption. Without tabs or a matching caption it returns null, and the
  // pickers or tree for that page are then not made; this is why onDetach tests those pointers.
  QFormLayout* PageLayout(const std::string& page) {
    if (!Tabs()) return nullptr;
    for (int i = 0; i < Tabs()->count(); ++i)
      if (Tabs()->tabText(i).toStdString() == page) return qobject_cast<QFormLayout*>(Tabs()->widget(i)->layout());
    return nullptr;
  }
  frmMMPlusForm& mm_;
  DatePickerEdit* pickers_[2] = {};
  DragTreeView* tree_ = nullptr;
};

// The offer group editor in the work area, owning its form: the two trees side by side under the
// label, the commands below them, and the trees' pop-up menu.
class frmOfferGroups : public DetailWindow {
 public:
  // The base is built first, so it takes its reference from form while that pointer is still set;
  // only then does owned_ take it over.
  frmOfferGroups(std::unique_ptr<frmOfferGroupsForm> form, QWidget* parent)
      : DetailWindow(*form, parent), owned_(std::move(form)) {
    auto* trees = new QHBoxLayout;
    sst1_ = new DragTreeView(owned_->sst1, this);
    sst2_ = new DragTreeView(owned_->sst2, this);
    trees->addWidget(sst1_);
    trees->addWidget(sst2_);
    if (auto* all = qobject_cast<QVBoxLayout*>(layout())) all->insertLayout(1, trees, 1);
    resize(720, 560);
    owned_->showMenu = [this] { PopUp(); };
    // Detaches before closing, so that nothing in the window reaches for the form while the
    // windows close.
    owned_->closeWindow = [this] {
      Detach();
      if (QWidget* sub = parentWidget()) sub->close();
      close();
    };
    onDetach = [this] {
      if (owned_) owned_->showMenu = nullptr;
      sst1_->Forget();
      sst2_->Forget();
    };
  }
  // owned_ is destroyed before the base class part, so the links must be cut here while the form
  // still exists.
  ~frmOfferGroups() override { Detach(); }
  frmOfferGroupsForm& OfferGroups() { return *owned_; }

 private:
  void PopUp() {
    PopUpToolMenu(this, owned_->sstb, [this](const std::string& id) {
      // A tool chosen once the window has detached is dropped.
      if (!Detached()) owned_->MenuToolChosen(id);
    });
  }
  std::unique_ptr<frmOfferGroupsForm> owned_;
  DragTreeView* sst1_ = nullptr;
  DragTreeView* sst2_ = nullptr;
};

}  // namespace

QWidget* MakeOffersForm(const std::string& name, QWidget* mainWindow) {
  if (name != "frmOfferGroups") return nullptr;
  auto* w = new frmOfferGroups(std::make_unique<frmOfferGroupsForm>(), mainWindow);
  // Closing the window deletes it, and the form it owns goes with it.
  w->setAttribute(Qt::WA_DeleteOnClose);
  return w;
}

bool OfferGroupsFromScanner(QWidget* form, const std::string& code) {
  auto* w = dynamic_cast<frmOfferGroups*>(form);
  // A null form, a window of another class and a detached window all give false.
  if (!w || w->Detached()) return false;
  w->OfferGroups().FromScanner(code);
  return true;
}

void InstallOffersWindows(QWidget*) {
  SetDetailWindowMaker("frmLoyalty5", DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
  SetDetailWindowMaker("frmMMPlus", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         // The cast is unchecked, so this maker may only be registered for forms
                         // that really are frmMMPlusForm.
                         return new frmMMPlus(static_cast<frmMMPlusForm&>(f));
                       }));
}

}  // namespace brenlo::manager
