/*
 * Reads a whole-number setting that starts from its fallback, and formats hundredths as text: 1250
 * gives "12.50".
 */
#include "till/trading/sale/SaleSettings.h"

#include "platform/text/Text.h"
#include "till/base/Settings.h"

int SaleIni(const char* key, int fallback) {
  int v = fallback;
  IniGetInt(nullptr, key, &v);
  return v;
}

std::string SaleMoney(int64_t hundredths) {
  return brenlo::text::Format("%.2f", static_cast<double>(hundredths) / 100.0);
}
