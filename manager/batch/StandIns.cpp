// The batch changes editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateBatchAdapterTables[] = {
    {"clsBatchProducts", "Products", "PLU", "Products"},
    {"clsBatchProductsEdit", "Products", "PLU", "Products"},
    {"clsBatchTables", "Tables", "TblNo", "Tables"},
    {"clsBatchTills", "CfgTills", "TillNo", "Tills"},
    {"clsBatchRooms", "Rooms", "RoomNo", "Rooms"},
    {"clsBatchLists", "ListHdrs", "ListNo", "Lists"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateBatchAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateBatchAdapterTables, sizeof kCreateBatchAdapterTables / sizeof kCreateBatchAdapterTables[0]);
}

}  // namespace brenlo::manager
