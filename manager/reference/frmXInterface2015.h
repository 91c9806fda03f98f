// The external interface settings editor: the columns of the system settings row (CfgSys) by which the
// tills talk to the outside, on six pages: the card terminal ("EFT"), the cash response export
// ("CashRSP"), the hotel systems (one kind of four), the kitchen monitor with each analysis category's
// course, the loyalty host and the remote FTP server. The controls follow the stored type of each
// interface; Update writes the row, scripted by the adapter as SQL text in "\QuilCfgSys.SQL".
#pragma once
#include <cstdint>
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

// What the card interface type makes of the EFT page.
struct EftTypeRules {
  bool feaVisible, portVisible, commideaVisible, commideaEnabled, billManagerVisible, ingenicoVisible, cashbackEnabled;
  const char* defaultFolder;   // the request folder given to an empty box ("" none)
};
EftTypeRules EftTypeRulesFor(int type);
// The 99 course codes of KSAnalysis ("0", "S", "M", "D") from the course table (entries 1 to 99).
std::string KSAnalysisText(const int16_t courses[101]);

class frmXInterface2015Form : public DetailForm {
 public:
  frmXInterface2015Form();
  std::string sInitialTab;   // the key of the page to show once a row is loaded
  bool bInitOn = false;      // set while a row is loaded
  int16_t Courses[101] = {};
  static const char* const kCourseNames[4];

  // The EFT page's layout for a type, and the Commidea group's state.
  void EftTypeLayout(int type);
  void EftCommideaEnable(bool enable);
  void GratMaxStep(double step);
  // The visibility that follows the stored values (after loading and Restore).
  void StateRefresh();
  void HotelTypeApply();
  // The derived columns before Update: KSAnalysis, and the cash response folder over FTP.
  void SavePrepare();
  // The page of a key ("Eft", "CashRsp", "KScreen", "Loyalty"); -1 none.
  static int PageOfKey(const std::string& key);

 protected:
  std::string TableName() const override { return "CfgSys"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdUpdate() override;
  void CmdRestore() override;
  void CmdCancel() override;
  bool CountsRowsOnDelete() const override { return false; }

 private:
  BoundControl& C(const std::string& name, int index = -1) const { return *Control(name, index); }
  BoundControl& On(BoundControl& c, const char* page, const char* frame = "");
  void UpDown(const char* name, const char* box, const char* page, int lo, int hi, const char* frame = "");
  int32_t RowI4(const char* column) const;
  void PutIfChanged(const char* column, int32_t value);
  void EftTypeChanged();
  void CashRspUseFtpClicked();
  void CashRspVersChanged();
  void RemoteProtocolClicked();
  void KitchenMonitorShow();
  void CourseClicked();
  void LoyTypeChanged();
  int loyTypeShown_ = -1;
};

}  // namespace brenlo::manager
