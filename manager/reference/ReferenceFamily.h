// The reference-table editors' adapters: payment methods (PayMeths, "\QuilPayMeths.SQL", library table
// 7), the external-interface settings of the system row (CfgSys as SQL text, "\QuilCfgSys.SQL") and the
// analysis categories (SysValues rows 'Category' 1 to 99, "\QuilSysValues.SQL", table 25), on the
// catalogue editors' adapter frame.
#pragma once
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

inline constexpr int kReferenceMembers = 3;
extern const CatalogueMember kReferenceFamily[kReferenceMembers];
const CatalogueMember* FindReferenceMember(const std::string& className);

}  // namespace brenlo::manager
