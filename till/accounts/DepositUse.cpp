#include "till/accounts/DepositUse.h"

#include "till/accounts/Deposits.h"

int DepositAvailable(uint32_t id, std::string* reason) {
  std::string why;
  const int available = CDepositControl::IsAvailable(static_cast<int32_t>(id), why);
  if (reason) *reason = why;
  return available;
}
