// The payment methods' adapter.
#include "manager/reference/clsPayMeths.h"

#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

clsPayMeths::clsPayMeths() : clsCatalogueAdapter(*FindReferenceMember("clsPayMeths")) {}

void clsPayMeths::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM PayMeths ORDER BY PymNo", 1);
  LoadList("SELECT * FROM PayMeths ORDER BY PymNo");
}

void clsPayMeths::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  try {
    f->GridColumnCaption(0, "PymNo", "Payment");
  } catch (const std::exception&) {
  }
  f->GridKeyColumns(0, "PymNo");
}

}  // namespace brenlo::manager
