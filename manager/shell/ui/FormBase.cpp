// Detail-form routines and the small dialogs.
#include "manager/shell/ui/FormBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include <vector>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/ui/MainGridView.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Gives forms their place and size in twips over Qt's pixels, and holds the routines and small
// dialogs that detail forms share. Kind stamps a widget with its kind, name, index and tag;
// Control and the permission routines find widgets by these marks, so a control must be stamped
// before they run. Both permission routines go through OverControls, which hands plain records to
// the core routines and copies the enabled state back. The number dialogs leave their answer in
// public fields, read after the modal loop ends.
long FormBase::Left() const { return static_cast<long>(x()) * TwipsPerPixel(); }
long FormBase::Top() const { return static_cast<long>(y()) * TwipsPerPixel(); }
long FormBase::Width() const { return static_cast<long>(width()) * TwipsPerPixel(); }
long FormBase::Height() const { return static_cast<long>(height()) * TwipsPerPixel(); }
// Rounds toward zero to whole pixels, so a value may not read back the same: at 15 twips a pixel,
// 100 becomes 6 pixels and Left then gives 90.
void FormBase::SetLeft(long t) { move(static_cast<int>(t / TwipsPerPixel()), y()); }
void FormBase::SetTop(long t) { move(x(), static_cast<int>(t / TwipsPerPixel())); }
void FormBase::SetWidth(long t) { resize(static_cast<int>(t / TwipsPerPixel()), height()); }
void FormBase::SetHeight(long t) { resize(width(), static_cast<int>(t / TwipsPerPixel())); }

// Searches all descendants. A negative index takes the first widget of the name; one without an
// "index" property reads as 0 and so matches index 0.
QWidget* FormBase::Control(const QString& name, int index) const {
  for (QWidget* w : findChildren<QWidget*>(name))
    if (index < 0 || w->property("index").toInt() == index) return w;
  return nullptr;
}

QWidget* ShowSingleForm(QPointer<QWidget>& shown, const std::function<QWidget*()>& make, bool show, QWidget* workArea) {
  if (!show) {
    if (shown) {
      // The parent, the frame that a QMdiArea puts around the window, is fetched before the
      // delete, as it cannot be asked for afterwards; the emptied frame is then closed.
      QWidget* sub = shown->parentWidget();
      delete shown.data();
      if (sub) sub->close();
    }
    return nullptr;
  }
  // The QPointer turns null by itself when the window is destroyed elsewhere, so the next show
  // makes a new one; a window still there is returned as it is.
  if (!shown) {
    shown = make();
    if (auto* mdi = qobject_cast<QMdiArea*>(workArea)) mdi->addSubWindow(shown)->show();
    else shown->show();
  }
  return shown;
}

QWidget* Kind(QWidget* w, const char* kind, const QString& name, int index, const QString& tag) {
  w->setProperty("controlKind", kind);
  w->setObjectName(name);
  // A negative index or an empty tag leaves the property unset.
  if (index >= 0) w->setProperty("index", index);
  if (!tag.isEmpty()) w->setProperty("tag", tag);
  return w;
}

namespace {

// The form's controls as the permission routines see them, applied back after the routine.
void OverControls(QWidget* form, const std::function<void(std::vector<FormControl*>&)>& routine) {
  std::vector<QWidget*> widgets;
  std::vector<FormControl> controls;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    QVariant kind = w->property("controlKind");
    // Widgets without a kind, such as the inner parts of Qt's own controls, are left out and keep
    // their state.
    if (!kind.isValid()) continue;
    widgets.push_back(w);
    controls.push_back({kind.toString().toStdString(), w->objectName().toStdString(), w->property("tag").toString().toStdString(),
                        w->isEnabled()});
  }
  std::vector<FormControl*> ptrs;
  // Pointers are taken only once the vector is full, because its growth would move the records.
  for (FormControl& c : controls) ptrs.push_back(&c);
  routine(ptrs);
  // Goes by position in widgets and controls, which were filled in step, so it does not matter if
  // the routine reorders its list of pointers. Only the enabled state is copied back.
  for (size_t i = 0; i < widgets.size(); ++i) widgets[i]->setEnabled(controls[i].enabled);
}

}  // namespace

void EnableEditControls(QWidget* form, bool enabled) {
  // The call with a vector picks the core overload of the same name, not this function.
  OverControls(form, [enabled](std::vector<FormControl*>& c) { brenlo::manager::EnableEditControls(c, enabled); });
}

void ApplyEditPermissions(QWidget* form) {
  bool e, a, d;
  CurrentEditRights(e, a, d);
  OverControls(form, [&](std::vector<FormControl*>& c) { brenlo::manager::ApplyEditPermissions(c, e, a, d); });
}

void KeepFormInsideMain(FormBase* form, long mainWidth) {
  // The core overload works out the new left edge in twips; SetLeft then rounds it to a pixel.
  form->SetLeft(brenlo::manager::KeepFormInsideMain(form->Left(), form->Width(), mainWidth));
}

void CenterForm(QWidget* form) {
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect r = s->geometry();
    // On a 1920 by 1080 screen a 400 by 300 form goes to 760, 390. Without a screen the form stays
    // where it is.
    form->move((r.width() - form->width()) / 2, (r.height() - form->height()) / 2);
  }
}

// The pattern must match the whole text, so pasted text with other characters is refused too; an
// empty box passes. The box owns the validator.
void KeyDigitsOnly(QLineEdit* box) { box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), box)); }
// Filters characters, not the number's form: "1.2.3" passes as well.
void KeyDecimalOnly(QLineEdit* box) { box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), box)); }

frmEnterNo::frmEnterNo() {
  setObjectName("frmEnterNo");
  setWindowTitle("Enter List Number");
  setModal(true);
  txtNo = new QLineEdit(this);
  txtNo->setObjectName("txtNo");
  KeyDigitsOnly(txtNo);
  sscOK = new QPushButton("&OK", this);
  sscOK->setObjectName("sscOK");
  sscOK->setDefault(true);
  sscCancel = new QPushButton("&Cancel", this);
  sscCancel->setObjectName("sscCancel");
  auto* l = new QVBoxLayout(this);
  l->addWidget(txtNo);
  auto* b = new QHBoxLayout;
  b->addWidget(sscOK);
  b->addWidget(sscCancel);
  l->addLayout(b);
  QObject::connect(sscOK, &QPushButton::clicked, this, [this] {
    EntryNo = ParseEntryNo(txtNo->text().toStdString());
    accept();
  });
  QObject::connect(sscCancel, &QPushButton::clicked, this, [this] {
    // AskRecordNumber returns EntryNo and not the result of exec, so the Cancel button writes 0
    // over a number left from an earlier use.
    EntryNo = 0;
    reject();
  });
  CenterForm(this);
}

int16_t AskRecordNumber(const std::string& caption, int maxLength) {
  static frmEnterNo* shared = nullptr;
  // Made on first use and kept from then on, so caption, length limit and text are set anew at
  // each call.
  if (!shared) shared = new frmEnterNo;
  shared->setWindowTitle(QString::fromStdString(caption));
  shared->txtNo->setMaxLength(maxLength);
  shared->txtNo->clear();
  shared->exec();
  return shared->EntryNo;
}

frmEnterList::frmEnterList() {
  setObjectName("frmEnterList");
  setWindowTitle("Enter or select an unused list number");
  setModal(true);
  txtListNo = new QLineEdit(this);
  txtListNo->setObjectName("txtListNo");
  KeyDigitsOnly(txtListNo);
  dlLists = new QListWidget(this);
  dlLists->setObjectName("dlLists");
  for (const auto& [n, desc] : EnterListRows()) {
    auto* item = new QListWidgetItem(QString::fromStdString(brenlo::text::Cp1252ToUtf8(desc)), dlLists);
    // The number is kept beside the text, so choosing a row needs no parsing of the description.
    item->setData(Qt::UserRole, n);
  }
  OKButton = new QPushButton("OK", this);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton("Cancel", this);
  CancelButton->setObjectName("CancelButton");
  auto* l = new QVBoxLayout(this);
  l->addWidget(txtListNo);
  l->addWidget(dlLists);
  auto* b = new QHBoxLayout;
  b->addWidget(OKButton);
  b->addWidget(CancelButton);
  l->addLayout(b);
  QObject::connect(dlLists, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // A chosen row only fills the text box, so OK reads its number from one place, typed or
    // picked. The item is null when no row is current.
    if (item) txtListNo->setText(QString::number(item->data(Qt::UserRole).toInt()));
  });
  QObject::connect(OKButton, &QPushButton::clicked, this, [this] {
    Cancelled = false;
    Result = ParseEntryNo(txtListNo->text().toStdString());
    accept();
  });
  QObject::connect(CancelButton, &QPushButton::clicked, this, [this] {
    // Cancelled tells a press of Cancel apart from an entry that itself gives 0.
    Cancelled = true;
    Result = 0;
    reject();
  });
}

clsCursorBusy::clsCursorBusy() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Lets the new cursor appear before the long work blocks the event loop. Other pending events
  // run here too, so handlers may be entered from this constructor.
  QCoreApplication::processEvents();
}

// Takes down the whole stack of override cursors: with two nested objects the inner one removes
// both, and the outer one finds nothing left to restore.
clsCursorBusy::~clsCursorBusy() {
  // Nested busy cursors: the inner one's end already shows the normal pointer.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace brenlo::manager
