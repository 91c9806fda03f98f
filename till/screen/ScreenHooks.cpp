/*
 * Holds the one hook table, created empty at first use.
 */
#include "till/screen/ScreenHooks.h"

ScreenHooks& ScreenHooksGet() {
  static ScreenHooks hooks;
  return hooks;
}
