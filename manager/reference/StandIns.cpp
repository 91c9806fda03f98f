// The reference-table editors' read-only table adapters: their tables listed in the grid.
#include "manager/shell/core/StandInAdapter.h"

namespace brenlo::manager {

namespace {
const StandInTable kCreateReferenceAdapterTables[] = {
    {"clsAnalysis", "SysValues", "FieldName,FieldIndex", "System Configuration", nullptr, "FieldName='Category'"},
    {"clsPayMeths", "PayMeths", "PymNo", "Payment methods"},
    {"clsXInterface", "SysValues", "FieldName,FieldIndex", "System Configuration", nullptr, "FieldName LIKE 'XI%'"},
};
}  // namespace

std::unique_ptr<clsDBTable> CreateReferenceAdapter(const std::string& className) {
  return MakeStandIn(className, kCreateReferenceAdapterTables, sizeof kCreateReferenceAdapterTables / sizeof kCreateReferenceAdapterTables[0]);
}

}  // namespace brenlo::manager
