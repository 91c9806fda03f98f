// The promotion editors' adapters by class name.
#include <memory>
#include <string>

#include "manager/promotions/clsPromos.h"
#include "manager/promotions/clsTimePlans.h"

namespace brenlo::manager {

std::unique_ptr<clsDBTable> CreatePromotionPackageStandIn(const std::string& className);

std::unique_ptr<clsDBTable> CreatePromotionsAdapter(const std::string& className) {
  if (className == "clsPromos") return std::make_unique<clsPromos>();
  if (className == "clsTimePlans") return std::make_unique<clsTimePlans>();
  return CreatePromotionPackageStandIn(className);
}

}  // namespace brenlo::manager
