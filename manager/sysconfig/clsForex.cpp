// The foreign currencies' editor.
#include "manager/sysconfig/clsForex.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// Reference members are initialised in the order the header declares them, not in the order of
// this list, so moving a declaration there also changes the order in which the controls are added.
frmForexForm::frmForexForm()
    : DetailForm("frmForex", "Currencies"),
      labForexNo(AddLabel("labForexNo", "Currency No:")),
      txtDescription(AddText("txtDescription", "Description:", 20)),
      txtSymbol(AddText("txtSymbol", "Symbol:", 4)),
      txtDP(AddText("txtDP", "Decimal places:", 1)),
      chkEntryNoDP(AddCheck("chkEntryNoDP", "Amount entry without point")),
      txtToPound(AddText("txtToPound", "Units per main currency:", 10)) {
  width = 6000;
  height = 2900;
  AddCommandBar();
  txtDP.digitsOnly = true;
  txtDP.writeThrough = true;
  txtDP.stepMin = 0;
  txtDP.stepMax = 6;
  txtToPound.decimalOnly = true;
}

// The key is taken from the row handed in and kept in forexNo_. It is a whole number by the time
// it joins the SQL text, so it needs no quoting.
std::string frmForexForm::RowSource(ado::Recordset& rs) {
  forexNo_ = static_cast<int16_t>(rs.Get("ForexNo").AsI4());
  return "SELECT * FROM Forex WHERE ForexNo=" + std::to_string(forexNo_);
}

void frmForexForm::BindControls() {
  binder.Bind(labForexNo, "ForexNo");
  binder.Bind(txtDescription, "Description");
  binder.Bind(txtSymbol, "Symbol");
  binder.Bind(txtDP, "DP");
  binder.Bind(txtToPound, "toPound");
  binder.Bind(chkEntryNoDP, "EntryNoDP");
}

int16_t frmForexForm::AskNewForexNo() {
  return AskFreeNumber("Enter Currency Number", 3, "SELECT [Description] FROM Forex WHERE ForexNo=?", "Currency");
}

// Both early returns come before forexNo_ is touched, so a refused save or a 0 from the number
// prompt leaves the form on its old key.
void frmForexForm::CmdNew() {
  if (!ConfirmRowSave()) return;
  const int16_t n = AskNewForexNo();
  if (n == 0) return;
  forexNo_ = n;
  StartNumberedRow(n, "ForexNo");
}

clsForex::clsForex() : clsCatalogueAdapter(*FindSysConfigMember("clsForex")) {}

// The comparison with this matters: a filter that another adapter has installed since then stays
// in place.
clsForex::~clsForex() {
  // The grid keeps no filter of an adapter that has gone.
  if (MainFrame* f = Frame(); f && f->Grid().DataFilter() == this) f->Grid().RemoveDataFilter();
}

void clsForex::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->Grid().SetDataFilter(this);
  LoadList("SELECT * FROM Forex ORDER BY ForexNo");
}

void clsForex::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  // Each caption has its own try, so a failure on one column still lets the others and the key
  // column be set.
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"ForexNo", "No."}, {"toPound", "Rate"},
                                     {"EntryNoDP", "Entry without point"}}) {
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "ForexNo");
}

// With 12 as the highest stored number the new row gets 13. A failed read is logged and falls back
// to 999, as an empty table does.
void clsForex::AfterInsert(GridRow* row) {
  int32_t number = 999;
  try {
    const Variant top = SharedSql().QueryValue("SELECT ForexNo FROM Forex ORDER BY ForexNo DESC");
    if (!top.IsNull() && !top.IsEmpty()) number = top.AsI4() + 1;
  } catch (const std::exception& e) {
    LogPrintf("clsForex::AfterInsert: %s", e.what());
  }
  if (!row) return;
  if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
  if (!row->keys.empty()) row->SetCell(row->keys[0], Variant::FromI4(number));
}

// The rate is recognised by position, and the list comes from SELECT *, so a changed column order
// in the table would need a new number here. For example, 1.5 becomes "1.5000" and 1.23456 becomes
// "1.2346"; text that is no number is left as it is.
void clsForex::AfterGetValue(const GridCell* cell, ado::Variant& value) {
  if (!cell || cell->column != 4 || value.IsNull() || value.IsEmpty()) return;
  double rate = 0;
  try {
    if (value.Type() == brenlo::sql::VarType::Text) {
      if (!brenlo::text::ParseDouble(brenlo::text::TrimBlanks(value.RawText()), rate)) return;
    } else {
      rate = value.AsR8();
    }
  } catch (const std::exception&) {
    return;
  }
  value = Variant::FromText(brenlo::text::Format("%.4f", rate));
}

}  // namespace brenlo::manager
