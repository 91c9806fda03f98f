// The promotions' adapter: table Promos (key PromNo, library table 6, "\QuilPromos.SQL", category
// "Promotions") listed whole in the main grid, promotion 1 made for an empty table and scripted for
// the tills, and the promotion editor frmPromos2015 opened on a row.
#pragma once
#include <memory>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/promotions/frmPromos2015.h"

namespace brenlo::manager {

// The promotion editors' family: clsPromos, clsTimePlans, clsTimePlanEntrys, clsPromoPackage.
inline constexpr int kPromotionsMembers = 4;
extern const CatalogueMember kPromotionsFamily[kPromotionsMembers];
const CatalogueMember* FindPromotionsMember(const char* className);

class clsPromos : public clsCatalogueAdapter {
 public:
  clsPromos();
  ~clsPromos() override;
  static constexpr const char* kListQuery = "SELECT * FROM Promos ORDER BY PromNo";
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  frmPromos2015Form& Promos() { return static_cast<frmPromos2015Form&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmPromos2015Form>(); }
};

}  // namespace brenlo::manager
