// The table adapters of the users and profiles, by class name.
#include "manager/shell/users/clsUserProfiles.h"
#include "manager/shell/users/clsUsers.h"

namespace brenlo::manager {

std::unique_ptr<clsDBTable> CreateUsersAdapter(const std::string& className) {
  if (className == "clsUsers") return std::make_unique<clsUsers>();
  if (className == "clsUserProfiles") return std::make_unique<clsUserProfiles>();
  return nullptr;
}

}  // namespace brenlo::manager
