// The PLU modifiers' editor: the adapter of table PLUModifiers (key ModNo, library table 19,
// "\QuilPLUModifiers.SQL") and its detail form frmModifier (a new modifier's one-digit number asked
// and checked; the multiplier stepped by 0.05 and kept above 0).
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmModifierForm : public DetailForm {
 public:
  frmModifierForm();
  BoundControl& labModNo;
  BoundControl& txtName;
  BoundControl& txtMult;
  BoundControl& updMult;
  // Asks the new modifier's number (one digit); 0 when cancelled, empty or taken (then said so).
  int16_t AskNewModNo();
  // True when the multiplier is a number above 0; else says so.
  bool MultValid();
  // The multiplier plus step in single precision, shown "0.00" when the sum is above 0 (else kept).
  void MultStep(float step);
  int16_t ModNo() const { return modNo_; }

 protected:
  std::string TableName() const override { return "PLUModifiers"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  bool UpdateCheck() override { return MultValid(); }
  bool CountsRowsOnDelete() const override { return false; }

 private:
  int16_t modNo_ = 0;
};

class clsModifier : public clsCatalogueAdapter {
 public:
  clsModifier();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  frmModifierForm& Modifier() { return static_cast<frmModifierForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmModifierForm>(); }
};

}  // namespace brenlo::manager
