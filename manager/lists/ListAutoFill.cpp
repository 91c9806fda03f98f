// Autofill of the key-list editor: the selected area filled row by row with the product picked and the
// products after it by PLU in its department or analysis category (as the picker's tree groups them),
// keys covered by a big button skipped.
#include <string>

#include "manager/lists/ListActions.h"
#include "manager/lists/ListPicker.h"
#include "manager/lists/frmList2005.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

void frmList2005::AutoFill(bool withModified) {
  if (!AreaSet) return;
  const int16_t first = static_cast<int16_t>(CellIndex(AreaTop, AreaLeft) + 1);
  if (!Current(first).Selected) {
    Prompt().Box("Selection error 100!", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  PickerItem() = Current(first);
  ListPicker picker;
  picker.bAllPlus = AllPLUs;
  picker.bPLUsOnly = true;
  bool ok = false;
  {
    BusyCursor busy;
    ok = ShowListPicker(picker);
  }
  SetAllPLUs(false);
  if (!ok || PickerItem().FuncType != kActionProduct) return;
  const std::string grouping = picker.ProdByAnalysis ? "ProdCat" : "dept";
  int step = 10, row = 0, column = 0;
  try {
    ado::Recordset picked;
    picked.Open("SELECT * FROM [Products] WHERE PLU=" + std::to_string(PickerItem().FuncValue), *Module1().SharedConnection,
                ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (picked.IsEOF()) throw std::runtime_error("Either BOF or EOF is True, or the current record has been deleted");
    const ado::Variant groupValue = picked.Get(grouping);
    if (groupValue.IsNull() || groupValue.IsEmpty()) throw std::runtime_error("Invalid use of Null");
    const int32_t group = groupValue.AsI4();
    if (group < -32768 || group > 32767) throw std::runtime_error("Overflow");
    const int64_t plu = picked.Get("PLU").AsI8();
    picked.Close();
    step = 20;
    std::string q = "SELECT * FROM [Products] WHERE " + grouping + "=" + std::to_string(group) + " AND [PLU] >= " + std::to_string(plu);
    if (!withModified) q += " AND ((PLU % 10) = 0)";
    q += " ORDER BY [PLU]";
    ado::Recordset products;
    products.Open(q, *Module1().SharedConnection, ado::adOpenStatic, ado::adLockOptimistic);
    step = 30;
    for (row = AreaTop; row < AreaTop + AreaHeight && !products.IsEOF(); ++row)
      for (column = AreaLeft; column < AreaLeft + AreaWidth && !products.IsEOF(); ++column) {
        const int16_t n = static_cast<int16_t>(CellIndex(static_cast<int16_t>(row), static_cast<int16_t>(column)) + 1);
        ListButton b = Current(n);
        if (b.Hidden) continue;
        b.FuncType = kActionProduct;
        b.FuncValue = products.Get("PLU").AsI8();
        DefaultItemText(b);
        Current(n) = b;
        ListDisplay(CurPage, n);
        products.MoveNext();
      }
    products.Close();
  } catch (const std::exception& e) {
    Prompt().Box(std::string(e.what()) + " (sstbAutoFill) " + std::to_string(step) + "," + std::to_string(row) + "," +
                     std::to_string(column),
                 MB_OK | MB_ICONEXCLAMATION);
  }
  ShowAll();
}

}  // namespace brenlo::manager
