// The key macros' editor: the adapter of table Macros (key MacNo, library table 24,
// "\QuilMacros.SQL") and its detail form frmMacro (a new macro's number asked and checked; the
// description and the macro text as typed; "Help..." opens the macro language's reference).
#pragma once
#include <memory>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/catalogue/frmMacHelp.h"

namespace brenlo::manager {

class frmMacroForm : public DetailForm {
 public:
  frmMacroForm();
  ~frmMacroForm() override;
  BoundControl& labMacNo;
  BoundControl& txtDescription;
  BoundControl& txtMacText;
  BoundControl& cmdHelp;
  // Asks the new macro's number (four digits); 0 when cancelled, empty or taken (then said so).
  int16_t AskNewMacNo();
  // The reference window, made by the first "Help..." (null before).
  frmMacHelpForm* Help() const { return help_.get(); }
  int16_t MacNo() const { return macNo_; }

 protected:
  std::string TableName() const override { return "Macros"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  bool CountsRowsOnDelete() const override { return false; }
  // The reference goes first, whatever the answer to the save question.
  UnloadAnswer OwnUnloadQuestion() override;
  void OnUnload() override { HideHelp(); }

 private:
  void ShowHelp();
  void HideHelp();
  std::unique_ptr<frmMacHelpForm> help_;
  int16_t macNo_ = 0;
};

class clsMacros : public clsCatalogueAdapter {
 public:
  clsMacros();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // A row added in the main grid starts as macro 1 (the user may change it before it is saved).
  void AfterInsert(GridRow* row) override;
  frmMacroForm& Macro() { return static_cast<frmMacroForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmMacroForm>(); }
};

}  // namespace brenlo::manager
