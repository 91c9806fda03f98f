// The promotion packages' read-only table adapter: its table listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kPromotionPackageTables[] = {
    {"clsPromoPackage", "PromoPackages", "PackageNo", "Customers"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreatePromotionPackageStandIn(const std::string& className) {
  return MakeStandIn(className, kPromotionPackageTables, sizeof kPromotionPackageTables / sizeof kPromotionPackageTables[0]);
}

}  // namespace brenlo::manager
