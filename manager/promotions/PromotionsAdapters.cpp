// The promotion editors' adapters by class name.
#include <memory>
#include <string>

#include "manager/promotions/clsPromoPackage.h"
#include "manager/promotions/clsPromos.h"
#include "manager/promotions/clsTimePlans.h"

namespace brenlo::manager {

// Hands the caller ownership of a new adapter for an exact class name; clsTimePlanEntrys gives
// null like an unknown name, since clsTimePlans holds that adapter as a member.
std::unique_ptr<clsDBTable> CreatePromotionsAdapter(const std::string& className) {
  if (className == "clsPromos") return std::make_unique<clsPromos>();
  if (className == "clsTimePlans") return std::make_unique<clsTimePlans>();
  if (className == "clsPromoPackage") return std::make_unique<clsPromoPackage>();
  return nullptr;
}

}  // namespace brenlo::manager
