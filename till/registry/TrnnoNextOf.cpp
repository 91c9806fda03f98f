// The master's view of each till's next transaction number.
#include "till/network/MasterState.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

namespace brenlo::registry {

uint32_t TrnnoNextOf(int till) {
  if (!network::IsMasterTill()) return 0;
  if (till == Registry().Till()) return TrnnoPeek();
  return 0;
}

}  // namespace brenlo::registry
