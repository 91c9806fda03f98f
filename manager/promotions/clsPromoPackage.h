// The promotion packages' adapter: table PromoPackages (key PackageNo, library table 35,
// "\QuilPromoPackages.SQL", category "Customers") listed in the main grid without the deal slots,
// package 1 made for an empty table, and the package editor frmPromoPackage opened on a row.
#pragma once
#include <memory>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/promotions/frmPromoPackage.h"

namespace brenlo::manager {

class clsPromoPackage : public clsCatalogueAdapter {
 public:
  clsPromoPackage();
  static constexpr const char* kListQuery = "SELECT * FROM PromoPackages ORDER BY [PackageNo]";
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  frmPromoPackageForm& Package() { return static_cast<frmPromoPackageForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmPromoPackageForm>(); }
};

}  // namespace brenlo::manager
