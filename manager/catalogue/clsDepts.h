// The departments' editor: the adapter of table Depts (key DptNo, library table 13, "\QuilDepts.SQL")
// and its detail form frmDept (numbers 1 to 999 chosen from the free ones, the group list, the
// tickets modes and the specimen product of learn mode).
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmDeptForm : public DetailForm {
 public:
  frmDeptForm();
  BoundControl& dcDptNo;
  BoundControl& dcGroup;
  BoundControl& labGrpNo;
  BoundControl& txtName;
  BoundControl& chkQtyDP;
  BoundControl& chkValNeg;
  BoundControl& chkNonTurnover;
  BoundControl& dcTicketsMode;
  BoundControl& txtTickets;
  BoundControl& txtSpecimenLearnPLU;
  BoundControl& labSpecimenLearnPLU;
  FormTimer Timer1;
  // True when the new row's number is free; else says which department has it.
  bool DeptNewCheck();
  // Every number 1 to 999 no department uses, ascending.
  static std::vector<int32_t> FreeNumbers();
  int16_t GroupNo() const { return groupNo_; }
  int16_t DeptNo() const { return deptNo_; }

 protected:
  std::string TableName() const override { return "Depts"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  void NewDefaults(ado::Recordset& rs) override;
  bool UpdateCheck() override;
  void AfterUpdate() override;
  void SetKeyEditable(bool on) override { dcDptNo.enabled = on; }
  bool AskOnUnload() override;

 private:
  void NumberChanged();
  void SpecimenChanged();
  void SpecimenLookUp();
  int16_t groupNo_ = 0, deptNo_ = 0;
};

class clsDepts : public clsCatalogueAdapter {
 public:
  clsDepts();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // A row added in the main grid: the number after the highest (department 0 counts) and the lowest
  // group above 0 (1 when none); the other columns take their table defaults when the row is written.
  void AfterInsert(GridRow* row) override;
  // A row typed in the main grid is written only as the window would write it: its group one that
  // exists (above 0) and a name; a new row's name typed, not left to the table's default. A refusal
  // says why and writes nothing.
  void BeforeRowUpdate(GridRow* row, int& cancel) override;
  frmDeptForm& Dept() { return static_cast<frmDeptForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmDeptForm>(); }
};

// A whole number typed into a box: false when the text is not one that fits 64 bits.
bool ParseWholeNumber(const std::string& text, int64_t& out);

}  // namespace brenlo::manager
