// Readers the sale's screens share: a whole-number key of the per-till settings file and an amount in
// hundredths as the screens show it.
#pragma once
#include <cstdint>
#include <string>

int SaleIni(const char* key, int fallback);
std::string SaleMoney(int64_t hundredths);   // "%.2f"
