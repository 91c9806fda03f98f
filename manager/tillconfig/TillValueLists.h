// The value lists of the till settings window (part 1): for each list its box, the CfgTills column
// it edits, its caption and place, how a pick reaches the row, and its rows (fixed, or read from
// ScreenModes, TimePlans, SysValues and Macros), built afresh each time a till is shown.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

// How a pick reaches the row: through the binding alone; written by the list's handler unless the
// window is loading; written even then; or the layout lists' handling (samples, consolidation).
enum class TillListWrite { Binding, Guarded, Always, Layout };

struct TillListDef {
  const char* control;
  int index;            // -1, or 1 to 9 for the kitchen printers' layouts
  const char* column;
  const char* caption;
  const char* page;
  const char* innerPage;
  TillListWrite write;
};

// The 29 lists in the order they are built (the card-payment tab's three lists are its own).
const std::vector<TillListDef>& TillListDefs();

// The rows of every list, by control name; the two discount summaries share one set, the nine
// kitchen layouts one list ("dcKPLayout"), the two macro boxes one. A failing query leaves its list
// empty (time plans: "None" alone) and logs why.
std::map<std::string, std::shared_ptr<ValueList>> BuildTillValueLists();

// The card-payment tab's lists.
std::shared_ptr<ValueList> EftTypeList();
std::shared_ptr<ValueList> EftEodList();
std::shared_ptr<ValueList> EftBillRefList();

}  // namespace brenlo::manager
