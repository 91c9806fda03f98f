// The offer editors' table adapters: the mix-and-match offers (MixMatchPlus, "\QuilMM.SQL", library
// table 16) and the loyalty schemes (Loyalty5, "\QuilLoyalty5.SQL", table 29), on the catalogue
// editors' adapter frame.
#pragma once
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

inline constexpr int kOffersMembers = 2;
extern const CatalogueMember kOffersFamily[kOffersMembers];
const CatalogueMember* FindOffersMember(const std::string& className);

}  // namespace brenlo::manager
