// The key macros' editor.
#include "manager/catalogue/clsMacros.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

using ado::Variant;

// Edits the rows of table Macros through a grid adapter and a detail form that the adapter makes.
// A row reaches the form through RowSource, which notes the row's number and answers with the
// query for that one row, and BindControls ties the controls to its columns. A new row has its
// number asked for and checked before it is started. The reference window belongs to the form,
// which hides it when it unloads or is destroyed.
frmMacroForm::frmMacroForm()
    : DetailForm("frmMacro", "Macros"),
      labMacNo(AddLabel("labMacNo", "Macro No:")),
      txtDescription(AddText("txtDescription", "Description:", 50)),
      txtMacText(AddText("txtMacText", "Macro data:", 100)),
      cmdHelp(AddButton("cmdHelp", "Help...")) {
  width = 7200;
  height = 3000;
  AddCommandBar();
  cmdHelp.onClick = [this] { ShowHelp(); };
}

frmMacroForm::~frmMacroForm() { HideHelp(); }

std::string frmMacroForm::RowSource(ado::Recordset& rs) {
  macNo_ = static_cast<int16_t>(rs.Get("MacNo").AsI4());
  return "SELECT * FROM Macros WHERE MacNo=" + std::to_string(macNo_);
}

void frmMacroForm::BindControls() {
  binder.Bind(labMacNo, "MacNo");
  binder.Bind(txtMacText, "MacText");
  binder.Bind(txtDescription, "Description");
}

int16_t frmMacroForm::AskNewMacNo() {
  return AskFreeNumber("Enter Macro Number", 4, "SELECT [Description] FROM Macros WHERE MacNo=?", "Macro");
}

void frmMacroForm::CmdNew() {
  // Asked before the number, so a refused save leaves the shown row and macNo_ as they were.
  if (!ConfirmRowSave()) return;
  const int16_t n = AskNewMacNo();
  if (n == 0) return;
  macNo_ = n;
  StartNumberedRow(n, "MacNo");
}

void frmMacroForm::ShowHelp() {
  if (!help_) help_ = std::make_unique<frmMacHelpForm>();
  help_->placeTop = height / 2;   // the macro window stands at the top of the work area
  ShowDetailWindow(*help_, true);
}

void frmMacroForm::HideHelp() {
  // Hidden but not destroyed, so the next ShowHelp shows the same window again.
  if (help_) ShowDetailWindow(*help_, false);
}

DetailForm::UnloadAnswer frmMacroForm::OwnUnloadQuestion() {
  HideHelp();
  return kAskRow;
}

clsMacros::clsMacros() : clsCatalogueAdapter(*FindCatalogueMember("clsMacros")) {}

void clsMacros::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM Macros", 1);
  LoadList("SELECT * FROM Macros ORDER BY MacNo");
}

void clsMacros::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"MacNo", "Macro"}, {"MacText", "Data"}}) {
    // Guarded column by column: a grid without MacText still gets its MacNo caption and its key
    // column.
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "MacNo");
}

void clsMacros::AfterInsert(GridRow* row) {
  if (!row) return;
  if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
  if (!row->keys.empty()) row->SetCell(row->keys[0], Variant::FromI4(1));
}

}  // namespace brenlo::manager
