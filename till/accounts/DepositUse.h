// Deposits used in a sale as the payment screen reaches them. The deposit store's availability check
// is not built yet: DepositAvailable says once in the log that it is not available.
#pragma once
#include <cstdint>
#include <string>

// Nonzero while deposit `id` can still be used as a prepayment; else 0 and the reason in `reason`.
// Without the check nothing is known against a deposit: the prepayment is kept (1).
int DepositAvailable(uint32_t id, std::string* reason);
