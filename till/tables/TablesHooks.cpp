/*
 * Keeps one process-wide set of trading hooks, built on first use.
 */
#include "till/tables/TablesHooks.h"

namespace brenlo::tables {

TablesHooks& TabHooks() {
  static TablesHooks hooks;
  return hooks;
}

}  // namespace brenlo::tables
