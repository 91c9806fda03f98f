/*
 * Keeps the one hook table that all callers share by reference.
 */
#include "till/payments/PaymentHooks.h"

PaymentHooks& PaymentHooksGet() {
  static PaymentHooks hooks;
  return hooks;
}
