// The window of a detail form's date picker: a date box with its popup calendar over the form's
// DatePicker.
#pragma once
#include <QDateEdit>

#include "manager/shell/core/DatePicker.h"

namespace brenlo::manager {

class DatePickerEdit : public QDateEdit {
 public:
  DatePickerEdit(DatePicker& picker, QWidget* parent);
  ~DatePickerEdit() override;
  void ShowDate();
  // Lets go of the picker (its form goes): the box keeps its date and takes no input.
  void Forget();

 private:
  DatePicker* picker_;
};

}  // namespace brenlo::manager
