// The scanner's settings dialog: enable and port; OK saves both and sets the port up again.
#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace brenlo::manager {

class frmToolsScanner : public QDialog {
 public:
  explicit frmToolsScanner(std::function<void()> scannerInit, QWidget* parent = nullptr);
  QCheckBox* chkEnable;
  QLineEdit* txtPort;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
};

}  // namespace brenlo::manager
