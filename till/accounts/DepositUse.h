// Deposits used in a sale as the payment screen reaches them.
#pragma once
#include <cstdint>
#include <string>

// Nonzero while deposit `id` can still be used as a prepayment; else 0 and the reason in `reason`.
int DepositAvailable(uint32_t id, std::string* reason);
