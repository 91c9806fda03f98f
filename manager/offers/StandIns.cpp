// The offer editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateOffersAdapterTables[] = {
    {"clsLoyalty5", "Loyalty5", "SchemeNo", "Loyalty"},
    {"clsMMPlus", "MixMatchPlus", "MMNo", "Mix&Match"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateOffersAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateOffersAdapterTables, sizeof kCreateOffersAdapterTables / sizeof kCreateOffersAdapterTables[0]);
}

}  // namespace brenlo::manager
