// The table plan editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateTablePlanAdapterTables[] = {
    {"clsAllergies", "Allergies", "AllergyCode", "Products"},
    {"clsCustomers", "Customers", "ID", "Customers"},
    {"clsRooms", "Rooms", "RoomNo", "Rooms"},
    {"clsTableAreas", "TableAreas", "AreaID", "Tables"},
    {"clsTableGroupAreas", "TableGroupAreas", "AreaID", "Tables"},
    {"clsTableStatusLevels", "TableStatusLevels", "SchemeNo,LevelNo", "Macros"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateTablePlanAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateTablePlanAdapterTables, sizeof kCreateTablePlanAdapterTables / sizeof kCreateTablePlanAdapterTables[0]);
}

}  // namespace brenlo::manager
