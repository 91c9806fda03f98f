// The list editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateListsAdapterTables[] = {
    {"clsList", "ListHdrs", "ListNo", "Lists"},
    {"clsSCreenMode", "ScreenModes", "ScrnNo", "Screen Modes"},
    {"clsTextSchemes", "FlexTextHdrs", "TextName", "Printers"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateListsAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateListsAdapterTables, sizeof kCreateListsAdapterTables / sizeof kCreateListsAdapterTables[0]);
}

}  // namespace brenlo::manager
