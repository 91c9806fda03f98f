// The loyalty schemes: table Loyalty5 (key SchemeNo, library table 29, "\QuilLoyalty5.SQL"), every
// column listed in scheme order; its scheme editor is not in this build, so a row opens nothing.
#pragma once
#include "manager/offers/OffersFamily.h"

namespace brenlo::manager {

class clsLoyalty5 : public clsFormlessAdapter {
 public:
  clsLoyalty5();
  // Makes sure of scheme 1 (scripted for the tills when it was added), then lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
};

}  // namespace brenlo::manager
