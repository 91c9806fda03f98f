// The till device editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateTillDevicesAdapterTables[] = {
    {"clsBillboard", "SysValues", "FieldName,FieldIndex", "Tills", nullptr, "FieldName LIKE 'Billboard%'"},
    {"clsPrinters", "Printers", "TillNo,Name", "Printers"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateTillDevicesAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateTillDevicesAdapterTables, sizeof kCreateTillDevicesAdapterTables / sizeof kCreateTillDevicesAdapterTables[0]);
}

}  // namespace brenlo::manager
