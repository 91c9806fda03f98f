#include "till/base/ShellHooks.h"

ShellHooks& Hooks() {
  static ShellHooks* hooks = new ShellHooks;
  return *hooks;
}
