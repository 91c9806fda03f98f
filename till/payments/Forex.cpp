// Amounts between home money and a foreign currency, and the currencies the till has loaded.
#include <cmath>
#include <cstring>

#include "db/records/SalesRuleRecords.h"
#include "till/base/AltCurrency.h"
#include "till/base/Log.h"
#include "till/payments/Payments.h"

double ForexRate(int32_t amount, double toPound, int dp) {
  // The scaled product is formed exactly (long double) and divided once, last; the small guard keeps a
  // half that the rate's binary form puts just below .5 from rounding down.
  const long double scale = std::pow(10.0L, dp);
  const long double foreign = static_cast<long double>(amount) * static_cast<long double>(toPound);
  if (dp == 0) return static_cast<double>(foreign / 100.0L);
  // Amount 1050 at rate 1.25 with dp 2 gives 1312.5 units, rounded up to 1313 and returned as
  // 13.13.
  const long double units = std::floor(foreign * scale / 100.0L + 0.5L + 1e-9L);
  return static_cast<double>(units / scale);
}

// Turns foreign units into hundredths of home money: 13.13 at rate 1.25 is 10.504, returned as
// 1050. A zero or negative rate yields 0, which also avoids dividing by zero.
int32_t ForexToHome(double foreign, double toPound) {
  if (toPound <= 0) return 0;
  return static_cast<int32_t>(std::llround(static_cast<long double>(foreign) / toPound * 100.0L));
}

namespace {

std::vector<LoadedCurrency>& Loaded() {
  static std::vector<LoadedCurrency> loaded;
  return loaded;
}

SecondCurrency& Second() {
  static SecondCurrency second;
  return second;
}

LoadedCurrency FromRow(const forex_def& r) {
  LoadedCurrency c;
  c.number = r.ForexNo;
  // The length is bounded by the array, so a description that fills it without a terminating null
  // is still read correctly.
  c.name.assign(r.Description, strnlen(r.Description, sizeof r.Description));
  c.symbol.assign(r.Symbol, strnlen(r.Symbol, sizeof r.Symbol));
  c.dp = r.DP;
  c.rate = r.toPound;
  return c;
}

}  // namespace

void AltCurrencyLoad() {
  LoadAltCurrencySettings();
  if (g_AltCurrencyMode < 0 || g_AltCurrencyMode > 3) {
    LogPrintf("AltCurrencyMode %d is not 0 to 3: no second currency", g_AltCurrencyMode);
    g_AltCurrencyMode = 0;
  }
  std::vector<LoadedCurrency>& loaded = Loaded();
  // Emptied first so that loading again does not list each currency twice.
  loaded.clear();
  CForex forex;
  for (int ok = forex.MoveFirst("SELECT * FROM Forex WHERE ForexNo>=1 AND ForexNo<=9 ORDER BY ForexNo");
       ok && !forex.EndOfFile(); ok = forex.MoveNext())
    if (forex.m_Rec.Description[0]) loaded.push_back(FromRow(forex.m_Rec));
  SecondCurrency& second = Second();
  // Reset before the checks, so both early returns leave the second currency disabled with only
  // its mode set.
  second = SecondCurrency{};
  second.mode = g_AltCurrencyMode;
  if (!g_AltCurrencyEnable || g_AltForexNo <= 0) return;
  // Looked up by its own number, so it need not be among the 1 to 9 listed above.
  if (!forex.Equ(g_AltForexNo) || forex.m_Rec.toPound <= 0) {
    LogPrintf("Second currency %d not found: amounts are shown in home money only", g_AltForexNo);
    return;
  }
  second.enabled = true;
  second.currency = FromRow(forex.m_Rec);
}

// Hands out the live list, not a copy: the next AltCurrencyLoad changes it under any reference
// still held.
const std::vector<LoadedCurrency>& LoadedCurrencies() { return Loaded(); }

const SecondCurrency& SecondCurrencyGet() { return Second(); }
