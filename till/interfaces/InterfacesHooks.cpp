/*
 * Keeps the one shared hook table, created empty at first use.
 */
#include "till/interfaces/InterfacesHooks.h"

namespace brenlo::interfaces {

InterfacesHooks& Hooks() {
  static InterfacesHooks hooks;
  return hooks;
}

}  // namespace brenlo::interfaces
