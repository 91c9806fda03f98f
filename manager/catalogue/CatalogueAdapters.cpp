// The catalogue editors' table adapters by class name.
#include "manager/catalogue/clsDepts.h"
#include "manager/catalogue/clsFunctions.h"
#include "manager/catalogue/clsGroups.h"
#include "manager/catalogue/clsMacros.h"
#include "manager/catalogue/clsModifier.h"
#include "manager/catalogue/clsPaidIO.h"
#include "manager/catalogue/clsProducts.h"
#include "manager/catalogue/clsTables.h"

namespace brenlo::manager {

// Turns a class name into a new adapter owned by the caller, comparing names exactly, case
// included, and answering null for a name not listed. The names are those of kCatalogueFamily, so
// a member added there needs a branch here too, or its row is found while its adapter comes back
// null.
std::unique_ptr<clsDBTable> CreateCatalogueAdapter(const std::string& className) {
  if (className == "clsDepts") return std::make_unique<clsDepts>();
  if (className == "clsGroups") return std::make_unique<clsGroups>();
  if (className == "clsProducts") return std::make_unique<clsProducts>();
  if (className == "clsFunctions") return std::make_unique<clsFunctions>();
  if (className == "clsMacros") return std::make_unique<clsMacros>();
  if (className == "clsModifier") return std::make_unique<clsModifier>();
  if (className == "clsPaidIO") return std::make_unique<clsPaidIO>();
  if (className == "clsTables") return std::make_unique<clsTables>();
  return nullptr;
}

}  // namespace brenlo::manager
