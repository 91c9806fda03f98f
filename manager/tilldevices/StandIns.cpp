// The till device editors' table adapters: the billboard and the printers.
#include "manager/tilldevices/clsBillboard.h"
#include "manager/tilldevices/clsPrinters.h"

namespace brenlo::manager {

std::unique_ptr<clsDBTable> CreateTillDevicesAdapter(const std::string& className) {
  if (className == "clsBillboard") return std::make_unique<clsBillboard>();
  if (className == "clsPrinters") return std::make_unique<clsPrinters>();
  return nullptr;
}

}  // namespace brenlo::manager
