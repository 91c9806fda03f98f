// The offer editors' family.
#include "manager/offers/OffersFamily.h"

#include "manager/offers/clsLoyalty5.h"
#include "manager/offers/clsMMPlus.h"

namespace brenlo::manager {

// Describes the offer editors' adapters in one table and finds or creates them by class name.
// CreateOffersAdapter tests the names itself, so a new adapter needs a row here, a branch there
// and a higher kOffersMembers.
const CatalogueMember kOffersFamily[kOffersMembers] = {
    {"clsMMPlus", "MixMatchPlus", "frmMMPlus", "MMNo", "", 0, "Mix&Match", "\\QuilMM.SQL", 16, "ID_MixnMatch", "", true},
    {"clsLoyalty5", "Loyalty5", "frmLoyalty5", "SchemeNo", "", 0, "Loyalty", "\\QuilLoyalty5.SQL", 29, "ID_Loyalty", "",
     true},
};

// Gives nullptr for an unknown name, but the adapters' constructors dereference the result
// directly, so their names must stay in the table.
const CatalogueMember* FindOffersMember(const std::string& className) {
  for (const CatalogueMember& m : kOffersFamily)
    if (className == m.className) return &m;
  return nullptr;
}

std::unique_ptr<clsDBTable> CreateOffersAdapter(const std::string& className) {
  if (className == "clsMMPlus") return std::make_unique<clsMMPlus>();
  if (className == "clsLoyalty5") return std::make_unique<clsLoyalty5>();
  return nullptr;
}

}  // namespace brenlo::manager
