// The allergens behind the tills' allergy warnings: table Allergies (key AllergyCode, library table
// 37, "\QuilAllergies.SQL"), codes above 0 listed, and the detail form frmAllergies (codes of up to
// two digits).
#pragma once
#include "manager/tableplan/TablePlanFamily.h"

namespace brenlo::manager {

class frmAllergiesForm : public NumberKeyedForm {
 public:
  frmAllergiesForm();
  BoundControl& labAllergyCode;
  BoundControl& txtDescription;

 protected:
  void BindControls() override;
  void CmdNew() override {
    NewByNumber("Enter Allergy code", 2, "SELECT [Description] FROM Allergies WHERE AllergyCode=?", "Allergy");
  }
};

class clsAllergies : public clsTablePlanAdapter {
 public:
  clsAllergies() : clsTablePlanAdapter("clsAllergies") {}
  frmAllergiesForm& Allergies() { return static_cast<frmAllergiesForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmAllergiesForm>(); }
  std::string ListQuery() const override {
    return "SELECT * FROM Allergies WHERE AllergyCode>0 ORDER BY AllergyCode";
  }
};

}  // namespace brenlo::manager
