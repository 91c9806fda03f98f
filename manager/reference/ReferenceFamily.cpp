// The reference-table editors' family.
#include "manager/reference/ReferenceFamily.h"

#include "manager/reference/clsAnalysis.h"
#include "manager/reference/clsPayMeths.h"
#include "manager/reference/clsXInterface.h"

namespace brenlo::manager {

// The values go by position, so their order must follow CatalogueMember. The class names must
// match those tested in CreateReferenceAdapter, and a new member also needs kReferenceMembers
// raised.
const CatalogueMember kReferenceFamily[kReferenceMembers] = {
    {"clsPayMeths", "PayMeths", "frmPayMethod", "PymNo", "", 0, "Payment methods", "\\QuilPayMeths.SQL", 7, "ID_PayMeths",
     "", true},
    {"clsXInterface", "CfgSys", "frmXInterface2015", "Numb", "", 0, "System Configuration", "\\QuilCfgSys.SQL", -1,
     "ID_XInterface", "", false},
    {"clsAnalysis", "SysValues", "frmAnalysis", "FieldName", "FieldIndex", 1, "System Configuration",
     "\\QuilSysValues.SQL", 25, "ID_Analysis", "", true},
};

// The result points into the table and is not to be freed. It is null for an unknown name, and
// clsAnalysis dereferences it unchecked, so its row must stay.
const CatalogueMember* FindReferenceMember(const std::string& className) {
  for (const CatalogueMember& m : kReferenceFamily)
    if (className == m.className) return &m;
  return nullptr;
}

// StandIns.cpp defines the same function, so a program can link one of the two.
std::unique_ptr<clsDBTable> CreateReferenceAdapter(const std::string& className) {
  if (className == "clsPayMeths") return std::make_unique<clsPayMeths>();
  if (className == "clsXInterface") return std::make_unique<clsXInterface>();
  if (className == "clsAnalysis") return std::make_unique<clsAnalysis>();
  return nullptr;
}

}  // namespace brenlo::manager
