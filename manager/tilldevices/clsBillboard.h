// The billboard editor: the adapter over the till rows (CfgTills, changes as SQL text into
// "\QuilBillboard.SQL") and its detail form frmBillboard, which chooses for the logged-off, trading
// and payment states of a till's second screen a layout and the content of each of its areas.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

class frmBillboardForm : public DetailForm {
 public:
  frmBillboardForm();
  BoundControl& chkBBEnable;
  // The chosen layout of each state (0 to 2 logged off, 3 to 6 trading and payment).
  int16_t layoutLO = 0, layoutTR = 3, layoutPY = 3;
  // The caption of a content code ("????" for a code without one).
  static std::string ContentCaption(int code);
  // The content code an area button holds ("sscTR22"); -1 for a fixed 2-line display or no button.
  int AreaContent(const std::string& button) const;
  // Copies the chosen layouts and the contents of their areas into the row.
  void LayoutsToRecord();

 protected:
  std::string TableName() const override { return "CfgTills"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  void CmdUpdate() override;
  bool CountsRowsOnDelete() const override { return false; }
  UnloadAnswer OwnUnloadQuestion() override;
  void OnUnload() override { unloaded_ = true; }

 private:
  struct Area {
    BoundControl* button;
    int state;     // 0 logged off, 1 trading, 2 payment
    int layout;    // the layout code
    int area;      // 1 to 3
    bool fixed;    // the 2-line display
  };
  void ChooseLayout(int state, int16_t layout);
  void SetArea(Area& a, int code);
  std::vector<Area> areas_;
  std::map<std::string, int> content_;   // by button name
  bool unloaded_ = false;                 // asked once; the adapter's close asks no more
};

class clsBillboard : public clsCatalogueAdapter, public ISSUGDataFilter {
 public:
  clsBillboard();
  ~clsBillboard() override;
  // Till 1 made sure of (not scripted); the grid's filter (values pass unchanged); the till list.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  bool GridAllowed(int) override { return true; }
  frmBillboardForm& Billboard() { return static_cast<frmBillboardForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmBillboardForm>(); }
};

}  // namespace brenlo::manager
