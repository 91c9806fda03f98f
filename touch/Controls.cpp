/*
 * Holds one process-wide set of maker functions, filled on first use with lambdas that create the
 * item list, table and grid controls. Callers get a reference to it, so a maker put in place stays
 * in force until it is replaced again or ResetMakers assigns the defaults.
 */
#include "touch/Controls.h"

#include "controls/BrenloTable/BrenloTableCtrl.h"
#include "controls/KWGrid/KWGridCtrl.h"
#include "controls/KWItemList/KWItemListCtrl.h"

namespace brenlo::touch {

namespace {
ControlMakers DefaultMakers() {
  ControlMakers makers;
  makers.itemList = [](QWidget* parent, int id, IKWControlEvents* sink) -> KWItemList* {
    return new brenlo::controls::CKWItemListCtrl(parent, id, sink);
  };
  makers.table = [](QWidget* parent, int id, IKWControlEvents* sink) -> BrenloTable* {
    return new brenlo::controls::CBrenloTableCtrl(parent, id, sink);
  };
  makers.grid = [](QWidget* parent, int id, IKWControlEvents* sink) -> KWGrid* {
    return new brenlo::controls::CKWGridCtrl(parent, id, sink);
  };
  return makers;
}
}  // namespace

ControlMakers& Makers() {
  static ControlMakers makers = DefaultMakers();
  return makers;
}

void ResetMakers() { Makers() = DefaultMakers(); }

}  // namespace brenlo::touch
