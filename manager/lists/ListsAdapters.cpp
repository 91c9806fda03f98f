// The list editors' table adapters: the key-list browser, the screen modes and the text schemes.
#include "manager/lists/ScreenModes.h"
#include "manager/lists/TextSchemes.h"
#include "manager/lists/clsList.h"

namespace brenlo::manager {

std::unique_ptr<clsDBTable> CreateListsAdapter(const std::string& className) {
  if (className == "clsList") return std::make_unique<clsList>();
  if (className == "clsSCreenMode") return std::make_unique<clsSCreenMode>();
  if (className == "clsTextSchemes") return std::make_unique<clsTextSchemes>();
  return nullptr;
}

}  // namespace brenlo::manager
