// The promotion packages' adapter.
#include "manager/promotions/clsPromoPackage.h"

#include <string>

#include "manager/promotions/clsPromos.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

// Lists the packages by number once a first row is ensured, and keeps the deal slots' columns out
// of the grid.
clsPromoPackage::clsPromoPackage() : clsCatalogueAdapter(*FindPromotionsMember("clsPromoPackage")) {}

void clsPromoPackage::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow(kListQuery, 1);
  LoadList(kListQuery);
}

void clsPromoPackage::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (int n = 1; n <= frmPromoPackageForm::kSlots; ++n)
    for (const char* column : {"Type", "Qty", "TypeID"}) {
      // Each column has its own try, so one the grid refuses still leaves the others hidden.
      try {
        f->GridColumnHide(0, column + std::to_string(n));
      } catch (const std::exception&) {
      }
    }
}

}  // namespace brenlo::manager
