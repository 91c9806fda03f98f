#include "till/registry/CustomerNames.h"

#include "platform/text/Text.h"
#include "till/registry/RegistryHooks.h"

namespace brenlo::registry {

bool CNInUse() { return false; }

void CNSave(int table, int split, const char* name) {
  ServiceMissing("CNSave", text::Format("%d.%d %s", table, split, name ? name : ""));
}

void CNStore(int table, int split, const char* name) {
  ServiceMissing("CNStore", text::Format("%d.%d %s", table, split, name ? name : ""));
}

void CustTableSet(const yqtrx_def& entry, uint32_t value) {
  ServiceMissing("CustTableSet", text::Format("%d.%d %u", entry.TblNo, entry.TblNo ? entry.Split : entry.SrvNo, value));
}

}  // namespace brenlo::registry
