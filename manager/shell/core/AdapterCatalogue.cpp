// The table adapters by class name: each editor makes its own (or a read-only one).
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

// Turns a class name into a table adapter by asking a fixed row of factories one after another.
// CreateAdapter relies on a factory answering null for a name that is not its own, and hands the
// first adapter it gets to the caller, who then owns it. A name that no factory takes gives null,
// so callers have to test the result.
std::unique_ptr<clsDBTable> CreateCatalogueAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateSysConfigAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateListsAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreatePromotionsAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateOffersAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateReferenceAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateTablePlanAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateTillDevicesAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateTillConfigAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateBatchAdapter(const std::string& className);
std::unique_ptr<clsDBTable> CreateUsersAdapter(const std::string& className);

std::unique_ptr<clsDBTable> CreateAdapter(const std::string& className) {
  using Factory = std::unique_ptr<clsDBTable> (*)(const std::string&);
  // The order decides if two factories know the same name: the earlier one answers. A new factory
  // must be declared above and added to this list.
  for (Factory f : {CreateCatalogueAdapter, CreateSysConfigAdapter, CreateListsAdapter, CreatePromotionsAdapter,
                    CreateOffersAdapter, CreateReferenceAdapter, CreateTablePlanAdapter, CreateTillDevicesAdapter,
                    CreateTillConfigAdapter, CreateBatchAdapter, CreateUsersAdapter})
    if (auto a = f(className)) return a;
  return nullptr;
}

}  // namespace brenlo::manager
