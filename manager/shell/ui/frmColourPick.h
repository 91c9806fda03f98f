// The colour picker: the 64 numbered swatches of the colour table, laid out in twips as computed from
// the frame's size and the screen's twips per pixel; OK, and Set Transparent where allowed.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace brenlo::manager {

class frmColourPick : public QDialog {
 public:
  frmColourPick();
  std::string sTitle;
  bool bAllowTransparent = false;
  int16_t iSel = 0;
  bool bSelected = false;
  QWidget* fmeCol;
  QLabel* labCol[65];
  QLabel* labH[10];
  QLabel* labV[7];
  QPushButton* sscOK;
  QPushButton* sscTransparent;
  void Select(int n);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  static int32_t m_colours(int n);
  bool accepted_ = false;
};

// Installs the picker dialog as the editors' colour picker (shown modally, one dialog kept).
void InstallColourPicker();

}  // namespace brenlo::manager
