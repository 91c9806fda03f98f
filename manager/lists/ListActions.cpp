#include "manager/lists/ListActions.h"

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

namespace {

// The first value of a one-row look-up by the action's value; false when no row.
bool LookUp(const std::string& sql, int64_t value, std::string& text) {
  const brenlo::sql::Variant v = SharedSql().QueryValue(sql, {brenlo::sql::Variant::FromI8(value)});
  if (v.IsEmpty()) return false;
  text = v.AsText();
  return true;
}

}  // namespace

std::string ActionDescription(int funcType, int64_t funcValue) {
  const std::string n = std::to_string(funcValue);
  std::string found;
  switch (funcType) {
    case kActionEmpty:
      return {};
    case kActionFunction:
      return LookUp("SELECT [Name] FROM Functions WHERE FuncNo=?", funcValue, found) ? found + "\r" : "\rFunction\r" + n;
    case kActionPayment:
      return LookUp("SELECT [Name] FROM PayMeths WHERE PymNo=?", funcValue, found) ? found : "Payment\rMethod\r" + n;
    case kActionModifier:
      if (funcValue == -1) return "Full product";
      return LookUp("SELECT [Name] FROM PLUModifiers WHERE ModNo=?", funcValue, found) ? found : "Modifier\r" + n;
    case kActionControl:
      switch (funcValue) {
        case 0: case 2: return "PREV";
        case 1: case 3: return "NEXT";
        case 4: return "EXIT";
        case 5: return "ENTER";
        case 7: return "PAGE";
        default: return "???";
      }
    case kActionObsolete:
      return "Obsolete";
    case kActionList:
      return LookUp("SELECT Description FROM ListHdrs WHERE ListNo=?", funcValue, found) ? found : "List\r" + n;
    case kActionServerPreset:
      return "Preset\rServer\r" + n;
    case kActionMacro:
      return LookUp("SELECT Description FROM Macros WHERE MacNo=?", funcValue, found) ? found : "MAC " + n;
    case kActionProduct:
      return LookUp("SELECT Description FROM Products WHERE PLU=?", funcValue, found) ? found : "PLU\r" + n;
    default:
      return "? " + std::to_string(funcType);
  }
}

void DefaultItemText(ListButton& b) { b.ItemText = ActionDescription(b.FuncType, b.FuncValue); }

}  // namespace brenlo::manager
