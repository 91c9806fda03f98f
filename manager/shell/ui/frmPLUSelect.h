// The product picker: a tree of categories with their products; the current PLU in bold.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <string>

namespace brenlo::manager {

class frmPLUSelect : public QDialog {
 public:
  frmPLUSelect();
  std::string Plu;
  bool bOK = false;
  QTreeWidget* tvwKeys;
  QLabel* labItemKey;
  QPushButton* sscClose;
  QPushButton* sscCancel;
  void LoadTree();
  // The node that bears a key (null when none).
  QTreeWidgetItem* Node(const std::string& key) const;
  void Accept();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::string selectedKey_;
  bool loaded_ = false;
};

}  // namespace brenlo::manager
