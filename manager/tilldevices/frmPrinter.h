// The printer editor: one printer of one till (a row of Printers keyed by till and name), its
// interface and port, paper, image use, alternate printer and alias, with the five commands. The
// port the tills use is composed from the interface and channel, or is the printer's IP address.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmPrinterForm : public DetailForm {
 public:
  frmPrinterForm();
  BoundControl& labTillNo;
  BoundControl& dcInterface;
  BoundControl& labPortIP;
  BoundControl& labPort;
  BoundControl& dcChan;
  BoundControl& mskIPAddr;
  BoundControl& labFlow;
  BoundControl& dcFlow;
  BoundControl& txtTopMrg;
  BoundControl& txtLinPP;
  BoundControl* OptActive[2] = {};   // 0 "Off", 1 "On"
  BoundControl& dcUseImage;
  BoundControl& chkAlternateEnable;
  BoundControl& txtAlternateTill;
  BoundControl& dcAlternate;
  BoundControl& txtPrinterAlias;
  BoundControl& dcName;
  BoundControl& dcType;
  int16_t tillNo = 0;
  std::string loadedName;

  // The controls that follow the interface; the port the tills read, composed before a save; whether
  // the chosen name may be saved for this till (a new name must be free).
  void InterfaceRules();
  void PortSet();
  bool NameCheck();

 protected:
  std::string TableName() const override { return "Printers"; }
  std::string RowSource(ado::Recordset& rs) override;
  std::string EmptySource() const override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdCancel() override;
  void CmdDelete() override;
  void CmdRestore() override;
  UnloadAnswer OwnUnloadQuestion() override;

 private:
  int32_t Link() const;
};

}  // namespace brenlo::manager
