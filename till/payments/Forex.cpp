// Amounts between home money and a foreign currency.
#include <cmath>

#include "till/base/AltCurrency.h"
#include "till/payments/Payments.h"

double ForexRate(int32_t amount, double toPound, int dp) {
  // The scaled product is formed exactly (long double) and divided once, last; the small guard keeps a
  // half that the rate's binary form puts just below .5 from rounding down.
  const long double scale = std::pow(10.0L, dp);
  const long double foreign = static_cast<long double>(amount) * static_cast<long double>(toPound);
  if (dp == 0) return static_cast<double>(foreign / 100.0L);
  const long double units = std::floor(foreign * scale / 100.0L + 0.5L + 1e-9L);
  return static_cast<double>(units / scale);
}

int32_t ForexToHome(double foreign, double toPound) {
  if (toPound <= 0) return 0;
  return static_cast<int32_t>(std::llround(static_cast<long double>(foreign) / toPound * 100.0L));
}

void AltCurrencyLoad() { LoadAltCurrencySettings(); }
