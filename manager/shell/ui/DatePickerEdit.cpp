// The window of a date picker.
#include "manager/shell/ui/DatePickerEdit.h"

#include <QSignalBlocker>

#include "manager/shell/ui/FormBase.h"

namespace brenlo::manager {

DatePickerEdit::DatePickerEdit(DatePicker& picker, QWidget* parent) : QDateEdit(parent), picker_(&picker) {
  Kind(this, "DTPicker", QString::fromStdString(picker.name), picker.index);
  setCalendarPopup(true);
  setDisplayFormat("dd/MM/yyyy");
  QObject::connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
    // A date the picker refuses is replaced by the one it still holds.
    if (picker_ && !picker_->UserDate(d.year(), d.month(), d.day())) ShowDate();
  });
  picker_->repaint = [this] { ShowDate(); };
  ShowDate();
}

DatePickerEdit::~DatePickerEdit() { Forget(); }

// The picker's repaint captures this box, so it must be cleared before the box goes. A second call
// finds no picker and does nothing.
void DatePickerEdit::Forget() {
  if (picker_) picker_->repaint = nullptr;
  picker_ = nullptr;
}

void DatePickerEdit::ShowDate() {
  if (!picker_) return;
  // Without the blocker setDate would send the picker's own date back to it as user input.
  QSignalBlocker block(this);
  setDate(QDate(picker_->Year(), picker_->Month(), picker_->Day()));
  setEnabled(picker_->enabled);
}

}  // namespace brenlo::manager
