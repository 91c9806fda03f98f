// The allergens' editor.
#include "manager/tableplan/clsAllergies.h"

namespace brenlo::manager {

frmAllergiesForm::frmAllergiesForm()
    : NumberKeyedForm("frmAllergies", "Allergies", "Allergies", "AllergyCode"),
      labAllergyCode(AddLabel("labAllergyCode", "Allergy Code:")),
      txtDescription(AddText("txtDescription", "Description", 40)) {
  width = 6000;
  height = 2600;
  AddCommandBar();
}

void frmAllergiesForm::BindControls() {
  // The code is bound to a label, so it cannot be typed over here; a new row gets its code from
  // the number dialog in CmdNew.
  binder.Bind(labAllergyCode, "AllergyCode");
  binder.Bind(txtDescription, "Description");
}

}  // namespace brenlo::manager
