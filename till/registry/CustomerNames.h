// The customer names of table splits and the customer-table values that the registry keeps beside its
// entries. This till keeps no customer-name list: it is not in use, and each
// call is logged once as not available and noted in RegistryServiceCalls().
#pragma once
#include <cstdint>

#include "till/registry/RegistryEntry.h"

namespace brenlo::registry {

// The customer-name list is in use (never, so far).
bool CNInUse();
// Stores the customer name of a table split ("" clears it).
void CNSave(int table, int split, const char* name);
void CNStore(int table, int split, const char* name);
// The customer-table value of an entry's place (0 clears it).
void CustTableSet(const yqtrx_def& entry, uint32_t value);

}  // namespace brenlo::registry
