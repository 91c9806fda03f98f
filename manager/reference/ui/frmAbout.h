// The about box: the product's name with the manager's short name and the manager's version.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace brenlo::manager {

class frmAbout : public QDialog {
 public:
  explicit frmAbout(QWidget* parent = nullptr);
  QLabel* lab1;
  QLabel* lab2;
  QPushButton* cmdOK;
};

}  // namespace brenlo::manager
