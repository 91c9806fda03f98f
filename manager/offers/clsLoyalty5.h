// The loyalty schemes: table Loyalty5 (key SchemeNo, library table 29, "\QuilLoyalty5.SQL"), every
// column listed in scheme order, edited in frmLoyalty5.
#pragma once
#include "manager/offers/OffersFamily.h"
#include "manager/offers/frmLoyalty5.h"

namespace brenlo::manager {

class clsLoyalty5 : public clsCatalogueAdapter {
 public:
  clsLoyalty5();
  // Makes sure of scheme 1 (scripted for the tills when it was added), then lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  frmLoyalty5Form& Scheme() { return static_cast<frmLoyalty5Form&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmLoyalty5Form>(); }
};

}  // namespace brenlo::manager
