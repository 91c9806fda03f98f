// The system settings editors' table adapters in their least form: their tables listed read-only in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateSysConfigAdapterTables[] = {
    {"clsAttendance", "SysValues", "FieldName,FieldIndex", "System Configuration", nullptr, "FieldName LIKE 'Attend%'"},
    {"clsCfgSys", "CfgSys", "Numb", "System Configuration"},
    {"clsForex", "Forex", "ForexNo", "Currency"},
    {"clsServers", "Servers", "SrvNo", "Servers"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateSysConfigAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateSysConfigAdapterTables, sizeof kCreateSysConfigAdapterTables / sizeof kCreateSysConfigAdapterTables[0]);
}

}  // namespace brenlo::manager
