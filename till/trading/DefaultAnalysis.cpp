#include "till/trading/DefaultAnalysis.h"

#include "till/base/Config.h"
#include "till/trading/sale/SaleSettings.h"

namespace {
constexpr int kGroupOther = 3;
}  // namespace

int FirstOtherCategory() {
  for (int n = 0; n <= 98; ++n)
    if (CategoryValue(n) == kGroupOther) return n;
  return 0;
}

int GetAnalysisDefault() {
  const int setting = CfgSysInt("AnalysisDefault");
  return setting != 0 ? setting : FirstOtherCategory();
}

int GetDefaultAnalysis() {
  static const bool oldDefault = SaleIni("USEOLDDEFAULTANALYSIS", 0) != 0;
  if (oldDefault) return GetAnalysisDefault();
  const int setting = CfgSysInt("AnalysisDefault");
  return setting != 0 ? setting - 1 : FirstOtherCategory();
}
