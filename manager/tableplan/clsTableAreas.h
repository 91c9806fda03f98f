// The table areas: table TableAreas (key AreaID, library table 36, "\QuilTableAreas.SQL"), area 1
// always there, and the detail form frmTableAreas (numbers 1 to 99, the table-number tests, the
// new-table macro, the nine kitchen printers).
#pragma once
#include "manager/tableplan/TablePlanFamily.h"

namespace brenlo::manager {

class frmTableAreasForm : public NumberKeyedForm {
 public:
  frmTableAreasForm();
  BoundControl& labAreaID;
  BoundControl& txtAreaName;
  BoundControl& txtTblnoLo;
  BoundControl& txtTblnoHi;
  BoundControl& dcTableOpenMacro;
  BoundControl& chkAutoTabsOnly;
  BoundControl* chkKPEnable[9] = {};
  BoundControl& chkSuppressCovers;
  // The record's table numbers: 1 or more, "to" not below "from", both 16-bit numbers; else a box says
  // which and the record is not saved.
  bool TableNumbersValid();
  void AskNewAreaNumber() { NewByNumber("Enter Area Number (1-99)", 2, kNameQuery, "Area"); }

 protected:
  void BindControls() override;
  void CmdNew() override { AskNewAreaNumber(); }
  bool UpdateCheck() override { return TableNumbersValid(); }

 private:
  static constexpr const char* kNameQuery = "SELECT [AreaName] FROM [TableAreas] WHERE [AreaID]=?";
};

class clsTableAreas : public clsTablePlanAdapter {
 public:
  clsTableAreas() : clsTablePlanAdapter("clsTableAreas") {}
  frmTableAreasForm& Areas() { return static_cast<frmTableAreasForm&>(Form()); }
  void DetailShow(ado::Recordset& rs) override;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmTableAreasForm>(); }
  std::string ListQuery() const override { return "SELECT * FROM TableAreas ORDER BY AreaID"; }
  int16_t FirstRow() const override { return 1; }
  std::vector<std::pair<const char*, const char*>> Captions() const override;
};

// The detail of an adapter whose form opens no new row without one: the save question of the row
// shown, and nothing more.
void DetailShowRowOnly(clsCatalogueAdapter& adapter, ado::Recordset& rs);

}  // namespace brenlo::manager
