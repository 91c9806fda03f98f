/*
 * Reports the till number asked about through `ServiceMissing` and answers 0 for every till.
 */
#include "till/registry/TillStatus.h"

#include "platform/text/Text.h"
#include "till/registry/RegistryHooks.h"

namespace brenlo::registry {

int TillStatusGet(int till) {
  ServiceMissing("TillStatusGet", text::Format("%d", till));
  return 0;
}

}  // namespace brenlo::registry
