// The promotion editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreatePromotionsAdapterTables[] = {
    {"clsPromos", "Promos", "PromNo", "Promotions"},
    {"clsPromoPackage", "PromoPackages", "PackageNo", "Customers"},
    {"clsTimePlans", "TimePlans", "PlanNo", "Time Plans"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreatePromotionsAdapter(const std::string& className) {
  return MakeStandIn(className, kCreatePromotionsAdapterTables, sizeof kCreatePromotionsAdapterTables / sizeof kCreatePromotionsAdapterTables[0]);
}

}  // namespace brenlo::manager
