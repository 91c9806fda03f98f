// Table adapters of this editor subsystem, in their least form until its own editors are built.
#include "manager/shell/core/StandInAdapter.h"
#include "manager/shell/users/clsUsers.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateUsersAdapterTables[] = {
    {"clsUserProfiles", "BRENLOQUIL..UserProfiles", "ProfileName,Category", "Users"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateUsersAdapter(const std::string& className) {
  if (className == "clsUsers") return std::make_unique<clsUsers>();
  return MakeStandIn(className, kCreateUsersAdapterTables, sizeof kCreateUsersAdapterTables / sizeof kCreateUsersAdapterTables[0]);
}

}  // namespace brenlo::manager
