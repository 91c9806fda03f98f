// The till device editors' table adapters: the billboard editor, and the printers' read-only one (their
// table listed in the grid).
#include "manager/shell/core/StandInAdapter.h"
#include "manager/tilldevices/clsBillboard.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateTillDevicesAdapterTables[] = {
    {"clsPrinters", "Printers", "TillNo,Name", "Printers"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateTillDevicesAdapter(const std::string& className) {
  if (className == "clsBillboard") return std::make_unique<clsBillboard>();
  return MakeStandIn(className, kCreateTillDevicesAdapterTables, sizeof kCreateTillDevicesAdapterTables / sizeof kCreateTillDevicesAdapterTables[0]);
}

}  // namespace brenlo::manager
