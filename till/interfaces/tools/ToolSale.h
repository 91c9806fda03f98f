// The drivers' sale named by its number on the command line, loaded as the till keeps it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "till/transaction/Transaction.h"

// Sale `trnNo` loaded; null after printing "error no sale N" when the till holds no such sale.
inline std::unique_ptr<CTransaction> ToolLoadSale(uint32_t trnNo) {
  auto tran = std::make_unique<CTransaction>(trnNo);
  if (tran->Load()) return tran;
  std::printf("error no sale %u\n", trnNo);
  return nullptr;
}
