#include "till/spooler/SpoolerHooks.h"

namespace brenlo::spooler {

SpoolerHooks& SpoolHooks() {
  static SpoolerHooks hooks;
  return hooks;
}

}  // namespace brenlo::spooler
