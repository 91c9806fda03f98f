// The loyalty schemes' adapter.
#include "manager/offers/clsLoyalty5.h"

#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

// Lists the loyalty schemes through the catalogue base and captions the grid's key column.
clsLoyalty5::clsLoyalty5() : clsCatalogueAdapter(*FindOffersMember("clsLoyalty5")) {}

void clsLoyalty5::ListLoad(const brenlo::sql::Variant&) {
  // Comes before the list query, so that a row added here is already listed.
  EnsureFirstRow("SELECT * FROM Loyalty5 ORDER BY SchemeNo", 1);
  LoadList("SELECT * FROM Loyalty5 ORDER BY SchemeNo");
}

void clsLoyalty5::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  try {
    f->GridColumnCaption(0, "SchemeNo", "Scheme");
  } catch (const std::exception&) {
  }
  // Outside the try, so a failed caption does not cost the grid its key column.
  f->GridKeyColumns(0, "SchemeNo");
}

}  // namespace brenlo::manager
