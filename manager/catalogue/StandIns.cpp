// The catalogue editors' table adapters: the full ones, and read-only ones for the others (their
// tables listed in the grid).
#include "manager/catalogue/clsDepts.h"
#include "manager/catalogue/clsGroups.h"
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateCatalogueAdapterTables[] = {
    {"clsFunctions", "Functions", "FuncNo", "Function Control"},
    {"clsMacros", "Macros", "MacNo", "Macros"},
    {"clsModifier", "PLUModifiers", "ModNo", "PLU Modifiers"},
    {"clsPaidIO", "SysValues", "FieldName,FieldIndex", "System Configuration", "FieldName"},
    {"clsTables", "Tables", "TblNo", "Tables"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateCatalogueAdapter(const std::string& className) {
  if (className == "clsDepts") return std::make_unique<clsDepts>();
  if (className == "clsGroups") return std::make_unique<clsGroups>();
  if (className == "clsProducts") return std::make_unique<clsProducts>();
  return MakeStandIn(className, kCreateCatalogueAdapterTables, sizeof kCreateCatalogueAdapterTables / sizeof kCreateCatalogueAdapterTables[0]);
}

}  // namespace brenlo::manager
