// The list editors' table adapters: the key-list browser, and read-only adapters listing the tables
// of the screen-mode and text-scheme editors in the grid.
#include "manager/lists/clsList.h"
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateListsAdapterTables[] = {
    {"clsSCreenMode", "ScreenModes", "ScrnNo", "Screen Modes"},
    {"clsTextSchemes", "FlexTextHdrs", "TextName", "Printers"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateListsAdapter(const std::string& className) {
  if (className == "clsList") return std::make_unique<clsList>();
  return MakeStandIn(className, kCreateListsAdapterTables, sizeof kCreateListsAdapterTables / sizeof kCreateListsAdapterTables[0]);
}

}  // namespace brenlo::manager
