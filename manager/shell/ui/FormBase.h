// Detail forms and dialogs of the manager: a widget with its place and size in twips, controls told
// apart by their property "controlKind" (not by Qt class) and grouped into control arrays by name,
// "index" and "tag"; the permission routines over such a form; the number dialogs and the busy cursor.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <string>

namespace brenlo::manager {

class FormBase : public QWidget {
 public:
  explicit FormBase(QWidget* parent = nullptr) : QWidget(parent) {}
  long Left() const;
  long Top() const;
  long Width() const;
  long Height() const;
  void SetLeft(long twips);
  void SetTop(long twips);
  void SetWidth(long twips);
  void SetHeight(long twips);
  // A control of a control array: objectName, "index".
  QWidget* Control(const QString& name, int index = -1) const;
};

// The one window of an editor: made by make on first show and put into the work area (a QMdiArea)
// or shown on its own; removed on hide. Returns the window while it is shown, else null.
QWidget* ShowSingleForm(QPointer<QWidget>& shown, const std::function<QWidget*()>& make, bool show, QWidget* workArea);

// Marks a widget's kind and its place in a control array.
QWidget* Kind(QWidget* w, const char* kind, const QString& name, int index = -1, const QString& tag = {});
void EnableEditControls(QWidget* form, bool enabled);
// Switches off what the logged-in user may not do on the current table's category.
void ApplyEditPermissions(QWidget* form);
// Moves a form (twips) left until it fits the main window's width.
void KeepFormInsideMain(FormBase* form, long mainWidthTwips);
void CenterForm(QWidget* form);
// The key filters as Qt validators of a line edit.
void KeyDigitsOnly(QLineEdit* box);
void KeyDecimalOnly(QLineEdit* box);

class frmEnterNo : public QDialog {
 public:
  frmEnterNo();
  int16_t EntryNo = 0;
  QLineEdit* txtNo;
  QPushButton* sscOK;
  QPushButton* sscCancel;
};
// Shows the one shared number dialog modally; its EntryNo.
int16_t AskRecordNumber(const std::string& caption, int maxLength);

class frmEnterList : public QDialog {
 public:
  frmEnterList();
  int16_t Result = 0;
  bool Cancelled = false;
  QLineEdit* txtListNo;
  QListWidget* dlLists;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

// The hourglass while a long handler runs.
class clsCursorBusy {
 public:
  clsCursorBusy();
  ~clsCursorBusy();
  clsCursorBusy(const clsCursorBusy&) = delete;
  clsCursorBusy& operator=(const clsCursorBusy&) = delete;
};

}  // namespace brenlo::manager
