// The PLU modifiers' editor.
#include "manager/catalogue/clsModifier.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Edits the rows of table PLUModifiers through a grid adapter and a detail form. The form shows
// one row by its ModNo, and a new row is started once a free number has been given. The multiplier
// can be typed or stepped with the arrows, and UpdateCheck passes it through MultValid before a
// save, so a text that is no number above 0 is refused with a message.
frmModifierForm::frmModifierForm()
    : DetailForm("frmModifier", "PLU Modifiers"),
      labModNo(AddLabel("labModNo", "Modifier:")),
      txtName(AddText("txtName", "Description:", 40)),
      txtMult(AddText("txtMult", "Multiplier:", 0)),
      updMult(Add(ControlKind::UpDown, "updMult", "")) {
  width = 5000;
  height = 3000;
  AddCommandBar();
  txtMult.text = "1.0";
  txtMult.decimalOnly = true;
  txtMult.format = "0.00";
  // The sign of delta alone counts: a delta of 3 still raises the multiplier by a single 0.05.
  updMult.onArrow = [this](int delta) { MultStep(delta > 0 ? 0.05f : -0.05f); };
}

std::string frmModifierForm::RowSource(ado::Recordset& rs) {
  modNo_ = static_cast<int16_t>(rs.Get("ModNo").AsI4());
  return "SELECT * FROM PLUModifiers WHERE ModNo=" + std::to_string(modNo_);
}

void frmModifierForm::BindControls() {
  binder.Bind(labModNo, "ModNo");
  binder.Bind(txtName, "Name");
  binder.Bind(txtMult, "Mult");
}

int16_t frmModifierForm::AskNewModNo() {
  return AskFreeNumber("Enter Modifier Number", 1, "SELECT [Name] FROM PLUModifiers WHERE ModNo=?", "Modifier");
}

void frmModifierForm::CmdNew() {
  if (!ConfirmRowSave()) return;
  const int16_t n = AskNewModNo();
  if (n == 0) return;
  modNo_ = n;
  StartNumberedRow(n, "ModNo");
}

bool frmModifierForm::MultValid() {
  // The whole text must be the number: a text after it would not reach the column anyway.
  const std::string t(brenlo::text::TrimBlanks(txtMult.text));
  double value = 0;
  if (!t.empty() && brenlo::text::ParseDouble(t, value) && value > 0) return true;
  Prompt().Box("Invalid multiplier value\r\nMust be greater than 0", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void frmModifierForm::MultStep(float step) {
  const std::string t(brenlo::text::TrimBlanks(txtMult.text));
  double read = 0;
  // A blank or unreadable text counts as 0, so the up arrow then gives 0.05 and the down arrow
  // changes nothing.
  const float now = !t.empty() && brenlo::text::ParseDouble(t, read) ? static_cast<float>(read) : 0.0f;
  const float sum = now + step;
  // From 1.00 the down arrow gives 0.95; from 0.05 the sum is 0 and the text stays.
  if (sum > 0.0f) txtMult.UserText(brenlo::text::Format("%.2f", static_cast<double>(sum)));
}

clsModifier::clsModifier() : clsCatalogueAdapter(*FindCatalogueMember("clsModifier")) {}

void clsModifier::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM PLUModifiers", 1);
  LoadList("SELECT * FROM PLUModifiers ORDER BY ModNo");
}

void clsModifier::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "ModNo");
  try {
    f->GridColumnCaption(0, "ModNo", "Modifier");
  } catch (const std::exception&) {
  }
}

}  // namespace brenlo::manager
