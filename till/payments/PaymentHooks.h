// Work of the floors above the payments that the management menu calls: trading itself. Filled by
// the trading area's Install, called from till/main/; an entry left empty is skipped.
#pragma once

struct PaymentHooks {
  int (*doTrading)() = nullptr;   // 1 when trading ran and ended, 0 when it was refused
};

PaymentHooks& PaymentHooksGet();
