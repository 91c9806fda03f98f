// The table areas' editor.
#include "manager/tableplan/clsTableAreas.h"

#include <limits>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

using ado::Variant;

namespace {
// A record value as a 16-bit number; false when it is none (NULL, text, out of range).
bool Read16(ado::Recordset& rs, const char* column, int32_t& out) {
  // The value is read as 64 bits and compared before it is narrowed, so 40000 gives false instead
  // of wrapping to a negative number. A conversion that throws also counts as no number, and out
  // then keeps the caller's value.
  try {
    const Variant v = rs.Get(column);
    if (v.IsNull() || v.IsEmpty()) return false;
    const int64_t n = v.AsI8();
    if (n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

frmTableAreasForm::frmTableAreasForm()
    : NumberKeyedForm("frmTableAreas", "Table Areas", "TableAreas", "AreaID"),
      labAreaID(AddLabel("labAreaID", "Area Number:")),
      txtAreaName(AddText("txtAreaName", "Name:", 40)),
      txtTblnoLo(AddText("txtTblnoLo", "Table number from:", 4)),
      txtTblnoHi(AddText("txtTblnoHi", "Table number to:", 4)),
      dcTableOpenMacro(AddCombo("dcTableOpenMacro", "New Table Macro:")),
      chkAutoTabsOnly(AddCheck("chkAutoTabsOnly", "Auto-tabs only:")),
      chkSuppressCovers(Add(ControlKind::Check, "chkSuppressCovers", "Suppress Covers:")) {
  width = 6600;
  height = 4600;
  // The nine boxes share one control name and differ by index: index 0 is captioned "1:" and is
  // bound to KPEnable1.
  for (int i = 0; i < 9; ++i)
    chkKPEnable[i] = &Add(ControlKind::Check, "chkKPEnable", std::to_string(i + 1) + ":", i);
  AddCommandBar();
}

void frmTableAreasForm::BindControls() {
  binder.Bind(labAreaID, "AreaID");
  binder.Bind(txtAreaName, "AreaName");
  binder.Bind(txtTblnoLo, "TblnoLo");
  binder.Bind(txtTblnoHi, "TblnoHi");
  binder.Bind(chkAutoTabsOnly, "AutoTabsOnly");
  for (int i = 0; i < 9; ++i) binder.Bind(*chkKPEnable[i], "KPEnable" + std::to_string(i + 1));
  binder.Bind(chkSuppressCovers, "SuppressCovers");
  // CHAR(3) pads the number with blanks, so the descriptions line up behind it whether the macro
  // number has one digit or three.
  dcTableOpenMacro.list = ValueList::FirstRowThenQuery(
      "SELECT MacNo, (CAST (MacNo as CHAR(3)) + ' ' + [Description]) As Macro FROM Macros ORDER BY MacNo", "MacNo",
      "Macro", 0, "- None -");
  binder.Bind(dcTableOpenMacro, "TableOpenMacro");
}

// The tests run in order and the first failure picks the message: 0 to 5 fails on "from", 10 to 9
// fails on "to", and 5 to 5 passes as an area of one table. With no row the result is false
// without a box.
bool frmTableAreasForm::TableNumbersValid() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return false;
  int32_t lo = 0, hi = 0;
  const char* fault = nullptr;
  if (!Read16(*rs, "TblnoLo", lo) || !Read16(*rs, "TblnoHi", hi)) fault = "Invalid table numbers";
  else if (lo <= 0) fault = "Table number 'from' must be greater than 0";
  else if (hi < lo) fault = "Table number 'to' must be greater than or same as 'from'";
  if (!fault) return true;
  // The answer is not used: either button leads to false.
  Prompt().Box(fault, MB_OKCANCEL | MB_ICONEXCLAMATION);
  return false;
}

std::vector<std::pair<const char*, const char*>> clsTableAreas::Captions() const {
  return {{"AreaID", "Area number"}, {"AreaName", "Name"}, {"TableOpenMacro", "Macro"},
          {"TblnoLo", "Table from"}, {"TblnoHi", "Table to"}};
}

void DetailShowRowOnly(clsCatalogueAdapter& adapter, ado::Recordset& rs) {
  if (rs.IsOpen()) {
    // The class is named to call the base version directly. A plain virtual call would come back
    // here through the adapter's own DetailShow and never end.
    adapter.clsCatalogueAdapter::DetailShow(rs);
    return;
  }
  Prompt().PromptHide();
  DetailForm& f = adapter.Form();
  f.EnableEditControls(true);
  if (ado::Recordset* row = f.Row()) ConfirmSaveChanges(*row);
  // Comes last so that the permissions have the final word over the controls enabled above.
  f.ApplyEditPermissions();
}

void clsTableAreas::DetailShow(ado::Recordset& rs) { DetailShowRowOnly(*this, rs); }

}  // namespace brenlo::manager
