/*
 * Keeps one hook table, created on first use and shared by all callers.
 */
#include "till/dialogs/DialogHooks.h"

DialogHooks& DialogHooksGet() {
  static DialogHooks hooks;
  return hooks;
}
